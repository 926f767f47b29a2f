/*
 * Turns keys, the mouse, a gamepad's stick or its motion sensor into accelerometer readings,
 * several per frame if wanted. handleEvent queues key changes with their SDL times, startFrame
 * sets the span of ticks a frame covers, and readingAt applies the changes due by its own moment
 * before asking the controls in turn, keys first. Fractions must rise within a frame, because a
 * change once applied is not taken back.
 */
#include "desktop/tilt_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace desktop {
namespace {

constexpr double kStickDeadZone = 0.15;
constexpr double kStickFull = 32767.0;

// The tilt keys, each a bit of the held set; arrows and letters apart, so
// that letting go of one leaves the other held. The Shift keys tilt
// nothing: held, they make every tilt key fine.
struct TiltKey {
  SDL_Scancode scancode;
  bool letter;
  int x, y;  // the direction it tilts
};
constexpr TiltKey kTiltKeys[] = {
    {SDL_SCANCODE_LEFT, false, -1, 0},  {SDL_SCANCODE_RIGHT, false, 1, 0}, {SDL_SCANCODE_DOWN, false, 0, -1},
    {SDL_SCANCODE_UP, false, 0, 1},     {SDL_SCANCODE_A, true, -1, 0},     {SDL_SCANCODE_D, true, 1, 0},
    {SDL_SCANCODE_S, true, 0, -1},      {SDL_SCANCODE_W, true, 0, 1},      {SDL_SCANCODE_LSHIFT, false, 0, 0},
    {SDL_SCANCODE_RSHIFT, false, 0, 0},
};
static_assert(std::size(kTiltKeys) <= 32, "one bit of the held set each");

bool isFineKey(const TiltKey& key) { return key.x == 0 && key.y == 0; }

engine::Acceleration readingOf(double x, double y, double z) {
  engine::Acceleration sample;
  sample.x = x;
  sample.y = y;
  sample.z = z;
  return sample;
}

}  // namespace

TiltInput::~TiltInput() { closePad(); }

void TiltInput::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      recordKey(event.key);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) pointerInside_ = false;
      if (event.window.event == SDL_WINDOWEVENT_ENTER) pointerInside_ = true;
      break;
    case SDL_MOUSEMOTION:
      // Motion shows that the pointer is inside, even if no enter event came first.
      pointerInside_ = true;
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // The pad already open is kept and further ones are passed over. `which` is a device index
      // here but an instance id on removal, so openPad stores the id for that comparison.
      if (!pad_) openPad(event.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (pad_ && event.cdevice.which == padId_) closePad();
      break;
    default:
      break;
  }
}

void TiltInput::recordKey(const SDL_KeyboardEvent& event) {
  const bool down = event.state == SDL_PRESSED;
  // A repeat would set the key's down time anew and cut short the hold that keyTilt measures.
  if (down && event.repeat) return;
  for (unsigned bit = 0; bit < std::size(kTiltKeys); ++bit) {
    const TiltKey& key = kTiltKeys[bit];
    if (key.scancode != event.keysym.scancode) continue;
    // Letters typed into a text field tilt nothing; a release always counts.
    if (down && key.letter && SDL_IsTextInputActive()) return;
    // The oldest change's own time counts as passed, so this frees at least one slot for the write
    // below.
    if (changeCount_ == changes_.size()) {  // far more than a frame holds: apply the oldest now
      catchUp(changes_[0].ticks);
    }
    changes_[changeCount_++] = {event.timestamp, bit, down};
    return;
  }
}

// The queue is emptied as well, or a press still waiting in it would be applied later and leave
// the key held. Down times can stay, as they are read for held keys only.
void TiltInput::releaseKeys() {
  held_ = 0;
  changeCount_ = 0;
}

void TiltInput::catchUp(Uint32 ticks) {
  size_t applied = 0;
  // SDL_TICKS_PASSED looks at the signed difference, so the test still works when the 32-bit
  // millisecond count wraps round. The loop stops at the first change that isn't due, which relies
  // on the queue being in time order.
  while (applied < changeCount_ && SDL_TICKS_PASSED(ticks, changes_[applied].ticks)) {
    const KeyChange& change = changes_[applied++];
    if (change.down) {
      held_ |= 1u << change.key;
      downAt_[change.key] = change.ticks;
    } else {
      held_ &= ~(1u << change.key);
    }
  }
  std::copy(changes_.begin() + static_cast<std::ptrdiff_t>(applied),
            changes_.begin() + static_cast<std::ptrdiff_t>(changeCount_), changes_.begin());
  changeCount_ -= applied;
}

host::Tilt2 TiltInput::keyTilt(Uint32 ticks) const {
  bool fine = false;
  int x = 0, y = 0;
  for (unsigned bit = 0; bit < std::size(kTiltKeys); ++bit) {
    if (!(held_ & (1u << bit))) continue;
    fine = fine || isFineKey(kTiltKeys[bit]);
    x += kTiltKeys[bit].x;
    y += kTiltKeys[bit].y;
  }
  // An arrow and its letter held together tilt no further; opposite keys
  // cancel. An axis leans as long as its first key down has been held.
  auto axis = [&](int sum, bool isX) {
    // Left held for 300 ms and A for 100 ms sum to -2, which becomes -1, and the longer hold gives
    // -keyTiltAfter(0.3, fine). Once an opposite key is let go, the remaining one counts from its
    // own press, including the time the two cancelled.
    const int direction = std::clamp(sum, -1, 1);
    if (direction == 0) return 0.0;
    Uint32 longest = 0;
    for (unsigned bit = 0; bit < std::size(kTiltKeys); ++bit) {
      const TiltKey& key = kTiltKeys[bit];
      if (!(held_ & (1u << bit)) || (isX ? key.x : key.y) != direction) continue;
      longest = std::max(longest, ticks - downAt_[bit]);
    }
    return direction * host::keyTiltAfter(longest / 1000.0, fine);
  };
  return {axis(x, true), axis(y, false)};
}

void TiltInput::openPad(int deviceIndex) {
  pad_ = SDL_GameControllerOpen(deviceIndex);
  if (!pad_) return;
  padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
  // The sensor counts only if the pad has one and switching it on succeeded, which SDL reports as
  // 0.
  padHasAccel_ = SDL_GameControllerHasSensor(pad_, SDL_SENSOR_ACCEL) &&
                 SDL_GameControllerSetSensorEnabled(pad_, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
  engine::logf("Gamepad %s tilts the phone%s.", SDL_GameControllerName(pad_),
               padHasAccel_ ? " (stick or motion sensor)" : " (left stick)");
}

// Also runs from the destructor when no pad is open, so the close is guarded. The fields go back
// to their starting values, ready for another openPad.
void TiltInput::closePad() {
  if (pad_) SDL_GameControllerClose(pad_);
  pad_ = nullptr;
  padId_ = -1;
  padHasAccel_ = false;
}

// True means the table is in use, even with the pointer in the dead zone, so a level table still
// keeps the stick and sensor out.
bool TiltInput::pointerReading(SDL_Window* window, const SDL_FRect& playArea, host::Tilt2& out) const {
  int mouseX = 0, mouseY = 0;
  const Uint32 buttons = SDL_GetMouseState(&mouseX, &mouseY);
  if (!tableOn_ && !(buttons & SDL_BUTTON_RMASK)) return false;
  // A pointer gone from the window leaves the table level.
  if (!window || !pointerInside_ || playArea.w <= 0 || playArea.h <= 0) return false;
  const double halfWidth = playArea.w / 2.0, halfHeight = playArea.h / 2.0;
  // For an area 400 wide starting at 100 the centre is 300, so a pointer at 400 gives 100 / 200 =
  // 0.5, and one past the edge stops at 1. The y line subtracts the other way round because window
  // y grows downward.
  const double x = std::clamp((mouseX - (playArea.x + halfWidth)) / halfWidth, -1.0, 1.0);
  const double y = std::clamp(((playArea.y + halfHeight) - mouseY) / halfHeight, -1.0, 1.0);
  out = host::offsetToTilt(x, y, kTableDeadZone);
  return true;
}

bool TiltInput::stickReading(host::Tilt2& out) const {
  if (!pad_) return false;
  double x = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX) / kStickFull;
  double y = -SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY) / kStickFull;  // SDL's y is down
  out = host::offsetToTilt(x, y, kStickDeadZone);
  // A stick at rest reports false, which lets readingAt go on to the motion sensor.
  return out.x != 0 || out.y != 0;
}

bool TiltInput::sensorReading(host::Reading& out) const {
  float accel[3] = {0, 0, 0};
  if (!padHasAccel_ || SDL_GameControllerGetSensorData(pad_, SDL_SENSOR_ACCEL, accel, 3) != 0) return false;
  out = host::gamepadAccelToReading(accel);
  return true;
}

void TiltInput::startFrame(Uint32 ticks) {
  // Must come before frameEnd_ moves on: it applies the changes left over up to the previous
  // frame's end, even if no sample was taken there.
  catchUp(frameEnd_);  // what came before this frame, sampled or not
  // The first frame has no earlier end, so its span is zero and its samples all fall at `ticks`.
  frameStart_ = started_ ? frameEnd_ : ticks;
  frameEnd_ = ticks;
  started_ = true;
}

engine::Acceleration TiltInput::readingAt(double fraction, SDL_Window* window, const SDL_FRect& playArea) {
  const auto span = static_cast<double>(frameEnd_ - frameStart_);
  // In a frame from 1000 to 1016, a fraction of 0.25 lands on 1000 + 4 = 1004.
  const Uint32 ticks = frameStart_ + static_cast<Uint32>(std::lround(std::clamp(fraction, 0.0, 1.0) * span));
  catchUp(ticks);
  host::Tilt2 tilt = keyTilt(ticks);
  source_ = Source::Keys;
  // Held keys that cancel out count as no key tilt, so the table or the stick may answer instead.
  // Each source is noted before its control is tried and stays if that control answers.
  if (tilt.x == 0 && tilt.y == 0) {
    source_ = Source::Table;
    if (!pointerReading(window, playArea, tilt)) {
      source_ = Source::Stick;
      if (!stickReading(tilt)) source_ = Source::None;
    }
  }
  if (source_ != Source::None) return last_ = readingOf(tilt.x, tilt.y, host::restingZ(tilt.x, tilt.y));
  host::Reading sensed;
  // The sensor supplies all three axes, so z is taken from it and not worked out from the tilt.
  if (sensorReading(sensed)) {
    source_ = Source::Sensor;
    return last_ = readingOf(sensed.x, sensed.y, sensed.z);
  }
  return last_ = readingOf(0, 0, -1);
}

// Can be true with the pointer outside the window, where pointerReading gives no tilt.
bool TiltInput::tableActive() const {
  return tableOn_ || (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_RMASK) != 0;
}

}  // namespace desktop
