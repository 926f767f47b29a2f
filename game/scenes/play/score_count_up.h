// The result's score counting up to its value: a layer of its own over the
// list's four lower score digits (the two highest always read 0), on the
// list's floor colour, counting from 0 after `delay` seconds for `seconds`,
// then gone, so what stays is the list's own digits.
#pragma once
#include <array>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace tindrakel {

void countUpScore(engine::Node* list, const std::array<engine::Sprite*, 4>& places, int score, double delay,
                  double seconds);

}  // namespace tindrakel
