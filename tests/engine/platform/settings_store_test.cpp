#include "engine/platform/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "engine/core/log.h"

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;
using Type = SettingsStore::Entry::Type;

struct LogCapture {
  LogCapture() : previous(engine::setLogSink([this](std::string_view line) { lines.emplace_back(line); })) {}
  ~LogCapture() { engine::setLogSink(previous); }
  std::vector<std::string> lines;
  engine::LogSink previous;
};

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string randomBytes(size_t count) {
  std::mt19937 random(12345);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

// Builds a database with the plain SQLite API, as some other program would.
void makeDatabase(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tk-settings-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    file = dir / "settings.db";
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  fs::path file;
};

const std::string kTrickyKey = "team'name\"; DROP TABLE settings; --";
const std::string kTrickyValue = "Robert'); DELETE FROM settings WHERE ('1'='1";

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

void expectSample(const SettingsStore& store) {
  EXPECT_EQ(store.getIntegerForKey("level", 0), 3);
  EXPECT_EQ(store.getIntegerForKey("lowest", 0), INT_MIN);
  EXPECT_EQ(store.getIntegerForKey("highest", 0), INT_MAX);
  EXPECT_FALSE(store.getBoolForKey("sound", true));
  EXPECT_TRUE(store.getBoolForKey("launched", false));
  EXPECT_EQ(store.getStringForKey("team", "x"), "チーム＿a");
  EXPECT_EQ(store.getStringForKey("empty", "x"), "");
  EXPECT_EQ(store.getStringForKey(kTrickyKey, "x"), kTrickyValue);

  // Another type, or no key at all, reads as the default.
  EXPECT_EQ(store.getIntegerForKey("sound", 7), 7);
  EXPECT_EQ(store.getIntegerForKey("team", 7), 7);
  EXPECT_TRUE(store.getBoolForKey("level", true));
  EXPECT_EQ(store.getStringForKey("level", "d"), "d");
  EXPECT_EQ(store.getStringForKey("missing", "d"), "d");
  EXPECT_TRUE(store.hasKey("empty"));
  EXPECT_FALSE(store.hasKey("missing"));
}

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
  store.setFlushedListener([&] { ++flushes; });
  ASSERT_TRUE(store.open(file.string(), SettingsStore::Journal::Rollback));
  store.flush();  // nothing pending: the file was not written
  EXPECT_EQ(flushes, 0);
  writeSample(store);
  store.flush();
  EXPECT_EQ(flushes, 1);

  const fs::path copy = dir / "copy.db";
  fs::copy_file(file, copy);
  for (const char* suffix : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(file.string() + suffix)) << suffix;
  SettingsStore fromCopy;
  ASSERT_TRUE(fromCopy.open(copy.string(), SettingsStore::Journal::Rollback));
  expectSample(fromCopy);
}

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
  EXPECT_EQ(store.getIntegerForKey("k", -1), -1);
  EXPECT_EQ(store.getIntegerForKey("n", 0), 2);
}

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
  if (child == 0) {
    SettingsStore store;
    if (!store.open(file.string())) ::_exit(2);
    store.setIntegerForKey("kept", 1);
    store.flush();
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
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(store.getIntegerForKey("kept", 0), 1);
  EXPECT_FALSE(store.hasKey("lost"));
}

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
      for (int i = store.getIntegerForKey("counter", 0) + 1;; ++i) {
        store.setIntegerForKey("counter", i);
        store.setStringForKey("text" + std::to_string(i % 50), std::string(200, 'a' + i % 26));
        store.flush();
        if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(3);  // reported only once durable
      }
    }
    ::close(pipeFds[1]);
    int lastDurable = 0;
    for (int reports = 0; reports < 30 + round * 40; ++reports) {
      ASSERT_EQ(::read(pipeFds[0], &lastDurable, sizeof lastDurable),
                static_cast<ssize_t>(sizeof lastDurable));
    }
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    ::close(pipeFds[0]);

    SettingsStore store;
    LogCapture log;
    ASSERT_TRUE(store.open(file.string()));
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_GE(store.getIntegerForKey("counter", 0), lastDurable);
  }
}

TEST_F(SettingsStoreTest, DamagedFilesAreMovedAsideAndTheStoreStartsEmpty) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const std::vector<Case> cases = {
      {"random bytes", [](const fs::path& p) { writeBytes(p, randomBytes(8192)); }},
      {"a text file", [](const fs::path& p) { writeBytes(p, "level=3\nsound=on\nthis is no database\n"); }},
      {"another program's database",
       [](const fs::path& p) { makeDatabase(p, "CREATE TABLE results (team TEXT, score INTEGER)"); }},
      {"a settings table of other columns",
       [](const fs::path& p) { makeDatabase(p, "CREATE TABLE settings (name TEXT, data BLOB)"); }},
      {"a row of unknown type",
       [](const fs::path& p) {
         makeDatabase(
             p,
             "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value NOT NULL);"
             "INSERT INTO settings VALUES ('level', 'float', 1.5)");
       }},
      {"a database with overwritten pages",
       [](const fs::path& p) {
         {
           SettingsStore store;
           ASSERT_TRUE(store.open(p.string()));
           for (int i = 0; i < 400; ++i)
             store.setStringForKey("key" + std::to_string(i), std::string(300, 'v'));
         }
         std::string bytes = readBytes(p);
         ASSERT_GT(bytes.size(), 6u * 4096);
         bytes.replace(2 * 4096, 3 * 4096, randomBytes(3 * 4096));
         writeBytes(p, bytes);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.make(file);
    const std::string original = readBytes(file);

    SettingsStore store;
    LogCapture log;
    ASSERT_TRUE(store.open(file.string()));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(file.string() + ".damaged-1"), std::string::npos) << log.lines[0];
    EXPECT_TRUE(readBytes(file.string() + ".damaged-1") == original) << "the damaged file was changed";
    EXPECT_TRUE(store.isOpen());
    EXPECT_TRUE(store.entries().empty());

    store.setIntegerForKey("level", 2);
    store.close();
    ASSERT_TRUE(store.open(file.string()));
    EXPECT_EQ(store.getIntegerForKey("level", 0), 2);
    EXPECT_EQ(log.lines.size(), 1u);
  }
}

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
  const fs::path nested = dir / "data" / "tindrakel" / "settings.db";
  const fs::path empty = dir / "empty.db";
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
  SettingsStore& store = SettingsStore::shared();
  ASSERT_TRUE(store.open(file.string()));
  store.setIntegerForKey("level", 5);
  store.resetForTests();
  EXPECT_FALSE(store.isOpen());
  EXPECT_FALSE(store.hasKey("level"));
  ASSERT_TRUE(store.open(file.string()));
  EXPECT_EQ(store.getIntegerForKey("level", 0), 5);
  store.resetForTests();
}

}  // namespace
