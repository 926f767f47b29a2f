/*
 * Retain and release adjust a plain per-object count, so two threads must not do so on one object
 * at once; only the total of live objects is atomic.
 */
#include "engine/core/ref.h"

#include <atomic>
#include <cassert>

#include "engine/core/autorelease_pool.h"

namespace engine {
namespace {
std::atomic<int64_t> liveObjects{0};
}

Ref::Ref() { ++liveObjects; }

Ref::~Ref() { --liveObjects; }

void Ref::retain() {
  assert(referenceCount_ > 0);
  ++referenceCount_;
}

void Ref::release() {
  assert(referenceCount_ > 0);
  if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::current().add(this);
  return this;
}

int64_t liveRefCount() { return liveObjects.load(); }

}  // namespace engine
