/*
 * Runs actions on a node and checks in which frame, how often or whether they take effect. The
 * fixture puts one node into a running scene; each test gives actions to it, lets stepFrames pass
 * the time, then looks at a counter, the frame numbers or the node. Nothing advances between the
 * steps, so a test can stop, pause or resume at a known frame. The expected numbers rest on 60
 * frames a second.
 */
#include <gtest/gtest.h>

#include "engine/action/basic_actions.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class ActionTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    scene = Scene::create();
    // The scene must be running before a test starts, since actions on a node outside the running
    // scene do not advance.
    Director::shared().runWithScene(scene);
    node = Node::create();
    scene->addChild(node);
  }
  Scene* scene = nullptr;
  Node* node = nullptr;
};

TEST_F(ActionTest, CallBacksAfterDelaysFireInTheFrameTheDelayEnds) {
  // The count-down's shape: 0.5 s, then 2 s, 1 s, 1 s, 1 s, each ending in a call.
  std::vector<uint64_t> firedAt;
  auto mark = [&] { firedAt.push_back(Director::shared().getTotalFrames()); };
  auto* sequence = Sequence::create({DelayTime::create(0.5), CallFunc::create(mark), DelayTime::create(2),
                                     CallFunc::create(mark), DelayTime::create(1), CallFunc::create(mark),
                                     DelayTime::create(1), CallFunc::create(mark), DelayTime::create(1),
                                     CallFunc::create(mark)});
  sequence->setTag(10);
  node->runAction(sequence);
  stepFrames(400);
  // 0.5 s ends in frame 30, 2 s more in frame 150, and each further second adds 60. The calls take
  // no frame of their own, so the times do not drift.
  EXPECT_EQ(firedAt, (std::vector<uint64_t>{30, 150, 210, 270, 330}));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, StopByTagStopsOnlyThatActionAndItsCallsNeverRun) {
  int calls = 0;
  auto* tagged = Sequence::create({DelayTime::create(1), CallFunc::create([&] { ++calls; })});
  tagged->setTag(10);
  node->runAction(tagged);
  node->runAction(RepeatForever::create(DelayTime::create(0.1)));
  // 30 frames are half of the 1 s delay, so the stop comes before the call; the 120 frames after
  // it would have reached it.
  stepFrames(30);
  node->stopActionByTag(10);
  EXPECT_EQ(node->getActionByTag(10), nullptr);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  stepFrames(120);
  EXPECT_EQ(calls, 0);
}

TEST_F(ActionTest, ACallBackMayStopItsOwnSequence) {
  int later = 0;
  // The first call removes the sequence that is just being stepped; the second must not follow,
  // though no delay parts them.
  auto* sequence = Sequence::create(
      {CallFunc::create([&] { node->stopAllActions(); }), CallFunc::create([&] { ++later; })});
  node->runAction(sequence);
  stepFrames(2);
  EXPECT_EQ(later, 0);
}

TEST_F(ActionTest, ActionsWaitWhileTheNodeIsPausedOrNotRunning) {
  int calls = 0;
  Node* detached = Node::create();
  // Both sequences raise the same counter, so either one running too early shows as a count above
  // 0, and a final 1 means that the detached node's call still has not come.
  detached->runAction(Sequence::create({DelayTime::create(0.1), CallFunc::create([&] { ++calls; })}));
  node->pause();
  node->runAction(Sequence::create({DelayTime::create(0.1), CallFunc::create([&] { ++calls; })}));
  stepFrames(30);
  EXPECT_EQ(calls, 0);
  node->resume();
  stepFrames(30);
  EXPECT_EQ(calls, 1);
}

TEST_F(ActionTest, MoveToReachesItsEnd) {
  node->setPosition(0, 0);
  node->runAction(MoveTo::create(0.5, Vec2(100, 40)));
  stepFrames(15);
  EXPECT_NEAR(node->getPositionX(), 50, 2);
  stepFrames(20);
  EXPECT_EQ(node->getPosition(), Vec2(100, 40));
}

TEST_F(ActionTest, RepeatForeverRunsItsSequenceAgainAndAgain) {
  int calls = 0;
  node->runAction(
      RepeatForever::create(Sequence::create({DelayTime::create(0.25), CallFunc::create([&] { ++calls; })})));
  // 0.25 s are 15 frames, so the fourth call is due in frame 60, the last one stepped. A repeat
  // that lost one frame a round would reach only 3.
  stepFrames(60);
  EXPECT_EQ(calls, 4);
}

}  // namespace
