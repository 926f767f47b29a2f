/*
 * Steps the actions of running, unpaused nodes, and lets actions be added or stopped even from
 * inside a step. While update walks entries_, that list neither grows nor shrinks: stopped entries
 * are only marked, and new ones wait in added_. When the walk ends, marked entries are erased and
 * the waiting ones appended, so an action added during a step is started at once but gets its
 * first step in the next update.
 */
#include "engine/action/action_manager.h"

#include <algorithm>

#include "engine/action/action.h"
#include "engine/scene/node.h"

namespace engine {

void ActionManager::addAction(Action* action, Node* target) {
  if (!action || !target) return;
  action->startWithTarget(target);
  (updating_ ? added_ : entries_).push_back({action, target, false});
}

void ActionManager::stopEntry(Entry& entry) {
  if (entry.removed) return;
  // Marked before stop() runs, so a call from there that reaches this entry again returns at once
  // and the action is stopped once.
  entry.removed = true;
  entry.action->stop();
}

void ActionManager::removeAction(Action* action) {
  for (auto* list : {&entries_, &added_})
    for (Entry& e : *list)
      if (e.action == action) stopEntry(e);
  if (!updating_) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
  std::erase_if(added_, [](const Entry& e) { return e.removed; });
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  for (auto* list : {&entries_, &added_}) {
    for (Entry& e : *list) {
      if (!e.removed && e.target == target && e.action->getTag() == tag) {
        stopEntry(e);
        break;
      }
    }
  }
  if (!updating_) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
  std::erase_if(added_, [](const Entry& e) { return e.removed; });
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  for (auto* list : {&entries_, &added_})
    for (Entry& e : *list)
      if (e.target == target) stopEntry(e);
  if (!updating_) std::erase_if(entries_, [](const Entry& e) { return e.removed; });
  std::erase_if(added_, [](const Entry& e) { return e.removed; });
}

void ActionManager::removeAllActions() {
  for (auto* list : {&entries_, &added_})
    for (Entry& e : *list) stopEntry(e);
  if (!updating_) entries_.clear();
  added_.clear();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  for (auto* list : {&entries_, &added_})
    for (const Entry& e : *list)
      if (!e.removed && e.target == target && e.action->getTag() == tag) return e.action;
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  size_t n = 0;
  for (auto* list : {&entries_, &added_})
    for (const Entry& e : *list) n += (!e.removed && e.target == target) ? 1 : 0;
  return n;
}

size_t ActionManager::totalActions() const {
  // Removals erase from added_ straight away, so its size is exact; entries_ can still hold marked
  // entries during an update.
  size_t n = added_.size();
  for (const Entry& e : entries_) n += e.removed ? 0 : 1;
  return n;
}

void ActionManager::update(float dt) {
  updating_ = true;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].removed) continue;
    Node* target = entries_[i].target;
    // A skipped action keeps its progress and is not given the missed time later.
    if (!target->isRunning() || target->isPaused()) continue;
    // Keep the action alive through its step: a call-back may stop it.
    Action* action = entries_[i].action;
    action->retain();
    action->step(dt);
    // The step may have stopped this very entry, so the mark is looked at before the action is
    // asked whether it is done.
    if (!entries_[i].removed && action->isDone()) stopEntry(entries_[i]);
    action->release();
  }
  updating_ = false;
  std::erase_if(entries_, [](const Entry& e) { return e.removed; });
  // Appended in the order they were added, behind the entries already there.
  for (Entry& e : added_) entries_.push_back(std::move(e));
  added_.clear();
}

}  // namespace engine
