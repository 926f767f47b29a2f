// Where the game goes when the screen it was going to cannot be built (one
// of its files is missing or damaged, and the player has been told): the
// title; if even the title cannot be built, a plain screen of the game's
// paper colour whose back key ends the app. Never a black screen, and the
// back key always leads somewhere.
#pragma once

namespace engine {
class Scene;
}

namespace tindrakel {

// `next` when it holds its layer; otherwise, with one log line, the title
// or the plain screen (named "damagedScene").
engine::Scene* workingScene(engine::Scene* next);

}  // namespace tindrakel
