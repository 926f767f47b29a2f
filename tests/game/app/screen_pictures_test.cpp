#include "game/app/screen_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "engine/platform/file_utils.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "game/app/scene_base.h"
#include "game/results/ranking_scene.h"
#include "game/scenes/front/howmany_scene.h"
#include "game/scenes/front/howto_scene.h"
#include "game/scenes/front/menseki_scene.h"
#include "game/scenes/front/settings_scene.h"
#include "game/scenes/front/title_scene.h"
#include "game/scenes/play/main_scene.h"
#include "game/scenes/play/mission_scene.h"
#include "game/scenes/play/result_scene.h"
#include "game/session/game_settings_manager.h"
#include "tests/support/game/game_fixture.h"

namespace {

using tindrakel::GameSettingsManager;

// The texture files the table's sheets and pictures are.
std::set<std::string> textureFiles(const std::vector<std::string>& pictures) {
  std::set<std::string> files;
  for (const std::string& picture : pictures) {
    files.insert(picture.ends_with(".plist") ? engine::SpriteFrameCache::shared().textureFileOfSheet(picture)
                                             : engine::FileUtils::shared().fullPathForFilename(picture));
  }
  return files;
}

std::set<std::string> cachedTextureFiles(const std::set<std::string>& candidates) {
  std::set<std::string> cached;
  for (const std::string& file : candidates)
    if (engine::TextureCache::shared().getTextureForKey(file)) cached.insert(file);
  return cached;
}

// Every picture file of the assets that the cache holds.
std::set<std::string> everyCachedPicture() {
  std::set<std::string> every;
  for (const char* screen : {"mensekiScene", "titleScene", "howtoScene", "settingScene", "rankingScene",
                             "howmanyScene", "missionScene", "mainScene", "resultScene"})
    for (const std::string& file : textureFiles(tindrakel::picturesOfScreen(screen))) every.insert(file);
  every.insert(engine::FileUtils::shared().fullPathForFilename(tindrakel::kLaunchPicture));
  return cachedTextureFiles(every);
}

struct ScreenCase {
  const char* layer;
  std::function<engine::Scene*()> make;
  int players;  // a game of that many is under way first (0: none)
};

class ScreenPicturesTest : public testing_support::GameFixture,
                           public testing::WithParamInterface<ScreenCase> {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    startManager();
    const ScreenCase& c = GetParam();
    if (c.players > 0) {
      GameSettingsManager& session = *GameSettingsManager::getInstance();
      session.countGamesWithPlayers(c.players);
      session.makeMissions();
      session.teamName = "Team";
    }
  }
};

TEST_P(ScreenPicturesTest, TheTableNamesWhatTheScreenShowsOnceBuilt) {
  const ScreenCase& c = GetParam();
  // Built alone: no preloading adds to what the cache holds.
  engine::Director::shared().setPreloadPlan(nullptr);
  // The play screen's digits come from the sheet its briefing loaded.
  if (std::string(c.layer) == "mainScene")
    engine::SpriteFrameCache::shared().addSpriteFramesWithFile("digitalnum_sprites.plist");
  runScene(c.make());
  ASSERT_NE(runningLayer(), nullptr);
  ASSERT_EQ(runningLayer()->getName(), c.layer);

  std::set<std::string> expected = textureFiles(tindrakel::picturesShownOn(c.layer));
  // Of the two play areas the screen's shape picks one.
  const std::set<std::string> shapes = textureFiles({"playarea_long.png", "playarea_short.png"});
  std::set<std::string> cached = everyCachedPicture();
  for (const std::string& shape : shapes)
    if (expected.contains(shape) && !cached.contains(shape)) expected.erase(shape);
  EXPECT_EQ(cached, expected);
}

INSTANTIATE_TEST_SUITE_P(
    EveryScreen, ScreenPicturesTest,
    testing::Values(ScreenCase{"mensekiScene", &tindrakel::MensekiScene::createScene, 0},
                    ScreenCase{"titleScene", &tindrakel::TitleScene::createScene, 0},
                    ScreenCase{"howtoScene", &tindrakel::HowtoScene::createScene, 0},
                    ScreenCase{"settingScene", &tindrakel::SettingsScene::createScene, 0},
                    ScreenCase{"rankingScene", &tindrakel::RankingScene::createScene, 0},
                    ScreenCase{"howmanyScene", &tindrakel::HowmanyScene::createScene, 0},
                    ScreenCase{"missionScene", &tindrakel::MissionScene::createScene, 4},
                    ScreenCase{"mainScene", &tindrakel::MainScene::createScene, 4},
                    ScreenCase{"resultScene", &tindrakel::ResultScene::createScene, 4}),
    [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.layer); });

class PreloadTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    startManager();
  }
  // Frames until the pictures asked for in the background are all in (the
  // worker takes real time; frames take almost none).
  void stepUntilLoaded() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (engine::TextureCache::shared().isLoading() && std::chrono::steady_clock::now() < deadline) {
      stepFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(engine::TextureCache::shared().isLoading());
  }
};

// A plain description of a tree: each node's type, name and picture, so two
// builds of a screen can be compared.
std::string describe(const engine::Node& node) {
  std::string text = std::string(node.typeName()) + " " + node.getName();
  if (auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) text += " " + sprite->getSpriteFrameName();
  text += " {";
  for (const engine::Node* child : node.getChildren()) text += describe(*child) + ";";
  return text + "}";
}

TEST_F(PreloadTest, AnIdleScreenHasEveryNextScreenReadySoNoneDecodesOnTheMainThread) {
  runScene(tindrakel::TitleScene::createScene());
  stepUntilLoaded();
  engine::TextureCache& textures = engine::TextureCache::shared();
  EXPECT_EQ(cachedTextureFiles(textureFiles(tindrakel::picturesToPreload("titleScene"))),
            textureFiles(tindrakel::picturesToPreload("titleScene")));

  // A purge (the host's low-memory call) keeps what the next screens need.
  textures.removeUnusedTextures();
  const uint64_t decodedOnMain = textures.mainThreadDecodeCount();
  for (const auto& make : {&tindrakel::HowmanyScene::createScene, &tindrakel::SettingsScene::createScene,
                           &tindrakel::HowtoScene::createScene, &tindrakel::RankingScene::createScene}) {
    ASSERT_NE(make(), nullptr);
  }
  EXPECT_EQ(textures.mainThreadDecodeCount(), decodedOnMain);
}

TEST_F(PreloadTest, AScreenBuiltBeforeItsPicturesArrivedIsTheSameAsOneBuiltAfter) {
  auto built = [&](bool waitForPreloads) {
    engine::Director::shared().reset();
    startManager();
    runScene(tindrakel::TitleScene::createScene());
    if (waitForPreloads) stepUntilLoaded();
    engine::Scene* next = tindrakel::HowmanyScene::createScene();
    return next ? describe(*next) : std::string("(none)");
  };
  const std::string early = built(false);
  EXPECT_NE(early.find("howmanyScene"), std::string::npos);
  EXPECT_EQ(early, built(true));
}

// A host fetching pictures over a network gets each once, every screen's,
// and a screen's before those of any screen only reachable through it.
TEST(ScreenPicturesOrderTest, EveryPictureOnceNearerScreensFirst) {
  const std::vector<std::string> order = tindrakel::picturesInReachOrder("mensekiScene");
  const std::set<std::string> once(order.begin(), order.end());
  EXPECT_EQ(once.size(), order.size());
  auto at = [&](const std::string& picture) {
    return std::find(order.begin(), order.end(), picture) - order.begin();
  };
  std::set<std::string> every;
  for (const char* screen : {"mensekiScene", "titleScene", "howtoScene", "settingScene", "rankingScene",
                             "howmanyScene", "missionScene", "mainScene", "resultScene"})
    for (const std::string& picture : tindrakel::picturesOfScreen(screen)) every.insert(picture);
  EXPECT_EQ(once, every);

  const std::vector<std::string> first = tindrakel::picturesOfScreen("mensekiScene");
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + first.size()), first);
  struct Case {
    const char* sooner;
    const char* later;
  };
  for (const Case& c : {Case{"menseki_sprites.plist", "title_sprites.plist"},
                        Case{"title_sprites.plist", "howmany_sprites.plist"},
                        Case{"howmany_sprites.plist", "mission_sprites.plist"},
                        Case{"mission_sprites.plist", "playresult_sprites.plist"}})
    EXPECT_LT(at(c.sooner), at(c.later)) << c.sooner << " before " << c.later;
}

}  // namespace
