// Timed behaviour run on a node. An action is started on a target, stepped
// by the action manager every frame, and stopped when done or on request.
#pragma once
#include "engine/core/ref.h"

namespace engine {

class Node;

class Action : public Ref {
 public:
  static constexpr int kInvalidTag = -1;

  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  Node* getTarget() const { return target_; }

  // Binds to the target and resets progress, so a kept action can run again.
  virtual void startWithTarget(Node* target) { target_ = target; }
  // Advances by dt seconds.
  virtual void step(float dt) = 0;
  virtual bool isDone() const = 0;
  // Called once when the action leaves its target (done or stopped).
  virtual void stop() { target_ = nullptr; }

 private:
  Node* target_ = nullptr;
  int tag_ = kInvalidTag;
};

// An action with a duration. Time is kept in double so that long sequences
// of 1/60 s frames fire on the frame a person would expect.
class FiniteTimeAction : public Action {
 public:
  double getDuration() const { return duration_; }
  void startWithTarget(Node* target) override;
  void step(float dt) override { advance(dt); }
  bool isDone() const override;
  // Advances by dt and returns the time left over past the end (0 while running).
  virtual double advance(double dt);
  // Progress 0..1 (1 at the end).
  virtual void update(float progress) = 0;

 protected:
  explicit FiniteTimeAction(double duration) : duration_(duration) {}

 private:
  double duration_;
  double elapsed_ = 0;
  bool started_ = false;
};

}  // namespace engine
