/*
 * Maps an action's progress to a frame index and sets that frame on the target sprite only when
 * the index changes, after a start that saves the sprite's own frame for stop() to put back.
 */
#include "engine/action/animate.h"

#include <algorithm>
#include <new>

#include "engine/core/create.h"
#include "engine/render/sprite_frame.h"
#include "engine/scene/sprite.h"

namespace engine {

Animation* Animation::create() { return engine::create<Animation>(); }

void Animation::addSpriteFrame(SpriteFrame* frame) {
  if (frame) frames_.emplace_back(frame);
}

Animate::Animate(Animation* animation) : FiniteTimeAction(animation->getDuration()), animation_(animation) {}

Animate* Animate::create(Animation* animation) {
  if (!animation) return nullptr;
  return engine::create<Animate>(animation);
}

void Animate::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  if (!hasOriginal_) {
    auto* sprite = dynamic_cast<Sprite*>(target);
    originalFrame_ = sprite ? sprite->getSpriteFrame() : nullptr;
    hasOriginal_ = true;
  }
  // No index equals -1, so the first update after a restart sets its frame even if that frame was
  // the last one shown.
  shownIndex_ = -1;
}

void Animate::update(float progress) {
  auto* sprite = dynamic_cast<Sprite*>(getTarget());
  const auto& frames = animation_->getFrames();
  if (!sprite || frames.empty()) return;
  // Of 4 frames, progress 0.5 picks index 2, and progress 1 gives 4, which is cut to 3.
  int count = static_cast<int>(frames.size());
  // Frame i is shown from i/n of the way through; the last frame holds to the end.
  int index = std::min(count - 1, static_cast<int>(progress * static_cast<float>(count)));
  if (index != shownIndex_) {
    shownIndex_ = index;
    sprite->setSpriteFrame(frames[static_cast<size_t>(index)].get());
  }
}

void Animate::stop() {
  // This runs before the base stop(), while getTarget() still gives the sprite.
  if (animation_->getRestoreOriginalFrame()) {
    if (auto* sprite = dynamic_cast<Sprite*>(getTarget())) sprite->setSpriteFrame(originalFrame_.get());
  }
  originalFrame_ = nullptr;
  hasOriginal_ = false;
  FiniteTimeAction::stop();
}

}  // namespace engine
