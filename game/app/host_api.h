// What a host asks of the game besides the application's hooks and the
// host activity's native calls: what the shown screen offers the host's own
// controls. The host names the shown screen by its layer (the running
// scene's, or the one sliding in).
#pragma once

namespace engine {
class MenuItem;
class Node;
}  // namespace engine

namespace tindrakel {

// The button the host's Return key presses on that screen: the one button
// of a shown message box; none while a dialog asks a question (two or more
// buttons, the ad-consent choice); else the screen's primary button. Only
// while the button is enabled and shown; null otherwise.
engine::MenuItem* primaryButtonOf(engine::Node* layer);

}  // namespace tindrakel
