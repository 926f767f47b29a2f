// Delivers input to listeners in scene-graph order: the node drawn last
// (top-most) hears first. Touches go one by one; a swallowing listener
// that claims a touch keeps it for its moves and end.
#pragma once
#include <functional>
#include <map>
#include <vector>

#include "engine/core/ref_ptr.h"
#include "engine/event/event_listener.h"

namespace engine {

class Node;

class EventDispatcher {
 public:
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* target);
  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* target);
  void removeEventListenersForType(EventListener::Type type);
  void removeAllEventListeners();
  bool hasListenersForTarget(const Node* target) const;
  size_t listenerCount(EventListener::Type type) const;

  // While disabled (a scene transition is running) nothing is delivered.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  void dispatchTouchBegan(const Touch& touch);
  void dispatchTouchMoved(const Touch& touch);
  void dispatchTouchEnded(const Touch& touch);
  void dispatchTouchCancelled(const Touch& touch);
  void dispatchKeyPressed(KeyCode code);
  void dispatchKeyReleased(KeyCode code);
  void dispatchAcceleration(const Acceleration& sample);

 private:
  // Listeners of one type whose node is running and not paused, top-most
  // first; filled into `out` (kept between calls to avoid allocation).
  void collectActive(EventListener::Type type, std::vector<EventListener*>& out);
  void sweepRemoved();
  void dispatchKey(std::function<void(KeyCode)> KeyboardListener::*handler, KeyCode code);

  std::vector<RefPtr<EventListener>> listeners_;
  std::vector<EventListener*> scratch_;
  std::map<int, std::vector<RefPtr<TouchListener>>> claimedTouches_;
  int dispatchDepth_ = 0;
  bool needsSweep_ = false;
  bool enabled_ = true;
};

}  // namespace engine
