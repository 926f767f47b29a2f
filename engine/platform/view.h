// The view: the frame in pixels and the design resolution fitted into it.
#pragma once
#include "engine/math/geometry.h"

namespace engine {

enum class ResolutionPolicy {
  FixedWidth,   // the design width fills the frame width; the height follows
  FixedHeight,  // the design height fills the frame height; the width follows
};

class View {
 public:
  void setFrameSize(float width, float height);
  const Size& getFrameSize() const { return frameSize_; }
  void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
  const Size& getDesignResolutionSize() const { return designSize_; }
  ResolutionPolicy getResolutionPolicy() const { return policy_; }
  // The window in design units: the design size widened to the frame's aspect.
  const Size& getVisibleSize() const { return visibleSize_; }
  // Design units -> pixels.
  float getScale() const { return scale_; }
  // A point in frame pixels (top-left origin, y down) -> design units (bottom-left, y up).
  Vec2 convertFramePointToDesign(const Vec2& pixel) const;
  Vec2 convertDesignPointToFrame(const Vec2& design) const;
  // The smallest box a finger's target has, in frame pixels (0: each
  // control's own box): a touch screen's host sets it so that small
  // controls take touches a little around their pictures.
  void setMinimumTouchTarget(float framePixels) { minimumTouchTarget_ = framePixels; }
  float getMinimumTouchTarget() const { return minimumTouchTarget_; }

 private:
  void recompute();
  Size frameSize_{720, 1280};
  Size designSize_{720, 1280};
  Size visibleSize_{720, 1280};
  ResolutionPolicy policy_ = ResolutionPolicy::FixedWidth;
  float scale_ = 1;
  float minimumTouchTarget_ = 0;
};

}  // namespace engine
