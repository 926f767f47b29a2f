// Reference-counted base of every engine object. A new object starts with
// one reference owned by its creator; autorelease() hands that reference to
// the per-frame pool, which drops it when the frame ends.
#pragma once
#include <cstdint>

namespace engine {

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain();
  // Drops one reference; deletes the object when none is left.
  void release();
  // Gives the creator's reference to the current frame's pool.
  Ref* autorelease();
  uint32_t getReferenceCount() const { return referenceCount_; }

 protected:
  Ref();

 private:
  uint32_t referenceCount_ = 1;
};

// Live engine objects, for leak checks in tests and the soak driver.
int64_t liveRefCount();

}  // namespace engine
