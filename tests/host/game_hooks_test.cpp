// Return in the window presses the game's main button on each screen (the
// real game, in a window on SDL's dummy video driver): agree, Play!, OK on
// the set-up and on its one-button message box, next, OK on the briefing;
// and F6, reached so, saving the result picture.
#include "host/game_hooks.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/menu_item.h"
#include "game/net/load_new_version_from_xml_manager.h"
#include "host/node_dump.h"
#include "tests/support/desktop/window_fixture.h"
#include "tests/support/local_http_server.h"
#include "tests/support/log_capture.h"
#include "tests/support/scoped_environment.h"

namespace e2e {
namespace {

engine::Node* findNamed(engine::Node* node, const std::string& name) {
  for (engine::Node* child : node->getChildren()) {
    if (child->getName() == name) return child;
    if (engine::Node* found = findNamed(child, name)) return found;
  }
  return nullptr;
}

class ReturnKeyTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    defaultUrl = tindrakel::LoadNewVersionFromXmlManager::getURL();
    server.route("/android.xml",
                 engine_test::LocalHttpServer::Reply::withBody(
                     "<document><contents><newVersion>1.5</newVersion></contents></document>"));
    options.versionUrl = server.url("/android.xml");
    options.consentStatus = 1;  // asked before: no consent dialog at the start
    game = std::make_unique<host::GameHooks>(options);
    appHooks = game.get();
    openHost();
  }
  void TearDown() override {
    WindowFixture::TearDown();
    game.reset();
    tindrakel::LoadNewVersionFromXmlManager::setURL(defaultUrl);
  }

  // Runs the loop until the condition holds (false after `seconds`): a
  // sanitizer build draws its frames slowly.
  bool runLoopUntil(const std::function<bool()>& condition, double seconds = 20) {
    for (double waited = 0; waited < seconds; waited += 0.2) {
      if (condition()) return true;
      runLoopFor(0.2);
    }
    return condition();
  }
  // A main button to press, with no slide running.
  bool ready() const {
    return game->primaryButton() && engine::Director::shared().getEventDispatcher().isEnabled();
  }

  static std::string shownScene() {
    const engine::Node* layer = host::shownLayer();
    return layer ? layer->getName() : "no layer";
  }
  static bool shows(const std::string& name) {
    engine::Node* layer = host::shownLayer();
    engine::Node* node = layer ? findNamed(layer, name) : nullptr;
    return node && node->isVisible();
  }

  engine_test::LocalHttpServer server;
  std::unique_ptr<host::GameHooks> game;
  std::string defaultUrl;
};

TEST_F(ReturnKeyTest, PressesTheMainButtonOfEachScreen) {
  const struct {
    const char* what;
    const char* scene;  // shown after the press
    const char* shown;  // a node then shown, or null
    const char* gone;   // a node then gone, or null
  } steps[] = {
      {"I agree", "titleScene", nullptr, nullptr},
      {"Play!", "howmanyScene", nullptr, nullptr},
      {"OK with no head count: the message box", "howmanyScene", "selectNumAlert", nullptr},
      {"the message box's one button", "howmanyScene", nullptr, "selectNumAlert"},
      {"OK, two players chosen: the team is shown", "howmanyScene", "prepSprt", nullptr},
      {"next: the briefing", "missionScene", nullptr, nullptr},
      {"OK: the mission's count-down", "mainScene", nullptr, nullptr},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(runLoopUntil([this] { return ready(); })) << "no main button on " << shownScene();
    if (std::string_view(step.what).starts_with("OK, two players")) {
      engine::Node* two = findNamed(host::shownLayer(), "howmanyMenu")->getChildren().front();
      const engine::Size& size = two->getContentSize();
      host->input().touchBegan(two->convertToWorldSpace({size.width / 2, size.height / 2}));
      host->input().touchEnded(two->convertToWorldSpace({size.width / 2, size.height / 2}));
    }
    pushKey(SDLK_RETURN);
    EXPECT_TRUE(runLoopUntil([&] {
      return shownScene() == step.scene && (!step.shown || shows(step.shown)) &&
             (!step.gone || !shows(step.gone));
    })) << "on "
        << shownScene();
  }
  runLoopFor(0.2);
  EXPECT_FALSE(game->primaryButton()) << "the buttons are off during the count-down";
}

// On a question Return gives the safe answer: asked whether to end the
// game, it stays; and Backspace, with no name being typed, is no back key.
TEST_F(ReturnKeyTest, OnAQuestionReturnGivesTheSafeAnswer) {
  ASSERT_TRUE(runLoopUntil([this] { return ready(); }));
  pushKey(SDLK_BACKSPACE);
  runLoopFor(0.4);
  EXPECT_FALSE(shows("alert")) << "Backspace asked to end the game";
  pushKey(SDLK_ESCAPE);  // the back key on the disclaimer asks whether to end
  ASSERT_TRUE(runLoopUntil([] { return shows("alert"); }));
  ASSERT_TRUE(game->primaryButton());
  EXPECT_EQ(game->primaryButton()->getParent()->getName(), "alertMenu");
  pushKey(SDLK_RETURN);
  EXPECT_TRUE(runLoopUntil([] { return !shows("alert"); })) << "Return left the question open";
  EXPECT_FALSE(engine::Device::endRequested());
  EXPECT_EQ(shownScene(), "mensekiScene");
}

// The digit keys choose the head-count on the set-up: 3 is three players,
// 0 ten and 1 eleven; pressed again, a digit keeps its choice.
TEST_F(ReturnKeyTest, DigitKeysChooseTheHeadCount) {
  for (int press = 0; press < 2; ++press) {
    ASSERT_TRUE(runLoopUntil([this] { return ready(); })) << "on " << shownScene();
    pushKey(SDLK_RETURN);  // I agree, then Play!
    ASSERT_TRUE(runLoopUntil([this] { return !ready(); }));
  }
  ASSERT_TRUE(runLoopUntil([this] { return shownScene() == "howmanyScene" && ready(); }));
  auto chosen = [] {
    engine::Node* menu = findNamed(host::shownLayer(), "howmanyMenu");
    int players = 0;
    for (engine::Node* child : menu->getChildren())
      if (static_cast<engine::MenuItemToggle*>(child)->getSelectedIndex() == 0) players = child->getTag();
    return players;
  };
  const struct {
    SDL_Keycode key;
    int players;
  } presses[] = {{SDLK_3, 3}, {SDLK_3, 3}, {SDLK_0, 10}, {SDLK_1, 11}, {SDLK_KP_9, 9}, {SDLK_2, 2}};
  for (const auto& p : presses) {
    SCOPED_TRACE(SDL_GetKeyName(p.key));
    pushKey(p.key);
    EXPECT_TRUE(runLoopUntil([&] { return chosen() == p.players; })) << "chose " << chosen();
  }
}

// F6 saves the shown result's picture in the pictures folder the user-dirs
// file names: a real PNG, played to by Return alone (two players, one
// mission). Elsewhere it saves nothing and says why; where the folder
// cannot be made it says that, and the window plays on.
TEST_F(ReturnKeyTest, F6SavesTheResultPictureInThePicturesFolder) {
  const std::filesystem::path shots = root() / "home/Shots";
  const std::filesystem::path userDirs = root() / "config/user-dirs.dirs";
  std::filesystem::create_directories(userDirs.parent_path());
  std::ofstream(userDirs) << "XDG_PICTURES_DIR=\"$HOME/Shots\"\n";
  testing_support::ScopedEnvironment environment;
  environment.set("HOME", (root() / "home").string());
  environment.set("XDG_CONFIG_HOME", (root() / "config").string());
  testing_support::LogCapture log;

  ASSERT_TRUE(runLoopUntil([this] { return ready(); }));
  pushKey(SDLK_F6);
  runLoopFor(0.2);
  EXPECT_TRUE(log.contains("F6 saves the result picture on the result screen only."));
  EXPECT_FALSE(std::filesystem::exists(shots));

  // Return alone, two players: I agree, Play!, OK, next, OK, then Done! and
  // on to the result.
  for (int press = 0; press < 12 && shownScene() != "resultScene"; ++press) {
    if (shownScene() == "howmanyScene") pushKey(SDLK_2);
    pushKey(SDLK_RETURN);
    runLoopFor(0.6);
    ASSERT_TRUE(runLoopUntil([this] { return ready(); }, 30)) << "on " << shownScene();
  }
  ASSERT_EQ(shownScene(), "resultScene");
  ASSERT_TRUE(game->shownResult());
  pushKey(SDLK_F6);
  runLoopFor(0.2);
  ASSERT_TRUE(std::filesystem::is_directory(shots));
  std::vector<std::filesystem::path> saved(std::filesystem::directory_iterator(shots), {});
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_TRUE(log.contains("Saved the result picture as " + saved.front().string()));
  SDL_Surface* picture = IMG_Load(saved.front().c_str());
  ASSERT_TRUE(picture) << IMG_GetError();
  EXPECT_EQ(picture->w, 1080);
  SDL_FreeSurface(picture);

  // The folder named is under a plain file.
  std::ofstream(root() / "home/file") << "in the way";
  std::ofstream(userDirs) << "XDG_PICTURES_DIR=\"$HOME/file/Shots\"\n";
  pushKey(SDLK_F6);
  runLoopFor(0.2);
  const std::string refused = "Cannot save the result picture: cannot make the folder " +
                              (root() / "home/file/Shots").string() + ": Not a directory";
  EXPECT_TRUE(log.contains(refused)) << "log:\n" << testing::PrintToString(log.lines());
  EXPECT_EQ(shownScene(), "resultScene");
}

}  // namespace
}  // namespace e2e
