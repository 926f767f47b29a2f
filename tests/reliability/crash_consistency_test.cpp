// Killed at any moment while it stores results and settings, the game keeps
// a settings file that SQLite finds intact, and a results table that loads
// whole, with nothing lost but the game in flight. Two kinds of kill: a
// forked child that does nothing but store (every kill lands in a write),
// and the real program playing whole games headless.
//
// TK_CRASH_KILLS sets the number of kills of each kind (default 100;
// tools/soak.sh runs 1,000).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/autorelease_pool.h"
#include "engine/platform/engine_services.h"
#include "engine/platform/settings_store.h"
#include "game/app/settings_keys.h"
#include "game/results/results_data.h"
#include "game/results/results_manager.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using tindrakel::ResultsData;
using Table = std::vector<ResultsData>;

int killCount() {
  const char* count = std::getenv("TK_CRASH_KILLS");
  return count && std::atoi(count) > 0 ? std::atoi(count) : 100;
}

bool sameRow(const ResultsData& a, const ResultsData& b) {
  return a.teamName == b.teamName && a.players == b.players && a.score == b.score;
}

bool sameTable(const Table& a, const Table& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameRow);
}

std::string describe(const Table& table) {
  std::string text;
  for (const ResultsData& row : table) text += "\n  " + tindrakel::formatResultsRecord(row);
  return text;
}

// The table after one more result: ranked above every row with an equal
// score, the last row dropped; unchanged when every row scores higher.
Table ranked(Table table, const ResultsData& row) {
  auto at =
      std::find_if(table.begin(), table.end(), [&](const ResultsData& r) { return r.score <= row.score; });
  if (at == table.end()) return table;
  table.insert(at, row);
  table.pop_back();
  return table;
}

// What a killed run left in the file, read with SQLite itself.
struct StoredFile {
  std::string integrity;                      // PRAGMA integrity_check's verdict
  std::map<std::string, std::string> values;  // key -> value as text
  std::map<std::string, std::string> types;   // key -> the store's type
  std::string error;
};

StoredFile readStoredFile(const fs::path& path) {
  StoredFile file;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    file.error = std::string("cannot open: ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return file;
  }
  const auto query = [&](const char* sql, auto onRow) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
      file.error = std::string(sql) + ": " + sqlite3_errmsg(db);
      return;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) onRow(statement);
    sqlite3_finalize(statement);
  };
  auto text = [](sqlite3_stmt* row, int column) {
    const unsigned char* value = sqlite3_column_text(row, column);
    return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
  };
  query("PRAGMA integrity_check", [&](sqlite3_stmt* row) { file.integrity += text(row, 0); });
  bool created = false;  // a kill before the first flush leaves a file without the table
  query("SELECT name FROM sqlite_schema WHERE name = 'settings'", [&](sqlite3_stmt*) { created = true; });
  if (created)
    query("SELECT key, type, value FROM settings", [&](sqlite3_stmt* row) {
      file.types[text(row, 0)] = text(row, 1);
      file.values[text(row, 0)] = text(row, 2);
    });
  sqlite3_close(db);
  return file;
}

// The ten rows as the results store reads them, or a reason they do not all read.
bool storedTable(const StoredFile& file, Table& table, std::string& reason) {
  table.clear();
  for (int row = 0; row < tindrakel::RESULTS_ROW_COUNT; ++row) {
    const std::string key = "KEY_RESULTS_" + std::to_string(row);
    auto found = file.values.find(key);
    const std::string record = found == file.values.end() ? tindrakel::MISSING_RESULTS_RECORD : found->second;
    ResultsData data;
    if (!tindrakel::parseResultsRecord(record, data)) {
      reason = key + " does not read: " + record;
      return false;
    }
    table.push_back(data);
  }
  return true;
}

// The settings the game writes keep their type and range.
std::string settingsProblem(const StoredFile& file) {
  if (auto level = file.values.find(tindrakel::KEY_GAME_LEVEL); level != file.values.end()) {
    const int value = std::atoi(level->second.c_str());
    if (file.types.at(level->first) != "integer" || value < 1 || value > 5)
      return "game level " + level->second + " (" + file.types.at(level->first) + ")";
  }
  if (auto sound = file.values.find(tindrakel::KEY_SOUND_ON_FLAG); sound != file.values.end()) {
    if (file.types.at(sound->first) != "boolean" || (sound->second != "0" && sound->second != "1"))
      return "sound flag " + sound->second + " (" + file.types.at(sound->first) + ")";
  }
  return {};
}

// After a kill: the file is intact, the settings typed and in range, and the
// table loads; returns the table.
::testing::AssertionResult survivedKill(const fs::path& path, Table& table) {
  const StoredFile file = readStoredFile(path);
  if (!file.error.empty()) return ::testing::AssertionFailure() << file.error;
  if (file.integrity != "ok") return ::testing::AssertionFailure() << "integrity check: " << file.integrity;
  if (std::string problem = settingsProblem(file); !problem.empty())
    return ::testing::AssertionFailure() << "settings: " << problem;
  std::string reason;
  if (!storedTable(file, table, reason)) return ::testing::AssertionFailure() << "results: " << reason;
  for (const auto& entry : fs::directory_iterator(path.parent_path()))
    if (entry.path().filename().string().find(".damaged-") != std::string::npos)
      return ::testing::AssertionFailure() << "the game set its file aside: " << entry.path();
  return ::testing::AssertionSuccess();
}

class CrashConsistencyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tk-crash-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    engine::SettingsStore::shared().resetForTests();
    if (!HasFailure())
      fs::remove_all(root_);
    else
      std::printf("the files of the failed run are kept in %s\n", root_.c_str());
  }

  engine::EngineServices services_;  // a fresh engine for each test
  fs::path root_;
};

// The n-th result the storing child adds in the run after `kill` kills: a
// name that tells them apart and a score that mostly ranks near the top, so
// most adds move every row.
ResultsData childResult(int kill, int n) {
  return {"k" + std::to_string(kill) + "r" + std::to_string(n), 2 + n % 10,
          kill * 1000 + n * 10 + (n * 7) % 13};
}

// Stores result after result, each as the result scene does (a fresh
// manager, one add), and changes the settings between them, until killed.
[[noreturn]] void storeUntilKilled(const fs::path& path, int kill) {
  engine::SettingsStore& store = engine::SettingsStore::shared();
  if (!store.open(path.string())) _exit(3);
  for (int n = 0; n < 100000; ++n) {
    tindrakel::ResultsManager* results = tindrakel::ResultsManager::createResultsManager();
    if (!results) _exit(4);
    const ResultsData row = childResult(kill, n);
    results->addDataToResults(row.teamName, row.players, row.score);
    engine::AutoreleasePool::current().drain();
    store.setBoolForKey(tindrakel::KEY_SOUND_ON_FLAG, n % 2 == 0);
    store.setIntegerForKey(tindrakel::KEY_GAME_LEVEL, 1 + n % 5);
    store.flush();
  }
  _exit(0);
}

TEST_F(CrashConsistencyTest, StoringKilledAtAnyMomentLosesOnlyTheResultInFlight) {
  const fs::path path = root_ / "settings.sqlite3";
  std::mt19937 random(20240611);
  Table table(tindrakel::RESULTS_ROW_COUNT);  // all keys missing: ten default rows
  int stored = 0;
  const int kills = killCount();
  for (int kill = 0; kill < kills; ++kill) {
    engine::SettingsStore::shared().resetForTests();  // nothing open in the parent across the fork
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) storeUntilKilled(path, kill);
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<int>(0, 25000)(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "kill " << kill << ": the child ended by itself, status " << status;

    // On a busy machine the first child can die before it made the file:
    // nothing was stored, so nothing was lost.
    if (!fs::exists(path) && stored == 0) continue;
    Table now;
    ASSERT_TRUE(survivedKill(path, now)) << "kill " << kill;
    // Some prefix of the child's results made it, each ranked in whole.
    Table expected = table;
    int kept = 0;
    while (!sameTable(expected, now) && kept < 100000) expected = ranked(expected, childResult(kill, kept++));
    ASSERT_TRUE(sameTable(expected, now))
        << "kill " << kill << ": the table is no table of whole results:" << describe(now)
        << "\nbefore the kill:" << describe(table);
    stored += kept;
    table = now;
  }
  std::printf("%d kills of a storing child: %d results kept whole, every table intact\n", kills, stored);
}

// Games played to the result on a small frame (drawn quickly), each followed
// by a change of the game level and the sound in the settings.
std::string gameScript(int games) {
  std::string script = "wait 1\ntap containerLayer/mensekiMenu/#0\nwait 0.6\n";
  for (int game = 0; game < games; ++game) {
    script += "tap containerLayer/playMenu/#0\nwait 0.6\ntap #4/howmanyMenu/#0\ntap okMenu/#0\nwait 0.1\n";
    script += "tap okMenu/#0\nwait 0.6\ntap okMenu/#0\nwait " + std::to_string(6 + game % 4) + "\n";
    script +=
        "tap mainMenu/#0\nwait 0.1\ntap mainMenu/#0\nwait 0.6\ntap endMenu/#0\nwait 0.6\nkey back\nwait "
        "0.6\n";
    script += "tap titleMenu/#1\nwait 0.6\ntapxy " + std::to_string(190 + 90 * (game % 5)) + " 830\n";
    script += "tapxy 455 694\nkey back\nwait 0.6\n";
  }
  return script;
}

constexpr const char* kTeam = "Super Team";  // the name the game starts with
constexpr int kPlayers = 2;                  // the head-count the script picks

// The table a run should leave: the rows before it with the results it
// finished ranked in, each whole. The finished results are the rows the run
// added (a multiset difference); a first launch adds the empty rows.
::testing::AssertionResult onlyWholeResultsAdded(const Table& before, const Table& now) {
  Table fresh = now;
  for (const ResultsData& old : before) {
    auto same =
        std::find_if(fresh.begin(), fresh.end(), [&](const ResultsData& r) { return sameRow(r, old); });
    if (same != fresh.end()) fresh.erase(same);
  }
  std::sort(fresh.begin(), fresh.end(),
            [](const ResultsData& a, const ResultsData& b) { return a.score < b.score; });
  Table expected = before;
  for (const ResultsData& row : fresh) {
    const bool played = row.teamName == kTeam && row.players == kPlayers;
    const bool empty = tindrakel::formatResultsRecord(row) == tindrakel::EMPTY_RESULTS_RECORD;
    if (!played && !empty) return ::testing::AssertionFailure() << "a row nobody played: " << describe({row});
    expected = ranked(expected, row);
  }
  if (sameTable(expected, now)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "a stored result was lost:" << describe(now) << "\nbefore the run:" << describe(before)
         << "\nexpected:" << describe(expected);
}

pid_t startGame(const fs::path& dataDir, const fs::path& script) {
  std::vector<std::string> args = {TK_TINDRAKEL_BINARY, "--script", script.string(), "--frame", "180x320",
                                   "--data-dir", dataDir.string(), "--seed", "7",
                                   // refused at once: the check fails without a wait
                                   "--version-url", "http://127.0.0.1:9/android.xml"};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

TEST_F(CrashConsistencyTest, GameKilledAtAnyMomentKeepsItsSettingsAndResults) {
  using Clock = std::chrono::steady_clock;
  constexpr int kGames = 3;
  const fs::path script = root_ / "games.txt";
  std::ofstream(script) << gameScript(kGames);

  // One whole run first: the script plays its games, and tells how long a run lasts.
  const fs::path whole = root_ / "whole";
  const Clock::time_point began = Clock::now();
  const pid_t first = startGame(whole, script);
  ASSERT_GT(first, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the script did not run through";
  const double runSeconds = std::chrono::duration<double>(Clock::now() - began).count();
  Table played;
  ASSERT_TRUE(survivedKill(whole / "settings.sqlite3", played));
  ASSERT_EQ(
      std::count_if(played.begin(), played.end(), [](const ResultsData& r) { return r.teamName == kTeam; }),
      kGames);

  // Then runs killed at random moments, several at once, each on its own
  // file that carries over from kill to kill.
  struct Chain {
    fs::path dataDir;
    Table table = Table(tindrakel::RESULTS_ROW_COUNT);
    pid_t pid = -1;
    Clock::time_point killAt;
  };
  const int kills = killCount();
  const int width = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, 8);
  std::vector<Chain> chains(static_cast<size_t>(width));
  for (size_t c = 0; c < chains.size(); ++c) chains[c].dataDir = root_ / ("chain" + std::to_string(c));
  // A failed check leaves no game running behind the test.
  struct Reaper {
    std::vector<Chain>& chains;
    ~Reaper() {
      for (Chain& chain : chains)
        if (chain.pid > 0 && ::kill(chain.pid, SIGKILL) == 0) ::waitpid(chain.pid, nullptr, 0);
    }
  } reaper{chains};

  std::mt19937 random(7);
  std::uniform_real_distribution<double> moment(0, runSeconds);
  int killed = 0, running = 0, grew = 0;
  while (killed < kills || running > 0) {
    for (Chain& chain : chains) {
      if (chain.pid < 0) {
        if (killed + running >= kills) continue;
        chain.pid = startGame(chain.dataDir, script);
        ASSERT_GT(chain.pid, 0);
        chain.killAt = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(moment(random)));
        ++running;
        continue;
      }
      int childStatus = 0;
      const pid_t ended = ::waitpid(chain.pid, &childStatus, WNOHANG);
      if (ended == 0 && Clock::now() < chain.killAt) continue;
      if (ended == 0) {
        ::kill(chain.pid, SIGKILL);
        ASSERT_EQ(::waitpid(chain.pid, &childStatus, 0), chain.pid);
        ++killed;
      }
      chain.pid = -1;
      --running;
      // Killed before its first launch made the file: nothing was there to lose.
      if (!fs::exists(chain.dataDir / "settings.sqlite3") &&
          sameTable(chain.table, Table(tindrakel::RESULTS_ROW_COUNT)))
        continue;
      Table now;
      ASSERT_TRUE(survivedKill(chain.dataDir / "settings.sqlite3", now)) << chain.dataDir;
      ASSERT_TRUE(onlyWholeResultsAdded(chain.table, now)) << chain.dataDir;
      grew += sameTable(chain.table, now) ? 0 : 1;
      chain.table = now;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::printf("%d kills of the game (a run lasts %.1f s): every file intact, %d runs added results\n", killed,
              runSeconds, grew);
}

}  // namespace
