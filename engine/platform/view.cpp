/*
 * Keeps the scale and the visible size in step with the frame and the design: both setters end in
 * recompute(), and the two conversions use its scale.
 */
#include "engine/platform/view.h"

namespace engine {

void View::setFrameSize(float width, float height) {
  frameSize_ = Size(width, height);
  recompute();
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  designSize_ = Size(width, height);
  policy_ = policy;
  recompute();
}

void View::recompute() {
  // Scale 1 keeps the conversions from dividing by zero while a size is unset or negative.
  if (frameSize_.width <= 0 || frameSize_.height <= 0 || designSize_.width <= 0 || designSize_.height <= 0) {
    visibleSize_ = designSize_;
    scale_ = 1;
    return;
  }
  // A 1080x2400 frame with a 720x1280 design gives scale 1.5 and 720x1600 visible; FixedHeight
  // gives 1.875 and 576x1280.
  if (policy_ == ResolutionPolicy::FixedWidth) {
    scale_ = frameSize_.width / designSize_.width;
    visibleSize_ = Size(designSize_.width, frameSize_.height / scale_);
  } else {
    scale_ = frameSize_.height / designSize_.height;
    visibleSize_ = Size(frameSize_.width / scale_, designSize_.height);
  }
}

Vec2 View::convertFramePointToDesign(const Vec2& pixel) const {
  return {pixel.x / scale_, (frameSize_.height - pixel.y) / scale_};
}

Vec2 View::convertDesignPointToFrame(const Vec2& design) const {
  return {design.x * scale_, frameSize_.height - design.y * scale_};
}

}  // namespace engine
