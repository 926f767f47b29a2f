/*
 * Runs actions and then the update of scheduled nodes once per call, while letting nodes schedule
 * or unschedule during the pass. Removals in a pass are marked and additions set aside, and the
 * list itself changes when the pass ends.
 */
#include "engine/scene/scheduler.h"

#include <algorithm>

#include "engine/action/action_manager.h"
#include "engine/scene/node.h"

namespace engine {

void Scheduler::scheduleUpdate(Node* target) {
  if (!target || isScheduled(target)) return;
  for (Entry& e : entries_) {
    if (e.target == target && e.removed) {
      // A node unscheduled and scheduled again within one pass gets its old entry and place back.
      e.removed = false;
      return;
    }
  }
  (updating_ ? added_ : entries_).push_back({target, false});
}

void Scheduler::unscheduleUpdate(Node* target) {
  for (Entry& e : entries_)
    if (e.target == target) e.removed = true;
  std::erase_if(added_, [target](const Entry& e) { return e.target == target; });
  if (!updating_) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
}

bool Scheduler::isScheduled(const Node* target) const {
  for (const Entry& e : entries_)
    if (e.target == target && !e.removed) return true;
  for (const Entry& e : added_)
    if (e.target == target) return true;
  return false;
}

void Scheduler::unscheduleAll() {
  for (Entry& e : entries_) e.removed = true;
  added_.clear();
  if (!updating_) entries_.clear();
}

size_t Scheduler::scheduledCount() const {
  size_t n = added_.size();
  for (const Entry& e : entries_) n += e.removed ? 0 : 1;
  return n;
}

void Scheduler::update(float dt, ActionManager& actions) {
  actions.update(dt);
  updating_ = true;
  // Index loop: entries_ does not grow during the pass (additions wait in added_).
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    // The removed mark is tested before the target is used, since a node destroyed during the pass
    // leaves its entry here.
    if (e.removed || !e.target->isRunning() || e.target->isPaused()) continue;
    e.target->update(dt);
  }
  updating_ = false;
  std::erase_if(entries_, [](const Entry& e) { return e.removed; });
  // Nodes scheduled during the pass get their first update in the next one.
  entries_.insert(entries_.end(), added_.begin(), added_.end());
  added_.clear();
}

}  // namespace engine
