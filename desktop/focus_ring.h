// The ring the window draws round the button Return would press, so a
// keyboard player sees what it does: on a dialog always (its safe choice),
// elsewhere once the keyboard is in use. Drawn after the scene, as the
// strip is, so no dump or screenshot holds it.
#pragma once
#include "engine/backend/renderer.h"
#include "engine/math/geometry.h"

namespace engine {
class Node;
}

namespace desktop {

// A button's box in design units, from its node: for a button of pictures,
// what its picture shows, without the transparent room a sheet trimmed off.
engine::Rect worldBoxOf(const engine::Node& node);

// The ring round `box`, breathing gently with `seconds`.
void drawFocusRing(engine::Renderer& renderer, const engine::Rect& box, double seconds);

}  // namespace desktop
