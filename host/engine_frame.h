// One frame of the engine as every host runs it.
#pragma once
#include "engine/event/acceleration.h"
#include "host/tilt_shape.h"

namespace host {

// Where the accelerometer samples of a frame come from.
class TiltSampler {
 public:
  // The reading of the sample `fraction` (0 < fraction <= 1) of the way
  // through the frame.
  virtual engine::Acceleration readingAt(double fraction) = 0;

 protected:
  ~TiltSampler() = default;
};

// Every sample of the frame reading the same.
class SteadyTilt final : public TiltSampler {
 public:
  explicit SteadyTilt(const engine::Acceleration& reading) : reading_(reading) {}
  engine::Acceleration readingAt(double) override { return reading_; }

 private:
  engine::Acceleration reading_;
};

// Whether anything in the game hears accelerometer samples now.
bool gameListensForTilt();
// The accelerometer samples that fall in a frame of dt seconds, at a fixed
// 60 a second of game time (counted by `clock`), go to the game while it
// runs and listens for them, each stamped with its own game time; then the
// director's frame of dt seconds runs. `gameTime` is the frame's start.
void runEngineFrame(float dt, TiltSampler& tilt, SampleClock& clock, double gameTime);

}  // namespace host
