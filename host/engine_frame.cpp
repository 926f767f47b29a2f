/*
 * Gives the game the tilt samples due in a frame before the director advances it, so the frame's
 * update comes after them.
 */
#include "host/engine_frame.h"

#include "engine/scene/director.h"

namespace host {

bool gameListensForTilt() {
  return engine::Director::shared().getEventDispatcher().listenerCount(
             engine::EventListener::Type::Acceleration) > 0;
}

void runEngineFrame(float dt, TiltSampler& tilt, SampleClock& clock, double gameTime) {
  engine::Director& director = engine::Director::shared();
  const int samples = clock.samplesIn(dt);
  // Asked anew before each sample, since handling one may stop the game or its listening.
  for (int i = 1; i <= samples && director.isAnimating() && gameListensForTilt(); ++i) {
    // With two samples, 0.5 and then 1, the frame's end.
    const double fraction = static_cast<double>(i) / samples;
    engine::Acceleration sample = tilt.readingAt(fraction);
    sample.timestamp = gameTime + dt * fraction;
    director.getEventDispatcher().dispatchAcceleration(sample);
  }
  director.mainLoop(dt);
}

}  // namespace host
