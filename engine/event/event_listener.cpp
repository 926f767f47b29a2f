#include "engine/event/event_listener.h"

#include <new>

namespace engine {
namespace {
template <typename T>
T* autoreleased(T* listener) {
  if (listener) listener->autorelease();
  return listener;
}
}  // namespace

TouchListener* TouchListener::create() { return autoreleased(new (std::nothrow) TouchListener()); }

KeyboardListener* KeyboardListener::create() { return autoreleased(new (std::nothrow) KeyboardListener()); }

AccelerationListener* AccelerationListener::create(Handler handler, void* context) {
  if (!handler) return nullptr;
  auto* listener = new (std::nothrow) AccelerationListener();
  if (!listener) return nullptr;
  listener->handler_ = handler;
  listener->context_ = context;
  return autoreleased(listener);
}

}  // namespace engine
