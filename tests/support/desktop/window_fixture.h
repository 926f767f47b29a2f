// A desktop host with a real SDL window on SDL's dummy video driver, over the
// demo scene (or other hooks), with helpers that push SDL's events and run
// the window's own loop.
#pragma once
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "desktop/window_loop.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "tests/support/desktop/headless_host.h"

namespace e2e {

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    options = headlessOptions(root() / "data");
    options.headless = false;
    options.scriptFile.clear();
    openHost();
  }
  // A new run of the program: the last one's window closes first.
  void openHost() {
    host.reset();
    host = std::make_unique<desktop::DesktopHost>(options, *appHooks);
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
    engine::Node* node = host::findVisibleNode(path, reason);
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

  void pushKey(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event event{};
      event.type = type;
      event.key.windowID = SDL_GetWindowID(host->window());
      event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.key.keysym.sym = key;
      event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
      event.key.keysym.mod = modifiers;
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
    auto* label = dynamic_cast<engine::Label*>(host::findVisibleNode("tiltLabel", reason));
    return label ? label->getString() : reason;
  }

  std::string statusText() {
    std::string reason;
    auto* label = dynamic_cast<engine::Label*>(host::findVisibleNode("statusLabel", reason));
    return label ? label->getString() : reason;
  }

  // Runs the loop for about `seconds` of real time, then closes it as the
  // window's close button would.
  void runLoopFor(double seconds) {
    SDL_TimerID timer = SDL_AddTimer(
        static_cast<Uint32>(seconds * 1000),
        [](Uint32, void*) -> Uint32 {
          SDL_Event quit{};
          quit.type = SDL_QUIT;
          SDL_PushEvent(&quit);
          return 0;
        },
        nullptr);
    ASSERT_NE(timer, 0) << SDL_GetError();
    EXPECT_EQ(desktop::runWindowLoop(*host), host::kExitOk);
  }

  engine_test::TempDir dir;
  host::Options options;
  DemoHooks hooks;
  host::AppHooks* appHooks = &hooks;  // set before openHost() to run other hooks
  std::unique_ptr<desktop::DesktopHost> host;
};

}  // namespace e2e
