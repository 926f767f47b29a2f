#include "engine/action/action.h"

#include <algorithm>

namespace engine {
namespace {
// 30 frames of 1/60 s sum to a hair under 0.5 s in floating point; an
// action ends in the frame that reaches its duration to within this.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

void FiniteTimeAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  started_ = false;
}

bool FiniteTimeAction::isDone() const { return started_ && elapsed_ + kTimeEpsilon >= duration_; }

double FiniteTimeAction::advance(double dt) {
  if (!started_) {
    started_ = true;
    if (duration_ <= kTimeEpsilon) {
      update(1.0f);
      return dt;
    }
  }
  elapsed_ += dt;
  if (elapsed_ + kTimeEpsilon >= duration_) {
    double leftover = std::max(0.0, elapsed_ - duration_);
    elapsed_ = duration_;
    update(1.0f);
    return leftover;
  }
  update(static_cast<float>(elapsed_ / duration_));
  return 0;
}

}  // namespace engine
