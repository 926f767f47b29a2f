// Desktop controls -> accelerometer readings, sampled at a fixed rate.
#include "host/tilt_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using host::kTiltLimit;
using host::SampleClock;

TEST(SampleClockTest, SixtySamplesASecondWhateverTheFrameRate) {
  for (double fps : {20.0, 26.0, 30.0, 59.94, 75.0, 144.0, 240.0}) {
    SCOPED_TRACE(fps);
    SampleClock clock;
    int total = 0, most = 0;
    for (int frame = 0; frame < static_cast<int>(fps * 10); ++frame) {
      const int samples = clock.samplesIn(1 / fps);
      total += samples;
      most = std::max(most, samples);
    }
    EXPECT_NEAR(total, 600, 1);
    EXPECT_LE(most, static_cast<int>(std::ceil(60 / fps)));  // spread evenly, never bunched
  }
}

TEST(SampleClockTest, FramesOfASixtiethGiveOneSampleEach) {
  SampleClock asFloat, asDouble;
  for (int frame = 0; frame < 100000; ++frame) {
    ASSERT_EQ(asFloat.samplesIn(1.0f / 60), 1) << frame;
    ASSERT_EQ(asDouble.samplesIn(1.0 / 60), 1) << frame;
  }
  SampleClock clock;
  EXPECT_EQ(clock.samplesIn(0), 0);
  EXPECT_EQ(clock.samplesIn(0.1), 6);  // the longest frame the window lets pass
}

TEST(OffsetTiltTest, DeadZoneThenStretchedToTheLimitAndCapped) {
  EXPECT_EQ(host::offsetToTilt(0.1, 0, 0.15).x, 0);
  host::Tilt2 full = host::offsetToTilt(1, 0, 0.15);
  EXPECT_DOUBLE_EQ(full.x, kTiltLimit);
  EXPECT_EQ(full.y, 0);
  host::Tilt2 corner = host::offsetToTilt(1, 1, 0.15);
  EXPECT_NEAR(std::hypot(corner.x, corner.y), kTiltLimit, 1e-12);  // a corner is no stronger than an edge
  host::Tilt2 down = host::offsetToTilt(0, -0.575, 0.15);
  EXPECT_NEAR(down.y, -kTiltLimit / 2, 1e-12);
}

TEST(GamepadTiltTest, APadLyingFlatReadsAsAPhoneLyingFlat) {
  const float flat[3] = {0, 9.80665f, 0};
  host::Reading level = host::gamepadAccelToReading(flat);
  EXPECT_NEAR(level.x, 0, 1e-6);
  EXPECT_NEAR(level.y, 0, 1e-6);
  EXPECT_NEAR(level.z, -1, 1e-6);
  // Right side dipped: gravity's reaction leans to the pad's left.
  const float rightDown[3] = {-4.9f, 8.5f, 0};
  EXPECT_GT(host::gamepadAccelToReading(rightDown).x, 0.45);
  // Far edge dipped (the phone's top): the reaction leans toward the player.
  const float farDown[3] = {0, 8.5f, 4.9f};
  EXPECT_GT(host::gamepadAccelToReading(farDown).y, 0.45);
}

}  // namespace
