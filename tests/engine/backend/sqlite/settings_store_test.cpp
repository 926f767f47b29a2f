/*
 * Checks SettingsStore in memory and against real SQLite files, each test working in a temporary
 * folder of its own. Most tests write the same sample values, put the file or its surroundings
 * into some state, reopen the store and compare what it reads with the sample. A captured log
 * stands beside the store, because whether the store speaks up, and how often, is part of what is
 * checked. Faults that would change the whole process, such as dropped privileges, resource limits
 * or private mounts, are made in forked children. Those send their findings back through a pipe or
 * an exit code, and the parent does the asserting.
 */
#include "engine/platform/settings_store.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/engine_services.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;
using Type = SettingsStore::Entry::Type;

// Diverts engine log lines into a vector for as long as it lives, then puts the earlier sink back.
// The sink holds a pointer to this object, so it must not be copied or moved.
struct LogCapture {
  LogCapture() : previous(engine::setLogSink([this](std::string_view line) { lines.emplace_back(line); })) {}
  ~LogCapture() { engine::setLogSink(previous); }
  // Declared ahead of the saved sink so that it is already constructed when the constructor
  // installs the lambda that appends to it.
  std::vector<std::string> lines;
  engine::LogSink previous;
};

// A file that is missing or cannot be opened reads as an empty string, not as an error.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The temporary stream closes at the end of the statement, so the
// bytes are in the file before the function returns.
void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string randomBytes(size_t count) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(12345);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// Builds a database with the plain SQLite API, as some other program would.
void makeDatabase(const fs::path& path, const char* sql) {
  // A failed ASSERT returns from this helper only: the calling test is marked as failed but runs
  // on.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// What a forked child found, as "name=value" lines: its checks cannot fail
// the test themselves, so it reports and the parent judges.
class Report {
 public:
  // Parsing splits the text at newlines, so a value has to fit on one line to come back whole.
  void add(const std::string& name, const std::string& value) { lines_.push_back(name + "=" + value); }
  // Booleans land here too, so a check that held reads back as "1" and one that did not as "0".
  void add(const std::string& name, long long value) { add(name, std::to_string(value)); }
  // The value of the first line named so; "(none)" when there is none.
  std::string operator[](const std::string& name) const {
    std::vector<std::string> found = all(name);
    return found.empty() ? "(none)" : found.front();
  }
  // The "=" is part of the match, so asking for "stored.sample" does not pick up "stored.sample
  // again=". The values come back in the order they were added.
  std::vector<std::string> all(const std::string& name) const {
    std::vector<std::string> found;
    for (const std::string& line : lines_)
      if (line.starts_with(name + "=")) found.push_back(line.substr(name.size() + 1));
    return found;
  }
  std::string text() const {
    std::string joined;
    for (const std::string& line : lines_) joined += line + "\n";
    return joined;
  }
  static Report parse(const std::string& text) {
    Report report;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) report.lines_.push_back(line);
    return report;
  }

 private:
  std::vector<std::string> lines_;
};

// Runs the body in a forked copy of the process and returns what it reported. The child leaves
// through _exit, so it does not go on into the rest of the test run or execute the parent's
// destructors and exit handlers.
Report inChild(const std::function<void(Report&)>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return Report::parse("child=no pipe\n");
  pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    Report report;
    body(report);
    const std::string text = report.text();
    // A pipe may take less than it was offered, so the rest is sent again from where the last
    // write stopped.
    for (size_t done = 0; done < text.size();) {
      ssize_t wrote = ::write(fds[1], text.data() + done, text.size() - done);
      if (wrote <= 0) ::_exit(3);
      done += static_cast<size_t>(wrote);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  // Reads up to end of file, which comes only because the parent closed its own write end first.
  // Draining must come before waitpid: a child whose report exceeds the pipe's capacity would
  // block in write while the parent waited for it to exit.
  std::string text;
  char buffer[4096];
  for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<size_t>(got));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A signal or a nonzero exit adds a "child" line, which is why callers expect report["child"] to
  // be "(none)". An exit code of 3 shows up on Linux as status 768, that is 3 * 256.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    text += "child=ended with status " + std::to_string(status) + "\n";
  return Report::parse(text);
}

// Root passes every file mode, so a child that meets modes runs as nobody.
std::string leaveRoot() {
  // Returns an empty string when the process is not root, or no longer is, and otherwise the
  // reason. The order matters: groups and group id go first, since after setuid the process may no
  // longer change them.
  if (::geteuid() != 0) return {};
  if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0) return {};
  return std::string("cannot leave root: ") + std::strerror(errno);
}

// The explicit flush makes a refused write show in the result, which matters for /proc files that
// reject bad content at the write itself. Short text stays in the stream's buffer until then and
// so arrives in one write, as the id maps require.
bool writeWhole(const fs::path& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return static_cast<bool>(out.flush());
}

// A 256 KB file system at `at`, seen only by this process (a child): a mount
// namespace of its own, as root or as a user namespace's root.
std::string mountSmallDisk(const fs::path& at) {
  // Read before unshare, because inside a new user namespace the ids have no mapping yet and would
  // read as the overflow id. For user 1000 the map becomes "0 1000 1": root inside is user 1000
  // outside, for one id.
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  // A process with enough privilege gets its mount namespace directly. Otherwise it first becomes
  // root of a new user namespace, which grants the right to mount within it.
  if (::unshare(CLONE_NEWNS) != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      return std::string("no mount namespace: ") + std::strerror(errno);
    // The kernel lets an unprivileged process write gid_map only after setgroups has been denied,
    // so that file comes first.
    if (!writeWhole("/proc/self/setgroups", "deny") ||
        !writeWhole("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !writeWhole("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      return "cannot map the user namespace";
  }
  // Mounts are made private first. With shared propagation, the small disk could also appear in
  // the namespace this one was copied from.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=256k") != 0)
    return std::string("cannot mount a small disk: ") + std::strerror(errno);
  return {};
}

// Writes a file until the disk has no room left.
bool fillDisk(const fs::path& filler) {
  // Returns true only when writing stopped for lack of space. A block that fits in part still
  // counts as progress, and the write after it then fails.
  int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const std::string block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  // Taken before close, which may overwrite errno.
  const bool full = errno == ENOSPC;
  ::close(fd);
  return full;
}

// Looks for the name the store gives a damaged file when it sets it aside. Tests that expect the
// file to stay in place require this to be false.
bool anyMovedAside(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().find(".damaged-") != std::string::npos) return true;
  return false;
}

// A settings file in a folder of its own.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X characters in place, so it needs a writable string, which afterwards
    // holds the name of the created folder.
    std::string pattern = (fs::temp_directory_path() / "tk-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // Just a path: no file exists there until a test writes one or opens a store on it.
    file = dir / "settings.db";
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  fs::path file;
};

class SettingsStoreTest : public SettingsFileTest {
 protected:
  engine::EngineServices services_;  // a fresh engine for each test
};

// Forked children must not inherit the engine's threads: a child forked
// while one of them held a lock (the allocator's, say) waits for it forever.
using SettingsStoreProcessesTest = SettingsFileTest;

// The quotes and semicolons in this key and value would end a literal early if they were pasted
// into SQL text. They come back intact only when they are handled purely as data.
const std::string kTrickyKey = "team'name\"; DROP TABLE settings; --";
const std::string kTrickyValue = "Robert'); DELETE FROM settings WHERE ('1'='1";

// Covers the limits of int and the values easily mistaken for a missing key, false and the empty
// string. It does not flush, so saving is left to the caller's flush or close, or to the store's
// destructor.
void writeSample(SettingsStore& store) {
  store.setIntegerForKey("level", 3);
  store.setIntegerForKey("lowest", INT_MIN);
  store.setIntegerForKey("highest", INT_MAX);
  store.setBoolForKey("sound", false);
  store.setBoolForKey("launched", true);
  store.setStringForKey("team", "チーム＿a");
  store.setStringForKey("empty", "");
  store.setStringForKey(kTrickyKey, kTrickyValue);
}

// Empty when the store reads back what writeSample wrote; else the first difference.
std::string sampleMismatch(const SettingsStore& store) {
  // Gives an empty string when both are equal. Each default passed below differs from the wanted
  // value, so a missing key is noticed: without "level" the result is "level reads 0, not 3".
  const auto differs = [](const std::string& what, auto got, auto want) {
    std::ostringstream text;
    if (got != want) text << what << " reads " << got << ", not " << want;
    return text.str();
  };
  for (const std::string& problem : {
           differs("level", store.getIntegerForKey("level", 0), 3),
           differs("lowest", store.getIntegerForKey("lowest", 0), INT_MIN),
           differs("highest", store.getIntegerForKey("highest", 0), INT_MAX),
           differs("sound", store.getBoolForKey("sound", true), false),
           differs("launched", store.getBoolForKey("launched", false), true),
           differs("team", store.getStringForKey("team", "x"), std::string("チーム＿a")),
           differs("empty", store.getStringForKey("empty", "x"), std::string()),
           differs("the tricky key", store.getStringForKey(kTrickyKey, "x"), kTrickyValue),
       }) {
    if (!problem.empty()) return problem;
  }
  return {};
}

// Beyond the sample itself, checks that a getter of the wrong type falls back to its default and
// does not convert. "sound" holds false, yet reads as the integer 7 and not 0.
void expectSample(const SettingsStore& store) {
  EXPECT_EQ(sampleMismatch(store), "");

  // Another type, or no key at all, reads as the default.
  EXPECT_EQ(store.getIntegerForKey("sound", 7), 7);
  EXPECT_EQ(store.getIntegerForKey("team", 7), 7);
  EXPECT_TRUE(store.getBoolForKey("level", true));
  EXPECT_EQ(store.getStringForKey("level", "d"), "d");
  EXPECT_EQ(store.getStringForKey("missing", "d"), "d");
  // An empty string is a stored value, so its key exists, unlike one that was not written.
  EXPECT_TRUE(store.hasKey("empty"));
  EXPECT_FALSE(store.hasKey("missing"));
}

// A store that was not opened still takes and returns values, and a flush neither drops them nor
// makes it count as open.
TEST_F(SettingsStoreTest, InMemoryStoreReadsWhatWasWritten) {
  SettingsStore store;
  writeSample(store);
  expectSample(store);
  store.flush();
  expectSample(store);
  EXPECT_FALSE(store.isOpen());
}

TEST_F(SettingsStoreTest, FlushedValuesSurviveReopening) {
  {
    SettingsStore store;
    ASSERT_TRUE(store.open(file.string()));
    writeSample(store);
    expectSample(store);  // visible before the flush
    store.flush();
  }
  SettingsStore reopened;
  // Installed before opening, so that any complaint about a file that was closed normally fails
  // the test.
  LogCapture log;
  ASSERT_TRUE(reopened.open(file.string()));
  EXPECT_TRUE(log.lines.empty());
  expectSample(reopened);
}

// The web host copies the main file alone to lasting storage after each
// flush: with a rollback journal that copy must hold every flushed value.
TEST_F(SettingsStoreTest, WithARollbackJournalTheFileAloneHoldsEachFlush) {
  SettingsStore store;
  int flushes = 0;
  // Counts the commits announced by the store, which the expectations below compare with the
  // flushes that had something to write.
  store.setFlushedListener([&] { ++flushes; });
  ASSERT_TRUE(store.open(file.string(), SettingsStore::Journal::Rollback));
  store.flush();  // nothing pending: the file was not written
  EXPECT_EQ(flushes, 0);
  writeSample(store);
  store.flush();
  EXPECT_EQ(flushes, 1);
  // A read-modify-write commits too, so the page must hear of it as well.
  EXPECT_TRUE(store.update([&] { store.setIntegerForKey("level", store.getIntegerForKey("level", 0)); }));
  // The update wrote back the same 3, so the count rises although no value changed, and the sample
  // still holds for the comparison below.
  EXPECT_EQ(flushes, 2);

  // Copied while the store is still open, so the result cannot depend on work done at closing.
  const fs::path copy = dir / "copy.db";
  fs::copy_file(file, copy);
  // Any data still sitting in a companion file would be absent from the copy.
  for (const char* suffix : {"-wal", "-shm", "-journal"})
    EXPECT_FALSE(fs::exists(file.string() + suffix)) << suffix;
  SettingsStore fromCopy;
  ASSERT_TRUE(fromCopy.open(copy.string(), SettingsStore::Journal::Rollback));
  expectSample(fromCopy);
}

// "k" changes its type between two saves, while "n" is written twice within one. The second save
// comes from close alone, which must write what is pending.
TEST_F(SettingsStoreTest, LaterWritesReplaceEarlierOnesAndTheirType) {
  SettingsStore store;
  ASSERT_TRUE(store.open(file.string()));
  store.setIntegerForKey("k", 1);
  store.flush();
  store.setStringForKey("k", "now text");
  store.setIntegerForKey("n", 1);
  store.setIntegerForKey("n", 2);
  store.close();
  ASSERT_TRUE(store.open(file.string()));
  EXPECT_EQ(store.getStringForKey("k", ""), "now text");
  // The default shows that the earlier integer 1 is gone and not kept beside the text.
  EXPECT_EQ(store.getIntegerForKey("k", -1), -1);
  EXPECT_EQ(store.getIntegerForKey("n", 0), 2);
}

// The keys are written as b, c, a, d and must come back in order. The text field is filled for all
// three types, so -42 is also available as "-42".
TEST_F(SettingsStoreTest, EntriesAreSortedWithTypeAndText) {
  SettingsStore store;
  store.setStringForKey("b", "text");
  store.setIntegerForKey("c", -42);
  store.setBoolForKey("a", true);
  store.setBoolForKey("d", false);
  std::vector<SettingsStore::Entry> entries = store.entries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].key, "a");
  EXPECT_EQ(entries[0].type, Type::Boolean);
  EXPECT_EQ(entries[0].text, "true");
  EXPECT_TRUE(entries[0].boolean);
  EXPECT_EQ(entries[1].key, "b");
  EXPECT_EQ(entries[1].type, Type::Text);
  EXPECT_EQ(entries[1].text, "text");
  EXPECT_EQ(entries[2].key, "c");
  EXPECT_EQ(entries[2].type, Type::Integer);
  EXPECT_EQ(entries[2].text, "-42");
  EXPECT_EQ(entries[2].integer, -42);
  EXPECT_EQ(entries[3].text, "false");
}

TEST_F(SettingsStoreTest, WritesNotFlushedAreLostWhenTheProcessDies) {
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // Assertions made in the child would not reach the parent's test result, so it reports through
  // its exit code, with 2 meaning that the file did not open.
  if (child == 0) {
    SettingsStore store;
    if (!store.open(file.string())) ::_exit(2);
    store.setIntegerForKey("kept", 1);
    store.flush();
    // From here on the writes are pending only. The file holds 1 for "kept", and neither the 5 nor
    // "lost" may be found later.
    store.setIntegerForKey("kept", 5);
    store.setStringForKey("lost", "never flushed");
    ::_exit(0);  // no close, no destructors: the process just ends
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  SettingsStore store;
  LogCapture log;
  ASSERT_TRUE(store.open(file.string()));
  // A process that ended without closing its store must not make the file look damaged.
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(store.getIntegerForKey("kept", 0), 1);
  EXPECT_FALSE(store.hasKey("lost"));
}

// In each round a child flushes in an endless loop and is killed at an arbitrary moment. The file
// must then open without complaint and hold at least the last counter value the parent was told
// of.
TEST_F(SettingsStoreTest, KillingTheProcessWhileItFlushesNeverDamagesTheFile) {
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      SettingsStore store;
      if (!store.open(file.string())) ::_exit(2);
      // Goes on from the stored counter, so the rounds build on the same file and the value keeps
      // rising across kills.
      for (int i = store.getIntegerForKey("counter", 0) + 1;; ++i) {
        store.setIntegerForKey("counter", i);
        // Rotates through 50 keys so that flushes touch different rows: i = 53 writes 200 letters
        // "b" to "text3".
        store.setStringForKey("text" + std::to_string(i % 50), std::string(200, 'a' + i % 26));
        store.flush();
        if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(3);  // reported only once durable
      }
    }
    ::close(pipeFds[1]);
    int lastDurable = 0;
    // Waits for 30, 70, 110 and 150 reports in the four rounds, so the kill comes at different
    // stages. If the child ends early, the read returns 0 and the assertion fails instead of
    // hanging, since the parent has closed its own write end.
    for (int reports = 0; reports < 30 + round * 40; ++reports) {
      ASSERT_EQ(::read(pipeFds[0], &lastDurable, sizeof lastDurable),
                static_cast<ssize_t>(sizeof lastDurable));
    }
    ::kill(child, SIGKILL);
    // Reaps the child first, so the killed process has released its locks and open files before
    // the store is opened.
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    ::close(pipeFds[0]);

    SettingsStore store;
    LogCapture log;
    ASSERT_TRUE(store.open(file.string()));
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    // At least, not exactly: the child may have committed further flushes whose reports were not
    // read before it was killed.
    EXPECT_GE(store.getIntegerForKey("counter", 0), lastDurable);
  }
}

TEST_F(SettingsStoreTest, DamagedFilesAreMovedAsideAndTheStoreStartsEmpty) {
  // Each case writes something to the given path that cannot be used as a database.
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const std::vector<Case> cases = {
      {"random bytes", [](const fs::path& p) { writeBytes(p, randomBytes(8192)); }},
      {"a text file", [](const fs::path& p) { writeBytes(p, "level=3\nsound=on\nthis is no database\n"); }},
      {"a database with overwritten pages",
       [](const fs::path& p) {
         {
           SettingsStore store;
           ASSERT_TRUE(store.open(p.string()));
           // 400 values of 300 bytes make about 120000 bytes, well beyond the six pages asserted
           // below. The store's destructor at the end of this block saves them and closes the file
           // before its bytes are read.
           for (int i = 0; i < 400; ++i)
             store.setStringForKey("key" + std::to_string(i), std::string(300, 'v'));
         }
         std::string bytes = readBytes(p);
         ASSERT_GT(bytes.size(), 6u * 4096);
         // Bytes 8192 to 20479 are replaced, the third to fifth pages of 4096 bytes. The first
         // page with the file header stays intact, so the file still looks like a database and the
         // damage lies deeper.
         bytes.replace(2 * 4096, 3 * 4096, randomBytes(3 * 4096));
         writeBytes(p, bytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty folder for each case, so that the moved file gets the number 1 every time.
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(file);
    const std::string original = readBytes(file);

    SettingsStore store;
    LogCapture log;
    ASSERT_TRUE(store.open(file.string()));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(file.string() + ".damaged-1"), std::string::npos) << log.lines[0];
    // Compared through EXPECT_TRUE so that a failure does not print kilobytes of binary data.
    EXPECT_TRUE(readBytes(file.string() + ".damaged-1") == original) << "the damaged file was changed";
    EXPECT_TRUE(store.isOpen());
    EXPECT_TRUE(store.entries().empty());

    // The file that took the damaged one's place must be fully usable: the value survives a
    // reopen, and no second line is logged.
    store.setIntegerForKey("level", 2);
    store.close();
    ASSERT_TRUE(store.open(file.string()));
    EXPECT_EQ(store.getIntegerForKey("level", 0), 2);
    EXPECT_EQ(log.lines.size(), 1u);
  }
}

// Damages the same path three times. The number must go up past the files already set aside, so
// that none of them is overwritten.
TEST_F(SettingsStoreTest, EachDamagedFileGetsItsOwnName) {
  for (const char* aside : {".damaged-1", ".damaged-2", ".damaged-3"}) {
    writeBytes(file, std::string("not a database ") + aside);
    SettingsStore store;
    LogCapture log;
    ASSERT_TRUE(store.open(file.string()));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(readBytes(file.string() + aside), std::string("not a database ") + aside);
  }
}

TEST_F(SettingsStoreTest, MissingFoldersAndEmptyFilesGiveAFreshStore) {
  // None of the folders between the test's own and this file exist, so opening has to create them.
  const fs::path nested = dir / "data" / "tindrakel" / "settings.db";
  const fs::path empty = dir / "empty.db";
  // SQLite accepts a file of zero length as an empty database, so this must not be taken for
  // damage.
  writeBytes(empty, "");
  for (const fs::path& path : {nested, empty}) {
    SCOPED_TRACE(path.string());
    SettingsStore store;
    LogCapture log;
    ASSERT_TRUE(store.open(path.string()));
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(store.entries().empty());
    store.setBoolForKey("ok", true);
    store.close();
    ASSERT_TRUE(store.open(path.string()));
    EXPECT_TRUE(store.getBoolForKey("ok", false));
  }
}

TEST_F(SettingsStoreTest, UnusablePlaceLeavesAWorkingStoreInMemory) {
  // A path below a regular file cannot be created even by root, so this case needs no change of
  // user.
  writeBytes(dir / "a-file", "");
  SettingsStore store;
  LogCapture log;
  EXPECT_FALSE(store.open((dir / "a-file" / "settings.db").string()));
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_FALSE(store.isOpen());
  store.setIntegerForKey("level", 4);
  store.flush();
  EXPECT_EQ(store.getIntegerForKey("level", 0), 4);
}

TEST_F(SettingsStoreTest, ResetForgetsEverythingAfterSaving) {
  // The shared instance outlives this test, which is why a last reset detaches it from the file
  // before the folder is removed.
  SettingsStore& store = SettingsStore::shared();
  ASSERT_TRUE(store.open(file.string()));
  store.setIntegerForKey("level", 5);
  // Saves what is pending before clearing: the key is gone from memory, yet reopening the file
  // finds the 5.
  store.resetForTests();
  EXPECT_FALSE(store.isOpen());
  EXPECT_FALSE(store.hasKey("level"));
  ASSERT_TRUE(store.open(file.string()));
  EXPECT_EQ(store.getIntegerForKey("level", 0), 5);
  store.resetForTests();
}

// The store's entries as "key type text" lines, for comparing whole stores.
std::vector<std::string> describeEntries(const SettingsStore& store) {
  std::vector<std::string> lines;
  for (const SettingsStore::Entry& entry : store.entries())
    lines.push_back(entry.key + " " + std::to_string(static_cast<int>(entry.type)) + " " + entry.text);
  return lines;
}

// Replaces one row of a good file with one that does not fit its type. Just that setting may be
// lost, while the file stays in use, stays writable and is not set aside.
TEST_F(SettingsStoreTest, ARowNoSettingCanHoldReadsAsMissingAndTheOthersAreKept) {
  struct Case {
    const char* name;
    const char* key;
    const char* row;  // the row's values in SQL
  };
  const std::vector<Case> cases = {
      {"a boolean stored as 2", "sound", "('sound', 'boolean', 2)"},
      {"a boolean stored as text", "sound", "('sound', 'boolean', 'abc')"},
      {"an integer beyond 32 bits", "level", "('level', 'integer', 1099511627776)"},
      {"an integer stored as text", "level", "('level', 'integer', '3')"},
      {"an integer stored as a real", "level", "('level', 'integer', 3.0)"},
      {"text stored as a number", "team", "('team', 'text', 42)"},
      {"text stored as bytes", "team", "('team', 'text', X'414243')"},
      {"a type no setting has", "level", "('level', 'float', 1.5)"},
  };
  // Stays in memory and supplies the expected entries for each case.
  SettingsStore sample;
  writeSample(sample);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
      SettingsStore store;
      ASSERT_TRUE(store.open(file.string()));
      writeSample(store);
    }
    // Runs after the block above has saved and closed the file, so it replaces a stored row. The
    // sample's other rows remain.
    makeDatabase(file, (std::string("INSERT OR REPLACE INTO settings VALUES ") + c.row).c_str());

    SettingsStore store;
    LogCapture log;
    ASSERT_TRUE(store.open(file.string()));
    EXPECT_TRUE(store.isWritable());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(std::string("Setting ") + c.key + " in " + file.string()), std::string::npos)
        << log.lines[0];
    EXPECT_FALSE(store.hasKey(c.key));
    EXPECT_EQ(store.getIntegerForKey(c.key, -7), -7);
    EXPECT_TRUE(store.getBoolForKey(c.key, true));
    EXPECT_EQ(store.getStringForKey(c.key, "d"), "d");
    std::vector<std::string> others = describeEntries(sample);
    // The space after the key keeps longer keys out of the match: removing "team" must not remove
    // the tricky key, which begins with "team'name".
    std::erase_if(others,
                  [&](const std::string& line) { return line.starts_with(std::string(c.key) + " "); });
    EXPECT_EQ(describeEntries(store), others);
    EXPECT_FALSE(anyMovedAside(dir));

    // Reading the file again, after another program wrote, says it once only.
    makeDatabase(file, "INSERT INTO settings VALUES ('other', 'integer', 1)");
    // The open store has to notice the other connection's commit and read the file again, without
    // being reopened.
    EXPECT_EQ(store.getIntegerForKey("other", 0), 1);
    EXPECT_EQ(log.lines.size(), 1u);

    // Written again, the setting holds.
    writeSample(store);
    store.close();
    ASSERT_TRUE(store.open(file.string()));
    // The extra "other" row does no harm here, because sampleMismatch looks only at the sample's
    // own keys.
    EXPECT_EQ(sampleMismatch(store), "");
    EXPECT_EQ(log.lines.size(), 1u);
  }
}

// A sound database that lacks the expected settings table belongs to someone else. The second
// schema has a table of that name with other columns, and it must be refused in the same way.
TEST_F(SettingsStoreTest, AnotherProgramsDatabaseIsLeftAsItIs) {
  for (const char* schema :
       {"CREATE TABLE results (team TEXT, score INTEGER); INSERT INTO results VALUES ('a', 1)",
        "CREATE TABLE settings (name TEXT, data BLOB)"}) {
    SCOPED_TRACE(schema);
    fs::remove_all(dir);
    fs::create_directories(dir);
    makeDatabase(file, schema);
    const std::string original = readBytes(file);

    SettingsStore store;
    LogCapture log;
    EXPECT_FALSE(store.open(file.string()));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("cannot be read (it holds no settings table)"), std::string::npos)
        << log.lines[0];
    EXPECT_FALSE(store.isOpen());
    // The refused store goes on in memory. Neither this write nor the flush and close may reach
    // the file.
    store.setIntegerForKey("level", 2);
    store.flush();
    EXPECT_EQ(store.getIntegerForKey("level", 0), 2);
    store.close();
    EXPECT_TRUE(readBytes(file) == original) << "the other program's file was changed";
    EXPECT_FALSE(anyMovedAside(dir));
  }
}

// A file that cannot be written, or not even read, is used as far as it can
// be, said once, and never moved or written: once the cause is gone it is
// whole, as the last flush left it.
TEST_F(SettingsStoreTest, AFileThatCannotBeWrittenIsOnlyReadAndWholeOnceTheCauseIsGone) {
  // The cause and the cure run in the parent around the child's whole life. The inChild step runs
  // in the child, where a lost privilege or a lowered limit does not affect the tests that follow.
  struct Case {
    const char* name;
    bool readable;                                                             // the stored values still read
    std::function<void(const fs::path&dir, const fs::path&file)> cause, cure;  // run as the test
    std::function<std::string()> inChild;  // run before opening; why the fault cannot be made here
  };
  const auto mode = [](fs::perms dirMode, fs::perms fileMode) {
    // Captures both modes by value, since the returned function outlives this call.
    return [=](const fs::path& d, const fs::path& f) {
      fs::permissions(f, fileMode);
      fs::permissions(d, dirMode);
    };
  };
  const fs::perms writable =
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const fs::perms everyone = fs::perms::all;
  // Takes the three write bits away, so 0777 becomes 0555: files in the folder can still be
  // reached, but none can be created or removed.
  const fs::perms noWrites =
      everyone & ~(fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write);
  const auto nothing = [](const fs::path&, const fs::path&) {};
  const std::vector<Case> cases = {
      {"a read-only file", true, mode(everyone, readOnly), mode(everyone, writable), leaveRoot},
      {"a file no one may read (mode 000)", false, mode(everyone, fs::perms::none), mode(everyone, writable),
       leaveRoot},
      {"a folder that cannot be written", true, mode(noWrites, everyone), mode(everyone, writable),
       leaveRoot},
      {"an I/O error at start (no file may grow)", true, nothing, nothing,
       [] {
         ::signal(SIGXFSZ, SIG_IGN);
         // With a limit of 0, writes that would make a file grow fail. The ignored signal matters,
         // as its default action would end the child. The limit covers regular files only, so the
         // report still passes through the pipe.
         const rlimit none{0, 0};
         return ::setrlimit(RLIMIT_FSIZE, &none) == 0 ? std::string() : std::string(std::strerror(errno));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Open to all users, so that a child running as nobody is held back by the cause under test
    // and not by the folder itself.
    fs::permissions(dir, everyone);
    {
      SettingsStore store;
      ASSERT_TRUE(store.open(file.string()));
      writeSample(store);
    }
    c.cause(dir, file);
    const std::string original = readBytes(file);

    const Report report = inChild([&](Report& out) {
      if (std::string why = c.inChild(); !why.empty()) return out.add("skip", why);
      SettingsStore store;
      LogCapture log;
      out.add("opened", store.open(file.string()));
      out.add("writable", store.isWritable());
      out.add("sample", sampleMismatch(store));
      out.add("entries", static_cast<long long>(store.entries().size()));
      store.setIntegerForKey("level", 5);
      store.flush();
      // An update reports success only when it reached the file, so 0 is expected here even though
      // the callback ran.
      out.add("updated", store.update([&] { store.setStringForKey("team", "changed"); }));
      out.add("level", store.getIntegerForKey("level", 0));  // a write holds in memory
      store.close();
      // Collected after close, so that a complaint repeated by the flush, the update or the
      // closing would break the expected single line.
      for (const std::string& line : log.lines) out.add("log", line);
    });
    c.cure(dir, file);
    // The cure has already run by now, so a skipped case also leaves a folder that the next round
    // can remove.
    if (report["skip"] != "(none)") {
      std::printf("[ skipped  ] %s: %s\n", c.name, report["skip"].c_str());
      continue;
    }
    EXPECT_EQ(report["child"], "(none)");
    EXPECT_EQ(report["opened"], c.readable ? "1" : "0");
    EXPECT_EQ(report["writable"], "0");
    if (c.readable) {
      // An empty value means the child found no difference. Had it not got that far, this would
      // read "(none)" and fail.
      EXPECT_EQ(report["sample"], "");
    } else {
      EXPECT_EQ(report["entries"], "0");
    }
    EXPECT_EQ(report["updated"], "0");
    EXPECT_EQ(report["level"], "5");
    const std::vector<std::string> lines = report.all("log");
    ASSERT_EQ(lines.size(), 1u) << report.text();
    EXPECT_NE(lines[0].find("Settings file " + file.string() +
                            (c.readable ? " cannot be written (" : " cannot be read (")),
              std::string::npos)
        << lines[0];

    EXPECT_TRUE(readBytes(file) == original) << "the file was changed";
    EXPECT_FALSE(anyMovedAside(dir));
    SettingsStore store;
    LogCapture log;
    ASSERT_TRUE(store.open(file.string()));
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_TRUE(store.isWritable());
    // "level" must be 3 again: the 5 and the changed team lived only in the child's memory.
    EXPECT_EQ(sampleMismatch(store), "");
  }
}

// The whole scenario runs in one child, because the small disk is visible there alone and vanishes
// with it. A file saved while there was room and a path with no file yet are both opened on the
// full disk, then again once space is freed.
TEST_F(SettingsStoreTest, AFullDiskAtStartLeavesTheFileWholeForWhenThereIsRoomAgain) {
  const fs::path disk = dir / "disk";
  fs::create_directories(disk);
  const Report report = inChild([&](Report& out) {
    if (std::string why = mountSmallDisk(disk); !why.empty()) return out.add("skip", why);
    const fs::path stored = disk / "settings.db", fresh = disk / "fresh.db";
    {
      SettingsStore store;
      if (!store.open(stored.string())) return out.add("skip", "cannot store on the small disk");
      writeSample(store);
    }
    if (!fillDisk(disk / "filler")) return out.add("skip", "cannot fill the small disk");
    // Taken once the disk is full, for a comparison after both stores have tried to write.
    const std::string original = readBytes(stored);
    for (const fs::path& path : {stored, fresh}) {
      // The prefix keeps the findings for the two paths apart within one report.
      const std::string name = path == stored ? "stored." : "fresh.";
      SettingsStore store;
      LogCapture log;
      out.add(name + "opened", store.open(path.string()));
      out.add(name + "writable", store.isWritable());
      out.add(name + "sample", sampleMismatch(store));
      store.setIntegerForKey("level", 5);
      store.flush();
      store.close();
      for (const std::string& line : log.lines) out.add(name + "log", line);
    }
    out.add("unchanged", readBytes(stored) == original);
    out.add("aside", anyMovedAside(disk));
    // Frees the space, after which both paths must open writable and without a log line.
    fs::remove(disk / "filler");
    for (const fs::path& path : {stored, fresh}) {
      const std::string name = path == stored ? "stored." : "fresh.";
      SettingsStore store;
      LogCapture log;
      out.add(name + "reopened", store.open(path.string()));
      out.add(name + "writable again", store.isWritable());
      out.add(name + "sample again", sampleMismatch(store));
      out.add(name + "lines again", static_cast<long long>(log.lines.size()));
    }
  });
  // Where the system allows neither kind of namespace, or the disk cannot be prepared, the test is
  // skipped and does not fail.
  if (report["skip"] != "(none)") GTEST_SKIP() << report["skip"];
  EXPECT_EQ(report["child"], "(none)");
  for (const std::string name : {"stored.", "fresh."}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(report[name + "opened"], "1");
    EXPECT_EQ(report[name + "writable"], "0");
    const std::vector<std::string> lines = report.all(name + "log");
    ASSERT_EQ(lines.size(), 1u) << report.text();
    EXPECT_NE(lines[0].find(" cannot be written ("), std::string::npos) << lines[0];
    EXPECT_EQ(report[name + "reopened"], "1");
    EXPECT_EQ(report[name + "writable again"], "1");
    EXPECT_EQ(report[name + "lines again"], "0");
  }
  EXPECT_EQ(report["stored.sample"], "");
  // The stored file still has its level of 3, so the 5 set on the full disk did not get through in
  // part.
  EXPECT_EQ(report["stored.sample again"], "");
  EXPECT_EQ(report["unchanged"], "1");
  EXPECT_EQ(report["aside"], "0");
}

TEST_F(SettingsStoreTest, TwoStoresOnOneFileSeeEachOthersWritesAndWriteOnlyTheirOwn) {
  SettingsStore a, b;
  ASSERT_TRUE(a.open(file.string()));
  ASSERT_TRUE(b.open(file.string()));
  // Makes b read before a writes, so the next reads show that it does not keep answering from what
  // it had loaded.
  EXPECT_EQ(b.getIntegerForKey("level", 0), 0);
  a.setIntegerForKey("level", 4);
  a.setStringForKey("team", "A");
  a.flush();
  EXPECT_EQ(b.getIntegerForKey("level", 0), 4);
  EXPECT_EQ(b.getStringForKey("team", ""), "A");

  b.setStringForKey("team", "B");
  a.setBoolForKey("sound", true);
  b.flush();
  EXPECT_EQ(a.getStringForKey("team", ""), "B");
  a.flush();  // writes the sound only, not the team it wrote before
  EXPECT_TRUE(b.getBoolForKey("sound", false));

  // A write not yet flushed shows over the other's, and wins when flushed.
  a.setIntegerForKey("level", 1);
  b.setIntegerForKey("level", 2);
  b.flush();
  // b has just committed 2, but a's pending 1 hides it from a. The flush that follows replaces the
  // 2, so the last one to flush wins.
  EXPECT_EQ(a.getIntegerForKey("level", 0), 1);
  a.flush();
  EXPECT_EQ(b.getIntegerForKey("level", 0), 1);

  a.close();
  b.close();
  SettingsStore reopened;
  ASSERT_TRUE(reopened.open(file.string()));
  EXPECT_EQ(describeEntries(reopened), (std::vector<std::string>{"level 0 1", "sound 1 true", "team 2 B"}));
}

// Two processes each add 1 to the same counter 300 times. An increment would be lost if one read a
// value that the other was about to replace, so each read and its write must happen as one step.
TEST_F(SettingsStoreProcessesTest, UpdatesFromTwoProcessesAtOnceNeverLoseOne) {
  constexpr int kUpdates = 300;
  // Used as a starting gate: no byte is sent, and the children's reads return once all copies of
  // the write end are closed. Each child therefore closes its own copy, and the parent closes its
  // copy after both forks.
  int barrier[2];
  ASSERT_EQ(::pipe(barrier), 0);
  std::vector<pid_t> children;
  for (int c = 0; c < 2; ++c) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(barrier[1]);
      char byte;
      while (::read(barrier[0], &byte, 1) > 0) {
      }
      SettingsStore store;
      LogCapture log;
      // Both processes may find no file and create it at the same moment, which must work without
      // a log line.
      bool stored = store.open(file.string());
      for (int i = 0; i < kUpdates && stored; ++i) {
        // Reads the counter inside the callback, so the value is the newest one committed by
        // either process. The first failed update ends the loop and gives exit code 1.
        stored = store.update([&] {
          store.setIntegerForKey("counter", store.getIntegerForKey("counter", 0) + 1);
          store.flush();  // joins the update's commit
        });
      }
      ::_exit(stored && log.lines.empty() ? 0 : 1);
    }
    children.push_back(child);
  }
  ::close(barrier[0]);
  ::close(barrier[1]);  // both start at once
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  SettingsStore store;
  ASSERT_TRUE(store.open(file.string()));
  // 2 * 300 gives 600, and any lower number means that an increment was overwritten.
  EXPECT_EQ(store.getIntegerForKey("counter", 0), 2 * kUpdates);
}

TEST_F(SettingsStoreTest, AnUpdateWithoutAFileChangesTheValuesInMemory) {
  // With no file the result is false, as nothing was stored, yet the callback has run. The default
  // 1 plus 1 gives 2, and a second run would have made it 3.
  SettingsStore store;
  EXPECT_FALSE(
      store.update([&] { store.setIntegerForKey("level", store.getIntegerForKey("level", 1) + 1); }));
  EXPECT_EQ(store.getIntegerForKey("level", 0), 2);
}

}  // namespace
