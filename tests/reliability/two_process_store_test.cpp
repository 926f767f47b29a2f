// Two copies of the game on one settings file, as two real processes
// (store_results): results they store at the same time are all kept, in one
// ordered table of ten, and two first launches at once never take each
// other's file for damaged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/autorelease_pool.h"
#include "engine/platform/engine_services.h"
#include "engine/platform/settings_store.h"
#include "game/results/results_data.h"
#include "game/results/results_manager.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using tindrakel::ResultsData;

// Copies of store_results, held at the start until go() lets them all run at once.
class Copies {
 public:
  ~Copies() {
    go();
    wait();
  }

  bool start(const std::vector<std::string>& arguments) {
    if (gate_[0] < 0 && ::pipe(gate_) != 0) return false;
    std::vector<std::string> args = {TK_STORE_RESULTS_BINARY};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, gate_[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, gate_[1]);
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (started) pids_.push_back(pid);
    return started;
  }

  void go() {
    for (int& end : gate_) {
      if (end >= 0) ::close(end);
      end = -1;
    }
  }

  // How many copies failed (or ended by a signal).
  int wait() {
    int failed = 0;
    for (pid_t pid : pids_) {
      int status = 0;
      if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    pids_.clear();
    return failed;
  }

 private:
  int gate_[2] = {-1, -1};
  std::vector<pid_t> pids_;
};

class TwoProcessStoreTest : public ::testing::Test {
 protected:
  engine::EngineServices services_;  // a fresh engine for each test
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tk-two-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    engine::SettingsStore::shared().resetForTests();
    if (!HasFailure())
      fs::remove_all(root_);
    else
      std::printf("the files of the failed run are kept in %s\n", root_.c_str());
  }

  // The ten rows in the file, read as a third copy of the game would.
  static std::vector<ResultsData> storedRows(const fs::path& file) {
    engine::SettingsStore& store = engine::SettingsStore::shared();
    std::vector<ResultsData> rows;
    if (!store.open(file.string())) return rows;
    if (tindrakel::ResultsManager* results = tindrakel::ResultsManager::createResultsManager())
      results->getResultsDataVec(&rows);
    engine::AutoreleasePool::current().drain();
    store.resetForTests();
    return rows;
  }

  static std::string describe(const std::vector<ResultsData>& rows) {
    std::string text;
    for (const ResultsData& row : rows) text += "\n  " + tindrakel::formatResultsRecord(row);
    return text;
  }

  static std::vector<fs::path> movedAside(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().find(".damaged-") != std::string::npos)
        found.push_back(entry.path());
    return found;
  }

  fs::path root_;
};

TEST_F(TwoProcessStoreTest, ResultsStoredAtOnceByTwoCopiesAreAllKept) {
  // Each copy stores 200 results from the top down, the two interleaved
  // (A 200000, B 199999, A 199998, ...): the best ten are the first five of
  // each, and any rewrite of a stale table would drop one of them for good.
  constexpr int kRounds = 5, kResults = 200;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const fs::path folder = root_ / std::to_string(round);
    const fs::path file = folder / "settings.sqlite3";
    Copies copies;
    ASSERT_TRUE(copies.start({file.string(), "A", "200000", std::to_string(kResults), "2"}));
    ASSERT_TRUE(copies.start({file.string(), "B", "199999", std::to_string(kResults), "2"}));
    copies.go();
    ASSERT_EQ(copies.wait(), 0) << "a copy could not store its results";

    std::vector<std::string> expected;
    for (int i = 0; i < 5; ++i)
      for (const char* team : {"A", "B"})
        expected.push_back(tindrakel::formatResultsRecord(
            {std::string(team) + "-" + std::to_string(i), 2, 200000 - 2 * i - (team[0] == 'B' ? 1 : 0)}));
    const std::vector<ResultsData> rows = storedRows(file);
    std::vector<std::string> stored;
    for (const ResultsData& row : rows) stored.push_back(tindrakel::formatResultsRecord(row));
    const auto kept = std::count_if(expected.begin(), expected.end(), [&](const std::string& record) {
      return std::find(stored.begin(), stored.end(), record) != stored.end();
    });
    EXPECT_EQ(stored, expected) << kept << " of the ten best results kept; the table:" << describe(rows);
    EXPECT_TRUE(movedAside(folder).empty());
  }
}

TEST_F(TwoProcessStoreTest, TwoFirstLaunchesAtOnceNeverSetTheFileAside) {
  constexpr int kRounds = 50;
  int roundsAside = 0, roundsLost = 0;
  for (int round = 0; round < kRounds; ++round) {
    const fs::path folder = root_ / std::to_string(round);
    const fs::path file = folder / "settings.sqlite3";
    int failed = 0;
    {
      Copies copies;
      copies.start({file.string(), "A", "500"});
      copies.start({file.string(), "B", "400"});
      copies.go();
      failed = copies.wait();
    }
    roundsAside += movedAside(folder).empty() ? 0 : 1;
    const std::vector<ResultsData> rows = storedRows(file);
    const bool bothKept = rows.size() == 10 && rows[0].teamName == "A-0" && rows[1].teamName == "B-0";
    roundsLost += failed > 0 || !bothKept ? 1 : 0;
  }
  EXPECT_EQ(roundsAside, 0) << "of " << kRounds << " rounds set the file aside";
  EXPECT_EQ(roundsLost, 0) << "of " << kRounds << " rounds lost a result or a copy failed";
}

}  // namespace
