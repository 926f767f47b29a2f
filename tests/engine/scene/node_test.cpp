/*
 * Checks the node tree: drawing order, lookup by name, tag and path, object lifetime and
 * coordinates. A node fresh from create() is held by the autorelease pool until the frame ends, so
 * plain pointers are enough within a frame, and a node needs a parent or a RefPtr to outlast
 * stepFrames(). The lifetime tests take liveRefCount() first and compare against it, so objects
 * that already existed do not matter.
 */
#include <gtest/gtest.h>

#include "engine/core/autorelease_pool.h"
#include "engine/core/ref_ptr.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/node_path.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class NodeTest : public testing_support::EngineFixture {};

std::vector<std::string> drawOrderNames(const Node* parent) {
  std::vector<std::string> names;
  for (const Node* child : parent->getChildrenInDrawOrder()) names.push_back(child->getName());
  return names;
}

TEST_F(NodeTest, ZOrderTiesKeepInsertionOrderAndReorderGoesBehindEquals) {
  Node* parent = Node::create();
  // Sorted by z this gives e at -1, then b and d at 0, then a and c at 1, with equals in the order
  // they were added.
  for (auto [name, z] : {std::pair{"a", 1}, {"b", 0}, {"c", 1}, {"d", 0}, {"e", -1}}) {
    Node* child = Node::create();
    parent->addChild(child, z, name);
  }
  EXPECT_EQ(drawOrderNames(parent), (std::vector<std::string>{"e", "b", "d", "a", "c"}));
  // Raising b to z 1 puts it after the nodes already there.
  parent->getChildByName("b")->setLocalZOrder(1);
  EXPECT_EQ(drawOrderNames(parent), (std::vector<std::string>{"e", "d", "a", "c", "b"}));
  // The insertion list itself never changes order.
  EXPECT_EQ(parent->getChildren()[0]->getName(), "a");
}

TEST_F(NodeTest, FindByNameTagAndPath) {
  Node* root = Node::create();
  Node* menu = Node::create();
  Node* item = Node::create();
  item->setTag(7);
  menu->addChild(item, 0, "okBtn");
  root->addChild(Node::create(), 0, "first");
  root->addChild(menu, 0, "okMenu");
  EXPECT_EQ(root->getChildByName("okMenu"), menu);
  EXPECT_EQ(menu->getChildByTag(7), item);
  EXPECT_EQ(root->getChildByName("missing"), nullptr);
  EXPECT_EQ(findNodeByPath(root, "okMenu/okBtn"), item);
  // A part starting with # picks a child by its place, counted from 0: okMenu was added second, so
  // it is #1.
  EXPECT_EQ(findNodeByPath(root, "#1/#0"), item);
  std::string last;
  EXPECT_EQ(findNodeByPath(root, "okMenu/nothing/deeper", &last), nullptr);
  // On failure the last argument receives the name of the last node that was found, here the one
  // before "nothing".
  EXPECT_EQ(last, "okMenu");
  EXPECT_EQ(findNodeByPath(root, "#9", &last), nullptr);
  // An empty name between slashes names no child, not the node before it.
  for (const char* path : {"/", "okMenu//okBtn", "/okMenu", "okMenu/"}) {
    EXPECT_EQ(findNodeByPath(root, path, &last), nullptr) << path;
  }
  EXPECT_EQ(findNodeByPath(root, "okMenu//okBtn", &last), nullptr);
  EXPECT_EQ(last, "okMenu");
}

TEST_F(NodeTest, AutoreleasedObjectsDieAtFrameEndUnlessRetained) {
  // Two nodes are made and the frame's end drops the pool's references, so the count goes from +2
  // to +1. After that the plain pointer dangles and must not be used.
  int64_t before = liveRefCount();
  RefPtr<Node> kept = Node::create();
  Node* dropped = Node::create();
  (void)dropped;
  EXPECT_EQ(liveRefCount(), before + 2);
  stepFrames(1);
  EXPECT_EQ(liveRefCount(), before + 1);
  EXPECT_EQ(kept->getReferenceCount(), 1u);
}

TEST_F(NodeTest, RemovalReleasesChildrenAndWorldTransformFollowsParents) {
  int64_t before = liveRefCount();
  {
    // The inner block ends the RefPtr's life before the final count, so the root goes too.
    RefPtr<Node> root = Node::create();
    Node* child = Node::create();
    Node* grandChild = Node::create();
    root->setPosition(100, 50);
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(10, 10);
    grandChild->setPosition(5, 5);
    root->addChild(child);
    child->addChild(grandChild);
    // The child's bottom-left is its position minus half its size.
    EXPECT_EQ(child->getBoundingBox(), Rect(-10, 0, 40, 20));
    // Adds up along the parents: x is 100 - 10 + 5 = 95 and y is 50 + 0 + 5 = 55, where -10 and 0
    // are the child's bottom-left corner.
    EXPECT_EQ(grandChild->convertToWorldSpace({0, 0}), Vec2(95, 55));
    EXPECT_EQ(grandChild->convertToNodeSpace({95, 55}), Vec2(0, 0));
    // Ends the pool's hold on the nodes. Without this frame the removed child would still be alive
    // when the live objects are counted below.
    stepFrames(1);
    child->removeFromParent();
    EXPECT_EQ(root->getChildrenCount(), 0u);
  }
  EXPECT_EQ(liveRefCount(), before);
}

TEST_F(NodeTest, ColourLayerIsWindowSized) {
  LayerColor* layer = LayerColor::create(Color4B{0, 0, 0, 153});
  EXPECT_EQ(layer->getContentSize(), Director::shared().getWinSize());
  EXPECT_EQ(layer->getColor().a, 153);
}

}  // namespace
