/*
 * Turns each accelerometer sample into one step of the ball and tests the result against the
 * walls. setArea and setBallSize must come before the samples, as the test needs both sizes. A
 * step without a hit is written to the ring, from which trailPosition reads the older places.
 */
#include "game/scenes/play/ball_motion.h"

#include <cmath>

namespace tindrakel {

void BallMotion::setArea(const engine::Size& area, float t) {
  area_ = area;
  // The side walls fit between the other two: an area 800 high with t 16 gives them 768 from y 16.
  leftWall_ = engine::Rect(0, t, t, area.height - 2 * t);
  rightWall_ = engine::Rect(area.width - t, t, t, area.height - 2 * t);
  topWall_ = engine::Rect(0, area.height - t, area.width, t);
  bottomWall_ = engine::Rect(0, 0, area.width, t);
  inside_ = engine::Rect(t, t, area.width - 2 * t, area.height - 2 * t);
}

void BallMotion::setGameLevel(int gameLevel) { speedFactor_ = (gameLevel + 1) / 20.0; }

// Leaves the velocity alone; stop() clears that.
void BallMotion::reset(const engine::Vec2& position) {
  position_ = position;
  ring_.fill(position);
  posIndex_ = 0;
}

engine::Rect BallMotion::ballBox() const {
  return engine::Rect(position_.x - ballSize_.width / 2, position_.y - ballSize_.height / 2, ballSize_.width,
                      ballSize_.height);
}

bool BallMotion::hitsWall(const engine::Rect& box) const {
  // Written as "not strictly inside" so that a position that is not a
  // number also counts as a hit.
  const bool strictlyInside = box.minX() > inside_.minX() && box.maxX() < inside_.maxX() &&
                              box.minY() > inside_.minY() && box.maxY() < inside_.maxY();
  return !strictlyInside;
}

BallMotion::Outcome BallMotion::addSample(double ax, double ay) {
  velocity_.x = static_cast<float>(static_cast<double>(velocity_.x) + ax);
  velocity_.y = static_cast<float>(static_cast<double>(velocity_.y) + ay);
  // No elapsed time enters the step, so the ball's pace also depends on how often samples come.
  position_.x = static_cast<float>(position_.x + velocity_.x * speedFactor_);
  position_.y = static_cast<float>(position_.y + velocity_.y * speedFactor_);

  if (hitsWall(ballBox())) {
    // An escaped ball bursts on the wall it crossed, where players see it.
    position_.x = std::fmax(0.0f, std::fmin(position_.x, area_.width));
    // fmin passes over a NaN, so such a y ends at the area's top edge.
    position_.y = std::fmax(0.0f, std::fmin(position_.y, area_.height));
    return Outcome::HitWall;
  }

  ring_[static_cast<size_t>(posIndex_)] = position_;
  posIndex_ = posIndex_ >= kRingSize - 1 ? 0 : posIndex_ + 1;
  return Outcome::Moved;
}

const engine::Vec2& BallMotion::trailPosition(int k) const {
  // posIndex_ is the next slot to write, so the newest position is one before it. The second
  // kRingSize is needed because % keeps the minus sign: posIndex_ 2 and k 1 give 2 − 6 = −4, which
  // becomes slot 26.
  const int slot = ((posIndex_ - kTrailSpacing * (k + 1)) % kRingSize + kRingSize) % kRingSize;
  return ring_[static_cast<size_t>(slot)];
}

}  // namespace tindrakel
