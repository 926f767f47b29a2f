#include "desktop/tilt_input.h"

#include "engine/core/log.h"

namespace desktop {
namespace {

constexpr double kStickDeadZone = 0.15;
constexpr double kMouseDeadZone = 0.04;
constexpr double kStickFull = 32767.0;

// -1, 0 or +1 from a pair of opposite keys (both held cancel out).
int axisFrom(bool negative, bool positive) { return (positive ? 1 : 0) - (negative ? 1 : 0); }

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
  if (event.type == SDL_CONTROLLERDEVICEADDED && !pad_) openPad(event.cdevice.which);
  if (event.type == SDL_CONTROLLERDEVICEREMOVED && pad_ && event.cdevice.which == padId_) closePad();
}

void TiltInput::openPad(int deviceIndex) {
  pad_ = SDL_GameControllerOpen(deviceIndex);
  if (!pad_) return;
  padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
  padHasAccel_ = SDL_GameControllerHasSensor(pad_, SDL_SENSOR_ACCEL) &&
                 SDL_GameControllerSetSensorEnabled(pad_, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
  engine::logf("Gamepad %s tilts the phone%s.", SDL_GameControllerName(pad_),
               padHasAccel_ ? " (stick or motion sensor)" : " (left stick)");
}

void TiltInput::closePad() {
  if (pad_) SDL_GameControllerClose(pad_);
  pad_ = nullptr;
  padId_ = -1;
  padHasAccel_ = false;
}

bool TiltInput::keyReading(double dt, Tilt2& out) {
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  const bool letters = !SDL_IsTextInputActive();
  auto held = [&](SDL_Scancode arrow, SDL_Scancode letter) {
    return keys[arrow] || (letters && keys[letter]);
  };
  int x = axisFrom(held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A), held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D));
  int y = axisFrom(held(SDL_SCANCODE_DOWN, SDL_SCANCODE_S), held(SDL_SCANCODE_UP, SDL_SCANCODE_W));
  keyX_ = shapeKeyAxis(keyX_, x, dt);
  keyY_ = shapeKeyAxis(keyY_, y, dt);
  out = {keyX_, keyY_};
  return keyX_ != 0 || keyY_ != 0;
}

bool TiltInput::mouseReading(SDL_Window* window, Tilt2& out) const {
  int mouseX = 0, mouseY = 0, width = 0, height = 0;
  if (!(SDL_GetMouseState(&mouseX, &mouseY) & SDL_BUTTON_RMASK)) return false;
  SDL_GetWindowSize(window, &width, &height);
  if (width <= 0 || height <= 0) return false;
  double halfWidth = width / 2.0, halfHeight = height / 2.0;
  out = offsetToTilt((mouseX - halfWidth) / halfWidth, (halfHeight - mouseY) / halfHeight, kMouseDeadZone);
  return true;
}

bool TiltInput::stickReading(Tilt2& out) const {
  if (!pad_) return false;
  double x = SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX) / kStickFull;
  double y = -SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY) / kStickFull;  // SDL's y is down
  out = offsetToTilt(x, y, kStickDeadZone);
  return out.x != 0 || out.y != 0;
}

bool TiltInput::sensorReading(Reading& out) const {
  float accel[3] = {0, 0, 0};
  if (!padHasAccel_ || SDL_GameControllerGetSensorData(pad_, SDL_SENSOR_ACCEL, accel, 3) != 0) return false;
  out = gamepadAccelToReading(accel);
  return true;
}

engine::Acceleration TiltInput::sample(SDL_Window* window, double dt) {
  Tilt2 tilt;
  // Keys are shaped every frame, so a released key keeps easing back.
  if (keyReading(dt, tilt) || mouseReading(window, tilt) || stickReading(tilt))
    return readingOf(tilt.x, tilt.y, restingZ(tilt.x, tilt.y));
  Reading sensed;
  if (sensorReading(sensed)) return readingOf(sensed.x, sensed.y, sensed.z);
  return readingOf(0, 0, -1);
}

}  // namespace desktop
