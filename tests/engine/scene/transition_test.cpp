#include "engine/scene/transition.h"

#include <gtest/gtest.h>

#include "engine/core/ref_ptr.h"
#include "engine/event/event_listener.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class TransitionTest : public testing_support::EngineFixture {};

// Counts taps on the whole window.
Scene* sceneCountingTaps(int& taps) {
  Scene* scene = Scene::create();
  Layer* layer = Layer::create();
  scene->addChild(layer);
  auto* listener = TouchListener::create();
  listener->onTouchBegan = [&taps](const Touch&) {
    ++taps;
    return true;
  };
  Director::shared().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer);
  return scene;
}

TEST_F(TransitionTest, SlideReplacesTheSceneAfterHalfASecondAndReleasesTheOldOne) {
  int oldTaps = 0;
  int newTaps = 0;
  Director& director = Director::shared();
  director.runWithScene(sceneCountingTaps(oldTaps));
  stepFrames(1);
  Scene* oldScene = director.getRunningScene();
  oldScene->retain();  // watch it without keeping it alive longer than the engine would
  Scene* next = sceneCountingTaps(newTaps);
  director.replaceScene(TransitionSlideInT::create(0.5, next));
  stepFrames(2);  // the slide starts after the frame that asked for it
  ASSERT_NE(dynamic_cast<TransitionScene*>(director.getRunningScene()), nullptr);
  EXPECT_GT(next->getPositionY(), 0);  // coming in from the top
  EXPECT_LT(oldScene->getPositionY(), 0);

  tapAt({100, 100});  // blocked during the slide
  EXPECT_EQ(oldTaps + newTaps, 0);

  stepFrames(28);
  EXPECT_NE(director.getRunningScene(), next);
  stepFrames(1);  // 0.5 s of slide
  EXPECT_EQ(director.getRunningScene(), next);
  EXPECT_EQ(next->getPosition(), Vec2(0, 0));
  EXPECT_FALSE(oldScene->isRunning());
  EXPECT_EQ(oldScene->getReferenceCount(), 1u);  // only our watch reference is left
  oldScene->release();

  tapAt({100, 100});
  EXPECT_EQ(newTaps, 1);
  EXPECT_EQ(oldTaps, 0);
}

TEST_F(TransitionTest, SlideFromBottomStartsBelowTheWindow) {
  Director& director = Director::shared();
  director.runWithScene(Scene::create());
  stepFrames(1);
  Scene* next = Scene::create();
  director.replaceScene(TransitionSlideInB::create(0.5, next));
  stepFrames(1);
  EXPECT_LT(next->getPositionY(), 0);
  stepFrames(31);
  EXPECT_EQ(director.getRunningScene(), next);
}

TEST_F(TransitionTest, ReplaceWithoutTransitionTakesEffectAfterTheFrame) {
  Director& director = Director::shared();
  Scene* first = Scene::create();
  director.runWithScene(first);
  Scene* second = Scene::create();
  director.replaceScene(second);
  EXPECT_EQ(director.getRunningScene(), first);  // never under a running call-back
  stepFrames(1);
  EXPECT_EQ(director.getRunningScene(), second);
  EXPECT_TRUE(second->isRunning());
  // A scene's first child is its camera.
  EXPECT_STREQ(second->getChildren()[0]->typeName(), "Camera");
}

}  // namespace
