// The digit keys on the team set-up: each chooses a head-count as a tap on
// its button would. 2 to 9 are themselves, 0 is 10 and 1 is 11 (after 9,
// as on a phone's dial).
#pragma once

namespace engine {
class Node;
}

namespace host {

// The head-count a digit key (0 to 9) stands for.
int headCountOfDigit(int digit);

// The set-up's button for that head-count, to tap; null when the set-up is
// not shown, the button is off or hidden, or that head-count is already
// chosen (a tap would take it back).
engine::Node* headCountButton(int players);

}  // namespace host
