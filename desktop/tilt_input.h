// The window's tilt controls: arrow keys or WASD, the mouse dragged with the
// right button from the window's centre, a gamepad's left stick, or a
// gamepad's motion sensor. The first control in use decides the reading;
// with none in use the phone lies flat.
#pragma once
#include <SDL.h>

#include "desktop/tilt_shape.h"
#include "engine/event/acceleration.h"

namespace desktop {

class TiltInput {
 public:
  TiltInput() = default;
  ~TiltInput();
  TiltInput(const TiltInput&) = delete;
  TiltInput& operator=(const TiltInput&) = delete;

  // Gamepads arriving and leaving (SDL_CONTROLLERDEVICEADDED/REMOVED).
  void handleEvent(const SDL_Event& event);
  // The reading for a frame of dt seconds. Letter keys count only while no
  // text is being typed.
  engine::Acceleration sample(SDL_Window* window, double dt);

 private:
  void openPad(int deviceIndex);
  void closePad();
  bool keyReading(double dt, Tilt2& out);
  bool mouseReading(SDL_Window* window, Tilt2& out) const;
  bool stickReading(Tilt2& out) const;
  bool sensorReading(Reading& out) const;

  double keyX_ = 0, keyY_ = 0;
  SDL_GameController* pad_ = nullptr;
  SDL_JoystickID padId_ = -1;
  bool padHasAccel_ = false;
};

}  // namespace desktop
