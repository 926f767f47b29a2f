// What a host asks of the game besides the application's hooks and the
// host activity's native calls: the QA settings of a run, and what the
// shown screen offers the host's own controls. The host names the shown
// screen by its layer (the running scene's, or the one sliding in).
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "engine/math/geometry.h"

namespace engine {
class MenuItem;
class Node;
}  // namespace engine

namespace tindrakel {

// Missions drawn from a reproducible stream of seeds made from `seed`, the
// same every run; none: the random source again.
void useMissionSeed(std::optional<uint64_t> seed);
// The address the version check reads (a QA server).
void useVersionUrl(const std::string& url);

// The button the host's Return key presses on that screen: the one button
// of a shown message box; none while a dialog asks a question (two or more
// buttons, the ad-consent choice); else the screen's primary button. Only
// while the button is enabled and shown; null otherwise.
engine::MenuItem* primaryButtonOf(engine::Node* layer);
// Where the ball rolls on that screen, in window design units; none where
// the screen has no play area.
std::optional<engine::Rect> playAreaOf(const engine::Node* layer);

}  // namespace tindrakel
