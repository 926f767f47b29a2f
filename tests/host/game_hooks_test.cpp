// Return in the window presses the game's main button on each screen (the
// real game, in a window on SDL's dummy video driver): agree, Play!, OK on
// the set-up and on its one-button message box, next, OK on the briefing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "host/game_hooks.h"
#include "host/node_dump.h"
#include "game/net/load_new_version_from_xml_manager.h"
#include "tests/support/desktop/window_fixture.h"
#include "tests/support/local_http_server.h"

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

TEST_F(ReturnKeyTest, AQuestionHasNoMainButton) {
  ASSERT_TRUE(runLoopUntil([this] { return ready(); }));
  pushKey(SDLK_ESCAPE);  // the back key on the disclaimer asks whether to end
  ASSERT_TRUE(runLoopUntil([] { return shows("alert"); }));
  EXPECT_FALSE(game->primaryButton());
  pushKey(SDLK_RETURN);
  runLoopFor(0.4);
  EXPECT_TRUE(shows("alert")) << "Return answered a question";
  EXPECT_FALSE(engine::Device::endRequested());
}

}  // namespace
}  // namespace e2e
