// Listeners are bound to a node (scene-graph priority): they are paused
// while the node is paused or not running, and removed with the node's
// listeners.
#pragma once
#include <functional>

#include "engine/core/create.h"
#include "engine/core/ref.h"
#include "engine/event/acceleration.h"
#include "engine/event/key_code.h"
#include "engine/event/touch.h"

namespace engine {

class Node;

class EventListener : public Ref {
 public:
  enum class Type { Touch, Keyboard, Acceleration };
  Type getType() const { return type_; }
  Node* getTarget() const { return target_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

 protected:
  explicit EventListener(Type type) : type_(type) {}

 private:
  friend class EventDispatcher;
  Type type_;
  Node* target_ = nullptr;
  bool enabled_ = true;
  bool registered_ = false;
};

class TouchListener : public EventListener {
 public:
  static TouchListener* create();
  // Return true to claim the touch: its moves and end then come here.
  std::function<bool(const Touch&)> onTouchBegan;
  std::function<void(const Touch&)> onTouchMoved;
  std::function<void(const Touch&)> onTouchEnded;
  std::function<void(const Touch&)> onTouchCancelled;
  // A claimed touch is not offered to the listeners below this one.
  bool swallowTouches = false;

 private:
  ENGINE_CREATABLE;
  TouchListener() : EventListener(Type::Touch) {}
};

class KeyboardListener : public EventListener {
 public:
  static KeyboardListener* create();
  std::function<void(KeyCode)> onKeyPressed;
  std::function<void(KeyCode)> onKeyReleased;

 private:
  ENGINE_CREATABLE;
  KeyboardListener() : EventListener(Type::Keyboard) {}
};

class AccelerationListener : public EventListener {
 public:
  // The handler is a plain function pointer plus context so that a sample
  // never allocates.
  using Handler = void (*)(void* context, const Acceleration&);
  static AccelerationListener* create(Handler handler, void* context);
  void invoke(const Acceleration& sample) const { handler_(context_, sample); }

 private:
  ENGINE_CREATABLE;
  AccelerationListener() : EventListener(Type::Acceleration) {}
  Handler handler_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace engine
