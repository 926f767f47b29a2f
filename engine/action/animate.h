// Frame animation of a sprite: shows each frame for a fixed delay and, when
// asked, puts the sprite's original frame back when it stops.
#pragma once
#include <vector>

#include "engine/action/action.h"
#include "engine/core/create.h"
#include "engine/core/ref_ptr.h"

namespace engine {

class SpriteFrame;

class Animation : public Ref {
 public:
  static Animation* create();
  void addSpriteFrame(SpriteFrame* frame);
  void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
  float getDelayPerUnit() const { return delayPerUnit_; }
  void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
  bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
  const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
  double getDuration() const { return delayPerUnit_ * static_cast<double>(frames_.size()); }

 private:
  ENGINE_CREATABLE;
  Animation() = default;
  std::vector<RefPtr<SpriteFrame>> frames_;
  float delayPerUnit_ = 0;
  bool restoreOriginalFrame_ = false;
};

class Animate : public FiniteTimeAction {
 public:
  static Animate* create(Animation* animation);
  Animation* getAnimation() const { return animation_; }
  void startWithTarget(Node* target) override;
  void update(float progress) override;
  void stop() override;

 private:
  ENGINE_CREATABLE;
  explicit Animate(Animation* animation);
  RefPtr<Animation> animation_;
  RefPtr<SpriteFrame> originalFrame_;
  // Repeats restart without stopping; the frame before the first start is the one to restore.
  bool hasOriginal_ = false;
  int shownIndex_ = -1;
};

}  // namespace engine
