// The node tree: every visible thing of a scene is a node. A node owns its
// children (one reference each), draws itself in its own coordinates, and can
// run actions, a per-frame update and event listeners while it is running.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/geometry.h"

namespace engine {

class Action;
class Renderer;

class Node : public Ref {
 public:
  static constexpr int kInvalidTag = -1;

  static Node* create();
  virtual bool init();
  ~Node() override;

  // A short type name for tree dumps ("Node", "Sprite", "Label", ...).
  virtual const char* typeName() const { return "Node"; }

  // Identity.
  const std::string& getName() const { return name_; }
  void setName(const std::string& name) { name_ = name; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  // Geometry, in the parent's coordinates (bottom-left origin, y up).
  const Vec2& getPosition() const { return position_; }
  virtual void setPosition(const Vec2& position) { position_ = position; }
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  const Vec2& getAnchorPoint() const { return anchorPoint_; }
  void setAnchorPoint(const Vec2& anchor) { anchorPoint_ = anchor; }
  const Size& getContentSize() const { return contentSize_; }
  virtual void setContentSize(const Size& size) { contentSize_ = size; }
  float getScaleX() const { return scale_.x; }
  float getScaleY() const { return scale_.y; }
  void setScale(float scale) { scale_ = {scale, scale}; }
  void setScale(float sx, float sy) { scale_ = {sx, sy}; }

  // The node's box in its parent's coordinates.
  Rect getBoundingBox() const;
  // Local -> parent, local -> window.
  Transform getNodeToParentTransform() const;
  Transform getNodeToWorldTransform() const;
  Vec2 convertToWorldSpace(const Vec2& local) const;
  Vec2 convertToNodeSpace(const Vec2& world) const;

  // Drawing order among siblings: lower z first; ties keep insertion order.
  int getLocalZOrder() const { return localZOrder_; }
  void setLocalZOrder(int z);
  bool isVisible() const { return visible_; }
  virtual void setVisible(bool visible) { visible_ = visible; }
  uint8_t getOpacity() const { return opacity_; }
  virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }

  // Children. addChild retains; removal releases.
  virtual void addChild(Node* child);
  void addChild(Node* child, int localZOrder);
  void addChild(Node* child, int localZOrder, int tag);
  void addChild(Node* child, int localZOrder, const std::string& name);
  // In the order they were added.
  const std::vector<Node*>& getChildren() const { return children_; }
  size_t getChildrenCount() const { return children_.size(); }
  Node* getChildByName(const std::string& name) const;
  Node* getChildByTag(int tag) const;
  Node* getParent() const { return parent_; }
  void removeFromParent() { removeFromParentAndCleanup(true); }
  void removeFromParentAndCleanup(bool cleanup);
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeAllChildren() { removeAllChildrenWithCleanup(true); }
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  // Children sorted for drawing (z, then insertion); kept up to date lazily.
  const std::vector<Node*>& getChildrenInDrawOrder() const;

  // Life cycle: a node runs while it is in the running scene.
  bool isRunning() const { return running_; }
  virtual void onEnter();
  virtual void onExit();
  // Stops actions and the scheduled update, here and below.
  virtual void cleanup();
  // Pause/resume actions, the scheduled update and event listeners of this node.
  void pause();
  void resume();
  bool isPaused() const { return paused_; }

  // Actions.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // Per-frame update.
  void scheduleUpdate();
  void unscheduleUpdate();
  bool isUpdateScheduled() const;
  virtual void update(float /*dt*/) {}

  // Drawing: visit() draws this node and its children in z-order.
  void visit(Renderer& renderer, const Transform& parentToWorld, float parentAlpha);
  // Draws this node only, with the local -> window transform and the
  // cascaded opacity (0..1).
  virtual void draw(Renderer& /*renderer*/, const Transform& /*toWorld*/, float /*alpha*/) {}

 public:
  Node() = default;

 protected:
  // A subclass that clips or draws its children itself overrides this.
  virtual void visitChildren(Renderer& renderer, const Transform& toWorld, float alpha);
  void insertChild(Node* child, int localZOrder);

 private:
  void detachChild(Node* child, bool cleanup);

  std::string name_;
  int tag_ = kInvalidTag;
  Vec2 position_;
  Vec2 anchorPoint_;
  Size contentSize_;
  Vec2 scale_{1, 1};
  int localZOrder_ = 0;
  uint64_t orderOfArrival_ = 0;
  bool visible_ = true;
  uint8_t opacity_ = 255;
  bool running_ = false;
  bool paused_ = false;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  mutable std::vector<Node*> drawOrder_;
  mutable bool drawOrderDirty_ = false;
};

}  // namespace engine
