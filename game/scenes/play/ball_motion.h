// The ball of a mission, without a window: the accelerometer samples summed
// into a velocity, the velocity moving the ball, the test against the four
// walls of the play area and the ring of past positions the trail follows.
// Everything is in the play area's own coordinates and nothing allocates.
#pragma once
#include <array>
#include <cstddef>

#include "engine/math/geometry.h"

namespace tindrakel {

class BallMotion {
 public:
  static constexpr int kRingSize = 30;
  static constexpr int kTrailLength = 3;
  // Samples between trail copies: copy k lags 3 (k + 1) − 1 samples.
  static constexpr int kTrailSpacing = 3;

  enum class Outcome { Moved, HitWall };

  // The play area's size and the thickness of its walls.
  void setArea(const engine::Size& area, float wallThickness);
  // Higher levels move the ball faster: (level + 1) / 20 per unit of velocity.
  void setGameLevel(int gameLevel);
  void setBallSize(const engine::Size& size) { ballSize_ = size; }

  // The ball at position with its trail on it and the ring reset.
  void reset(const engine::Vec2& position);
  void stop() { velocity_ = {}; }

  // Adds one sample to the velocity and moves the ball. A hit leaves the
  // ring alone and puts the ball where it burst, inside the play area.
  Outcome addSample(double ax, double ay);

  // True when the ball's box is no longer strictly inside the walls. Inside
  // the walled area this is the plain test against the four walls (a box
  // that only touches one counts); it also catches a ball that one fast
  // sample carried past a wall, out of the area, where no wall overlaps it.
  bool hitsWall(const engine::Rect& box) const;

  const engine::Vec2& position() const { return position_; }
  const engine::Vec2& velocity() const { return velocity_; }
  engine::Rect ballBox() const;
  int posIndex() const { return posIndex_; }
  const engine::Vec2& ringSlot(int slot) const { return ring_[static_cast<std::size_t>(slot)]; }
  // Where trail copy k (0 nearest the ball) stands.
  const engine::Vec2& trailPosition(int k) const;

  const engine::Rect& leftWall() const { return leftWall_; }
  const engine::Rect& rightWall() const { return rightWall_; }
  const engine::Rect& topWall() const { return topWall_; }
  const engine::Rect& bottomWall() const { return bottomWall_; }

 private:
  engine::Size area_;
  engine::Rect leftWall_, rightWall_, topWall_, bottomWall_;
  engine::Rect inside_;  // the area the walls enclose
  engine::Size ballSize_;
  double speedFactor_ = 0.15;
  engine::Vec2 position_;
  engine::Vec2 velocity_;
  std::array<engine::Vec2, kRingSize> ring_{};
  int posIndex_ = 0;
};

}  // namespace tindrakel
