// A clipped viewport over a content node that a finger drags. Vertical (or
// horizontal, or both) motion; flings decelerate; with bounce the content may
// be pulled past its ends and springs back. The delegate hears every move.
#pragma once
#include "engine/core/ref_ptr.h"
#include "engine/event/event_listener.h"
#include "engine/scene/layer.h"

namespace engine {

class ScrollView;

class ScrollViewDelegate {
 public:
  virtual void scrollViewDidScroll(ScrollView* view) = 0;
  virtual void scrollViewDidZoom(ScrollView* view) = 0;

 protected:
  ~ScrollViewDelegate() = default;
};

class ScrollView : public Layer {
 public:
  enum class Direction { Horizontal, Vertical, Both };

  // A viewport of that size with an empty container, or the given one.
  static ScrollView* create(const Size& viewSize, Node* container = nullptr);
  bool initWithViewSize(const Size& viewSize, Node* container);
  const char* typeName() const override { return "ScrollView"; }

  void setViewSize(const Size& size);
  const Size& getViewSize() const { return getContentSize(); }
  // The scrolled node; it is the only child drawn and clipped.
  void setContainer(Node* container);
  Node* getContainer() const { return container_; }
  // The container's size (the scrolled extent).
  void setScrollContentSize(const Size& size);
  Size getScrollContentSize() const;
  void setDirection(Direction direction) { direction_ = direction; }
  Direction getDirection() const { return direction_; }
  void setBounceable(bool bounce) { bounceable_ = bounce; }
  bool isBounceable() const { return bounceable_; }
  void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
  bool isTouchEnabled() const { return touchEnabled_; }
  void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
  ScrollViewDelegate* getDelegate() const { return delegate_; }

  // The container's position in the viewport.
  Vec2 getContentOffset() const;
  // Animated: eases there over 0.15 s, telling the delegate at every step.
  void setContentOffset(const Vec2& offset, bool animated = false);
  // Lowest and highest offsets that keep the content in the viewport.
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const;
  bool isDragging() const { return dragging_; }
  bool isMoving() const;

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void draw(Renderer& renderer, const Transform& toWorld, float alpha) override;

 protected:
  void visitChildren(Renderer& renderer, const Transform& toWorld, float alpha) override;

 private:
  ScrollView() = default;
  bool onTouchBegan(const Touch& touch);
  void onTouchMoved(const Touch& touch);
  void onTouchEnded(const Touch& touch);
  void moveContainer(const Vec2& offset);
  Vec2 clampOffset(const Vec2& offset) const;
  Vec2 allowedAxes(const Vec2& v) const;

  Node* container_ = nullptr;  // a child: the tree owns it
  RefPtr<TouchListener> listener_;
  ScrollViewDelegate* delegate_ = nullptr;
  Direction direction_ = Direction::Both;
  bool bounceable_ = true;
  bool touchEnabled_ = true;
  bool dragging_ = false;
  int touchId_ = -1;
  Vec2 velocity_;
  Vec2 lastDelta_;
  bool animating_ = false;
  Vec2 animationFrom_;
  Vec2 animationTo_;
  double animationElapsed_ = 0;
};

}  // namespace engine
