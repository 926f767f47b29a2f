/*
 * Builds a tween by moving the caller's call-back into it.
 */
#include "engine/action/tween.h"

namespace engine {

Tween* Tween::create(double seconds, std::function<void(float)> apply) {
  return engine::create<Tween>(seconds, std::move(apply));
}

}  // namespace engine
