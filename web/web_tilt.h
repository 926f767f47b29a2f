// The tilt the web host gives the game each frame: the phone's motion
// sensor when the browser has one, else the desktop's controls in a desktop
// browser (arrow keys or WASD, or the mouse dragged with the right button
// from the canvas's centre), shaped the same way as on the desktop: a key
// tapped nudges its axis, held it leans further (host::keyTiltAfter), and
// released the phone lies level at once.
#pragma once
#include "engine/event/acceleration.h"
#include "web/motion_reading.h"

namespace web {

class WebTilt {
 public:
  explicit WebTilt(MotionReading::Convention guess) : motion_(guess) {}

  // A devicemotion sample (m/s²); it stands until the next one.
  void motion(double x, double y, double z);
  // Direction keys held: -1, 0 or +1 per axis (y > 0: up).
  // An axis whose key changes starts its lean again.
  void keys(int x, int y);
  // The page's frame of dt seconds: held keys lean further.
  void advance(double dt);
  // The right-button drag as an offset from the centre, each axis in
  // [-1, 1] (y > 0: up); released: dragging false.
  void drag(bool dragging, double x, double y) { dragging_ = dragging, dragX_ = x, dragY_ = y; }

  // The reading for the coming frame.
  engine::Acceleration sample() const;
  // Whether keys or the drag give it (not the motion sensor, not the level phone).
  bool controlled() const { return keyDirectionX_ != 0 || keyDirectionY_ != 0 || dragging_; }

  const MotionReading& motionReading() const { return motion_; }

 private:
  MotionReading motion_;
  bool sensed_ = false;
  engine::Acceleration sensor_{0, 0, -1, 0};
  int keyDirectionX_ = 0, keyDirectionY_ = 0;
  double heldX_ = 0, heldY_ = 0;  // seconds each axis's key has been held
  bool dragging_ = false;
  double dragX_ = 0, dragY_ = 0;
};

}  // namespace web
