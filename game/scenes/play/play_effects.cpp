/*
 * Plays short one-off animations on nodes of the play screen. Each is a sequence of a tween, whose
 * function computes the look from a progress p running from 0 to 1, and a closing callback that
 * restores the node or removes it. The burst combines four of these at once: the bomb picture, a
 * white flash, flying pieces and a shaking area. Layering rests on the draw order: banner 4, flash
 * 5, pieces 6, bomb 7. The lambdas hold plain node pointers, so they rely on running as actions of
 * the very node they change.
 */
#include "game/scenes/play/play_effects.h"

#include <cmath>
#include <numbers>

#include "engine/action/basic_actions.h"
#include "engine/action/tween.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"

namespace tindrakel::effects {
namespace {

constexpr int kAboveBanner = 6;  // the banner is at 4 in the play area
constexpr int kFragments = 8;
constexpr float kFragmentReach = 120;
constexpr float kShake = 9;
constexpr double kShakeSeconds = 0.26;
constexpr double kFlashSeconds = 0.16;
constexpr int kBurstTag = 7101;
// Separate from the burst's tag, so that stopping a spring leaves a burst on the same node
// running.
constexpr int kSpringTag = 7102;

// Fast at first, then slowing: 0 gives 0, 0.5 gives 0.75 and 1 gives 1.
float easeOut(float t) { return 1 - (1 - t) * (1 - t); }

// Runs the actions one after the other on the node.
void run(engine::Node* node, std::initializer_list<engine::FiniteTimeAction*> actions, int tag) {
  if (engine::Sequence* sequence = engine::Sequence::create(actions)) {
    // The tag is on the whole sequence, so stopping by tag drops the closing callback along with
    // the tween.
    sequence->setTag(tag);
    node->runAction(sequence);
  }
}

void shake(engine::Node* area) {
  // Whatever place the area has now is the one it returns to, so it must be at rest when the shake
  // starts.
  const engine::Vec2 home = area->getPosition();
  run(area,
      {engine::Tween::create(kShakeSeconds,
                             [area, home](float p) {
                               const float fade = 1 - p;
                               // Five full swings sideways, while the vertical swing is 1.3 times
                               // as quick and 0.6 times as wide. At p = 0.05 the wave is a quarter
                               // turn, so the area is 9 × 0.95 = 8.55 to the right.
                               const auto wave = static_cast<float>(p * 2 * std::numbers::pi * 5);
                               area->setPosition(home.x + kShake * fade * std::sin(wave),
                                                 home.y + 0.6f * kShake * fade * std::cos(wave * 1.3f));
                             }),
       engine::CallFunc::create([area, home] { area->setPosition(home); })},
      kBurstTag);
}

void flash(engine::Node* area) {
  const engine::Size& size = area->getContentSize();
  engine::LayerColor* light = engine::LayerColor::create({255, 255, 255, 170}, size.width, size.height);
  if (!light) return;
  area->addChild(light, kAboveBanner - 1, "burstFlash");
  run(light,
      {engine::Tween::create(
           kFlashSeconds,
           [light](float p) {
             // Alpha falls evenly from the 170 it was created with: halfway through it is 85.
             light->setColor({255, 255, 255, static_cast<uint8_t>(std::lround(170 * (1 - p)))});
           }),
       engine::CallFunc::create([light] { light->removeFromParent(); })},
      kBurstTag);
}

void fragments(engine::Node* area, engine::Vec2 at, const std::string& frame) {
  for (int i = 0; i < kFragments; ++i) {
    engine::Sprite* piece = engine::Sprite::createWithSpriteFrameName(frame);
    // The pieces share one frame, so if the first cannot be made there is no point in trying the
    // rest.
    if (!piece) return;
    // The half step keeps the pieces off the axes: with eight of them, they fly at 22.5, 67.5 and
    // so on up to 337.5 degrees.
    const double angle = (i + 0.5) * 2 * std::numbers::pi / kFragments;
    const engine::Vec2 away{static_cast<float>(std::cos(angle)) * kFragmentReach,
                            static_cast<float>(std::sin(angle)) * kFragmentReach};
    piece->setPosition(at);
    piece->setScale(0.5f);
    area->addChild(piece, kAboveBanner, "burstPiece");
    run(piece,
        {engine::Tween::create(kBurstAboveSeconds,
                               [piece, at, away](float p) {
                                 // Halfway through, a piece has covered 0.75 of its way, 90 of 120
                                 // units, at scale 0.325 and opacity 128.
                                 const float out = easeOut(p);
                                 piece->setPosition(at.x + away.x * out, at.y + away.y * out);
                                 piece->setScale(0.5f - 0.35f * p);
                                 piece->setOpacity(static_cast<uint8_t>(std::lround(255 * (1 - p))));
                               }),
         engine::CallFunc::create([piece] { piece->removeFromParent(); })},
        kBurstTag);
  }
}

}  // namespace

// The bomb has to be a child of the play area: its position is used there as the pieces' starting
// point, and its draw order is compared with theirs. If either node is null, nothing is played.
void burstPop(engine::Node* playArea, engine::Node* bomb, const std::string& fragmentFrame) {
  if (!playArea || !bomb) return;
  // Read before the bomb is raised, so that the closing callback can put the old order back.
  const int z = bomb->getLocalZOrder();
  bomb->setLocalZOrder(kAboveBanner + 1);
  // Small, swelling past its size, settling back: a pop.
  run(bomb,
      {engine::Tween::create(kBurstAboveSeconds,
                             [bomb](float p) {
                               // The scale grows from 0.3 to 1.8 at p = 0.35 and then shrinks to
                               // 1. Both branches give 1.8 where they meet, so there is no jump.
                               const float swell = p < 0.35f ? 0.3f + 1.5f * easeOut(p / 0.35f)
                                                             : 1.8f - 0.8f * easeOut((p - 0.35f) / 0.65f);
                               bomb->setScale(swell);
                             }),
       engine::CallFunc::create([bomb, z] {
         bomb->setScale(1);
         bomb->setLocalZOrder(z);
       })},
      kBurstTag);
  flash(playArea);
  fragments(playArea, bomb->getPosition(), fragmentFrame);
  shake(playArea);
}

void springIn(engine::Node* picture) {
  if (!picture) return;
  // Two springs would both set the scale in every frame. The stopped one may leave any size
  // behind, but the new one sets its own from 0.5 on.
  picture->stopActionByTag(kSpringTag);
  // A damped spring from half its size: over, under, home.
  run(picture,
      {engine::Tween::create(kSpringSeconds,
                             [picture](float p) {
                               const double t = p * kSpringSeconds;
                               // Starts at 0.5, peaks near 1.09 after about 0.19 seconds and dips
                               // to about 0.98 at 0.38. At the end it is still slightly off, near
                               // 0.996, so the callback sets exactly 1.
                               picture->setScale(static_cast<float>(
                                   1 - 0.5 * std::exp(-9 * t) * std::cos(2 * std::numbers::pi * 2.6 * t)));
                             }),
       engine::CallFunc::create([picture] { picture->setScale(1); })},
      kSpringTag);
}

void pulseRed(engine::Node* clock, const engine::Rect& box) {
  if (!clock) return;
  // Created fully transparent, so nothing shows before the tween's first step.
  engine::LayerColor* red = engine::LayerColor::create({232, 64, 87, 0}, box.size.width, box.size.height);
  if (!red) return;
  red->setPosition(box.origin);
  clock->addChild(red, 5, "hurryPulse");
  run(red,
      {engine::Tween::create(kPulseSeconds,
                             [red](float p) {
                               // A quick rise and a slow fall: full strength, alpha 110, comes at
                               // p = 0.2, a tenth of a second in, and at p = 0.6 it is back to 55.
                               const double rise = p < 0.2f ? p / 0.2 : 1 - (p - 0.2) / 0.8;
                               red->setColor({232, 64, 87, static_cast<uint8_t>(std::lround(110 * rise))});
                             }),
       engine::CallFunc::create([red] { red->removeFromParent(); })},
      0);
}

}  // namespace tindrakel::effects
