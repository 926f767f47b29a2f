#include "engine/core/autorelease_pool.h"

#include <algorithm>

#include "engine/core/ref.h"

namespace engine {

AutoreleasePool& AutoreleasePool::current() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::add(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::drain() {
  while (!objects_.empty()) {
    // Swap so that objects autoreleased by destructors land in the next round;
    // both vectors keep their capacity, so a steady frame allocates nothing.
    draining_.swap(objects_);
    for (Ref* object : draining_) object->release();
    draining_.clear();
  }
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
