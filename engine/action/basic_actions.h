// The small set of actions the game composes: wait, call, move, in a row,
// forever.
#pragma once
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/action/action.h"
#include "engine/core/create.h"
#include "engine/core/ref_ptr.h"
#include "engine/math/geometry.h"

namespace engine {

class DelayTime : public FiniteTimeAction {
 public:
  static DelayTime* create(double seconds);
  void update(float) override {}

 private:
  ENGINE_CREATABLE;
  explicit DelayTime(double seconds) : FiniteTimeAction(seconds) {}
};

class CallFunc : public FiniteTimeAction {
 public:
  static CallFunc* create(std::function<void()> function);
  void startWithTarget(Node* target) override;
  void update(float progress) override;

 private:
  ENGINE_CREATABLE;
  explicit CallFunc(std::function<void()> function) : FiniteTimeAction(0), function_(std::move(function)) {}
  std::function<void()> function_;
  bool called_ = false;
};

class MoveTo : public FiniteTimeAction {
 public:
  static MoveTo* create(double seconds, const Vec2& position);
  void startWithTarget(Node* target) override;
  void update(float progress) override;

 private:
  ENGINE_CREATABLE;
  MoveTo(double seconds, const Vec2& position) : FiniteTimeAction(seconds), end_(position) {}
  Vec2 start_;
  Vec2 end_;
};

// Eases a move: fast at the start, slow at the end.
class EaseOut : public FiniteTimeAction {
 public:
  static EaseOut* create(FiniteTimeAction* inner, float rate);
  void startWithTarget(Node* target) override;
  void update(float progress) override;
  void stop() override;

 private:
  ENGINE_CREATABLE;
  EaseOut(FiniteTimeAction* inner, float rate);
  RefPtr<FiniteTimeAction> inner_;
  float rate_;
};

// Runs its actions one after the other; time left over by one carries into
// the next, so a call-back after a delay fires in the frame the delay ends.
class Sequence : public FiniteTimeAction {
 public:
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
  void startWithTarget(Node* target) override;
  double advance(double dt) override;
  bool isDone() const override;
  void update(float) override {}
  void stop() override;

 private:
  ENGINE_CREATABLE;
  explicit Sequence(double duration) : FiniteTimeAction(duration) {}
  std::vector<RefPtr<FiniteTimeAction>> actions_;
  size_t current_ = 0;
  bool currentStarted_ = false;
};

class RepeatForever : public Action {
 public:
  static RepeatForever* create(FiniteTimeAction* inner);
  FiniteTimeAction* getInnerAction() const { return inner_; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return false; }
  void stop() override;

 private:
  ENGINE_CREATABLE;
  explicit RepeatForever(FiniteTimeAction* inner) : inner_(inner) {}
  RefPtr<FiniteTimeAction> inner_;
};

}  // namespace engine
