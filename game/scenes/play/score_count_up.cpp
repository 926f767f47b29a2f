/*
 * Lays a coloured cover over the list's own digits and gives it four digit sprites as children.
 * One sequence on the cover waits, swaps the children's frames on each tween step, and finally
 * removes the cover together with them. The digits underneath are never changed.
 */
#include "game/scenes/play/score_count_up.h"

#include <algorithm>
#include <cmath>

#include "engine/action/basic_actions.h"
#include "engine/action/tween.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "game/palette.h"
#include "game/scenes/play/separate_digit.h"

namespace tindrakel {
namespace {

// The digit of each place (thousands first) of a number the list shows.
std::array<std::string, 4> placeFrames(int number) {
  // Leading zeros are kept: 345 gives the frames for 0, 3, 4 and 5.
  const SeparateDigit digits(number);
  return {digits.getOrder1000ImgName(Scale::Double), digits.getOrder100ImgName(Scale::Double),
          digits.getOrder10ImgName(Scale::Double), digits.getOrder1ImgName(Scale::Double)};
}

}  // namespace

void countUpScore(engine::Node* list, const std::array<engine::Sprite*, 4>& places, int score, double delay,
                  double seconds) {
  // A score of zero or less has nothing to count, and a null place means the row is incomplete.
  // Either way the list's digits stay in view.
  if (!list || score <= 0 || std::any_of(places.begin(), places.end(), [](auto* p) { return !p; })) return;
  const engine::Sprite& first = *places.front();
  const engine::Sprite& last = *places.back();
  const float left = first.getPositionX(), bottom = first.getPositionY();
  // Runs from the first digit's left edge to the last one's right edge: x = 100, and x = 190 with
  // width 30, give 120.
  const float width = last.getPositionX() + last.getContentSize().width - left;
  engine::LayerColor* cover =
      engine::LayerColor::create(palette::kFloor, width, first.getContentSize().height);
  if (!cover) return;
  cover->setPosition(left, bottom);
  list->addChild(cover, 1, "scoreCountUp");
  std::array<engine::Sprite*, 4> shown{};
  const std::array<std::string, 4> zero = placeFrames(0);
  for (size_t i = 0; i < places.size(); ++i) {
    shown[i] = engine::Sprite::createWithSpriteFrameName(zero[i]);
    if (!shown[i]) return;
    // Centred where the list's own digit stands: digits differ in width.
    const engine::Sprite& place = *places[i];
    shown[i]->setAnchorPoint({0.5f, 0.5f});
    // Positions are relative to the cover, hence the subtraction of left. A place at 130 that is
    // 30 wide, with left at 100, is centred at 45.
    shown[i]->setPosition(place.getPositionX() - left + place.getContentSize().width / 2,
                          place.getContentSize().height / 2);
    cover->addChild(shown[i]);
  }
  auto* run = engine::Sequence::create(
      {engine::DelayTime::create(delay),
       engine::Tween::create(seconds,
                             [shown, score](float p) {
                               // Fast at first, slow at the end: halfway through, eased is 0.875,
                               // so a score of 200 already shows 175. At p = 1 it is exactly the
                               // score.
                               const float eased = 1 - (1 - p) * (1 - p) * (1 - p);
                               const auto value = static_cast<int>(std::lround(score * eased));
                               const std::array<std::string, 4> frames = placeFrames(value);
                               for (size_t i = 0; i < shown.size(); ++i) shown[i]->setSpriteFrame(frames[i]);
                             }),
       engine::CallFunc::create([cover] { cover->removeFromParent(); })});
  if (run) cover->runAction(run);
}

}  // namespace tindrakel
