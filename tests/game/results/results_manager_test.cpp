/*
 * Exercises the ten-row results table kept in the settings store: loading, ranking a new result,
 * resetting after a damaged record, and the text form of a record. Tests write raw records, create
 * a manager to load them, add a result, then compare the manager's rows and the stored strings. A
 * manager reads the store when created, and adding a result ranks it into the rows stored at that
 * moment, so two managers alive together keep each other's results. A record that does not split
 * into three fields makes creation fail and resets the whole table.
 */
#include "game/results/results_manager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/settings_store.h"
#include "tests/support/game/game_fixture.h"
#include "tests/support/game/results_records.h"

namespace {

using engine::SettingsStore;
using tindrakel::ResultsData;
using tindrakel::ResultsManager;

using testing_support::storedResultsRecord;
using testing_support::storeResultsRecord;

// Ten distinct rows, all scoring `score`, so a shift of the table shows.
void storeNamedRows(int score) {
  // With score 70, row 3 is stored as r3_004_000070. Name and head count both follow the index,
  // while the equal scores leave position as the only order.
  for (int i = 0; i < 10; ++i) {
    char record[64];
    std::snprintf(record, sizeof record, "r%d_%03d_%06d", i, i + 1, score);
    storeResultsRecord(i, record);
  }
}

// A null manager gives an empty list, so a test fails at its size check instead of crashing.
std::vector<ResultsData> rowsOf(const ResultsManager* manager) {
  std::vector<ResultsData> rows;
  if (manager) manager->getResultsDataVec(&rows);
  return rows;
}

// Loads through a new manager, so the rows come from the store and not from what an earlier
// manager still holds.
std::vector<ResultsData> loadRows() {
  ResultsManager* manager = ResultsManager::createResultsManager();
  EXPECT_NE(manager, nullptr);
  return rowsOf(manager);
}

void expectRow(const ResultsData& row, const std::string& team, int players, int score) {
  EXPECT_EQ(row.teamName, team);
  EXPECT_EQ(row.players, players);
  EXPECT_EQ(row.score, score);
}

// Adds nothing to the game fixture; it names the suite and serves as the base of the
// damaged-record cases.
class ResultsStoreTest : public testing_support::GameFixture {};

TEST_F(ResultsStoreTest, FreshInstallLoadsTenPlaceholderRows) {
  startManager();  // writes the first-launch records
  std::vector<ResultsData> rows = loadRows();
  ASSERT_EQ(rows.size(), 10u);
  for (const ResultsData& row : rows) expectRow(row, "----------", 0, 0);
}

TEST_F(ResultsStoreTest, MissingKeysLoadTheReadDefaultAndWriteNothing) {
  // startManager is left out on purpose, so the keys do not exist. A missing key reads as a longer
  // row of dashes than the one written at first launch, which tells the two cases apart.
  std::vector<ResultsData> rows = loadRows();
  ASSERT_EQ(rows.size(), 10u);
  for (const ResultsData& row : rows) expectRow(row, "---------------", 0, 0);
  EXPECT_TRUE(SettingsStore::shared().entries().empty());
}

TEST_F(ResultsStoreTest, ANewBestGoesToRowZeroAndPushesTheRestDown) {
  storeNamedRows(0);
  ResultsManager* manager = ResultsManager::createResultsManager();
  ASSERT_NE(manager, nullptr);
  manager->addDataToResults("Alpha", 4, 350);

  std::vector<ResultsData> rows = rowsOf(manager);
  ASSERT_EQ(rows.size(), 10u);
  expectRow(rows[0], "Alpha", 4, 350);
  // Row i now holds the former row i - 1, whose head count was stored as i: row 3 holds r2 with 3
  // players.
  for (int i = 1; i < 10; ++i) expectRow(rows[static_cast<size_t>(i)], "r" + std::to_string(i - 1), i, 0);
  // The stored text is checked as well as the manager's rows, to show that the shift reached the
  // store.
  EXPECT_EQ(storedResultsRecord(0), "Alpha_004_000350");
  EXPECT_EQ(storedResultsRecord(1), "r0_001_000000");
  EXPECT_EQ(storedResultsRecord(9), "r8_009_000000");  // the former row 9 fell off
}

TEST_F(ResultsStoreTest, AnEqualScoreRanksTheNewerResultFirst) {
  startManager();
  ResultsManager::createResultsManager()->addDataToResults("Alpha", 4, 350);
  ResultsManager::createResultsManager()->addDataToResults("Beta", 3, 350);

  std::vector<ResultsData> rows = loadRows();
  ASSERT_EQ(rows.size(), 10u);
  // At 350 each, the later Beta takes row 0 and moves Alpha to row 1: a result goes in above the
  // first row whose score is not higher.
  expectRow(rows[0], "Beta", 3, 350);
  expectRow(rows[1], "Alpha", 4, 350);
  expectRow(rows[2], "----------", 0, 0);
}

TEST_F(ResultsStoreTest, AScoreBelowEveryRowIsDroppedButAllRowsAreWrittenAgain) {
  // Records in a loose form that read the same: the rewrite puts them in canonical form.
  for (int i = 0; i < 10; ++i)
    storeResultsRecord(i, "t" + std::to_string(i) + "_2_" + std::to_string(900 - i));
  ResultsManager* manager = ResultsManager::createResultsManager();
  ASSERT_NE(manager, nullptr);
  // The lowest row scores 900 - 9 = 891, so 5 moves nothing and the rewriting is all there is to
  // see.
  manager->addDataToResults("Low", 2, 5);

  std::vector<ResultsData> rows = rowsOf(manager);
  ASSERT_EQ(rows.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    expectRow(rows[static_cast<size_t>(i)], "t" + std::to_string(i), 2, 900 - i);
    char record[64];
    // Row 0 went in as t0_2_900 and must come out as t0_002_000900.
    std::snprintf(record, sizeof record, "t%d_002_%06d", i, 900 - i);
    EXPECT_EQ(storedResultsRecord(i), record);
  }
}

TEST_F(ResultsStoreTest, AResultEqualToTheLastRowStillGetsIn) {
  for (int i = 0; i < 10; ++i)
    storeResultsRecord(i, "t" + std::to_string(i) + "_002_" + std::to_string(100 - i));
  ResultsManager* manager = ResultsManager::createResultsManager();
  ASSERT_NE(manager, nullptr);
  // Row 9 scores 100 - 9 = 91 as well. The tie goes to the newer result, so t9 drops out while t8
  // with 92 keeps row 8.
  manager->addDataToResults("Last", 5, 91);
  std::vector<ResultsData> rows = rowsOf(manager);
  ASSERT_EQ(rows.size(), 10u);
  expectRow(rows[8], "t8", 2, 92);
  expectRow(rows[9], "Last", 5, 91);
}

TEST_F(ResultsStoreTest, AResultIsRankedIntoTheRowsAsStoredNotAsTheManagerLoadedThem) {
  startManager();
  ResultsManager* result = ResultsManager::createResultsManager();
  ResultsManager* other = ResultsManager::createResultsManager();  // loaded before either adds
  ASSERT_NE(result, nullptr);
  ASSERT_NE(other, nullptr);
  other->addDataToResults("Alpha", 4, 350);
  // This manager loaded its rows before Alpha was stored. Ranked into those, 200 would take row 0
  // and the write would erase Alpha.
  result->addDataToResults("Beta", 3, 200);

  const std::vector<ResultsData> rows = loadRows();
  ASSERT_EQ(rows.size(), 10u);
  expectRow(rows[0], "Alpha", 4, 350);
  expectRow(rows[1], "Beta", 3, 200);
  expectRow(rows[2], "----------", 0, 0);
  // The manager's own rows are those it stored.
  const std::vector<ResultsData> own = rowsOf(result);
  ASSERT_EQ(own.size(), 10u);
  expectRow(own[0], "Alpha", 4, 350);
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct DamagedCase {
  const char* name;
  const char* record;
};

class DamagedRecordTest : public ResultsStoreTest, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedRecordTest, ResetsAllTenRowsAndFailsCreation) {
  storeNamedRows(70);
  // The other nine records are good, which shows that one bad row costs them all.
  storeResultsRecord(6, GetParam().record);

  // The failing call does the reset itself: it returns null and leaves ten placeholder records for
  // the next creation to load.
  EXPECT_EQ(ResultsManager::createResultsManager(), nullptr);
  EXPECT_TRUE(logs.contains("Failed to get ResultsData."));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(storedResultsRecord(i), "----------_000_000000") << "row " << i;

  // The table is lost but usable again.
  std::vector<ResultsData> rows = loadRows();
  ASSERT_EQ(rows.size(), 10u);
  for (const ResultsData& row : rows) expectRow(row, "----------", 0, 0);
}

// Team_004_000350_ has four fields because the last underscore opens an empty one. An empty field
// is no damage in itself: x_+3_, among the cases further down, has three fields and its empty
// score reads as 0.
INSTANTIATE_TEST_SUITE_P(Records, DamagedRecordTest,
                         testing::Values(DamagedCase{"FourFields", "A_B_004_000350"},
                                         DamagedCase{"OneField", "NoLowLineAtAll"}, DamagedCase{"Empty", ""},
                                         DamagedCase{"TwoFields", "Team_004"},
                                         DamagedCase{"TrailingLowLineMakesFour", "Team_004_000350_"}),
                         [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

// A record and the values expected from it. Each record here has three fields, so parsing must
// succeed however odd its numbers look.
struct ParseCase {
  const char* record;
  const char* team;
  int players;
  int score;
};

class RecordReadingTest : public testing::TestWithParam<ParseCase> {};

TEST_P(RecordReadingTest, ReadsTheNumbersTheWayAtoiDoes) {
  ResultsData row;
  ASSERT_TRUE(tindrakel::parseResultsRecord(GetParam().record, row));
  EXPECT_EQ(row.teamName, GetParam().team);
  EXPECT_EQ(row.players, GetParam().players);
  EXPECT_EQ(row.score, GetParam().score);
}

// Leading blanks and one sign are accepted, and digits are read up to the first other character:
// 12kg gives 12, -0042 gives -42, and abc or a lone sign gives 0. The last two records test the
// int limits, first beyond them and then exactly on them.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordReadingTest,
    testing::Values(ParseCase{"Team_7_abc", "Team", 7, 0}, ParseCase{"Alpha_004_000350", "Alpha", 4, 350},
                    ParseCase{"x_ \t12kg_-0042", "x", 12, -42}, ParseCase{"x_+3_", "x", 3, 0},
                    ParseCase{"__", "", 0, 0}, ParseCase{"x_-_+", "x", 0, 0},
                    // atoi's overflow is undefined; the reading saturates instead.
                    ParseCase{"x_99999999999999999999_-99999999999", "x", INT_MAX, INT_MIN},
                    ParseCase{"x_2147483647_-2147483648", "x", INT_MAX, INT_MIN}));

TEST(ResultsRecordTest, WritesAtLeastThreeAndSixDigits) {
  EXPECT_EQ(tindrakel::formatResultsRecord({"Team", 5, 1234}), "Team_005_001234");
  // Three and six are minimum widths, so larger numbers are written in full. A record has no fixed
  // length and must be split at its underscores, not at positions.
  EXPECT_EQ(tindrakel::formatResultsRecord({"Big", 1234, 12345678}), "Big_1234_12345678");
  EXPECT_EQ(tindrakel::formatResultsRecord(ResultsData{}), "---------------_000_000000");
}

TEST_F(ResultsStoreTest, AFullWidthLowLineRoundTrips) {
  startManager();
  ResultsManager::createResultsManager()->addDataToResults("a＿b＿c", 4, 350);
  EXPECT_EQ(storedResultsRecord(0), "a＿b＿c_004_000350");
  expectRow(loadRows()[0], "a＿b＿c", 4, 350);
}

TEST_F(ResultsStoreTest, AnAsciiLowLineThatReachesTheStoreIsStoredFullWidthSoTheRecordSurvives) {
  startManager();
  // The name is passed in unconverted, so the replacement has to happen on the way to the store.
  ResultsManager::createResultsManager()->addDataToResults("a_b", 4, 350);
  EXPECT_EQ(storedResultsRecord(0), "a＿b_004_000350");
  std::vector<ResultsData> rows = loadRows();
  ASSERT_EQ(rows.size(), 10u);
  expectRow(rows[0], "a＿b", 4, 350);
}

TEST_F(ResultsStoreTest, RowsAreAppendedToTheCallersList) {
  startManager();
  std::vector<ResultsData> rows{ResultsData{"mine", 1, 1}};
  // The list is not cleared first, so one row plus ten makes 11. A caller that reuses a list must
  // empty it.
  ResultsManager::createResultsManager()->getResultsDataVec(&rows);
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[0].teamName, "mine");
  EXPECT_EQ(rows[10].teamName, "----------");
}

TEST_F(ResultsStoreTest, ResultsSurviveClosingAndReopeningTheSettingsFile) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "tk-results-XXXXXX").string();
  // mkdtemp overwrites the X's in place, so from here on pattern holds the real directory, used
  // for the file and for the removal at the end.
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path file = fs::path(pattern) / "settings.db";

  // Opened before startManager, so that the first-launch records go through the opened file too.
  ASSERT_TRUE(SettingsStore::shared().open(file.string()));
  startManager();
  ResultsManager::createResultsManager()->addDataToResults("Alpha", 4, 350);
  ResultsManager::createResultsManager()->addDataToResults("Beta", 3, 200);
  SettingsStore::shared().resetForTests();  // the process ends: memory forgotten, file closed

  ASSERT_TRUE(SettingsStore::shared().open(file.string()));
  std::vector<ResultsData> rows = loadRows();
  ASSERT_EQ(rows.size(), 10u);
  expectRow(rows[0], "Alpha", 4, 350);
  expectRow(rows[1], "Beta", 3, 200);
  expectRow(rows[2], "----------", 0, 0);
  // Closes the file before its directory is removed.
  SettingsStore::shared().resetForTests();
  fs::remove_all(pattern);
}

}  // namespace
