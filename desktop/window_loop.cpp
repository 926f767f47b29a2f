#include "desktop/window_loop.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "desktop/focus_move.h"
#include "desktop/focus_ring.h"
#include "desktop/result_saving.h"
#include "desktop/tilt_input.h"
#include "engine/scene/director.h"
#include "engine/ui/text_field.h"
#include "host/head_count_key.h"
#include "host/tilt_gauge.h"

namespace desktop {
namespace {

// A longer pause (a dragged window, a debugger) counts as this much game time.
constexpr double kLongestFrame = 0.1;
// While the app is in the background the loop only waits for events.
constexpr int kBackgroundWaitMs = 100;
// How far one notch of the mouse wheel scrolls a list, in design units.
constexpr float kWheelStep = 60;

struct Fit {
  float scale;
  engine::Vec2 offset;
};

Fit fitOf(engine::Size window, engine::Size frame) {
  float scale = std::min(window.width / frame.width, window.height / frame.height);
  if (!(scale > 0)) scale = 1;
  return {scale, {(window.width - frame.width * scale) / 2, (window.height - frame.height * scale) / 2}};
}

class WindowLoop final : private host::TiltSampler {
 public:
  explicit WindowLoop(DesktopHost& host) : host_(host), input_(host.input()) {}
  int run();

 private:
  // A sample of this frame: the tilt controls as they stood at its moment
  // between the last frame and this one.
  engine::Acceleration readingAt(double fraction) override;
  // The play area (or the whole picture) in window units, top-left origin.
  SDL_FRect playAreaInWindow() const;

  // False when the window was closed.
  bool handle(const SDL_Event& event);
  void handleWindowEvent(const SDL_WindowEvent& event);
  void handleKeyDown(const SDL_KeyboardEvent& event);
  void handleKeyUp(const SDL_KeyboardEvent& event);
  void handleWheel(const SDL_MouseWheelEvent& event);
  void tap(engine::Node* button);
  void chooseHeadCount(SDL_Keycode key);
  void followTextField();
  void updateGauge(double dt);
  void updateFocus();
  // The button Return presses: the one the keys moved to while it is still
  // shown, else the screen's main button.
  engine::Node* focusedButton() const;
  void stepFocus(FocusStep step);
  bool stepFocusByKey(SDL_Keycode key, Uint16 modifiers);
  engine::Vec2 toDesign(int x, int y) const;
  engine::Size windowSize() const;

  DesktopHost& host_;
  host::HostInput& input_;
  TiltInput tilt_;
  host::TiltGauge gauge_;
  SDL_FRect playArea_{};
  bool altReturn_ = false;
  engine::TextField* typingInto_ = nullptr;
  // Keys were pressed since the last click: the main button shows its ring.
  bool keyboardInUse_ = false;
  // Where Tab or an arrow moved the focus; null: on the main button.
  engine::Node* focused_ = nullptr;
};

engine::Size WindowLoop::windowSize() const {
  int width = 0, height = 0;
  SDL_GetWindowSize(host_.window(), &width, &height);
  return {static_cast<float>(width), static_cast<float>(height)};
}

engine::Vec2 WindowLoop::toDesign(int x, int y) const {
  const engine::View& view = engine::Director::shared().getView();
  engine::Vec2 frame =
      windowPointToFrame({static_cast<float>(x), static_cast<float>(y)}, windowSize(), view.getFrameSize());
  return view.convertFramePointToDesign(frame);
}

engine::Acceleration WindowLoop::readingAt(double fraction) {
  return tilt_.readingAt(fraction, host_.window(), playArea_);
}

SDL_FRect WindowLoop::playAreaInWindow() const {
  const engine::View& view = engine::Director::shared().getView();
  const engine::Size win = engine::Director::shared().getWinSize();
  const engine::Rect area = host_.hooks().playArea().value_or(engine::Rect(0, 0, win.width, win.height));
  // Design units grow upward, window units downward.
  const engine::Vec2 topLeft = framePointToWindow(view.convertDesignPointToFrame({area.minX(), area.maxY()}),
                                                  windowSize(), view.getFrameSize());
  const engine::Vec2 bottomRight = framePointToWindow(
      view.convertDesignPointToFrame({area.maxX(), area.minY()}), windowSize(), view.getFrameSize());
  return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

void WindowLoop::handleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
      host_.enterBackground();
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      host_.enterForeground();
      break;
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      host_.rememberPlacement();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      tilt_.releaseKeys();
      host_.lifecycle().hostPause();
      break;
    default:
      break;
  }
}

void WindowLoop::handleKeyDown(const SDL_KeyboardEvent& event) {
  const bool repeat = event.repeat != 0;
  const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
  switch (event.keysym.sym) {
    case SDLK_F1:
      if (!repeat && host_.controls()) host_.controls()->setShown(!host_.controls()->isShown());
      break;
    case SDLK_F11:
      if (!repeat) host_.toggleFullscreen();
      break;
    case SDLK_F2:
      if (!repeat) host_.hooks().askConsent();
      break;
    case SDLK_F3:
      if (!repeat) tilt_.setTableOn(!tilt_.tableOn());
      break;
    case SDLK_F4:
      if (!repeat) host_.setSwayOn(!host_.swayOn());
      break;
    case SDLK_F6:
      if (!repeat) saveShownResult(host_.hooks());
      break;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      if (!repeat) input_.keyPressed(engine::KeyCode::Back);
      break;
    case SDLK_BACKSPACE:
      // Only ever deletes: two presses meant for a name must not leave the game.
      if (engine::TextField::focused()) input_.deleteBackward();
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      if (repeat) break;
      if (alt) {
        altReturn_ = true;
        host_.toggleFullscreen();
        break;
      }
      // Typing, Return ends the name; else it presses the focused button.
      if (!engine::TextField::focused()) tap(focusedButton());
      input_.keyPressed(engine::KeyCode::Enter);
      break;
    default:
      if (stepFocusByKey(event.keysym.sym, event.keysym.mod)) break;
      if (!repeat && !engine::TextField::focused()) chooseHeadCount(event.keysym.sym);
      break;
  }
}

// Tab and Shift+Tab go round the buttons; the arrows go that way, where
// they tilt nothing (a screen with no play area). Not while typing.
bool WindowLoop::stepFocusByKey(SDL_Keycode key, Uint16 modifiers) {
  if (engine::TextField::focused()) return false;
  const bool arrows = !host_.hooks().playArea();
  switch (key) {
    case SDLK_TAB:
      stepFocus((modifiers & KMOD_SHIFT) ? FocusStep::Previous : FocusStep::Next);
      return true;
    case SDLK_UP:
      if (arrows) stepFocus(FocusStep::Up);
      return arrows;
    case SDLK_DOWN:
      if (arrows) stepFocus(FocusStep::Down);
      return arrows;
    case SDLK_LEFT:
      if (arrows) stepFocus(FocusStep::Left);
      return arrows;
    case SDLK_RIGHT:
      if (arrows) stepFocus(FocusStep::Right);
      return arrows;
    default:
      return false;
  }
}

// From the ringed button: the first step moves off the main button.
void WindowLoop::stepFocus(FocusStep step) {
  const std::vector<engine::Node*> buttons = host_.hooks().buttons();
  const engine::Node* from = focusedButton();
  std::optional<size_t> index;
  std::vector<engine::Rect> boxes;
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i] == from) index = i;
    boxes.push_back(worldBoxOf(*buttons[i]));
  }
  const std::optional<size_t> to = moveFocus(boxes, index, step);
  focused_ = to ? buttons[*to] : nullptr;
}

engine::Node* WindowLoop::focusedButton() const {
  if (focused_) {
    // Only compared, never followed, until found among today's buttons.
    const std::vector<engine::Node*> buttons = host_.hooks().buttons();
    if (std::find(buttons.begin(), buttons.end(), focused_) != buttons.end()) return focused_;
  }
  return host_.hooks().primaryButton();
}

// The digit keys, on the row or the keypad, choose the set-up's head-count.
void WindowLoop::chooseHeadCount(SDL_Keycode key) {
  int digit = -1;
  if (key >= SDLK_0 && key <= SDLK_9) digit = key - SDLK_0;
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) digit = key - SDLK_KP_1 + 1;
  if (key == SDLK_KP_0) digit = 0;
  if (digit >= 0) tap(host::headCountButton(host::headCountOfDigit(digit)));
}

// A tap at the button's centre, as a click there would be.
void WindowLoop::tap(engine::Node* button) {
  if (!button) return;
  const engine::Size& size = button->getContentSize();
  const engine::Vec2 centre = button->convertToWorldSpace({size.width / 2, size.height / 2});
  input_.touchBegan(centre);
  input_.touchEnded(centre);
}

void WindowLoop::handleWheel(const SDL_MouseWheelEvent& event) {
  const float sign = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
  // Turned down (toward the player), the list shows what comes below.
  input_.scrollAt(toDesign(event.mouseX, event.mouseY),
                  {-event.preciseX * sign * kWheelStep, -event.preciseY * sign * kWheelStep});
}

void WindowLoop::handleKeyUp(const SDL_KeyboardEvent& event) {
  switch (event.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      input_.keyReleased(engine::KeyCode::Back);
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      // The release of Alt+Return is no return key.
      if (!altReturn_) input_.keyReleased(engine::KeyCode::Enter);
      altReturn_ = false;
      break;
    default:
      break;
  }
}

bool WindowLoop::handle(const SDL_Event& event) {
  tilt_.handleEvent(event);
  switch (event.type) {
    case SDL_QUIT:
      return false;
    case SDL_WINDOWEVENT:
      if (event.window.windowID == SDL_GetWindowID(host_.window())) handleWindowEvent(event.window);
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      host_.enterBackground();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      host_.enterForeground();
      break;
    case SDL_APP_LOWMEMORY:
      host_.hooks().purgeTextures();
      break;
    case SDL_KEYDOWN:
      keyboardInUse_ = true;
      handleKeyDown(event.key);
      break;
    case SDL_KEYUP:
      handleKeyUp(event.key);
      break;
    case SDL_TEXTINPUT:
      input_.typeText(event.text.text);
      break;
    case SDL_MOUSEWHEEL:
      handleWheel(event.wheel);
      break;
    case SDL_MOUSEBUTTONDOWN:
      keyboardInUse_ = false;
      focused_ = nullptr;
      if (event.button.button == SDL_BUTTON_LEFT) input_.touchBegan(toDesign(event.button.x, event.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.state & SDL_BUTTON_LMASK) input_.touchMoved(toDesign(event.motion.x, event.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) input_.touchEnded(toDesign(event.button.x, event.button.y));
      break;
    default:
      break;
  }
  return true;
}

// Typing (and the input method's window) follows the focused text field.
void WindowLoop::followTextField() {
  engine::TextField* field = engine::TextField::focused();
  if (field == typingInto_) return;
  typingInto_ = field;
  if (!field) {
    SDL_StopTextInput();
    return;
  }
  const engine::View& view = engine::Director::shared().getView();
  const engine::Size& size = field->getContentSize();
  engine::Vec2 topLeft =
      framePointToWindow(view.convertDesignPointToFrame(field->convertToWorldSpace({0, size.height})),
                         windowSize(), view.getFrameSize());
  engine::Vec2 bottomRight =
      framePointToWindow(view.convertDesignPointToFrame(field->convertToWorldSpace({size.width, 0})),
                         windowSize(), view.getFrameSize());
  SDL_Rect box{static_cast<int>(topLeft.x), static_cast<int>(topLeft.y),
               static_cast<int>(bottomRight.x - topLeft.x), static_cast<int>(bottomRight.y - topLeft.y)};
  SDL_SetTextInputRect(&box);
  SDL_StartTextInput();
}

// The gauge shows the last frame's lean while the ball rolls: the
// controls' and the sway's together, as the game felt it.
void WindowLoop::updateGauge(double dt) {
  host::TiltGauge::Frame frame;
  if (host_.listensForTilt()) frame.playArea = host_.hooks().playArea();
  frame.reading = tilt_.lastReading();
  const host::Tilt2 sway = host_.swayLean();
  frame.controlled =
      (tilt_.lastSource() != TiltInput::Source::None && tilt_.lastSource() != TiltInput::Source::Sensor &&
       (frame.reading.x != 0 || frame.reading.y != 0)) ||
      sway.x != 0 || sway.y != 0;
  frame.reading.x += sway.x;
  frame.reading.y += sway.y;
  frame.tableActive = tilt_.tableActive();
  frame.tableDeadZone = kTableDeadZone;
  gauge_.update(frame, dt);
}

// The ring marks the button Return presses: a dialog's always, a screen's
// while the keyboard is in use.
void WindowLoop::updateFocus() {
  // One look at the screen's buttons a frame: a button gone from the screen
  // lets the focus fall back to the main one.
  engine::Node* button = focusedButton();
  if (focused_ && button != focused_) focused_ = nullptr;
  if (!host_.controls()) return;
  if (engine::TextField::focused()) button = nullptr;
  if (!button || !(keyboardInUse_ || host_.hooks().dialogShown())) {
    host_.controls()->setFocus(std::nullopt, 0);
    return;
  }
  host_.controls()->setFocus(worldBoxOf(*button), host_.gameTime());
}

int WindowLoop::run() {
  const Uint64 ticksPerSecond = SDL_GetPerformanceFrequency();
  Uint64 last = SDL_GetPerformanceCounter();
  if (host_.controls()) host_.controls()->setGauge(&gauge_);
  while (!host_.endRequested()) {
    SDL_Event event;
    if (host_.inBackground() && SDL_WaitEventTimeout(&event, kBackgroundWaitMs) && !handle(event)) break;
    bool open = true;
    while (open && SDL_PollEvent(&event)) open = handle(event);
    if (!open) break;
    followTextField();

    Uint64 now = SDL_GetPerformanceCounter();
    double dt =
        std::min(kLongestFrame, static_cast<double>(now - last) / static_cast<double>(ticksPerSecond));
    last = now;
    tilt_.startFrame(SDL_GetTicks());
    if (host_.listensForTilt()) playArea_ = playAreaInWindow();
    updateGauge(dt);
    updateFocus();
    host_.setRealSensor(tilt_.hasMotionSensor());
    host_.runFrame(static_cast<float>(dt), *this);
    host_.lifecycle().frameShown();
    // Without vsync (a software window) the loop still keeps to the game's frame rate.
    const double interval = engine::Director::shared().getAnimationInterval();
    double spent =
        static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(ticksPerSecond);
    if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
  }
  if (host_.controls()) host_.controls()->setGauge(nullptr);
  return host::kExitOk;
}

}  // namespace

engine::Vec2 windowPointToFrame(engine::Vec2 point, engine::Size window, engine::Size frame) {
  Fit fit = fitOf(window, frame);
  return {(point.x - fit.offset.x) / fit.scale, (point.y - fit.offset.y) / fit.scale};
}

engine::Vec2 framePointToWindow(engine::Vec2 point, engine::Size window, engine::Size frame) {
  Fit fit = fitOf(window, frame);
  return {point.x * fit.scale + fit.offset.x, point.y * fit.scale + fit.offset.y};
}

int runWindowLoop(DesktopHost& host) { return WindowLoop(host).run(); }

}  // namespace desktop
