/*
 * Keeps a tree of reference-counted nodes and carries running state, transforms and opacity down
 * through it. Adding a child retains it, stamps it with a growing arrival number and enters it if
 * the parent is already running; removal exits a running child, cleans it up if asked and releases
 * it. Drawing goes from parent to child, combining transforms and opacity on the way. Actions,
 * updates and listeners are kept by the director's managers under the node's pointer, so the
 * destructor withdraws the node from them.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/action/action.h"
#include "engine/core/create.h"
#include "engine/scene/director.h"

namespace engine {
namespace {
uint64_t nextOrderOfArrival = 1;
}

Node* Node::create() { return engine::create<Node>(&Node::init); }

bool Node::init() { return true; }

Node::~Node() {
  Director& director = Director::shared();
  director.getActionManager().removeAllActionsFromTarget(this);
  director.getScheduler().unscheduleUpdate(this);
  director.getEventDispatcher().removeEventListenersForTarget(this);
  for (Node* child : children_) {
    // A child held by someone else outlives this node, so its parent pointer is cleared before the
    // reference goes.
    child->parent_ = nullptr;
    child->release();
  }
}

Rect Node::getBoundingBox() const {
  Transform t = getNodeToParentTransform();
  Vec2 bottomLeft = t.apply({0, 0});
  Vec2 topRight = t.apply({contentSize_.width, contentSize_.height});
  return Rect(std::min(bottomLeft.x, topRight.x), std::min(bottomLeft.y, topRight.y),
              std::abs(topRight.x - bottomLeft.x), std::abs(topRight.y - bottomLeft.y));
}

Transform Node::getNodeToParentTransform() const {
  // The anchor point is the node's position; scale is around it.
  Vec2 anchorInPoints{anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
  // With position (100, 50), anchor (0.5, 0.5), size 40 by 20 and scale 2, the origin lands at
  // (100 - 20 * 2, 50 - 10 * 2) = (60, 30).
  return Transform{{position_.x - anchorInPoints.x * scale_.x, position_.y - anchorInPoints.y * scale_.y},
                   scale_};
}

Transform Node::getNodeToWorldTransform() const {
  Transform t = getNodeToParentTransform();
  for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->getNodeToParentTransform());
  return t;
}

Vec2 Node::convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }

Vec2 Node::convertToNodeSpace(const Vec2& world) const {
  return getNodeToWorldTransform().applyInverse(world);
}

void Node::setLocalZOrder(int z) {
  if (z == localZOrder_) return;
  localZOrder_ = z;
  if (parent_) {
    // A reordered node goes behind its new equals, as if just added.
    orderOfArrival_ = nextOrderOfArrival++;
    parent_->drawOrderDirty_ = true;
  }
}

void Node::addChild(Node* child) { insertChild(child, child ? child->localZOrder_ : 0); }
// Goes straight to insertChild, so an override of the one-argument addChild does not see this
// call.
void Node::addChild(Node* child, int localZOrder) { insertChild(child, localZOrder); }
void Node::addChild(Node* child, int localZOrder, int tag) {
  if (child) child->setTag(tag);
  insertChild(child, localZOrder);
}
void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  if (child) child->setName(name);
  insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
  // A child that already has a parent is left where it is; it must be removed from there first.
  if (!child || child->parent_ || child == this) return;
  child->retain();
  child->parent_ = this;
  child->localZOrder_ = localZOrder;
  child->orderOfArrival_ = nextOrderOfArrival++;
  children_.push_back(child);
  drawOrderDirty_ = true;
  // Comes last so that the child's onEnter finds its parent and its place in the tree set.
  if (running_) child->onEnter();
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* child : children_)
    if (child->name_ == name) return child;
  return nullptr;
}

Node* Node::getChildByTag(int tag) const {
  for (Node* child : children_)
    if (child->tag_ == tag) return child;
  return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  children_.erase(it);
  drawOrderDirty_ = true;
  detachChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
  // The list is emptied first, so an onExit that changes the children cannot upset the loop over
  // the old ones.
  std::vector<Node*> old;
  old.swap(children_);
  drawOrderDirty_ = true;
  for (Node* child : old) detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
  // The parent pointer stays set through onExit and cleanup; release comes last because it may
  // destroy the child.
  if (child->running_) child->onExit();
  if (cleanup) child->cleanup();
  child->parent_ = nullptr;
  child->release();
}

const std::vector<Node*>& Node::getChildrenInDrawOrder() const {
  if (drawOrderDirty_ || drawOrder_.size() != children_.size()) {
    drawOrder_ = children_;
    // std::sort does not keep the order of equals, so the arrival number decides ties.
    std::sort(drawOrder_.begin(), drawOrder_.end(), [](const Node* a, const Node* b) {
      if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
      return a->orderOfArrival_ < b->orderOfArrival_;
    });
    drawOrderDirty_ = false;
  }
  return drawOrder_;
}

void Node::onEnter() {
  // Set before the loop: a child added by another child's onEnter is then entered by insertChild,
  // and the loop passes over it as already running.
  running_ = true;
  // Children may be added or removed by their own onEnter; iterate a copy index-wise.
  for (size_t i = 0; i < children_.size(); ++i)
    if (!children_[i]->running_) children_[i]->onEnter();
}

void Node::onExit() {
  running_ = false;
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i]->running_) children_[i]->onExit();
}

void Node::cleanup() {
  stopAllActions();
  unscheduleUpdate();
  for (Node* child : children_) child->cleanup();
}

// Sets a flag on this node alone; Scheduler::update reads it, and children keep their own.
void Node::pause() { paused_ = true; }
void Node::resume() { paused_ = false; }

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  Director::shared().getActionManager().addAction(action, this);
  return action;
}

void Node::stopAllActions() { Director::shared().getActionManager().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { Director::shared().getActionManager().removeAction(action); }
void Node::stopActionByTag(int tag) { Director::shared().getActionManager().removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
  return Director::shared().getActionManager().getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
  return Director::shared().getActionManager().getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate() { Director::shared().getScheduler().scheduleUpdate(this); }
void Node::unscheduleUpdate() { Director::shared().getScheduler().unscheduleUpdate(this); }
bool Node::isUpdateScheduled() const { return Director::shared().getScheduler().isScheduled(this); }

void Node::visit(Renderer& renderer, const Transform& parentToWorld, float parentAlpha) {
  if (!visible_) return;
  Transform toWorld = getNodeToParentTransform().then(parentToWorld);
  // Opacity 128 under a parent alpha of 0.5 gives about 0.25.
  float alpha = parentAlpha * (static_cast<float>(opacity_) / 255.0f);
  // Drawn before the children, so even a child with a negative z appears over its parent.
  draw(renderer, toWorld, alpha);
  visitChildren(renderer, toWorld, alpha);
}

void Node::visitChildren(Renderer& renderer, const Transform& toWorld, float alpha) {
  for (Node* child : getChildrenInDrawOrder()) child->visit(renderer, toWorld, alpha);
}

}  // namespace engine
