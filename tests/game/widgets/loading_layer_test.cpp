/*
 * Tests the loading overlay, a text with a looping twelve-picture animation above it. Each test
 * shows an overlay in a running scene, advances the engine's time and reads the name of the
 * picture on display. Starting and stopping may be repeated without effect, and removal ends the
 * animation before the overlay is gone. The animation moves only when frames are run, so a test
 * has to step time before it reads a picture.
 */
#include "game/widgets/loading_layer.h"

#include <gtest/gtest.h>

#include "engine/render/sprite_frame_cache.h"
#include "game/app/tindrakel_manager.h"
#include "tests/support/game/game_fixture.h"

namespace {

using tindrakel::LoadingLayer;

class LoadingLayerTest : public testing_support::GameFixture {
 protected:
  LoadingLayer* showOverlay() {
    startManager();
    engine::Scene* scene = engine::Scene::create();
    layer = engine::Layer::create();
    scene->addChild(layer);
    runScene(scene);
    LoadingLayer* overlay = LoadingLayer::createLoadingLayer(tindrakel::TindrakelManager::getInstance());
    // Creation can return null, in which case nothing is added and the caller's own assertion
    // reports it.
    if (overlay) layer->addChild(overlay, 2, "loading");
    return overlay;
  }

  static std::string shownFrame(const LoadingLayer* overlay) {
    return overlay->getLoadingSprt()->getSpriteFrameName();
  }

  engine::Layer* layer = nullptr;
};

TEST_F(LoadingLayerTest, AnimatesFromItsFirstFrameOverTheCentredText) {
  LoadingLayer* overlay = showOverlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->getAnimateFlag());
  // The first picture appears once the action has run, which takes a frame.
  stepFrames(1);
  EXPECT_EQ(shownFrame(overlay), "0.png");

  const engine::Size window = engine::Director::shared().getWinSize();
  engine::Node* text = overlay->getChildByName("loadingObject");
  ASSERT_NE(text, nullptr);
  const engine::Size textSize = text->getContentSize();
  EXPECT_EQ(text->getPosition(),
            engine::Vec2((window.width - textSize.width) / 2, (window.height - textSize.height) / 2));
  const engine::Size frame =
      engine::SpriteFrameCache::shared().getSpriteFrameByName("0.png")->getOriginalSize();
  EXPECT_EQ(overlay->getLoadingSprt()->getParent(), text);
  // The position is relative to the text node: centred across it, with the picture's top on the
  // text's top.
  EXPECT_EQ(overlay->getLoadingSprt()->getPosition(),
            engine::Vec2((textSize.width - frame.width) / 2, textSize.height - frame.height));
}

// One round lasts 12 × 0.1 = 1.2 s. At 0.35 s picture 3 shows (0.3 to 0.4), at 1.15 s picture 11,
// and at 1.25 s the second round is 0.05 s old and back at picture 0.
TEST_F(LoadingLayerTest, ShowsTwelveFramesATenthOfASecondEachAndRepeats) {
  LoadingLayer* overlay = showOverlay();
  step(0.35);
  EXPECT_EQ(shownFrame(overlay), "3.png");
  step(0.8);  // 1.15 s in
  EXPECT_EQ(shownFrame(overlay), "11.png");
  step(0.1);  // 1.25 s: the second round
  EXPECT_EQ(shownFrame(overlay), "0.png");
}

TEST_F(LoadingLayerTest, StartAndStopOnlyChangeWhatTheyMust) {
  LoadingLayer* overlay = showOverlay();
  engine::Sprite* picture = overlay->getLoadingSprt();
  step(0.25);
  overlay->startLoadingAnimation();  // already running
  // A second start must neither add another action nor begin again: at 0.25 s the picture is still
  // number 2.
  EXPECT_EQ(picture->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(shownFrame(overlay), "2.png");

  overlay->stopLoadingAnimation();
  EXPECT_FALSE(overlay->getAnimateFlag());
  EXPECT_EQ(picture->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(picture->getSpriteFrame(), nullptr);  // only the text shows
  overlay->stopLoadingAnimation();                // already stopped
  EXPECT_FALSE(overlay->getAnimateFlag());

  step(0.5);
  overlay->startLoadingAnimation();
  EXPECT_TRUE(overlay->getAnimateFlag());
  stepFrames(1);
  EXPECT_EQ(shownFrame(overlay), "0.png");  // the same animation, from the start
  EXPECT_EQ(picture->getNumberOfRunningActions(), 1u);
}

TEST_F(LoadingLayerTest, RemovalStopsTheAnimationAndTakesTheOverlayDown) {
  LoadingLayer* overlay = showOverlay();
  engine::RefPtr<LoadingLayer> held(overlay);
  // The picture and the overlay are both held, because removal drops the tree's references to them
  // and they are inspected afterwards.
  engine::RefPtr<engine::Sprite> picture(overlay->getLoadingSprt());
  step(0.2);
  overlay->removeLoadingLayer();
  EXPECT_FALSE(overlay->getAnimateFlag());
  EXPECT_EQ(picture->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(overlay->getChildrenCount(), 0u);
  EXPECT_EQ(overlay->getParent(), nullptr);
  EXPECT_EQ(layer->getChildByName("loading"), nullptr);
}

TEST_F(LoadingLayerTest, AnOverlayAfterARemovedOneFindsItsFramesAgain) {
  LoadingLayer* first = showOverlay();
  first->removeLoadingLayer();
  // Lets a frame pass between the two overlays, so the second is made after the engine has moved
  // on from the removal of the first.
  stepFrames(1);
  LoadingLayer* second = LoadingLayer::createLoadingLayer(tindrakel::TindrakelManager::getInstance());
  ASSERT_NE(second, nullptr);
  layer->addChild(second);
  stepFrames(1);
  EXPECT_EQ(shownFrame(second), "0.png");
}

TEST_F(LoadingLayerTest, WithoutAManagerThereIsNoOverlay) {
  EXPECT_EQ(LoadingLayer::createLoadingLayer(nullptr), nullptr);
  EXPECT_TRUE(logs.contains("Failed to get TindrakelManager."));
}

}  // namespace
