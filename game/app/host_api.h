// What a host asks of the game besides the application's hooks and the
// host activity's native calls: the QA settings of a run, and what the
// shown screen offers the host's own controls. The host names the shown
// screen by its layer (the running scene's, or the one sliding in).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// The button the host's Return key presses on that screen: on a shown
// dialog its safe choice (a message box's one button, a question's cancel,
// the ad-consent dialog's refusal); else the screen's primary button. Only
// while the button is enabled and shown; null otherwise.
engine::MenuItem* primaryButtonOf(engine::Node* layer);
// Whether a dialog is shown on that screen: a message box, a question, the
// ad-consent choice.
bool dialogShownOn(engine::Node* layer);
// The buttons the host's keys move the focus between on that screen: on a
// shown dialog its own, else the screen's; each enabled and shown, in the
// order the screen made them.
std::vector<engine::MenuItem*> buttonsOf(engine::Node* layer);
// Where the ball rolls on that screen, in window design units; none where
// the screen has no play area.
std::optional<engine::Rect> playAreaOf(const engine::Node* layer);

// The mission being played on that screen: the game's level, the way the
// phone passes (the session's go-by number) and the mission's number from 1;
// none off the play screen.
struct PlayedMission {
  int level = 1;
  int goBy = 0;
  int number = 1;
};
std::optional<PlayedMission> playedMissionOf(const engine::Node* layer);

// What the result screen says of the game just played, in its own lines:
// the team, the head-count, a line a mission, the time left and the score.
// None on any other screen, and on a result whose table could not be read.
struct ShownResult {
  std::string team;
  int players = 0;
  std::vector<std::string> missions;
  std::string timeLeft;
  int32_t score = 0;
};
std::optional<ShownResult> shownResultOf(const engine::Node* layer);

}  // namespace tindrakel
