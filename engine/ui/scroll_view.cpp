#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/renderer.h"
#include "engine/core/create.h"
#include "engine/core/log.h"
#include "engine/scene/director.h"
#include "engine/ui/touch_rules.h"

namespace engine {

namespace {

// The sign that a list scrolls.
constexpr Color4B kHintColour{40, 52, 58, 255};
constexpr float kHintBarWidth = 5;
constexpr float kHintInset = 3;
constexpr int kHintArrowRows = 7;

constexpr double kOffsetAnimationSeconds = 0.15;
constexpr double kBounceBackSeconds = 0.2;
constexpr double kWheelSeconds = 0.1;
// Speed kept per 1/60 s: inside the limits a fling coasts; past them it dies fast.
constexpr float kGlideFrictionPerFrame = 0.95f;
constexpr float kOvershootFrictionPerFrame = 0.6f;
// Below this the content stops (design units per second).
constexpr float kStopSpeed = 10;
// How much the newest frame counts in the finger's velocity: enough that a
// finger held still before lifting does not fling.
constexpr float kNewestVelocityWeight = 0.8f;

// Past a limit the content follows the finger at half its speed, either
// way: the finger's travel beyond the limit is twice the content's.
float dragAxis(float offset, float delta, float low, float high) {
  const float finger = offset < low    ? low + (offset - low) * 2
                       : offset > high ? high + (offset - high) * 2
                                       : offset;
  const float next = finger + delta;
  if (next < low) return low + (next - low) * 0.5f;
  if (next > high) return high + (next - high) * 0.5f;
  return next;
}

bool isOutside(float value, float low, float high) { return value < low || value > high; }

float lengthOf(const Vec2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
  return engine::create<ScrollView>(&ScrollView::initWithViewSize, viewSize, container);
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
  if (!Layer::init()) return false;
  setContentSize(viewSize);
  if (!container) container = Node::create();
  setContainer(container);
  return container_ != nullptr;
}

void ScrollView::setContainer(Node* container) {
  if (!container || container == container_) return;
  if (container->getParent() && container->getParent() != this) {
    log("ScrollView: the content already belongs to another node");
    return;
  }
  if (container_) removeChild(container_, true);
  container->setAnchorPoint(Vec2(0, 0));
  if (!container->getParent()) addChild(container);
  container_ = container;
}

void ScrollView::setScrollContentSize(const Size& size) {
  if (container_) container_->setContentSize(size);
}

Size ScrollView::getScrollContentSize() const {
  if (!container_) return Size();
  const Size& size = container_->getContentSize();
  return Size(size.width * container_->getScaleX(), size.height * container_->getScaleY());
}

void ScrollView::setTouchEnabled(bool enabled) {
  touchEnabled_ = enabled;
  if (!enabled && motion_ == Motion::Dragging) {
    velocity_ = Vec2();
    motion_ = Motion::Gliding;  // settles, springing back if pulled past a limit
  }
}

Vec2 ScrollView::getContentOffset() const { return container_ ? container_->getPosition() : Vec2(); }

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
  if (animated) {
    startAnimation(offset, kOffsetAnimationSeconds);
    return;
  }
  if (motion_ != Motion::Dragging) comeToRest();
  velocity_ = Vec2();
  placeContainer(offset);
  // An explicit request is always reported, even when nothing moved: the
  // delegate may set itself up from it.
  RefPtr<ScrollView> keepAlive(this);
  if (delegate_) delegate_->scrollViewDidScroll(this);
}

bool ScrollView::scrollBy(const Vec2& delta) {
  if (!touchEnabled_ || !container_ || motion_ == Motion::Dragging) return false;
  // From where an earlier turn is headed, so quick turns add up.
  const Vec2 from = motion_ == Motion::Animating ? animationTo_ : getContentOffset();
  const Vec2 to = clampOffset(from + allowedAxes(delta));
  if (to == from) return false;
  startAnimation(to, kWheelSeconds);
  return true;
}

Vec2 ScrollView::minContainerOffset() const {
  const Size view = getViewSize();
  const Size content = getScrollContentSize();
  return Vec2(std::min(0.0f, view.width - content.width), view.height - content.height);
}

Vec2 ScrollView::maxContainerOffset() const {
  const Size view = getViewSize();
  const Size content = getScrollContentSize();
  return Vec2(0, std::max(0.0f, view.height - content.height));
}

bool ScrollView::viewportContains(const Vec2& worldPoint) const {
  const Size& view = getViewSize();
  return Rect(0, 0, view.width, view.height).containsPoint(convertToNodeSpace(worldPoint));
}

void ScrollView::onEnter() {
  Layer::onEnter();
  listener_ = listenToTouches(
      this, [this](const Touch& touch) { return onTouchBegan(touch); },
      [this](const Touch& touch) { onTouchMoved(touch); },
      [this](const Touch& touch) { onTouchEnded(touch); },
      [this](const Touch& touch) { onTouchEnded(touch); });
}

void ScrollView::onExit() {
  if (listener_) Director::shared().getEventDispatcher().removeEventListener(listener_);
  listener_ = nullptr;
  if (motion_ == Motion::Dragging) {
    velocity_ = Vec2();
    motion_ = Motion::Gliding;
  }
  Layer::onExit();
}

void ScrollView::cleanup() {
  Layer::cleanup();
  motion_ = Motion::Rest;
  velocity_ = Vec2();
  draggedSinceFrame_ = Vec2();
}

bool ScrollView::onTouchBegan(const Touch& touch) {
  if (!touchEnabled_ || motion_ == Motion::Dragging || !container_ || !canTakeTouchAt(this, touch.location) ||
      !viewportContains(touch.location))
    return false;
  // A finger on moving content catches it where it is.
  motion_ = Motion::Dragging;
  touchId_ = touch.id;
  velocity_ = Vec2();
  draggedSinceFrame_ = Vec2();
  scheduleUpdate();
  return true;
}

void ScrollView::onTouchMoved(const Touch& touch) {
  if (motion_ != Motion::Dragging || touch.id != touchId_) return;
  const Vec2 delta =
      allowedAxes(convertToNodeSpace(touch.location) - convertToNodeSpace(touch.previousLocation));
  const Vec2 offset = getContentOffset();
  const Vec2 low = minContainerOffset();
  const Vec2 high = maxContainerOffset();
  const auto follow = [this](float from, float by, float lowest, float highest) {
    if (by == 0) return from;
    return bounceable_ ? dragAxis(from, by, lowest, highest) : std::clamp(from + by, lowest, highest);
  };
  const Vec2 next(follow(offset.x, delta.x, low.x, high.x), follow(offset.y, delta.y, low.y, high.y));
  draggedSinceFrame_ = draggedSinceFrame_ + (next - offset);
  moveContainer(next);
}

void ScrollView::onTouchEnded(const Touch& touch) {
  if (motion_ != Motion::Dragging || touch.id != touchId_) return;
  // The update is still scheduled: the next frames glide with the finger's velocity.
  velocity_ = allowedAxes(velocity_);
  motion_ = Motion::Gliding;
}

void ScrollView::update(float dt) {
  RefPtr<ScrollView> keepAlive(this);  // the delegate may remove this view from the tree
  switch (motion_) {
    case Motion::Rest:
      unscheduleUpdate();
      break;
    case Motion::Dragging:
      if (dt > 0) {
        const Vec2 frameVelocity = draggedSinceFrame_ * (1.0f / dt);
        velocity_ = velocity_ * (1 - kNewestVelocityWeight) + frameVelocity * kNewestVelocityWeight;
      }
      draggedSinceFrame_ = Vec2();
      break;
    case Motion::Gliding:
      glide(dt);
      break;
    case Motion::Animating:
      animate(dt);
      break;
  }
}

void ScrollView::glide(float dt) {
  const Vec2 offset = getContentOffset();
  const Vec2 low = minContainerOffset();
  const Vec2 high = maxContainerOffset();
  const float frames = dt * 60;
  const float inside = std::pow(kGlideFrictionPerFrame, frames);
  const float outside = std::pow(kOvershootFrictionPerFrame, frames);
  velocity_.x *= isOutside(offset.x, low.x, high.x) ? outside : inside;
  velocity_.y *= isOutside(offset.y, low.y, high.y) ? outside : inside;
  Vec2 next = offset + velocity_ * dt;
  if (!bounceable_) {
    const Vec2 clamped = clampOffset(next);
    if (clamped.x != next.x) velocity_.x = 0;
    if (clamped.y != next.y) velocity_.y = 0;
    next = clamped;
  }
  moveContainer(next);
  if (motion_ != Motion::Gliding || lengthOf(velocity_) >= kStopSpeed) return;
  velocity_ = Vec2();
  const Vec2 limit = clampOffset(getContentOffset());
  if (limit == getContentOffset())
    comeToRest();
  else
    startAnimation(limit, kBounceBackSeconds);
}

void ScrollView::animate(float dt) {
  animationElapsed_ += dt;
  const double progress = animationSeconds_ > 0 ? std::min(1.0, animationElapsed_ / animationSeconds_) : 1.0;
  // Ease out: quick at first, gentle on arrival.
  const float eased = static_cast<float>(1 - (1 - progress) * (1 - progress));
  const bool arrived = progress >= 1;
  moveContainer(arrived ? animationTo_ : animationFrom_ + (animationTo_ - animationFrom_) * eased);
  if (arrived && motion_ == Motion::Animating) comeToRest();
}

void ScrollView::startAnimation(const Vec2& target, double seconds) {
  animationFrom_ = getContentOffset();
  animationTo_ = target;
  animationElapsed_ = 0;
  animationSeconds_ = seconds;
  velocity_ = Vec2();
  motion_ = Motion::Animating;
  scheduleUpdate();
}

void ScrollView::comeToRest() {
  motion_ = Motion::Rest;
  unscheduleUpdate();
}

void ScrollView::placeContainer(const Vec2& offset) {
  if (container_) container_->setPosition(offset);
}

void ScrollView::moveContainer(const Vec2& offset) {
  if (!container_ || container_->getPosition() == offset) return;
  placeContainer(offset);
  if (delegate_) delegate_->scrollViewDidScroll(this);
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
  const Vec2 low = minContainerOffset();
  const Vec2 high = maxContainerOffset();
  // An axis the view does not scroll keeps whatever place the owner gave it.
  const bool horizontal = direction_ != Direction::Vertical;
  const bool vertical = direction_ != Direction::Horizontal;
  return Vec2(horizontal ? std::clamp(offset.x, low.x, high.x) : offset.x,
              vertical ? std::clamp(offset.y, low.y, high.y) : offset.y);
}

Vec2 ScrollView::allowedAxes(const Vec2& v) const {
  switch (direction_) {
    case Direction::Horizontal:
      return Vec2(v.x, 0);
    case Direction::Vertical:
      return Vec2(0, v.y);
    case Direction::Both:
      break;
  }
  return v;
}

void ScrollView::visitChildren(Renderer& renderer, const Transform& toWorld, float alpha) {
  renderer.pushBoxClip(toWorld, getViewSize());
  Layer::visitChildren(renderer, toWorld, alpha);
  drawScrollHint(renderer, toWorld, alpha);
  renderer.popClip();
}

// A list taller than its view says that it scrolls: a thin bar at its right
// edge shows where the view stands in it, and an arrow at the bottom while
// more lies below.
void ScrollView::drawScrollHint(Renderer& renderer, const Transform& toWorld, float alpha) const {
  if (direction_ == Direction::Horizontal || !touchEnabled_ || !container_) return;
  const Size view = getViewSize();
  const float content = getScrollContentSize().height;
  if (!(content > view.height + 1) || view.height <= 0) return;
  auto fill = [&](float x, float y, float width, float height, float share) {
    const Vec2 a = toWorld.apply(Vec2(x, y)), b = toWorld.apply(Vec2(x + width, y + height));
    renderer.fillRect(Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)),
                      kHintColour, alpha * share);
  };
  const float offset = getContentOffset().y;
  const float lowest = view.height - content;  // the top of the list shown
  const float shownFromTop = std::clamp((offset - lowest) / (content - view.height), 0.0f, 1.0f);
  const float thumb = std::max(kHintBarWidth * 4, view.height * view.height / content);
  const float track = view.height - 2 * kHintArrowRows;  // the arrow's room below it
  fill(view.width - kHintBarWidth - kHintInset, 2 * kHintArrowRows + (track - thumb) * (1 - shownFromTop),
       kHintBarWidth, std::min(thumb, track), 0.45f);
  if (offset >= -1) return;  // at the bottom: nothing more below
  // A down arrow under the bar, rows narrowing to its point.
  const float tip = kHintInset, middle = view.width - kHintInset - kHintBarWidth / 2;
  for (int row = 0; row < kHintArrowRows; ++row) {
    const float half = kHintArrowRows - row;
    fill(middle - half, tip + static_cast<float>(kHintArrowRows - 1 - row), 2 * half, 1, 0.55f);
  }
}

}  // namespace engine
