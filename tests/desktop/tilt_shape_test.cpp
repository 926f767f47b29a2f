// Desktop controls -> accelerometer readings, and window -> frame points.
#include "host/tilt_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "host/host_device.h"
#include "desktop/desktop_host.h"
#include "desktop/window_loop.h"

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

TEST(WindowPointTest, AScaledWindowMapsBackToFramePixels) {
  const engine::Size frame{720, 1280};
  // Half size, same aspect.
  engine::Vec2 p = desktop::windowPointToFrame({180, 320}, {360, 640}, frame);
  EXPECT_FLOAT_EQ(p.x, 360);
  EXPECT_FLOAT_EQ(p.y, 640);
  // A wider window shows the frame centred with bars at the sides.
  engine::Vec2 left = desktop::windowPointToFrame({140, 0}, {640, 640}, frame);
  EXPECT_FLOAT_EQ(left.x, 0);
  EXPECT_FLOAT_EQ(left.y, 0);
  engine::Vec2 back = desktop::framePointToWindow({720, 1280}, {640, 640}, frame);
  EXPECT_FLOAT_EQ(back.x, 500);
  EXPECT_FLOAT_EQ(back.y, 640);
}

TEST(WindowSizeTest, TheFrameShrinksToFitTheScreenKeepingItsShape) {
  SDL_Point same = desktop::fittedWindowSize(720, 1280, 2560, 1600);
  EXPECT_EQ(same.x, 720);
  EXPECT_EQ(same.y, 1280);
  SDL_Point small = desktop::fittedWindowSize(720, 1280, 1920, 1040);  // a 1080p screen with a panel
  EXPECT_EQ(small.y, 936);
  EXPECT_EQ(small.x, 527);
  SDL_Point unknown = desktop::fittedWindowSize(720, 1280, 0, 0);
  EXPECT_EQ(unknown.x, 720);
}

TEST(LanguageTest, JapaneseLocalesOnlyGiveJapanese) {
  EXPECT_EQ(host::languageFromLocale("ja_JP.UTF-8"), engine::LanguageType::Japanese);
  EXPECT_EQ(host::languageFromLocale("ja"), engine::LanguageType::Japanese);
  EXPECT_EQ(host::languageFromLocale("en_GB.UTF-8"), engine::LanguageType::English);
  EXPECT_EQ(host::languageFromLocale("C"), engine::LanguageType::English);
  EXPECT_EQ(host::languageFromLocale(""), engine::LanguageType::English);
}

}  // namespace
