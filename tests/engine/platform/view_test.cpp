#include "engine/platform/view.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct FitCase {
  Size frame;
  Size design;
  ResolutionPolicy policy;
  Size visible;
};

TEST(ViewTest, VisibleSizeFollowsTheFittedAxis) {
  const FitCase cases[] = {
      {{720, 1280}, {640, 960}, ResolutionPolicy::FixedWidth, {640, 1137.7778f}},
      {{1080, 2340}, {1280, 1920}, ResolutionPolicy::FixedWidth, {1280, 2773.3333f}},
      {{1536, 2048}, {1280, 1920}, ResolutionPolicy::FixedHeight, {1440, 1920}},
      {{640, 960}, {640, 960}, ResolutionPolicy::FixedWidth, {640, 960}},
  };
  for (const FitCase& c : cases) {
    View view;
    view.setFrameSize(c.frame.width, c.frame.height);
    view.setDesignResolutionSize(c.design.width, c.design.height, c.policy);
    EXPECT_NEAR(view.getVisibleSize().width, c.visible.width, 0.01) << c.frame.width << "x" << c.frame.height;
    EXPECT_NEAR(view.getVisibleSize().height, c.visible.height, 0.01)
        << c.frame.width << "x" << c.frame.height;
  }
}

TEST(ViewTest, FramePixelsMapToDesignUnitsWithYUp) {
  View view;
  view.setFrameSize(1080, 1920);
  view.setDesignResolutionSize(1280, 1920, ResolutionPolicy::FixedWidth);
  Vec2 topLeft = view.convertFramePointToDesign({0, 0});
  EXPECT_NEAR(topLeft.y, 1920 * 1280.0f / 1080, 0.01);
  Vec2 bottomRight = view.convertFramePointToDesign({1080, 1920});
  EXPECT_NEAR(bottomRight.x, 1280, 0.01);
  EXPECT_NEAR(bottomRight.y, 0, 0.01);
  Vec2 back = view.convertDesignPointToFrame(view.convertFramePointToDesign({300, 500}));
  EXPECT_NEAR(back.x, 300, 0.01);
  EXPECT_NEAR(back.y, 500, 0.01);
}

}  // namespace
