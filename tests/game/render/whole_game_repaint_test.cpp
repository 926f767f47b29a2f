// A whole scripted game (from the first launch's disclaimer through the
// missions, the result and the ranking to the next title) drawn twice each
// frame by the renderer the game draws through: repainting only what
// changed since the frame before, then that same frame repainted whole.
// Every frame must match pixel for pixel. (One renderer both ways: a
// texture keeps one renderer's upload at a time.)
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/game_replay.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/scene/director.h"
#include "tests/support/game/game_harness.h"

namespace {

// Scaled from the 1x pictures, so nearly every draw is a scaled copy.
constexpr engine::Size kFrame{360, 640};
constexpr int kMostFrames = 20000;

TEST(WholeGameRepaintTest, FramesRepaintedWhereTheyChangedEqualFramesRepaintedWhole) {
  testing_support::GameHarness harness(TK_TEST_ASSETS, kFrame);
  ASSERT_TRUE(harness.ready());
  engine::Director& director = engine::Director::shared();
  std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createOffscreen(director.getView());
  ASSERT_TRUE(renderer);
  director.setRenderer(renderer.get());
  {
    bench::GameReplay replay(harness);
    ASSERT_TRUE(replay.startAtLaunch());
    std::vector<uint8_t> trackedPixels, wholePixels;
    int width = 0, height = 0;
    int frames = 0, framesDrawingNothing = 0;
    uint64_t pixelsDrawn = 0;
    for (; frames < kMostFrames && replay.gamesFinished() < 1 && !replay.stuck(); ++frames) {
      replay.frame();
      const uint64_t drawn = renderer->pixelsDrawn();
      ASSERT_TRUE(renderer->readPixels(trackedPixels, width, height));
      renderer->setRepaintWhole(true);
      director.drawScene(*renderer);
      renderer->setRepaintWhole(false);
      ASSERT_TRUE(renderer->readPixels(wholePixels, width, height));
      ASSERT_TRUE(trackedPixels == wholePixels)
          << "frame " << frames << " on " << testing_support::GameHarness::runningLayerName()
          << " differs from the frame repainted whole";
      pixelsDrawn += drawn;
      if (drawn == 0) ++framesDrawingNothing;
    }
    EXPECT_FALSE(replay.stuck()) << replay.stuckOn();
    EXPECT_EQ(replay.gamesFinished(), 1);
    // Screens at rest draw nothing; in all, far less than every frame whole.
    EXPECT_GT(framesDrawingNothing, frames / 10);
    EXPECT_LT(static_cast<double>(pixelsDrawn), 0.5 * frames * kFrame.width * kFrame.height);
  }
  director.setRenderer(nullptr);
}

}  // namespace
