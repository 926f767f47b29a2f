// Steps every running action once per frame. Actions of a node that is not
// running or is paused wait.
#pragma once
#include <cstddef>
#include <vector>

#include "engine/action/action.h"
#include "engine/core/ref_ptr.h"

namespace engine {

class Action;
class Node;

class ActionManager {
 public:
  void addAction(Action* action, Node* target);
  void removeAction(Action* action);
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsFromTarget(Node* target);
  void removeAllActions();
  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  size_t totalActions() const;

  void update(float dt);

 private:
  struct Entry {
    RefPtr<Action> action;
    Node* target;  // not owned: a node removes its actions when it is destroyed
    bool removed;
  };
  void stopEntry(Entry& entry);
  std::vector<Entry> entries_;
  std::vector<Entry> added_;
  bool updating_ = false;
};

}  // namespace engine
