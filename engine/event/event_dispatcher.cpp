/*
 * Keeps the list of registered listeners and runs the handlers that match a touch, key or
 * acceleration sample. While handlers run, dispatchDepth_ is above zero; a removal in that time
 * only clears registered_, and sweepRemoved() drops the marked listeners once the outermost
 * dispatch is over. A touch begin finds its claimers by draw order and stores them under the touch
 * id, and the later moves, end or cancel go to those claimers alone. Keys and acceleration samples
 * go to the active listeners in registration order.
 */
#include "engine/event/event_dispatcher.h"

#include <algorithm>
#include <utility>

#include "engine/scene/director.h"
#include "engine/scene/node.h"

namespace engine {
namespace {

// Asked again just before a handler is called, because an earlier handler of the same dispatch may
// have paused the node or disabled the listener. A listener without a target counts as inactive.
bool isActive(const EventListener& listener) {
  const Node* target = listener.getTarget();
  return listener.isEnabled() && target && target->isRunning() && !target->isPaused();
}

// Gives each node of the tree its place in drawing order (later = on top).
void rankInDrawOrder(const Node* node, int& counter, std::vector<std::pair<const Node*, int>>& ranks) {
  // No stop at the first match: several listeners may share one node, and each has its own entry.
  for (auto& entry : ranks)
    if (entry.first == node) entry.second = counter;
  // Counting before the descent ranks a parent below its children. A root with children A and B,
  // where A has one child, gives root 0, A 1, A's child 2 and B 3.
  ++counter;
  for (const Node* child : node->getChildrenInDrawOrder()) rankInDrawOrder(child, counter, ranks);
}

// Keeps the dispatcher's sweep away while listeners run.
class DispatchScope {
 public:
  // A depth rather than a flag, since a handler may start another dispatch: the inner scope's end
  // takes it from 2 to 1, and the sweep still waits.
  explicit DispatchScope(int& depth) : depth_(depth) { ++depth_; }
  ~DispatchScope() { --depth_; }

 private:
  int& depth_;
};

}  // namespace

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* target) {
  // A listener that is already registered keeps its first target; adding it again changes nothing.
  if (!listener || !target || listener->registered_) return;
  listener->target_ = target;
  listener->registered_ = true;
  // The list takes a reference of its own, which lasts until the sweep.
  listeners_.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener || !listener->registered_) return;
  // Clearing the flag stops delivery at once, even when the sweep has to wait for a running
  // dispatch.
  listener->registered_ = false;
  needsSweep_ = true;
  sweepRemoved();
}

void EventDispatcher::removeEventListenersForTarget(Node* target) {
  bool any = false;
  for (auto& l : listeners_) {
    if (l->registered_ && l->target_ == target) {
      l->registered_ = false;
      any = true;
    }
  }
  if (!any) return;
  needsSweep_ = true;
  sweepRemoved();
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
  for (auto& l : listeners_)
    if (l->getType() == type) l->registered_ = false;
  needsSweep_ = true;
  sweepRemoved();
}

void EventDispatcher::removeAllEventListeners() {
  for (auto& l : listeners_) l->registered_ = false;
  needsSweep_ = true;
  sweepRemoved();
}

bool EventDispatcher::hasListenersForTarget(const Node* target) const {
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [target](const auto& l) { return l->registered_ && l->target_ == target; });
}

size_t EventDispatcher::listenerCount(EventListener::Type type) const {
  return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(), [type](const auto& l) {
    return l->registered_ && l->getType() == type;
  }));
}

void EventDispatcher::sweepRemoved() {
  if (dispatchDepth_ > 0 || !needsSweep_) return;
  // Cleared before any listener is released, so a nested call made by a destructor returns at once
  // unless it marked something new.
  needsSweep_ = false;
  // Move out first: releasing a listener may destroy objects that call back here.
  std::vector<RefPtr<EventListener>> removed;
  for (auto& l : listeners_) {
    if (!l->registered_) {
      l->target_ = nullptr;
      removed.push_back(std::move(l));
    }
  }
  // Moved-out entries are null by now; erasing them keeps the others in registration order.
  std::erase_if(listeners_, [](const auto& l) { return !l; });
  // Removed listeners lose their touch claims too, and a touch left with no claimer loses its
  // entry. The pointers are still valid here because `removed` lives until the method returns.
  for (auto it = claimedTouches_.begin(); it != claimedTouches_.end();) {
    std::erase_if(it->second, [](const auto& l) { return !l->registered_; });
    it = it->second.empty() ? claimedTouches_.erase(it) : std::next(it);
  }
}

void EventDispatcher::collectActive(EventListener::Type type, std::vector<EventListener*>& out) {
  out.clear();
  for (auto& l : listeners_)
    if (l->registered_ && l->getType() == type && isActive(*l)) out.push_back(l.get());
}

void EventDispatcher::dispatchTouchBegan(const Touch& touch) {
  if (!enabled_) return;
  Scene* scene = Director::shared().getRunningScene();
  if (!scene) return;
  std::vector<EventListener*> candidates;
  collectActive(EventListener::Type::Touch, candidates);
  if (candidates.empty()) return;
  std::vector<std::pair<const Node*, int>> ranks;
  ranks.reserve(candidates.size());
  // A node that the walk from the running scene does not reach keeps -1, and so sorts behind those
  // in the scene.
  for (EventListener* l : candidates) ranks.emplace_back(l->getTarget(), -1);
  int counter = 0;
  rankInDrawOrder(scene, counter, ranks);
  auto rankOf = [&ranks](const Node* n) {
    for (auto& e : ranks)
      if (e.first == n) return e.second;
    return -1;
  };
  // Top-most first; among listeners of one node, the latest registered first.
  std::stable_sort(candidates.begin(), candidates.end(), [&](EventListener* a, EventListener* b) {
    return rankOf(a->getTarget()) > rankOf(b->getTarget());
  });
  std::vector<RefPtr<EventListener>> hold(candidates.begin(), candidates.end());
  std::vector<RefPtr<TouchListener>> claimers;
  {
    DispatchScope scope(dispatchDepth_);
    for (auto& l : hold) {
      auto* listener = static_cast<TouchListener*>(l.get());
      // The candidates were collected before any handler ran, so the state is tested again for
      // each one.
      if (!listener->registered_ || !isActive(*listener) || !listener->onTouchBegan) continue;
      if (listener->onTouchBegan(touch)) {
        claimers.emplace_back(listener);
        if (listener->swallowTouches) break;
      }
    }
  }
  if (claimers.empty()) {
    claimedTouches_.erase(touch.id);
  } else {
    // Stored before the sweep, so that a claimer removed during this dispatch is pruned from the
    // new entry as well. Claims left from an earlier touch with the same id are replaced.
    claimedTouches_[touch.id] = std::move(claimers);
  }
  sweepRemoved();
}

void EventDispatcher::dispatchTouchMoved(const Touch& touch) {
  if (!enabled_) return;
  auto it = claimedTouches_.find(touch.id);
  if (it == claimedTouches_.end()) return;
  // A copy, because a handler may end or cancel this same touch, which erases the map entry.
  std::vector<RefPtr<TouchListener>> hold = it->second;
  DispatchScope scope(dispatchDepth_);
  for (auto& l : hold)
    if (l->registered_ && isActive(*l) && l->onTouchMoved) l->onTouchMoved(touch);
}

void EventDispatcher::dispatchTouchEnded(const Touch& touch) {
  // Unlike begin and move, an end does not look at enabled_, so a touch that ends while the
  // dispatcher is disabled still gives up its claim.
  auto it = claimedTouches_.find(touch.id);
  if (it == claimedTouches_.end()) return;
  // The claim leaves the map before the handlers run, so a nested end for the same id finds
  // nothing and cannot deliver twice.
  std::vector<RefPtr<TouchListener>> hold = std::move(it->second);
  claimedTouches_.erase(it);
  {
    DispatchScope scope(dispatchDepth_);
    for (auto& l : hold)
      if (l->registered_ && isActive(*l) && l->onTouchEnded) l->onTouchEnded(touch);
  }
  sweepRemoved();
}

void EventDispatcher::dispatchTouchCancelled(const Touch& touch) {
  auto it = claimedTouches_.find(touch.id);
  if (it == claimedTouches_.end()) return;
  std::vector<RefPtr<TouchListener>> hold = std::move(it->second);
  claimedTouches_.erase(it);
  {
    DispatchScope scope(dispatchDepth_);
    // No isActive() test here, in contrast to the end: a claimer whose node has been paused is
    // still told that its touch was cancelled.
    for (auto& l : hold)
      if (l->registered_ && l->onTouchCancelled) l->onTouchCancelled(touch);
  }
  sweepRemoved();
}

void EventDispatcher::dispatchKeyPressed(KeyCode code) { dispatchKey(&KeyboardListener::onKeyPressed, code); }

void EventDispatcher::dispatchKeyReleased(KeyCode code) {
  dispatchKey(&KeyboardListener::onKeyReleased, code);
}

// The member pointer picks the press or release handler, so both share one path. A listener that
// has not set that handler is skipped.
void EventDispatcher::dispatchKey(std::function<void(KeyCode)> KeyboardListener::*handler, KeyCode code) {
  if (!enabled_) return;
  std::vector<EventListener*> active;
  collectActive(EventListener::Type::Keyboard, active);
  std::vector<RefPtr<EventListener>> hold(active.begin(), active.end());
  {
    DispatchScope scope(dispatchDepth_);
    for (auto& l : hold) {
      auto* listener = static_cast<KeyboardListener*>(l.get());
      if (listener->registered_ && isActive(*listener) && listener->*handler) (listener->*handler)(code);
    }
  }
  sweepRemoved();
}

void EventDispatcher::dispatchAcceleration(const Acceleration& sample) {
  if (!enabled_) return;
  // Runs for every sample: index loop over the live list, no copies. A handler
  // that removes listeners only marks them; the sweep runs afterwards.
  {
    DispatchScope scope(dispatchDepth_);
    // A handler may add a listener and make the vector reallocate, which would break iterators.
    // The size is read anew each round, so a listener added here can still get this sample.
    for (size_t i = 0; i < listeners_.size(); ++i) {
      EventListener* l = listeners_[i].get();
      if (l->registered_ && l->getType() == EventListener::Type::Acceleration && isActive(*l))
        static_cast<AccelerationListener*>(l)->invoke(sample);
    }
  }
  sweepRemoved();
}

}  // namespace engine
