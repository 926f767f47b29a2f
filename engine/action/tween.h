// A timed change spelled out by its caller: `apply` gets the progress, 0 to
// 1, every frame the action runs, and exactly 1 on its last.
#pragma once
#include <functional>

#include "engine/action/action.h"
#include "engine/core/create.h"

namespace engine {

class Tween : public FiniteTimeAction {
 public:
  static Tween* create(double seconds, std::function<void(float progress)> apply);
  void update(float progress) override {
    if (apply_) apply_(progress);
  }

 private:
  ENGINE_CREATABLE;
  Tween(double seconds, std::function<void(float)> apply)
      : FiniteTimeAction(seconds), apply_(std::move(apply)) {}
  std::function<void(float)> apply_;
};

}  // namespace engine
