// The button Return presses on the game's screens, found by the names the
// scenes give their menus: agree on the disclaimer, Play! on the title, next
// on the how-to, OK and then next on the set-up, OK on a briefing, done and
// next in play, next on the result; on a dialog its safe choice: the one
// button of a message box, the cancel of a question, the consent dialog's
// refusal. None where a screen has no such button, or while the button is
// hidden or off.
#pragma once

namespace engine {
class Node;
}

namespace host {

engine::Node* primaryButton();

}  // namespace host
