#include "game/app/tindrakel_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/ref_ptr.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/settings_store.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/transition.h"
#include "engine/ui/menu_item.h"
#include "game/app/consent_helper.h"
#include "game/app/native_entry_points.h"
#include "game/app/settings_keys.h"
#include "game/results/ranking_scene.h"
#include "game/scenes/front/title_scene.h"
#include "game/scenes/play/main_scene.h"
#include "game/scenes/play/mission_scene.h"
#include "game/scenes/play/result_scene.h"
#include "game/session/game_settings_manager.h"
#include "game/widgets/alert_layer.h"
#include "tests/support/game/game_fixture.h"

namespace {

using engine::ResolutionPolicy;
using engine::SettingsStore;
using tindrakel::DeviceLengthType;
using tindrakel::TindrakelManager;

struct ScreenCase {
  engine::Size frame;
  float ratio;
  DeviceLengthType type;
  engine::Size design;
  ResolutionPolicy policy;
  const char* pictures;
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.frame.width << "x" << c.frame.height; }

class ScreenMeasureTest : public testing_support::GameFixture,
                          public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenMeasureTest, RatioTypeDesignResolutionAndSearchPaths) {
  const ScreenCase& c = GetParam();
  startManager(c.frame);
  TindrakelManager* manager = TindrakelManager::getInstance();
  EXPECT_EQ(manager->getRatio(), c.ratio);
  EXPECT_EQ(manager->getDLType(), c.type);
  const engine::View& view = engine::Director::shared().getView();
  EXPECT_EQ(view.getDesignResolutionSize(), c.design);
  EXPECT_EQ(view.getResolutionPolicy(), c.policy);
  EXPECT_EQ(engine::FileUtils::shared().getSearchPaths(),
            (std::vector<std::string>{c.pictures, "sounds", "fonts"}));
}

constexpr auto W = ResolutionPolicy::FixedWidth;
constexpr auto H = ResolutionPolicy::FixedHeight;

INSTANTIATE_TEST_SUITE_P(
    Frames, ScreenMeasureTest,
    ::testing::Values(ScreenCase{{720, 1280}, 1.0f, DeviceLengthType::Long, {640, 960}, W, "res"},
                      ScreenCase{{1080, 1920}, 2.0f, DeviceLengthType::Long, {1280, 1920}, W, "res2x"},
                      ScreenCase{{1080, 2340}, 2.0f, DeviceLengthType::ExtraLong, {1280, 1920}, W, "res2x"},
                      // 2048 × 640 / 1536 = 853.3 design units high: fitted by height.
                      ScreenCase{{1536, 2048}, 2.0f, DeviceLengthType::Short, {1280, 1920}, H, "res2x"},
                      // Half-way between the reference widths keeps the small pictures.
                      ScreenCase{{960, 1440}, 1.0f, DeviceLengthType::Long, {640, 960}, W, "res"},
                      // Exactly 960 design units high is not short.
                      ScreenCase{{1280, 1920}, 2.0f, DeviceLengthType::Long, {1280, 1920}, W, "res2x"},
                      // Exactly twice as high as wide is extra long.
                      ScreenCase{{1080, 2160}, 2.0f, DeviceLengthType::ExtraLong, {1280, 1920}, W, "res2x"}));

std::string resultsKey(int row) {
  char key[32];
  std::snprintf(key, sizeof key, tindrakel::KEY_RESULTS_FORMAT, row);
  return key;
}

// The settings file of a launch, in a folder of this test process's own.
class LaunchTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    folder = std::filesystem::temp_directory_path() / ("tk-launch-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    file = (folder / "settings.sqlite").string();
  }
  void TearDown() override {
    GameFixture::TearDown();
    std::filesystem::remove_all(folder);
  }

  // A launch of the app: the store read from the file, the manager created.
  void launch() {
    TindrakelManager::destroyInstance();
    SettingsStore::shared().resetForTests();
    ASSERT_TRUE(SettingsStore::shared().open(file));
    startManager();
  }

  std::vector<std::string> storedKeys() const {
    std::vector<std::string> keys;
    for (const SettingsStore::Entry& entry : SettingsStore::shared().entries()) keys.push_back(entry.key);
    return keys;
  }

  std::filesystem::path folder;
  std::string file;
};

TEST_F(LaunchTest, FirstLaunchWritesTheDefaultsAndTheLaunchMark) {
  launch();
  SettingsStore::shared().resetForTests();  // what reached the file, not what is in memory
  ASSERT_TRUE(SettingsStore::shared().open(file));

  std::vector<std::string> expected = {"KEY_GAME_LEVEL", "KEY_LAUNCH_TIME"};
  for (int row = 0; row < 10; ++row) expected.push_back(resultsKey(row));
  expected.insert(expected.end(), {"KEY_SOUND_ON_FLAG", "KEY_TEAM_NAME"});
  EXPECT_EQ(storedKeys(), expected);

  SettingsStore& store = SettingsStore::shared();
  EXPECT_EQ(store.getStringForKey("KEY_TEAM_NAME", ""), "Super Team");
  EXPECT_EQ(store.getIntegerForKey("KEY_GAME_LEVEL", 0), 2);
  EXPECT_TRUE(store.getBoolForKey("KEY_SOUND_ON_FLAG", false));
  EXPECT_EQ(store.getIntegerForKey("KEY_LAUNCH_TIME", 0), 1);
  for (int row = 0; row < 10; ++row)
    EXPECT_EQ(store.getStringForKey(resultsKey(row), ""), "----------_000_000000");
}

TEST_F(LaunchTest, LaterLaunchesKeepWhatThePlayersChanged) {
  launch();
  SettingsStore& store = SettingsStore::shared();
  store.setStringForKey("KEY_TEAM_NAME", "Blue Otters");
  store.setIntegerForKey("KEY_GAME_LEVEL", 5);
  store.setBoolForKey("KEY_SOUND_ON_FLAG", false);
  store.setStringForKey(resultsKey(0), "Blue Otters_004_000321");
  store.setIntegerForKey("KEY_LAUNCH_COUNT", 6);  // the host may count launches
  store.flush();

  launch();
  EXPECT_EQ(store.getStringForKey("KEY_TEAM_NAME", ""), "Blue Otters");
  EXPECT_EQ(store.getIntegerForKey("KEY_GAME_LEVEL", 0), 5);
  EXPECT_FALSE(store.getBoolForKey("KEY_SOUND_ON_FLAG", true));
  EXPECT_EQ(store.getStringForKey(resultsKey(0), ""), "Blue Otters_004_000321");
  EXPECT_EQ(store.getStringForKey(resultsKey(9), ""), "----------_000_000000");
  EXPECT_EQ(store.getIntegerForKey("KEY_LAUNCH_TIME", 0), 7);
  EXPECT_FALSE(TindrakelManager::getInstance()->soundOnFlag);
}

TEST_F(LaunchTest, AStoredLaunchCountNeverOverflowsNorStartsTheFirstLaunchAgain) {
  struct Case {
    int count;
    int mark;
  };
  constexpr int kMax = std::numeric_limits<int>::max();
  for (const Case& c : {Case{-1, 1}, Case{std::numeric_limits<int>::min(), 1}, Case{kMax, kMax},
                        Case{kMax - 1, kMax}, Case{0, 1}, Case{6, 7}}) {
    SCOPED_TRACE(c.count);
    std::filesystem::remove_all(folder);
    launch();
    SettingsStore& store = SettingsStore::shared();
    store.setStringForKey("KEY_TEAM_NAME", "Blue Otters");
    store.setStringForKey(resultsKey(0), "Blue Otters_004_000321");
    store.setIntegerForKey("KEY_LAUNCH_COUNT", c.count);
    store.flush();

    launch();
    EXPECT_EQ(store.getIntegerForKey("KEY_LAUNCH_TIME", 0), c.mark);
    // The launch after it is no first launch: the results and the name stay.
    launch();
    EXPECT_EQ(store.getIntegerForKey("KEY_LAUNCH_TIME", 0), c.mark);
    EXPECT_EQ(store.getStringForKey(resultsKey(0), ""), "Blue Otters_004_000321");
    EXPECT_EQ(store.getStringForKey("KEY_TEAM_NAME", ""), "Blue Otters");
  }
}

using TindrakelManagerTest = testing_support::GameFixture;

TEST_F(TindrakelManagerTest, PlaysSoundsOnlyWhileSoundIsOn) {
  startManager();
  TindrakelManager* manager = TindrakelManager::getInstance();
  manager->playSound("button41");
  manager->soundOnFlag = false;
  manager->playSound("button41");
  manager->playSound("one10");
  EXPECT_EQ(playedSounds(), std::vector<std::string>{"button41"});
}

TEST_F(TindrakelManagerTest, OwnsTheConsentHelperAndEndsItWithItself) {
  startManager();
  TindrakelManager* manager = TindrakelManager::getInstance();
  ASSERT_NE(manager->getCHelper(), nullptr);
  EXPECT_EQ(manager->getCHelper(), tindrakel::ConsentHelper::getInstance());
  EXPECT_EQ(TindrakelManager::getInstance(), manager);
}

TEST_F(TindrakelManagerTest, PauseOnTheTitleChangesNothing) {
  startManager();
  runScene(tindrakel::TitleScene::createScene());
  engine::Scene* title = engine::Director::shared().getRunningScene();
  tindrakel::pauseTK();
  stepFrames(2);
  EXPECT_EQ(engine::Director::shared().getRunningScene(), title);
  EXPECT_TRUE(logs.contains("Call receiveInterrupt()."));
}

TEST_F(TindrakelManagerTest, PauseWithoutAnySceneStartsTheTitle) {
  startManager();
  ASSERT_EQ(engine::Director::shared().getRunningScene(), nullptr);
  tindrakel::pauseTK();
  ASSERT_NE(runningLayerAs<tindrakel::TitleScene>(), nullptr);
  stepFrames(1);
  EXPECT_NE(runningLayerAs<tindrakel::TitleScene>(), nullptr);
}

TEST_F(TindrakelManagerTest, PauseOnASceneWithoutLayerReplacesItByTheTitleAtOnce) {
  startManager();
  runScene(engine::Scene::create());
  tindrakel::pauseTK();
  stepFrames(1);
  // No slide: the title is the running scene itself.
  EXPECT_STREQ(engine::Director::shared().getRunningScene()->typeName(), "Scene");
  EXPECT_NE(runningLayerAs<tindrakel::TitleScene>(), nullptr);
}

// A game of three players, its missions drawn.
void startGame() {
  tindrakel::GameSettingsManager* session = tindrakel::GameSettingsManager::getInstance();
  ASSERT_NE(session, nullptr);
  session->countGamesWithPlayers(3);
  session->makeMissions();
}

TEST_F(TindrakelManagerTest, PauseDuringPlayOpensTheAbortDialog) {
  startManager();
  startGame();
  runScene(tindrakel::MainScene::createScene());
  step(6);  // past the count-down: the ball is live
  auto* play = runningLayerAs<tindrakel::MainScene>();
  ASSERT_NE(play, nullptr);
  ASSERT_EQ(play->getPlayState(), tindrakel::PlayState::Playing);
  tindrakel::pauseTK();
  EXPECT_EQ(play->getPlayState(), tindrakel::PlayState::Paused);
  EXPECT_NE(play->getChildByName("alert"), nullptr);
}

TEST_F(TindrakelManagerTest, PauseOnTheResultStopsItsAnimation) {
  startManager();
  startGame();
  runScene(tindrakel::ResultScene::createScene());
  auto* result = runningLayerAs<tindrakel::ResultScene>();
  ASSERT_NE(result, nullptr);
  ASSERT_NE(result->getAnimateHeaderSprt(), nullptr);
  ASSERT_TRUE(result->getAnimateHeaderSprt()->isVisible());
  tindrakel::pauseTK();
  EXPECT_FALSE(result->getAnimateHeaderSprt()->isVisible());
  EXPECT_EQ(result->getAnimateHeaderSprt()->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(runningLayerAs<tindrakel::ResultScene>(), result);
}

// The host pausing the app while a scene slides in, some time after the tap
// that started the slide.
class PauseDuringSlideTest : public testing_support::GameFixture,
                             public ::testing::WithParamInterface<double> {
 protected:
  void pauseDuringTheSlide() {
    step(GetParam());
    ASSERT_NE(dynamic_cast<engine::TransitionScene*>(engine::Director::shared().getRunningScene()), nullptr);
    tindrakel::pauseTK();
    step(0.6);  // the slide ends
  }
};

TEST_P(PauseDuringSlideTest, IntoPlayTheAbortDialogOpensOncePlayIsBuilt) {
  startManager();
  tindrakel::GameSettingsManager::getInstance()->countGamesWithPlayers(3);
  runScene(tindrakel::MissionScene::createScene());
  auto* briefing = runningLayerAs<tindrakel::MissionScene>();
  ASSERT_NE(briefing, nullptr);
  tap(briefing->getOkBtn());
  pauseDuringTheSlide();

  auto* play = runningLayerAs<tindrakel::MainScene>();
  ASSERT_NE(play, nullptr);
  EXPECT_EQ(play->getPlayState(), tindrakel::PlayState::Paused);
  auto* alert = dynamic_cast<tindrakel::AlertLayer*>(play->getChildByName("alert"));
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->getTag(), static_cast<int>(tindrakel::PlayState::CountDown));
  // The game goes on: cancelling counts the first mission down.
  ASSERT_NE(tindrakel::GameSettingsManager::existingInstance(), nullptr);
  EXPECT_EQ(tindrakel::GameSettingsManager::existingInstance()->getRestGames(), 2);
  tap(alert->getCancelBtn());
  EXPECT_EQ(play->getPlayState(), tindrakel::PlayState::CountDown);
  step(6);
  EXPECT_EQ(play->getPlayState(), tindrakel::PlayState::Playing);
}

TEST_P(PauseDuringSlideTest, IntoTheResultItsAnimationPausesAndLeavingItEndsTheGame) {
  startManager();
  startGame();
  engine::SpriteFrameCache::shared().addSpriteFramesWithFile("digitalnum_sprites.plist");
  tindrakel::GameSettingsManager::existingInstance()->setRestGames(1);  // the last mission
  runScene(tindrakel::MainScene::createScene());
  step(6);
  auto* play = runningLayerAs<tindrakel::MainScene>();
  ASSERT_NE(play, nullptr);
  tap(play->getBottomBtn());  // completed
  ASSERT_EQ(play->getBottomBtn()->getTag(), tindrakel::MainScene::kEndTag);
  tap(play->getBottomBtn());
  pauseDuringTheSlide();

  auto* result = runningLayerAs<tindrakel::ResultScene>();
  ASSERT_NE(result, nullptr);
  ASSERT_NE(result->getAnimateHeaderSprt(), nullptr);
  EXPECT_FALSE(result->getAnimateHeaderSprt()->isVisible());
  EXPECT_EQ(result->getAnimateHeaderSprt()->getNumberOfRunningActions(), 0u);
  tap(result->getEndBtn());
  step(0.6);
  EXPECT_NE(runningLayerAs<tindrakel::RankingScene>(), nullptr);
  EXPECT_EQ(tindrakel::GameSettingsManager::existingInstance(), nullptr);
}

TEST_P(PauseDuringSlideTest, IntoAnyOtherSceneNothingHappens) {
  startManager();
  struct Case {
    const char* layer;
    engine::MenuItemSprite* (tindrakel::TitleScene::*button)() const;
  };
  const Case cases[] = {
      {"howmanyScene", &tindrakel::TitleScene::getPlayBtn},
      {"howtoScene", &tindrakel::TitleScene::getHowtoBtn},
      {"settingScene", &tindrakel::TitleScene::getSettingsBtn},
      {"rankingScene", &tindrakel::TitleScene::getResultsBtn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    runScene(tindrakel::TitleScene::createScene());
    auto* title = runningLayerAs<tindrakel::TitleScene>();
    ASSERT_NE(title, nullptr);
    tap((title->*c.button)());
    step(GetParam());
    auto* slide = dynamic_cast<engine::TransitionScene*>(engine::Director::shared().getRunningScene());
    ASSERT_NE(slide, nullptr);
    engine::RefPtr<engine::Scene> arriving(slide->getInScene());
    logs.clear();
    tindrakel::pauseTK();
    step(0.6);  // the slide ends
    EXPECT_TRUE(logs.contains("Call receiveInterrupt()."));
    // The scene that was sliding in is the one shown: no title came instead,
    // and no dialog opened.
    EXPECT_EQ(engine::Director::shared().getRunningScene(), arriving.get());
    ASSERT_NE(runningLayer(), nullptr);
    EXPECT_EQ(runningLayer()->getName(), c.layer);
    EXPECT_EQ(runningLayer()->getChildByName("alert"), nullptr);
    engine::Director::shared().reset();
  }
}

INSTANTIATE_TEST_SUITE_P(AfterTheTap, PauseDuringSlideTest, ::testing::Values(1.0 / 60, 0.1),
                         [](const ::testing::TestParamInfo<double>& info) {
                           return std::string(info.param < 0.05 ? "OneFrame" : "ATenthOfASecond");
                         });

TEST_F(TindrakelManagerTest, PauseBeforeTheManagerExistsCreatesIt) {
  engine::Director::shared().setViewCreated(true);
  tindrakel::pauseTK();
  EXPECT_NE(runningLayerAs<tindrakel::TitleScene>(), nullptr);
  EXPECT_TRUE(SettingsStore::shared().hasKey("KEY_LAUNCH_TIME"));
}

TEST_F(TindrakelManagerTest, PurgeDropsTexturesNothingUses) {
  startManager();
  engine::TextureCache& textures = engine::TextureCache::shared();
  ASSERT_NE(textures.addImage("background.png"), nullptr);
  stepFrames(1);
  ASSERT_EQ(textures.textureCount(), 1u);
  tindrakel::removeUnusedTextures();
  EXPECT_EQ(textures.textureCount(), 0u);
  EXPECT_TRUE(logs.contains("Call removeUnusedTextures()."));
}

TEST_F(TindrakelManagerTest, ConsentRequestOutsideTheDisclaimerDoesNothing) {
  startManager();
  runScene(tindrakel::TitleScene::createScene());
  const size_t children = runningLayer()->getChildrenCount();
  tindrakel::appearConsentAlert();
  EXPECT_EQ(runningLayer()->getChildrenCount(), children);
  EXPECT_TRUE(logs.contains("Call appearConsentAlert()."));
  EXPECT_TRUE(hostCalls.empty());
}

}  // namespace
