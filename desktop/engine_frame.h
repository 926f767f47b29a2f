// One frame of the engine as every host runs it.
#pragma once
#include "engine/event/acceleration.h"

namespace desktop {

// Whether anything in the game hears accelerometer samples now.
bool gameListensForTilt();
// The reading goes to the game (while it runs and listens for one, stamped
// with the game time), then the director's frame of dt seconds runs.
void runEngineFrame(float dt, const engine::Acceleration& reading, double gameTime);

}  // namespace desktop
