// The window's event handling, in a real SDL window on SDL's dummy video
// driver: mouse clicks land on the right node of the scaled-down frame,
// keys and typing reach the game, window events reach the host hooks.
#include "desktop/window_loop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "desktop/focus_ring.h"
#include "desktop/tilt_input.h"
#include "engine/ui/scroll_view.h"
#include "host/tilt_shape.h"
#include "tests/support/desktop/window_fixture.h"

namespace e2e {
namespace {

using WindowLoopTest = WindowFixture;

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
  EXPECT_EQ(desktop::runWindowLoop(*host), host::kExitOk);
  EXPECT_EQ(statusText(), "taps 1, toggle 0, key back, typed h");

  pushKey(SDLK_RETURN);
  pushKey(SDLK_BACKSPACE);  // no field focused: still no back key
  pushClick(windowPointOf("demoMenu/soundToggle"));
  pushQuit();
  EXPECT_EQ(desktop::runWindowLoop(*host), host::kExitOk);
  EXPECT_EQ(statusText(), "taps 1, toggle 1, key enter, typed h");
}

TEST_F(WindowLoopTest, TabAndTheArrowsMoveTheRingAndReturnPressesTheRingedButton) {
  std::string reason;
  engine::Node* play = host::findVisibleNode("demoMenu/playBtn", reason);
  engine::Node* toggle = host::findVisibleNode("demoMenu/soundToggle", reason);
  ASSERT_TRUE(play && toggle);
  struct Step {
    std::vector<std::pair<SDL_Keycode, Uint16>> keys;
    const char* status;
    engine::Node* ringed;
    const char* what;
  };
  // Each run of the loop starts with the ring on the main button (the demo has none).
  const SDL_Keycode tab = SDLK_TAB, right = SDLK_RIGHT, enter = SDLK_RETURN;
  const Step steps[] = {
      {{{tab, KMOD_NONE}}, "taps 0, toggle 0, key none, typed ", play, "the first Tab rings the first"},
      {{{tab, KMOD_NONE}, {tab, KMOD_NONE}, {enter, KMOD_NONE}},
       "taps 0, toggle 1, key enter, typed ",
       toggle,
       "the second the next; Return presses it"},
      {{{tab, KMOD_NONE}, {tab, KMOD_NONE}, {tab, KMOD_LSHIFT}, {enter, KMOD_NONE}},
       "taps 1, toggle 1, key enter, typed ",
       play,
       "Shift+Tab goes back"},
      {{{tab, KMOD_NONE}, {right, KMOD_NONE}, {enter, KMOD_NONE}},
       "taps 1, toggle 0, key enter, typed ",
       toggle,
       "with nothing to tilt, an arrow goes that way"},
      {{{tab, KMOD_NONE}, {right, KMOD_NONE}, {right, KMOD_NONE}},
       "taps 1, toggle 0, key enter, typed ",
       toggle,
       "nothing further right: it stays"},
  };
  for (const Step& step : steps) {
    for (const auto& [key, modifiers] : step.keys) pushKey(key, modifiers);
    runLoopFor(0.1);  // frames after the keys: the ring follows
    EXPECT_EQ(statusText(), step.status) << step.what;
    ASSERT_TRUE(host->controls()->focus()) << step.what;
    EXPECT_EQ(*host->controls()->focus(), desktop::worldBoxOf(*step.ringed)) << step.what;
  }
  // A click hands the buttons back to the mouse: Return presses no ringed button.
  pushKey(SDLK_TAB);
  pushClick({1, 1});
  pushKey(SDLK_RETURN);
  runLoopFor(0.1);
  EXPECT_EQ(statusText(), "taps 1, toggle 0, key enter, typed ");
  EXPECT_FALSE(host->controls()->focus());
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
  EXPECT_EQ(desktop::runWindowLoop(*host), host::kExitOk);
  EXPECT_EQ(hooks.pauses, 1);
  EXPECT_EQ(hooks.backgrounds, 1);
  EXPECT_EQ(hooks.foregrounds, 1);
  EXPECT_EQ(hooks.consentRequests, 1);
  EXPECT_EQ(hooks.purges, 1);
}

TEST_F(WindowLoopTest, HeldKeysAndTheTiltTableTiltThePhone) {
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.state = SDL_PRESSED;
  down.key.windowID = SDL_GetWindowID(host->window());
  down.key.keysym.scancode = SDL_SCANCODE_RIGHT;
  down.key.keysym.sym = SDLK_RIGHT;
  SDL_PushEvent(&down);
  runLoopFor(0.8);
  EXPECT_EQ(tiltText(), "0.45 0.00 -0.89");  // held past the ramp: the full lean to the right
  SDL_Event up = down;
  up.type = SDL_KEYUP;
  up.key.state = SDL_RELEASED;
  SDL_PushEvent(&up);
  runLoopFor(0.15);
  EXPECT_EQ(tiltText(), "0.00 0.00 -1.00");  // released: level at once

  // The pointer halfway from the picture's centre to its right edge; each
  // run of the loop starts with the table off.
  int width = 0, height = 0;
  SDL_GetWindowSize(host->window(), &width, &height);
  SDL_WarpMouseInWindow(host->window(), width * 3 / 4, height / 2);
  const host::Tilt2 half = host::offsetToTilt(0.5, 0, desktop::kTableDeadZone);
  char onTable[64];
  std::snprintf(onTable, sizeof onTable, "%.2f 0.00 %.2f", half.x, host::restingZ(half.x, 0));
  const struct {
    const char* what;
    std::vector<Uint8> windowEvents;  // after F3
    int f3Presses;
    std::string tilt;
  } cases[] = {
      {"no button held, no table: the mouse tilts nothing", {}, 0, "0.00 0.00 -1.00"},
      {"F3 turns the table on", {}, 1, onTable},
      {"the pointer gone from the window leaves the table level",
       {SDL_WINDOWEVENT_LEAVE},
       1,
       "0.00 0.00 -1.00"},
      {"back in the window, it tilts again", {SDL_WINDOWEVENT_LEAVE, SDL_WINDOWEVENT_ENTER}, 1, onTable},
      {"F3 again turns the table off", {}, 2, "0.00 0.00 -1.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < c.f3Presses; ++i) pushKey(SDLK_F3);
    for (Uint8 what : c.windowEvents) pushWindowEvent(what);
    runLoopFor(0.15);
    EXPECT_EQ(tiltText(), c.tilt);
  }
}

TEST_F(WindowLoopTest, F11AndAltReturnToggleFullScreenAndAltReturnIsNoReturnKey) {
  pushKey(SDLK_F11);
  runLoopFor(0.1);
  EXPECT_TRUE(host->isFullscreen());
  EXPECT_TRUE(SDL_GetWindowFlags(host->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP);
  pushKey(SDLK_RETURN, KMOD_LALT);
  runLoopFor(0.1);
  EXPECT_FALSE(host->isFullscreen());
  pushKey(SDLK_RETURN, KMOD_RALT);
  runLoopFor(0.1);
  EXPECT_TRUE(host->isFullscreen());
  EXPECT_EQ(statusText(), "taps 0, toggle 0, key none, typed ");
}

TEST_F(WindowLoopTest, TheMouseWheelScrollsTheListUnderThePointer) {
  std::string reason;
  auto* list = dynamic_cast<engine::ScrollView*>(host::findVisibleNode("listScroll", reason));
  ASSERT_TRUE(list) << reason;
  const float top = list->getContentOffset().y;
  auto wheel = [&](SDL_Point at, float notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = SDL_GetWindowID(host->window());
    event.wheel.y = static_cast<Sint32>(notches);
    event.wheel.preciseY = notches;
    event.wheel.mouseX = at.x;
    event.wheel.mouseY = at.y;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
  };
  const struct {
    const char* what;
    SDL_Point at;
    float notches;
    float moved;  // design units the content went up, from the top
  } turns[] = {
      {"two notches toward the player show the rows below", windowPointOf("listScroll"), -2, 120},
      {"one back", windowPointOf("listScroll"), 1, 60},
      {"over the title, not the list: nothing moves", windowPointOf("titleSprt"), -3, 60},
      {"far back up stops at the top", windowPointOf("listScroll"), 10, 0},
  };
  for (const auto& turn : turns) {
    SCOPED_TRACE(turn.what);
    wheel(turn.at, turn.notches);
    runLoopFor(0.3);
    EXPECT_FLOAT_EQ(list->getContentOffset().y - top, turn.moved);
  }
}

TEST_F(WindowLoopTest, EndingTheAppEndsTheLoop) {
  engine::Device::endApplication();
  EXPECT_EQ(desktop::runWindowLoop(*host), host::kExitOk);
}

TEST(WindowPointTest, AScaledWindowMapsBackToFramePixels) {
  const engine::Size frame{720, 1280};
  // Half size, same aspect.
  engine::Vec2 p = desktop::windowPointToFrame({180, 320}, {360, 640}, frame);
  EXPECT_FLOAT_EQ(p.x, 360);
  EXPECT_FLOAT_EQ(p.y, 640);
  // A wider window shows the frame centred with bars at the sides.
  engine::Vec2 left = desktop::windowPointToFrame({140, 0}, {640, 640}, frame);
  EXPECT_FLOAT_EQ(left.x, 0);
  EXPECT_FLOAT_EQ(left.y, 0);
  engine::Vec2 back = desktop::framePointToWindow({720, 1280}, {640, 640}, frame);
  EXPECT_FLOAT_EQ(back.x, 500);
  EXPECT_FLOAT_EQ(back.y, 640);
}

}  // namespace
}  // namespace e2e
