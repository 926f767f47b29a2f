// The window's main loop: SDL events become the game's touches, keys,
// typing, tilt and host calls; frames follow the display (vsync), at most
// as many a second as the game's frame interval allows.
#pragma once
#include "desktop/desktop_host.h"
#include "engine/math/geometry.h"

namespace desktop {

// A point of a window of that size (in SDL window units, top-left origin)
// -> a point of the frame in pixels, the frame shown centred and scaled to fit.
engine::Vec2 windowPointToFrame(engine::Vec2 point, engine::Size window, engine::Size frame);
engine::Vec2 framePointToWindow(engine::Vec2 point, engine::Size window, engine::Size frame);

// Runs until the window is closed or the game ends the app; the exit status.
int runWindowLoop(DesktopHost& host);

}  // namespace desktop
