// The picture of a finished game a player shares: a card with the team,
// the head-count, every mission's outcome, the time left and the score,
// drawn in the game's font as PNG bytes. A card rather than the result
// screen's frame, because that screen scrolls: with many players the score
// is below the fold. Both hosts make it here and only hand it on (the
// window saves it, the page shares or downloads it).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

class AppHooks;

struct ResultCard {
  std::string team;
  int players = 0;
  // One line a mission, as the result screen writes it.
  std::vector<std::string> missions;
  std::string timeLeft;
  int32_t score = 0;
};

// The card drawn with the font file at fontPath; false with the reason.
bool drawResultCard(const ResultCard& card, const std::string& fontPath, std::string& png,
                    std::string& reason);

// The card of the shown result screen, in the game's font; false with the
// reason (on any other screen: that the result is not shown).
bool shownResultPicture(const AppHooks& hooks, std::string& png, std::string& reason);

}  // namespace host
