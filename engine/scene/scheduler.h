// Calls the per-frame update of every node that asked for it, and steps the
// actions first. Nodes scheduled while a frame runs start in the next one.
#pragma once
#include <cstddef>
#include <vector>

namespace engine {

class Node;
class ActionManager;

class Scheduler {
 public:
  void scheduleUpdate(Node* target);
  void unscheduleUpdate(Node* target);
  bool isScheduled(const Node* target) const;
  void unscheduleAll();
  size_t scheduledCount() const;

  void update(float dt, ActionManager& actions);

 private:
  struct Entry {
    Node* target;  // not owned: a node unschedules itself when cleaned up
    bool removed;
  };
  std::vector<Entry> entries_;
  std::vector<Entry> added_;
  bool updating_ = false;
};

}  // namespace engine
