// The window's event handling, in a real SDL window on SDL's dummy video
// driver: mouse clicks land on the right node of the scaled-down frame,
// keys and typing reach the game, window events reach the host hooks.
#include "desktop/window_loop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "desktop/tilt_shape.h"
#include "engine/action/basic_actions.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "tests/desktop/headless_host.h"

namespace e2e {
namespace {

class WindowLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    desktop::Options options = headlessOptions(root() / "data");
    options.headless = false;
    options.scriptFile.clear();
    host = std::make_unique<desktop::DesktopHost>(options, hooks);
    std::string error;
    ASSERT_EQ(host->open(error), desktop::DesktopHost::OpenResult::Started) << error;
  }
  std::filesystem::path root() const { return dir.path(); }
  void TearDown() override {
    host.reset();
    unsetenv("SDL_VIDEODRIVER");
  }

  // Where the centre of a node of the demo layer is in the window.
  SDL_Point windowPointOf(const std::string& path) {
    std::string reason;
    engine::Node* node = desktop::findVisibleNode(path, reason);
    EXPECT_TRUE(node) << reason;
    if (!node) return {0, 0};
    const engine::View& view = engine::Director::shared().getView();
    engine::Vec2 world =
        node->convertToWorldSpace({node->getContentSize().width / 2, node->getContentSize().height / 2});
    int width = 0, height = 0;
    SDL_GetWindowSize(host->window(), &width, &height);
    engine::Vec2 point = desktop::framePointToWindow(view.convertDesignPointToFrame(world),
                                                     {static_cast<float>(width), static_cast<float>(height)},
                                                     view.getFrameSize());
    return {static_cast<int>(point.x), static_cast<int>(point.y)};
  }

  void pushClick(SDL_Point at) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event event{};
      event.type = type;
      event.button.windowID = SDL_GetWindowID(host->window());
      event.button.button = SDL_BUTTON_LEFT;
      event.button.x = at.x;
      event.button.y = at.y;
      SDL_PushEvent(&event);
    }
  }

  void pushKey(SDL_Keycode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event event{};
      event.type = type;
      event.key.windowID = SDL_GetWindowID(host->window());
      event.key.keysym.sym = key;
      SDL_PushEvent(&event);
    }
  }

  void pushText(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SDL_GetWindowID(host->window());
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    SDL_PushEvent(&event);
  }

  void pushWindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(host->window());
    event.window.event = what;
    SDL_PushEvent(&event);
  }

  void pushQuit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
  }

  std::string tiltText() {
    std::string reason;
    auto* label = dynamic_cast<engine::Label*>(desktop::findVisibleNode("tiltLabel", reason));
    return label ? label->getString() : reason;
  }

  std::string statusText() {
    std::string reason;
    auto* label = dynamic_cast<engine::Label*>(desktop::findVisibleNode("statusLabel", reason));
    return label ? label->getString() : reason;
  }

  engine_test::TempDir dir;
  DemoHooks hooks;
  std::unique_ptr<desktop::DesktopHost> host;
};

TEST_F(WindowLoopTest, TheWindowShowsTheFrameScaledToFitTheScreen) {
  int width = 0, height = 0;
  SDL_GetWindowSize(host->window(), &width, &height);
  EXPECT_LT(height, 1280);  // the dummy screen is 1024x768
  EXPECT_NEAR(static_cast<double>(width) / height, 720.0 / 1280, 0.01);
  // The game still measures the phone's frame, not the window.
  EXPECT_EQ(engine::Director::shared().getView().getFrameSize(), engine::Size(720, 1280));
}

TEST_F(WindowLoopTest, ClicksKeysAndTypingReachTheGame) {
  pushClick(windowPointOf("demoMenu/playBtn"));
  pushClick(windowPointOf("nameField"));
  pushText("h");
  pushText("é");
  pushKey(SDLK_BACKSPACE);  // into the field: deletes, is no back key
  pushKey(SDLK_RETURN);     // ends the editing
  pushKey(SDLK_ESCAPE);
  pushQuit();
  EXPECT_EQ(desktop::runWindowLoop(*host), desktop::kExitOk);
  EXPECT_EQ(statusText(), "taps 1, toggle 0, key back, typed h");

  pushKey(SDLK_BACKSPACE);  // no field focused: the back key
  pushClick(windowPointOf("demoMenu/soundToggle"));
  pushQuit();
  EXPECT_EQ(desktop::runWindowLoop(*host), desktop::kExitOk);
  EXPECT_EQ(statusText(), "taps 1, toggle 1, key back, typed h");
}

TEST_F(WindowLoopTest, FocusLossPausesAndMinimisingSendsTheAppToTheBackground) {
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  pushKey(SDLK_F2);
  SDL_Event lowMemory{};
  lowMemory.type = SDL_APP_LOWMEMORY;
  SDL_PushEvent(&lowMemory);
  pushQuit();
  EXPECT_EQ(desktop::runWindowLoop(*host), desktop::kExitOk);
  EXPECT_EQ(hooks.pauses, 1);
  EXPECT_EQ(hooks.backgrounds, 1);
  EXPECT_EQ(hooks.foregrounds, 1);
  EXPECT_EQ(hooks.consentRequests, 1);
  EXPECT_EQ(hooks.purges, 1);
}

// Runs the loop for about `seconds` of frames, then ends it as the game would.
void runLoopFor(desktop::DesktopHost& host, float seconds) {
  engine::Director::shared().getRunningScene()->runAction(engine::Sequence::create(
      {engine::DelayTime::create(seconds), engine::CallFunc::create([] { engine::Device::endApplication(); })}));
  EXPECT_EQ(desktop::runWindowLoop(host), desktop::kExitOk);
  engine::Device::setEndRequested(false);
}

TEST_F(WindowLoopTest, HeldKeysAndTheTiltTableTiltThePhone) {
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.state = SDL_PRESSED;
  down.key.windowID = SDL_GetWindowID(host->window());
  down.key.keysym.scancode = SDL_SCANCODE_RIGHT;
  down.key.keysym.sym = SDLK_RIGHT;
  SDL_PushEvent(&down);
  runLoopFor(*host, 0.1f);
  EXPECT_EQ(tiltText(), "0.35 0.00 -0.94");  // held: a fixed tilt to the right
  SDL_Event up = down;
  up.type = SDL_KEYUP;
  up.key.state = SDL_RELEASED;
  SDL_PushEvent(&up);
  runLoopFor(*host, 0.1f);
  EXPECT_EQ(tiltText(), "0.00 0.00 -1.00");  // released: level at once

  // The pointer halfway from the picture's centre to its right edge; each
  // run of the loop starts with the table off.
  int width = 0, height = 0;
  SDL_GetWindowSize(host->window(), &width, &height);
  SDL_WarpMouseInWindow(host->window(), width * 3 / 4, height / 2);
  const desktop::Tilt2 half = desktop::offsetToTilt(0.5, 0, 0.04);
  char onTable[64];
  std::snprintf(onTable, sizeof onTable, "%.2f 0.00 %.2f", half.x, desktop::restingZ(half.x, 0));
  const struct {
    const char* what;
    std::vector<Uint8> windowEvents;  // after F3
    int f3Presses;
    std::string tilt;
  } cases[] = {
      {"no button held, no table: the mouse tilts nothing", {}, 0, "0.00 0.00 -1.00"},
      {"F3 turns the table on", {}, 1, onTable},
      {"the pointer gone from the window leaves the table level", {SDL_WINDOWEVENT_LEAVE}, 1, "0.00 0.00 -1.00"},
      {"back in the window, it tilts again", {SDL_WINDOWEVENT_LEAVE, SDL_WINDOWEVENT_ENTER}, 1, onTable},
      {"F3 again turns the table off", {}, 2, "0.00 0.00 -1.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < c.f3Presses; ++i) pushKey(SDLK_F3);
    for (Uint8 what : c.windowEvents) pushWindowEvent(what);
    runLoopFor(*host, 0.1f);
    EXPECT_EQ(tiltText(), c.tilt);
  }
}

TEST_F(WindowLoopTest, EndingTheAppEndsTheLoop) {
  engine::Device::endApplication();
  EXPECT_EQ(desktop::runWindowLoop(*host), desktop::kExitOk);
}

}  // namespace
}  // namespace e2e
