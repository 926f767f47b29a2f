#include "game/scenes/play/ball_motion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using tindrakel::BallMotion;
using Outcome = BallMotion::Outcome;

constexpr float kWall = 16;
constexpr float kBall = 52;

// A play area of the long screen's size at 1x with the ball in its centre.
class BallMotionTest : public ::testing::Test {
 protected:
  void SetUp() override { place(engine::Size(600, 700), 2); }
  void place(engine::Size area, int level) {
    ball = BallMotion();
    ball.setArea(area, kWall);
    ball.setGameLevel(level);
    ball.setBallSize({kBall, kBall});
    centre = {area.width / 2, area.height / 2};
    ball.reset(centre);
  }
  bool fourWallTest(const engine::Rect& box) const {
    return box.intersectsRect(ball.leftWall()) || box.intersectsRect(ball.rightWall()) ||
           box.intersectsRect(ball.topWall()) || box.intersectsRect(ball.bottomWall());
  }
  static engine::Rect boxAt(float x, float y) { return {x - kBall / 2, y - kBall / 2, kBall, kBall}; }

  BallMotion ball;
  engine::Vec2 centre;
};

TEST_F(BallMotionTest, SamplesSumIntoVelocityThatMovesTheBall) {
  // Level 2: after n samples of 0.1 the velocity is 0.1 n and the ball has
  // moved 0.015 n (n + 1) / 2.
  place(engine::Size(2000, 700), 2);
  for (int n = 1; n <= 120; ++n) {
    ASSERT_EQ(ball.addSample(0.1, 0), Outcome::Moved) << n;
    EXPECT_NEAR(ball.velocity().x, 0.1 * n, 1e-4 * n);
    EXPECT_NEAR(ball.position().x - centre.x, 0.015 * n * (n + 1) / 2, 1e-3 * n);
    EXPECT_EQ(ball.position().y, centre.y);
  }
}

TEST_F(BallMotionTest, LevelSetsTheSpeed) {
  for (int level : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(level);
    place(engine::Size(600, 700), level);
    ball.addSample(0, 1.0);
    EXPECT_NEAR(ball.position().y - centre.y, (level + 1) / 20.0, 1e-4);
  }
}

TEST_F(BallMotionTest, TiltingBackFirstSlowsTheBallThenReversesIt) {
  for (int i = 0; i < 10; ++i) ball.addSample(0.1, 0);
  float x = ball.position().x;
  float speed = ball.velocity().x;
  std::vector<float> velocities;
  for (int i = 0; i < 15; ++i) {
    ASSERT_EQ(ball.addSample(-0.1, 0), Outcome::Moved);
    EXPECT_LT(ball.velocity().x, speed);
    speed = ball.velocity().x;
    velocities.push_back(speed);
    if (speed > 1e-4f) {
      EXPECT_GT(ball.position().x, x);  // still going right, slower
    } else if (speed < -1e-4f) {
      EXPECT_LT(ball.position().x, x);  // reversed
    }
    x = ball.position().x;
  }
  EXPECT_GT(velocities.front(), 0);
  EXPECT_LT(velocities.back(), 0);
}

TEST_F(BallMotionTest, NoTiltNeverMovesTheBall) {
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(ball.addSample(0, 0), Outcome::Moved);
  EXPECT_EQ(ball.position(), centre);
  for (int k = 0; k < BallMotion::kTrailLength; ++k) EXPECT_EQ(ball.trailPosition(k), centre);
}

TEST_F(BallMotionTest, ABoxTouchingAWallIsAHit) {
  const float half = kBall / 2;
  struct Case {
    const char* wall;
    engine::Vec2 touching;
    engine::Vec2 clear;
  };
  for (const Case& c : {Case{"left", {kWall + half, 350}, {kWall + half + 0.5f, 350}},
                        Case{"right", {600 - kWall - half, 350}, {600 - kWall - half - 0.5f, 350}},
                        Case{"top", {300, 700 - kWall - half}, {300, 700 - kWall - half - 0.5f}},
                        Case{"bottom", {300, kWall + half}, {300, kWall + half + 0.5f}}}) {
    SCOPED_TRACE(c.wall);
    EXPECT_TRUE(ball.hitsWall(boxAt(c.touching.x, c.touching.y)));
    EXPECT_TRUE(fourWallTest(boxAt(c.touching.x, c.touching.y)));
    EXPECT_FALSE(ball.hitsWall(boxAt(c.clear.x, c.clear.y)));

    // A sample that carries the ball from clear to a little over the wall's
    // edge bursts it there.
    ball.reset({c.clear.x, c.clear.y});
    ball.stop();
    const engine::Vec2 step = (c.touching - c.clear) * 2;
    EXPECT_EQ(ball.addSample(step.x / 0.15, step.y / 0.15), Outcome::HitWall);
    EXPECT_NEAR(ball.position().x, c.clear.x + step.x, 1e-3);
    EXPECT_NEAR(ball.position().y, c.clear.y + step.y, 1e-3);
  }
}

TEST_F(BallMotionTest, InsideTheAreaTheWallTestIsTheFourWallTest) {
  const engine::Rect area(0, 0, 600, 700);
  for (float x = -30; x <= 630; x += 1.5f) {
    for (float y = -30; y <= 730; y += 2.5f) {
      const engine::Rect box = boxAt(x, y);
      if (!box.intersectsRect(area)) continue;
      ASSERT_EQ(ball.hitsWall(box), fourWallTest(box)) << x << ", " << y;
    }
  }
}

TEST_F(BallMotionTest, AHugeSampleBurstsTheBallInsteadOfLettingItEscape) {
  // One sample carries the box clean past the right wall: no wall overlaps
  // it there, yet it has left the walled area.
  const engine::Rect escaped = boxAt(600 + 3 * kBall, 350);
  EXPECT_FALSE(fourWallTest(escaped));
  EXPECT_TRUE(ball.hitsWall(escaped));

  for (const engine::Vec2 sample :
       {engine::Vec2(1e6f, 0), engine::Vec2(0, -1e7f), engine::Vec2(-3e4f, 2e4f)}) {
    ball.reset(centre);
    ball.stop();
    EXPECT_EQ(ball.addSample(sample.x, sample.y), Outcome::HitWall);
    // Where it bursts stays on the play area, where players can see it.
    EXPECT_GE(ball.position().x, 0);
    EXPECT_LE(ball.position().x, 600);
    EXPECT_GE(ball.position().y, 0);
    EXPECT_LE(ball.position().y, 700);
  }
  ball.reset(centre);
  EXPECT_EQ(ball.addSample(INFINITY, NAN), Outcome::HitWall);
}

TEST_F(BallMotionTest, RingWrapsAndTheTrailLagsTwoFiveAndEightSamples) {
  // One push, then no tilt: the ball moves the same step every sample, so
  // sample j leaves the ball at centre + j × step.
  place(engine::Size(2000, 700), 2);
  const float step = 0.15f;
  std::vector<engine::Vec2> after{centre};  // after[j]: position after sample j
  for (int j = 1; j <= 75; ++j) {
    ASSERT_EQ(ball.addSample(j == 1 ? 1.0 : 0.0, 0), Outcome::Moved);
    after.push_back(ball.position());
    EXPECT_NEAR(ball.position().x, centre.x + j * step, 1e-2);
    EXPECT_EQ(ball.posIndex(), j % BallMotion::kRingSize) << j;
    // The slot just written holds the ball's position.
    EXPECT_EQ(ball.ringSlot((j - 1) % BallMotion::kRingSize), ball.position());
    for (int k = 0; k < BallMotion::kTrailLength; ++k) {
      const int lag = 3 * k + 2;
      const engine::Vec2 expected = j - lag >= 1 ? after[static_cast<size_t>(j - lag)] : centre;
      EXPECT_EQ(ball.trailPosition(k), expected) << "sample " << j << " copy " << k;
    }
  }
}

TEST_F(BallMotionTest, AHitLeavesTheRingAsItWas) {
  for (int i = 0; i < 4; ++i) ball.addSample(0.5, 0);
  const int index = ball.posIndex();
  const engine::Vec2 trail = ball.trailPosition(0);
  EXPECT_EQ(ball.addSample(1e6, 0), Outcome::HitWall);
  EXPECT_EQ(ball.posIndex(), index);
  EXPECT_EQ(ball.trailPosition(0), trail);
}

}  // namespace
