/*
 * Runs timed and instant actions by passing progress or elapsed time down to the actions they
 * wrap. A start resets an action's state, so the same object can run again. Sequence and
 * RepeatForever work in time: they call advance() on an inner action and use the time it hands
 * back for the next action or round. EaseOut works in progress and only bends the value it passes
 * on.
 */
#include "engine/action/basic_actions.h"

#include <cmath>

#include "engine/core/create.h"
#include "engine/scene/node.h"

namespace engine {
DelayTime* DelayTime::create(double seconds) { return engine::create<DelayTime>(seconds); }

CallFunc* CallFunc::create(std::function<void()> function) {
  return engine::create<CallFunc>(std::move(function));
}

void CallFunc::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  // Clearing the flag lets the function run once per start, so once in each round of a
  // RepeatForever.
  called_ = false;
}

void CallFunc::update(float) {
  if (called_) return;
  // Set before the call, so an update from within the function does not call it again.
  called_ = true;
  if (function_) function_();
}

MoveTo* MoveTo::create(double seconds, const Vec2& position) {
  return engine::create<MoveTo>(seconds, position);
}

void MoveTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  // Read at start, not at creation, so a move late in a Sequence begins where the earlier ones
  // left the node.
  start_ = target->getPosition();
}

void MoveTo::update(float progress) {
  if (Node* target = getTarget()) target->setPosition(start_ + (end_ - start_) * progress);
}

EaseOut::EaseOut(FiniteTimeAction* inner, float rate)
    : FiniteTimeAction(inner->getDuration()), inner_(inner), rate_(rate) {}

EaseOut* EaseOut::create(FiniteTimeAction* inner, float rate) {
  if (!inner) return nullptr;
  return engine::create<EaseOut>(inner, rate);
}

void EaseOut::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  inner_->startWithTarget(target);
}

// With rate 2, progress 0.25 becomes 0.5, while 0 and 1 stay as they are.
void EaseOut::update(float progress) { inner_->update(std::pow(progress, 1.0f / rate_)); }

void EaseOut::stop() {
  inner_->stop();
  FiniteTimeAction::stop();
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
  double total = 0;
  for (FiniteTimeAction* a : actions) {
    if (!a) return nullptr;
    total += a->getDuration();
  }
  Sequence* sequence = engine::create<Sequence>(total);
  if (!sequence) return nullptr;
  sequence->actions_.reserve(actions.size());
  for (FiniteTimeAction* a : actions) sequence->actions_.emplace_back(a);
  return sequence;
}

void Sequence::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  current_ = 0;
  currentStarted_ = false;
}

double Sequence::advance(double dt) {
  double remaining = dt;
  Node* target = getTarget();
  // Each finished action hands its left-over time to the next one, so an
  // instant call-back after a delay runs within the same frame.
  while (current_ < actions_.size()) {
    FiniteTimeAction* action = actions_[current_];
    if (!currentStarted_) {
      action->startWithTarget(target);
      currentStarted_ = true;
    }
    remaining = action->advance(remaining);
    if (!getTarget()) return 0;  // a call-back stopped the whole sequence
    if (!action->isDone()) return 0;
    action->stop();
    ++current_;
    currentStarted_ = false;
  }
  return remaining;
}

bool Sequence::isDone() const { return current_ >= actions_.size(); }

void Sequence::stop() {
  // Actions before current_ were stopped by advance(), and one not yet started has nothing to
  // undo.
  if (current_ < actions_.size() && currentStarted_) actions_[current_]->stop();
  // Past the end, isDone() holds and a later advance() starts nothing.
  current_ = actions_.size();
  FiniteTimeAction::stop();
}

RepeatForever* RepeatForever::create(FiniteTimeAction* inner) {
  if (!inner) return nullptr;
  return engine::create<RepeatForever>(inner);
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
  double remaining = dt;
  // A zero-length inner action would spin; one round per frame is enough then.
  for (int rounds = 0; rounds < 1000; ++rounds) {
    // An inner action of 0.4 s given 1 s runs twice, then takes the last 0.2 s into a third round.
    remaining = inner_->advance(remaining);
    if (!inner_->isDone()) return;
    inner_->startWithTarget(getTarget());
    if (remaining <= 0) return;
  }
}

void RepeatForever::stop() {
  inner_->stop();
  Action::stop();
}

}  // namespace engine
