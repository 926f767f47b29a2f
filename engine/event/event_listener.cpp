/*
 * Creates listeners through engine::create; they have no target until a dispatcher registers them.
 */
#include "engine/event/event_listener.h"

#include "engine/core/create.h"

namespace engine {
TouchListener* TouchListener::create() { return engine::create<TouchListener>(); }

KeyboardListener* KeyboardListener::create() { return engine::create<KeyboardListener>(); }

AccelerationListener* AccelerationListener::create(Handler handler, void* context) {
  // invoke() calls handler_ without a test, so a null one must not get past here.
  if (!handler) return nullptr;
  return engine::create<AccelerationListener>([&](AccelerationListener& listener) {
    listener.handler_ = handler;
    listener.context_ = context;
    return true;
  });
}

}  // namespace engine
