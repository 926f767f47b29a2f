// A clipped viewport over a content node that a finger drags. Vertical (or
// horizontal, or both) motion; flings decelerate; with bounce the content may
// be pulled past its ends and springs back. The delegate hears every move.
// The per-frame update runs only while the content moves, so a scroll view
// at rest costs nothing.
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

  // The viewport is the scroll view's own box (its content size).
  void setViewSize(const Size& size) { setContentSize(size); }
  const Size& getViewSize() const { return getContentSize(); }
  // The scrolled node, anchored at its bottom-left corner; its position is
  // the content offset. It is drawn clipped to the viewport. A node that
  // already belongs to another parent is refused with a log line.
  void setContainer(Node* container);
  Node* getContainer() const { return container_; }
  // The container's size (the scrolled extent).
  void setScrollContentSize(const Size& size);
  Size getScrollContentSize() const;
  void setDirection(Direction direction) { direction_ = direction; }
  Direction getDirection() const { return direction_; }
  void setBounceable(bool bounce) { bounceable_ = bounce; }
  bool isBounceable() const { return bounceable_; }
  // Off: new touches pass through; a drag in progress is let go.
  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return touchEnabled_; }
  void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
  ScrollViewDelegate* getDelegate() const { return delegate_; }

  // The container's position in the viewport.
  Vec2 getContentOffset() const;
  // Puts the container exactly there (limits are not applied) and tells the
  // delegate. Animated: eases there over 0.15 s, telling the delegate at
  // every step. Either way a fling or an earlier animation stops.
  void setContentOffset(const Vec2& offset, bool animated = false);
  // A mouse wheel's turn: glides the content by `delta` (design units, along
  // the axes the view scrolls) and no further than its limits, as a drag
  // would that lets go without a fling. Turns that follow quickly add up.
  // False when nothing can move: touch is off, a finger holds the content,
  // or it is at its limit already.
  bool scrollBy(const Vec2& delta);
  // Lowest and highest offsets that keep the content in the viewport. Content
  // smaller than the viewport has one offset per axis: its top edge at the
  // viewport's top, its left edge at the viewport's left.
  Vec2 minContainerOffset() const;
  Vec2 maxContainerOffset() const;
  bool isDragging() const { return motion_ == Motion::Dragging; }
  // Gliding after a fling, springing back, or animating to an offset.
  bool isMoving() const { return motion_ == Motion::Gliding || motion_ == Motion::Animating; }
  // Whether a window point lies in the viewport (touches elsewhere are not
  // the scroll view's nor its content's).
  bool viewportContains(const Vec2& worldPoint) const;

  void onEnter() override;
  void onExit() override;
  // Also ends any motion at once: the content stays where it is.
  void cleanup() override;
  void update(float dt) override;

 public:
  // Public for createNode; make one with a create function.
  ScrollView() = default;

 protected:
  void visitChildren(Renderer& renderer, const Transform& toWorld, float alpha) override;

 private:
  void drawScrollHint(Renderer& renderer, const Transform& toWorld, float alpha) const;
  enum class Motion { Rest, Dragging, Gliding, Animating };

  bool onTouchBegan(const Touch& touch);
  void onTouchMoved(const Touch& touch);
  void onTouchEnded(const Touch& touch);
  void placeContainer(const Vec2& offset);
  // Moves the content and tells the delegate when it changed place.
  void moveContainer(const Vec2& offset);
  void glide(float dt);
  void animate(float dt);
  void startAnimation(const Vec2& target, double seconds);
  void comeToRest();
  // Within the limits along the axes the view scrolls.
  Vec2 clampOffset(const Vec2& offset) const;
  Vec2 allowedAxes(const Vec2& v) const;

  Node* container_ = nullptr;  // a child: the tree owns it
  RefPtr<TouchListener> listener_;
  ScrollViewDelegate* delegate_ = nullptr;
  Direction direction_ = Direction::Both;
  bool bounceable_ = true;
  bool touchEnabled_ = true;
  Motion motion_ = Motion::Rest;
  int touchId_ = 0;
  Vec2 velocity_;           // design units per second
  Vec2 draggedSinceFrame_;  // content movement since the last update, for the velocity
  Vec2 animationFrom_;
  Vec2 animationTo_;
  double animationElapsed_ = 0;
  double animationSeconds_ = 0;
};

}  // namespace engine
