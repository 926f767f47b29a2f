/*
 * Checks who hears touches, keys and acceleration samples when listeners are tied to scene nodes.
 * The fixture starts a scene, and its helpers make nodes and logging touch listeners for it. The
 * tests then send events through the shared dispatcher and compare what the handlers recorded.
 * Delivery depends on the drawing order and on the node: listeners of a paused or detached node
 * stay silent.
 */
#include <gtest/gtest.h>

#include "engine/event/event_listener.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class EventDispatcherTest : public testing_support::EngineFixture {
 protected:
  // The scene must be running before events are sent, because nodes outside it receive none.
  void SetUp() override {
    EngineFixture::SetUp();
    scene = Scene::create();
    Director::shared().runWithScene(scene);
  }
  EventDispatcher& dispatcher() { return Director::shared().getEventDispatcher(); }
  Node* addNode(Node* parent, int z = 0) {
    Node* node = Node::create();
    parent->addChild(node, z);
    return node;
  }
  // The handlers keep a reference to log, so it must outlive the touches sent; who and claim are
  // copied. claim is the answer of onTouchBegan, and a listener that answers false gets no ended
  // call.
  TouchListener* listenTouches(Node* node, std::vector<std::string>& log, const std::string& who, bool claim,
                               bool swallow) {
    auto* listener = TouchListener::create();
    listener->swallowTouches = swallow;
    listener->onTouchBegan = [&log, who, claim](const Touch&) {
      log.push_back(who + " began");
      return claim;
    };
    listener->onTouchEnded = [&log, who](const Touch&) { log.push_back(who + " ended"); };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
  }
  Scene* scene = nullptr;
};

TEST_F(EventDispatcherTest, TopMostHearsFirstAndASwallowingClaimStopsTheRest) {
  std::vector<std::string> log;
  Node* below = addNode(scene, 0);
  Node* above = addNode(scene, 1);
  Node* aboveChild = addNode(below);  // a child draws over its parent but under `above`
  listenTouches(below, log, "below", true, false);
  listenTouches(aboveChild, log, "child", false, false);
  listenTouches(above, log, "above", true, true);
  tapAt({1, 1});
  EXPECT_EQ(log, (std::vector<std::string>{"above began", "above ended"}));

  log.clear();
  above->pause();  // a paused node's listeners hear nothing
  tapAt({1, 1});
  // With above silent, the child is next in order. It declines the touch, which passes on to
  // below, and below claims it and so also gets the end.
  EXPECT_EQ(log, (std::vector<std::string>{"child began", "below began", "below ended"}));
}

TEST_F(EventDispatcherTest, ListenersLeaveWithTheirNode) {
  int keys = 0;
  Node* layer = addNode(scene);
  auto* listener = KeyboardListener::create();
  // A wrong key adds 100, so the sum tells it apart from a Back.
  listener->onKeyReleased = [&keys](KeyCode code) { keys += code == KeyCode::Back ? 1 : 100; };
  dispatcher().addEventListenerWithSceneGraphPriority(listener, layer);
  dispatcher().dispatchKeyReleased(KeyCode::Back);
  EXPECT_EQ(keys, 1);
  dispatcher().removeEventListenersForTarget(layer);
  dispatcher().dispatchKeyReleased(KeyCode::Back);
  EXPECT_EQ(keys, 1);
  EXPECT_FALSE(dispatcher().hasListenersForTarget(layer));
}

TEST_F(EventDispatcherTest, AHandlerMayRemoveListenersWhileSamplesAreDelivered) {
  Node* layer = addNode(scene);
  struct Counter {
    int samples = 0;
    EventDispatcher* dispatcher = nullptr;
  } counter{0, &dispatcher()};
  // The handler captures nothing and reaches its state through the context pointer, so counter
  // must stay alive while the listeners can be called.
  auto handler = [](void* context, const Acceleration&) {
    auto* c = static_cast<Counter*>(context);
    ++c->samples;
    c->dispatcher->removeEventListenersForType(EventListener::Type::Acceleration);
  };
  dispatcher().addEventListenerWithSceneGraphPriority(AccelerationListener::create(handler, &counter), layer);
  dispatcher().addEventListenerWithSceneGraphPriority(AccelerationListener::create(handler, &counter), layer);
  // The first handler removes both listeners in the middle of the delivery, so the second must not
  // be called for this sample, and the next sample finds nobody: one call in all.
  dispatcher().dispatchAcceleration({0.1, 0, 0, 0});
  dispatcher().dispatchAcceleration({0.1, 0, 0, 0});
  EXPECT_EQ(counter.samples, 1);
  EXPECT_EQ(dispatcher().listenerCount(EventListener::Type::Acceleration), 0u);
}

TEST_F(EventDispatcherTest, NodesOutsideTheRunningSceneHearNothing) {
  int keys = 0;
  Node* detached = Node::create();
  auto* listener = KeyboardListener::create();
  listener->onKeyReleased = [&keys](KeyCode) { ++keys; };
  dispatcher().addEventListenerWithSceneGraphPriority(listener, detached);
  dispatcher().dispatchKeyReleased(KeyCode::Back);
  EXPECT_EQ(keys, 0);
  // Joining the scene is enough; the listener registered while the node was detached needs no
  // second registration.
  scene->addChild(detached);
  dispatcher().dispatchKeyReleased(KeyCode::Back);
  EXPECT_EQ(keys, 1);
}

}  // namespace
