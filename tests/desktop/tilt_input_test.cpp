// The desktop's key control, measured on the game's own ball physics: a
// scripted player who only presses and releases arrow keys (with Shift for
// fine control), through the host's tilt input and its fixed-rate samples,
// stops a ball running at 100 units a second within a second and parks it
// within 3 units of a point, at the slowest and fastest levels and at slow
// and fast frame rates; a key held for a second from rest does not burst
// the ball at level 1.
#include "desktop/tilt_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "engine/event/event_listener.h"
#include "engine/scene/director.h"
#include "game/scenes/play/ball_motion.h"
#include "host/sway.h"
#include "host/tilt_shape.h"
#include "tests/support/desktop/headless_host.h"

namespace e2e {
namespace {

using tindrakel::BallMotion;

// The short play area, its walls and a ball, in design units.
constexpr engine::Size kArea{620, 640};
constexpr float kWall = 16;
constexpr engine::Size kBall{52, 52};

// Ball speed factor per level, as BallMotion documents it.
double speedFactor(int level) { return (level + 1) / 20.0; }

struct KeyEvent {
  double atMs;
  SDL_Scancode key;
  bool down;
};

// The window's side of one frame after another: SDL's key events as they
// happened, then the host's frame with its 60 Hz samples read from the tilt
// input, each sample rolling the game's ball.
class SteeringRig : host::TiltSampler {
 public:
  SteeringRig(desktop::DesktopHost& host, int level, double fps) : host_(host), frameMs_(1000 / fps) {
    ball_.setArea(kArea, kWall);
    ball_.setBallSize(kBall);
    ball_.setGameLevel(level);
    ball_.reset({kArea.width / 2, kArea.height / 2});
    engine::Director& director = engine::Director::shared();
    listener_ = engine::AccelerationListener::create(&SteeringRig::onSample, this);
    director.getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_,
                                                                         director.getRunningScene());
  }
  ~SteeringRig() { engine::Director::shared().getEventDispatcher().removeEventListener(listener_); }
  SteeringRig(const SteeringRig&) = delete;
  SteeringRig& operator=(const SteeringRig&) = delete;

  // The ball already rolling at this velocity, in units a second.
  void launch(engine::Vec2 unitsPerSecond, int level) {
    const double perSample = speedFactor(level) * 60;
    ball_.addSample(unitsPerSecond.x / perSample, unitsPerSecond.y / perSample);
    step_ = unitsPerSecond * (1.0f / 60);
  }

  void press(SDL_Scancode key, double fromMs, double toMs) {
    events_.push_back({fromMs, key, true});
    events_.push_back({toMs, key, false});
    std::stable_sort(events_.begin(), events_.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.atMs < b.atMs; });
  }

  void frame() {
    nowMs_ += frameMs_;
    while (!events_.empty() && events_.front().atMs <= nowMs_) {
      SDL_Event event{};
      event.type = events_.front().down ? SDL_KEYDOWN : SDL_KEYUP;
      event.key.state = events_.front().down ? SDL_PRESSED : SDL_RELEASED;
      event.key.keysym.scancode = events_.front().key;
      event.key.timestamp = static_cast<Uint32>(std::lround(events_.front().atMs));
      tilt_.handleEvent(event);
      events_.pop_front();
    }
    tilt_.startFrame(static_cast<Uint32>(std::lround(nowMs_)));
    host_.runFrame(static_cast<float>(frameMs_ / 1000), *this);
  }

  double nowMs() const { return nowMs_; }
  double frameMs() const { return frameMs_; }
  // Whether a key of this axis is down now or still to be released.
  bool pressing(SDL_Scancode a, SDL_Scancode b) const {
    return std::any_of(events_.begin(), events_.end(),
                       [&](const KeyEvent& e) { return e.key == a || e.key == b; });
  }
  engine::Vec2 position() const { return ball_.position(); }
  // Units a second, from the last sample's step.
  engine::Vec2 velocity() const { return step_ * 60.0f; }
  double speed() const { return std::hypot(velocity().x, velocity().y); }
  bool burst() const { return burst_; }
  int samples() const { return samples_; }

 private:
  engine::Acceleration readingAt(double fraction) override { return tilt_.readingAt(fraction, nullptr, {}); }

  static void onSample(void* context, const engine::Acceleration& sample) {
    auto* rig = static_cast<SteeringRig*>(context);
    const engine::Vec2 before = rig->ball_.position();
    if (rig->ball_.addSample(sample.x, sample.y) == BallMotion::Outcome::HitWall) rig->burst_ = true;
    rig->step_ = rig->ball_.position() - before;
    ++rig->samples_;
  }

  desktop::DesktopHost& host_;
  engine::AccelerationListener* listener_ = nullptr;  // held by the dispatcher
  desktop::TiltInput tilt_;
  BallMotion ball_;
  std::deque<KeyEvent> events_;
  double frameMs_;
  double nowMs_ = 1000;
  engine::Vec2 step_;
  bool burst_ = false;
  int samples_ = 0;
};

// Watches the ball every frame and, per axis, presses the key that brings
// its speed toward the one it wants, for as long as that takes: the feel
// of a player who knows how a press pushes at this level, from a fine tap
// to a long lean. Shift is one for both axes: a fine press waits for the
// other axis to be let go, and holds it back until it ends.
class KeyPlayer {
 public:
  KeyPlayer(SteeringRig& rig, int level) : rig_(rig), level_(level) {}

  // Toward `target`, or to a stop without one.
  void act(std::optional<engine::Vec2> target) {
    if (rig_.pressing(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LSHIFT)) return;
    const engine::Vec2 at = rig_.position(), velocity = rig_.velocity();
    const double changeX = (target ? wanted(target->x - at.x) : 0) - velocity.x;
    const double changeY = (target ? wanted(target->y - at.y) : 0) - velocity.y;
    const bool pressingX = rig_.pressing(SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT);
    const bool pressingY = rig_.pressing(SDL_SCANCODE_DOWN, SDL_SCANCODE_UP);
    // Fine only while the other axis wants less than a tap.
    const double tap = push(host::kKeyTapTilt);
    if (!pressingX)
      press(SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, changeX, !pressingY && std::fabs(changeY) < tap);
    if (!pressingY && !rig_.pressing(SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LSHIFT))
      press(SDL_SCANCODE_DOWN, SDL_SCANCODE_UP, changeY,
            !rig_.pressing(SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT) && std::fabs(changeX) < tap);
  }

 private:
  // Units a second a sample of this tilt adds to the ball's speed.
  double push(double tilt) const { return tilt * speedFactor(level_) * 60; }

  // The speed toward a point `distance` away: slowing as it nears, so that
  // half the strongest braking stops it there.
  double wanted(double distance) const {
    const double braking = push(host::kKeyTilt) * 60 / 2;  // units a second, per second
    const double d = std::fabs(distance);
    return std::copysign(std::min({100.0, std::sqrt(braking * d), 2 * d}), distance);
  }

  // The press whose samples come nearest to the change, if it beats none.
  void press(SDL_Scancode negative, SDL_Scancode positive, double change, bool mayBeFine) {
    double bestError = std::fabs(change);
    int bestSamples = 0;
    bool bestFine = false;
    for (bool fine : {true, false}) {
      if (fine && !mayBeFine) continue;
      double sum = 0;
      for (int samples = 1; samples <= kLongestPress; ++samples) {
        sum += push(host::keyTiltAfter((samples - 1) / 60.0, fine));
        if (std::fabs(sum - std::fabs(change)) < bestError) {
          bestError = std::fabs(sum - std::fabs(change));
          bestSamples = samples;
          bestFine = fine;
        }
      }
    }
    if (bestSamples == 0) return;
    // Released half a sample after the last sample meant for it, so that
    // where the samples fall in the frame costs at most one.
    const double from = rig_.nowMs() + 1, to = from + (bestSamples - 0.5) * 1000 / 60;
    if (bestFine) rig_.press(SDL_SCANCODE_LSHIFT, from, to);
    rig_.press(change < 0 ? negative : positive, from, to);
  }

  // Samples of the longest press: the player looks again after it.
  static constexpr int kLongestPress = 60;

  SteeringRig& rig_;
  int level_;
};

struct SteeringCase {
  int level;
  double fps;
};

class KeySteeringTest : public HeadlessHostTest, public ::testing::WithParamInterface<SteeringCase> {};

TEST_P(KeySteeringTest, KeysStopTheBallWithinASecondAndParkItWithinThreeUnits) {
  const SteeringCase c = GetParam();
  SteeringRig rig(*host, c.level, c.fps);
  KeyPlayer player(rig, c.level);
  rig.launch({100, 0}, c.level);
  const double start = rig.nowMs();

  while (rig.speed() >= 5 && rig.nowMs() - start < 3000) {
    player.act(std::nullopt);
    rig.frame();
  }
  EXPECT_LT(rig.speed(), 5);
  EXPECT_LE(rig.nowMs() - start, 1000) << "stopping took too long";
  // Sixty samples a second of game time, whatever the frame rate.
  EXPECT_NEAR(rig.samples(), (rig.nowMs() - start) * 60 / 1000, 2);

  const engine::Vec2 target{kArea.width / 2 - 150, kArea.height / 2 - 180};
  auto away = [&] { return std::hypot(rig.position().x - target.x, rig.position().y - target.y); };
  const double parking = rig.nowMs();
  while (!(away() <= 2 && rig.speed() < 0.5) && rig.nowMs() - parking < 15000 && !rig.burst()) {
    player.act(target);
    rig.frame();
  }
  while (rig.pressing(SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT) ||
         rig.pressing(SDL_SCANCODE_DOWN, SDL_SCANCODE_UP))
    rig.frame();
  // Parked: hands off the keys for a second, the ball stays put.
  for (double idle = rig.nowMs(); rig.nowMs() - idle < 1000;) rig.frame();
  EXPECT_FALSE(rig.burst());
  EXPECT_LE(away(), 3) << "ball at " << rig.position().x << ", " << rig.position().y;
  EXPECT_LT(rig.speed(), 1);
  EXPECT_LT(rig.nowMs() - parking, 15000) << "parking took too long";
}

// The hand-over's sway, in the window or with --sway, on the same rig.
class SwayTest : public HeadlessHostTest {
 protected:
  void swayFor(const host::SwayChallenge& challenge, uint64_t seed) {
    host::Options options = headlessOptions(root() / "data");
    options.sway = true;
    options.seed = seed;
    startHost(options);
    hooks.challenge = challenge;
  }
};

// Left alone at the slowest level, the swaying phone carries the ball into
// a wall within a few seconds of "Go", whatever the seed and the mission.
TEST_F(SwayTest, WithNoInputTheBallBurstsWithinAFewSecondsAtLevelOne) {
  double slowest = 0;
  for (int goBy = 1; goBy <= 8; ++goBy) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
      swayFor({1, goBy, 1}, seed);
      SteeringRig rig(*host, 1, 60);
      const double start = rig.nowMs();
      while (!rig.burst() && rig.nowMs() - start < 10000) rig.frame();
      slowest = std::max(slowest, rig.nowMs() - start);
      EXPECT_TRUE(rig.burst()) << "go-by " << goBy << ", seed " << seed;
    }
  }
  EXPECT_LE(slowest, 6000) << "the slowest burst, in ms";
  RecordProperty("slowestBurstMs", static_cast<int>(slowest));
}

// A player watching the ball and steadying it with the keys keeps it whole
// for a whole mission's 30 seconds, even passing under a leg at level 5.
TEST_F(SwayTest, APlayerSteadyingWithTheKeysKeepsTheBallForAWholeMission) {
  const struct { int level, goBy; } cases[] = {{1, 1}, {1, 8}, {3, 5}, {5, 8}};
  for (const auto& c : cases) {
    for (uint64_t seed : {3u, 7u}) {
      SCOPED_TRACE(testing::Message() << "level " << c.level << ", go-by " << c.goBy << ", seed " << seed);
      swayFor({c.level, c.goBy, 1}, seed);
      SteeringRig rig(*host, c.level, 60);
      KeyPlayer player(rig, c.level);
      const engine::Vec2 centre{kArea.width / 2, kArea.height / 2};
      for (double start = rig.nowMs(); rig.nowMs() - start < 30000 && !rig.burst();) {
        player.act(centre);
        rig.frame();
      }
      EXPECT_FALSE(rig.burst());
    }
  }
}

// Without --sway a headless run keeps the phone as still as a script says.
TEST_F(SwayTest, HeadlessRunsDoNotSwayUnlessAsked) {
  hooks.challenge = host::SwayChallenge{1, 8, 1};
  SteeringRig rig(*host, 1, 60);
  for (double start = rig.nowMs(); rig.nowMs() - start < 5000;) rig.frame();
  EXPECT_FALSE(rig.burst());
  EXPECT_EQ(rig.position().x, kArea.width / 2);
  EXPECT_EQ(rig.position().y, kArea.height / 2);
}

INSTANTIATE_TEST_SUITE_P(LevelsAndFrameRates, KeySteeringTest,
                         ::testing::Values(SteeringCase{1, 26}, SteeringCase{1, 60}, SteeringCase{1, 144},
                                           SteeringCase{5, 26}, SteeringCase{5, 60}, SteeringCase{5, 144},
                                           SteeringCase{2, 60}),
                         [](const ::testing::TestParamInfo<SteeringCase>& info) {
                           return "Level" + std::to_string(info.param.level) + "At" +
                                  std::to_string(static_cast<int>(info.param.fps)) + "Fps";
                         });

using KeyPressTest = HeadlessHostTest;

// A quarter-second press gives the ball the same speed at any frame rate,
// more than a quarter second at a tap's tilt and less than at the full lean.
TEST_F(KeyPressTest, GivesTheSameSpeedAtAnyFrameRate) {
  std::optional<double> at60;
  for (double fps : {60.0, 26.0, 144.0}) {
    SCOPED_TRACE(fps);
    SteeringRig rig(*host, 2, fps);
    rig.press(SDL_SCANCODE_RIGHT, rig.nowMs() + 5, rig.nowMs() + 255);
    for (double end = rig.nowMs() + 500; rig.nowMs() < end;) rig.frame();
    if (!at60) at60 = rig.velocity().x;
    // Within one sample's strongest push (and the ball's float rounding) of
    // the 60 fps speed, which is 15 samples' worth.
    const double push = speedFactor(2) * 60;
    EXPECT_NEAR(rig.velocity().x, *at60, host::kKeyTilt * push * 1.01);
    EXPECT_GT(*at60, 15 * host::kKeyTapTilt * push);
    EXPECT_LT(*at60, 15 * host::kKeyTilt * push);
    EXPECT_EQ(rig.velocity().y, 0);
  }
}

// A tap nudges, Shift makes it finer, a hold leans further: each press
// from rest, and the speed it leaves, in units a second at level 2.
TEST_F(KeyPressTest, ATapNudgesAndAHoldLeansFurther) {
  const struct {
    const char* what;
    double ms;
    bool fine;
    double slowest, fastest;
  } cases[] = {
      {"a tap of one sample", 17, false, 0.5, 1.5},
      {"a fine tap", 17, true, 0.1, 0.5},
      {"a half-second hold", 500, false, 40, 100},
      {"a half-second fine hold", 500, true, 12, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SteeringRig rig(*host, 2, 60);
    const double from = rig.nowMs() + 5;
    if (c.fine) rig.press(SDL_SCANCODE_LSHIFT, from, from + c.ms);
    rig.press(SDL_SCANCODE_RIGHT, from, from + c.ms);
    for (double end = rig.nowMs() + c.ms + 100; rig.nowMs() < end;) rig.frame();
    EXPECT_GE(rig.velocity().x, c.slowest);
    EXPECT_LE(rig.velocity().x, c.fastest);
  }
}

// A keyboard player's instinct, a key held down for a second from the
// centre, leaves the ball rolling but whole at the slowest level, and
// taps the opposite way bring it to a stop before any wall.
TEST_F(KeyPressTest, ASecondsHoldFromRestDoesNotBurstAtLevelOne) {
  for (SDL_Scancode key : {SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP}) {
    SteeringRig rig(*host, 1, 60);
    rig.press(key, rig.nowMs() + 5, rig.nowMs() + 1005);
    for (double end = rig.nowMs() + 1020; rig.nowMs() < end;) rig.frame();
    EXPECT_FALSE(rig.burst());
    EXPECT_GT(rig.speed(), 30) << "a held key leans the phone";
    KeyPlayer player(rig, 1);
    for (double end = rig.nowMs() + 2000; rig.nowMs() < end && rig.speed() >= 1;) {
      player.act(std::nullopt);
      rig.frame();
    }
    EXPECT_FALSE(rig.burst());
    EXPECT_LT(rig.speed(), 1);
  }
}

}  // namespace
}  // namespace e2e
