/*
 * Sends the tilt reading through the director's event dispatcher before its main loop; with no
 * listener, or while the director is not animating, the main loop runs without it.
 */
#include "desktop/engine_frame.h"

#include "engine/scene/director.h"

namespace desktop {

bool gameListensForTilt() {
  return engine::Director::shared().getEventDispatcher().listenerCount(
             engine::EventListener::Type::Acceleration) > 0;
}

void runEngineFrame(float dt, const engine::Acceleration& reading, double gameTime) {
  engine::Director& director = engine::Director::shared();
  if (director.isAnimating() && gameListensForTilt()) {
    // A copy, since the caller's reading is const and the timestamp is replaced.
    engine::Acceleration sample = reading;
    sample.timestamp = gameTime;
    director.getEventDispatcher().dispatchAcceleration(sample);
  }
  director.mainLoop(dt);
}

}  // namespace desktop
