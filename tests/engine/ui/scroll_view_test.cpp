/*
 * Moves a long list through its viewport by direct offsets, wheel turns and finger drags, and
 * checks where it rests, what the delegate hears and what is drawn. The offset is the content's
 * bottom-left corner seen from the viewport's, so -600 shows the top of the 900-high list and 0
 * its bottom. The fixture starts each test at -300, in the middle, with a large button behind the
 * view that reports touches the view lets through. Glides and animations advance only with frames,
 * so tests step time before they look at the result.
 */
#include "engine/ui/scroll_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/backend/renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/ui/menu.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/ui_test_support.h"

using namespace engine;

namespace {

// Keeps the vertical offsets in the order they were reported, so tests can check the path of a
// movement as well as its end.
struct RecordingDelegate : ScrollViewDelegate {
  void scrollViewDidScroll(ScrollView* view) override { offsets.push_back(view->getContentOffset().y); }
  void scrollViewDidZoom(ScrollView*) override {}
  std::vector<float> offsets;
};

// Stands in for a real renderer and draws nothing; it just notes the clips and filled boxes of the
// frames given to it.
struct ClipRecorder : Renderer {
  void beginFrame() override {}
  void endFrame() override {}
  void drawTexture(Texture&, const Rect&, const Rect&, float, bool) override {}
  void fillRect(const Rect& box, const Color4B&, float) override { fills.push_back(box); }
  void pushClip(const Rect& clip) override { clips.push_back(clip); }
  void popClip() override {}
  std::vector<Rect> clips;
  std::vector<Rect> fills;  // the content is clear: only the scroll hint fills
};

// A 200 x 300 viewport at (100, 200) in the window over a 200 x 900 list.
class ScrollViewTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    scene = Scene::create();
    Director::shared().runWithScene(scene);
    // Added before the scroll view and so lies beneath it.
    below = Menu::create({MenuItemSprite::create(ui_test::plainSprite(640, 900), nullptr, nullptr,
                                                 [this](Ref*) { taps.push_back("below"); })});
    scene->addChild(below);
    content = LayerColor::create(Color4B{0, 0, 0, 0}, 200, 900);
    view = ScrollView::create(Size(200, 300), content);
    view->setDirection(ScrollView::Direction::Vertical);
    view->setPosition(100, 200);
    scene->addChild(view);
    // Set before the delegate is attached, so its list starts empty and holds only what a test
    // itself causes.
    view->setContentOffset({0, -300});
    view->setDelegate(&delegate);
  }
  float offsetY() const { return view->getContentOffset().y; }
  // Steps frames until the content rests (at most `seconds`), returning the offsets seen.
  std::vector<float> runUntilRest(double seconds) {
    std::vector<float> seen;
    // Counts 60 frames to a second. A view at rest gives an empty list, and running out of time
    // looks like any other end, so callers that need rest check isMoving() themselves.
    for (int frame = 0; frame < seconds * 60 && view->isMoving(); ++frame) {
      stepFrames(1);
      seen.push_back(offsetY());
    }
    return seen;
  }

  Scene* scene = nullptr;
  Menu* below = nullptr;
  LayerColor* content = nullptr;
  ScrollView* view = nullptr;
  RecordingDelegate delegate;
  std::vector<std::string> taps;
};

TEST_F(ScrollViewTest, LimitsKeepTheContentInTheViewportTopAlignedWhenShort) {
  struct Case {
    Size content;
    Vec2 min, max;
  };
  // The lowest offset is viewport minus content: 300 - 900 = -600 down, 200 - 500 = -300 across.
  // Content 100 high gets 300 - 100 = 200 for both limits, which pins it to the top; content that
  // is too narrow stays at the left with 0.
  const Case cases[] = {
      {{200, 900}, {0, -600}, {0, 0}},
      {{200, 100}, {0, 200}, {0, 200}},
      {{500, 900}, {-300, -600}, {0, 0}},
      {{100, 900}, {0, -600}, {0, 0}},
  };
  for (const Case& c : cases) {
    view->setScrollContentSize(c.content);
    EXPECT_EQ(view->minContainerOffset(), c.min) << c.content.width << "x" << c.content.height;
    EXPECT_EQ(view->maxContainerOffset(), c.max) << c.content.width << "x" << c.content.height;
  }
}

TEST_F(ScrollViewTest, AnOffsetWithoutAnimationMovesAtOnceAndTellsTheDelegate) {
  view->setContentOffset({0, -250});
  EXPECT_EQ(view->getContentOffset(), Vec2(0, -250));
  EXPECT_EQ(delegate.offsets, (std::vector<float>{-250}));
  // Asked again for the same place, the delegate still hears it.
  view->setContentOffset({0, -250});
  EXPECT_EQ(delegate.offsets, (std::vector<float>{-250, -250}));
  EXPECT_FALSE(view->isMoving());
  // A jump needs no frames, so no update may be left running.
  EXPECT_FALSE(view->isUpdateScheduled());
}

TEST_F(ScrollViewTest, AnAnimatedOffsetEasesToTheTargetAndThenRests) {
  view->setContentOffset({0, 0}, true);
  // Asking for the animation moves nothing yet; the first step comes with the next frame.
  EXPECT_EQ(offsetY(), -300);
  stepFrames(1);
  EXPECT_GT(offsetY(), -300);
  EXPECT_LT(offsetY(), 0);
  step(0.15);
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
  EXPECT_FALSE(view->isMoving());
  // The update may run once more after the content has arrived, and must be gone after that.
  stepFrames(1);
  EXPECT_FALSE(view->isUpdateScheduled());
  ASSERT_FALSE(delegate.offsets.empty());
  // Offsets that only rise show that the content neither overshoots nor turns back.
  EXPECT_TRUE(std::is_sorted(delegate.offsets.begin(), delegate.offsets.end()));
  EXPECT_EQ(delegate.offsets.back(), 0);
  // Easing out: the first step is the largest.
  EXPECT_GT(delegate.offsets[0] + 300, delegate.offsets[1] - delegate.offsets[0]);
}

TEST_F(ScrollViewTest, WheelTurnsGlideWithinTheLimitsAndAddUp) {
  EXPECT_TRUE(view->scrollBy({50, 80}));  // a vertical view takes only the vertical part
  EXPECT_TRUE(view->scrollBy({0, 80}));   // before the first has arrived
  runUntilRest(1);
  // The second turn adds to the target of the first and not to the place reached so far: -300 + 80
  // + 80 = -140.
  EXPECT_EQ(view->getContentOffset(), Vec2(0, -140));
  EXPECT_TRUE(view->scrollBy({0, 400}));  // past the top limit: stops there
  runUntilRest(1);
  EXPECT_EQ(offsetY(), 0);
  // The result tells whether the turn had any effect, so it is false at the limit and also when
  // touch is switched off.
  EXPECT_FALSE(view->scrollBy({0, 80})) << "at the limit already";
  EXPECT_EQ(delegate.offsets.back(), 0);
  view->setTouchEnabled(false);
  EXPECT_FALSE(view->scrollBy({0, -80}));
  EXPECT_EQ(offsetY(), 0);
}

TEST_F(ScrollViewTest, DraggingMovesTheContentAlongItsDirectionOnly) {
  // The finger moves 60 across and 100 up. Only the 100 counts, from -300 to -200, and at half a
  // second the drag is too slow to glide on afterwards.
  drag({200, 300}, {260, 400}, 0.5);
  EXPECT_EQ(view->getContentOffset().x, 0);
  EXPECT_NEAR(offsetY(), -200, 0.01);
  EXPECT_FALSE(delegate.offsets.empty());
}

TEST_F(ScrollViewTest, AFlingGlidesSlowerEachFrameAndComesToRest) {
  drag({200, 300}, {200, 360}, 0.1);
  const float released = offsetY();
  const std::vector<float> glide = runUntilRest(5);
  // Makes sure there are enough frames to compare, and that the first and last entries read below
  // exist.
  ASSERT_GT(glide.size(), 10u);
  EXPECT_GT(glide.back(), released + 50);
  EXPECT_LE(glide.back(), 0);
  float previousStep = glide[0] - released;
  for (size_t i = 1; i < glide.size(); ++i) {
    const float stepLength = glide[i] - glide[i - 1];
    // Each step may be at most as long as the one before; the small allowance is for rounding.
    EXPECT_LE(stepLength, previousStep + 1e-3f) << "frame " << i;
    previousStep = stepLength;
  }
  EXPECT_FALSE(view->isMoving());
  stepFrames(1);
  EXPECT_FALSE(view->isUpdateScheduled());
}

TEST_F(ScrollViewTest, ContentPulledOrFlungPastAnEndComesBackToIt) {
  struct Case {
    const char* what;
    bool bounce;
    float start;
    float fingerTravel;
    double seconds;
    float end;
    bool goesPastTheEnd;
  };
  // In the flings the finger itself only takes the content from -300 to -100, so the glide has to
  // cover the last 100 to the end at 0. The pulls start right at the end, -600, and go past it
  // under the finger.
  const Case cases[] = {
      {"pulled past the bottom end", true, -600, -100, 0.5, -600, true},
      {"flung past the top end", true, -300, 200, 0.1, 0, true},
      {"flung without bounce", false, -300, 200, 0.1, 0, false},
      {"pulled without bounce", false, -600, -100, 0.5, -600, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view->setBounceable(c.bounce);
    // The delegate serves all cases, so old offsets would spoil the search for the farthest point.
    delegate.offsets.clear();
    view->setContentOffset({0, c.start});  // the delegate's first offset
    drag({200, 350}, {200, 350 + c.fingerTravel}, c.seconds);
    runUntilRest(3);
    const auto [lowest, highest] = std::minmax_element(delegate.offsets.begin(), delegate.offsets.end());
    // The finger's direction decides which extreme matters: the lowest offset when it moved down,
    // the highest when it moved up.
    const float farthest = c.fingerTravel < 0 ? *lowest : *highest;
    // More than one unit counts as past the end, so rounding alone does not.
    EXPECT_EQ(std::abs(farthest - c.end) > 1, c.goesPastTheEnd) << "farthest " << farthest;
    EXPECT_EQ(offsetY(), c.end);
    EXPECT_FALSE(view->isMoving());
  }
}

TEST_F(ScrollViewTest, PastAnEndTheContentFollowsTheFingerAtHalfSpeed) {
  view->setContentOffset({0, -600});
  // The finger is moved by hand because the offset has to be read while it is still down; lifting
  // it would send the content back.
  ui_test::Finger finger(1000);
  finger.down({200, 400});
  finger.moveTo({200, 300});
  EXPECT_FLOAT_EQ(offsetY(), -650);
  finger.moveTo({200, 420});
  // The finger now goes up 120. The first 100 bring the content from -650 back to -600 at half
  // speed, and the remaining 20 count in full.
  EXPECT_FLOAT_EQ(offsetY(), -580);
  finger.up();
}

TEST_F(ScrollViewTest, CleanupEndsMotionAtOnceAndResumeLetsItScrollAgain) {
  drag({200, 300}, {200, 400}, 0.1);
  stepFrames(3);
  // Without a glide under way, cleanup() would have nothing to stop and the rest would prove
  // nothing.
  ASSERT_TRUE(view->isMoving());
  view->cleanup();
  const float stopped = offsetY();
  EXPECT_FALSE(view->isMoving());
  EXPECT_FALSE(view->isUpdateScheduled());
  // Half a second of frames would show any motion that had merely been paused.
  step(0.5);
  EXPECT_EQ(offsetY(), stopped);

  view->resume();
  view->setContentOffset({0, -300});
  // Slow enough to end without a glide: 50 up from -300 gives -250.
  drag({200, 300}, {200, 350}, 0.5);
  EXPECT_NEAR(offsetY(), -250, 0.01);
}

TEST_F(ScrollViewTest, OnlyTouchesInsideTheViewportScrollOrReachTheContent) {
  // A button in the list that sticks out above the viewport's top edge (y 500).
  auto* inList = MenuItemSprite::create(ui_test::plainSprite(100, 40), nullptr, nullptr,
                                        [this](Ref*) { taps.push_back("in list"); });
  // In the window this is the view's 200, plus the offset -300, plus 580, which makes 480; the
  // viewport ends at 500 and cuts the button in half.
  inList->setPosition(50, 580);  // window y 480 to 520 at offset -300
  content->addChild(Menu::create({inList}));
  stepFrames(1);

  tapAt({150, 490});
  EXPECT_EQ(taps, (std::vector<std::string>{"in list"}));
  tapAt({150, 510});  // the clipped-off part of the button
  EXPECT_EQ(taps, (std::vector<std::string>{"in list", "below"}));

  drag({200, 560}, {200, 700}, 0.3);  // over the list, above the viewport
  EXPECT_EQ(offsetY(), -300);
  // The drag starts and ends on the large button behind the view, so lifting the finger counts as
  // a second tap there.
  EXPECT_EQ(taps, (std::vector<std::string>{"in list", "below", "below"}));

  view->setTouchEnabled(false);
  drag({200, 300}, {200, 400}, 0.3);
  EXPECT_EQ(offsetY(), -300);
}

TEST_F(ScrollViewTest, DrawingClipsTheContentToTheViewport) {
  ClipRecorder renderer;
  Director::shared().drawScene(renderer);
  // The clip is in window coordinates: the view's position and size.
  EXPECT_EQ(renderer.clips, (std::vector<Rect>{Rect(100, 200, 200, 300)}));
}

// A list taller than its view shows a bar at its right edge, high while
// the top is shown and low at the bottom, and an arrow below it while more
// lies below; a list that fits, or one that does not scroll, shows neither.
TEST_F(ScrollViewTest, AListThatScrollsShowsThatItDoes) {
  // A new recorder for each drawing, so the boxes returned belong to a single frame.
  auto hint = [&] {
    ClipRecorder renderer;
    Director::shared().drawScene(renderer);
    return renderer.fills;
  };
  // The bar is the first box filled and the arrow's come after it. An empty list gives an empty
  // box instead of a read past its end.
  auto bar = [](const std::vector<Rect>& fills) { return fills.empty() ? Rect() : fills.front(); };
  view->setContentOffset({0, -600});  // the top shown
  const std::vector<Rect> top = hint();
  ASSERT_GT(top.size(), 1u) << "a bar and an arrow";
  EXPECT_GT(bar(top).minX(), 100 + 200 - 12);
  EXPECT_LE(bar(top).maxX(), 100 + 200);
  EXPECT_FLOAT_EQ(bar(top).maxY(), 200 + 300);
  // The bar takes the share of the viewport that the viewport takes of the list: 300 of 900 is a
  // third, so 100.
  EXPECT_NEAR(bar(top).size.height, 300 * 300 / 900.0f, 1);
  view->setContentOffset({0, 0});  // the bottom shown: the bar alone, low
  const std::vector<Rect> bottom = hint();
  ASSERT_EQ(bottom.size(), 1u);
  // The viewport's bottom edge is at 200, so the bar ends within 20 of it.
  EXPECT_LT(bar(bottom).minY(), 200 + 20);
  view->setTouchEnabled(false);
  EXPECT_TRUE(hint().empty());
  view->setTouchEnabled(true);
  // As high as the viewport, so there is nothing left to scroll even though touch is on again.
  view->setScrollContentSize({200, 300});
  EXPECT_TRUE(hint().empty());
}

}  // namespace
