/*
 * Runs a slide between two scenes as a scene of its own. onEnter turns input off, enters the new
 * scene and schedules update, which moves both scenes by an eased share of the window height. When
 * the time is up, finish takes the old scene down and hands the new one to the director.
 */
#include "engine/scene/transition.h"

#include <algorithm>
#include <new>

#include "engine/core/create.h"
#include "engine/scene/director.h"

namespace engine {
namespace {

template <typename T>
T* createTransition(double seconds, Scene* scene, TransitionScene::Edge edge) {
  return create<T>(
      [&](T& transition) { return transition.init() && transition.initWithScene(seconds, scene, edge); });
}

// Fast start, gentle stop.
float easeOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

}  // namespace

bool TransitionScene::initWithScene(double seconds, Scene* inScene, Edge edge) {
  if (!inScene) return false;
  inScene_ = inScene;
  outScene_ = Director::shared().getRunningScene();
  // Sliding to the scene already running leaves no old scene, so finish does not exit the scene it
  // is about to show.
  if (outScene_ == inScene_) outScene_ = nullptr;
  edge_ = edge;
  duration_ = seconds;
  return true;
}

void TransitionScene::onEnter() {
  Scene::onEnter();
  // Nothing may be tapped while both scenes move.
  Director::shared().getEventDispatcher().setEnabled(false);
  if (!inScene_->isRunning()) inScene_->onEnter();
  // Puts both scenes at their starting places before the first scheduled update.
  update(0);
  scheduleUpdate();
}

void TransitionScene::onExit() {
  Scene::onExit();
  // Also covers a transition that leaves before finish has run.
  Director::shared().getEventDispatcher().setEnabled(true);
}

void TransitionScene::update(float dt) {
  if (finished_) return;
  elapsed_ += dt;
  float t = duration_ > 0 ? static_cast<float>(std::min(1.0, elapsed_ / duration_)) : 1.0f;
  float height = Director::shared().getWinSize().height;
  float sign = edge_ == Edge::Top ? 1.0f : -1.0f;
  float travelled = easeOut(t) * height;
  // Edge::Top at height 320 and half time: easeOut(0.5) = 0.75, so 240 is travelled, the new scene
  // is at y = 80 and the old one at -240. Bottom flips both signs.
  inScene_->setPosition(0, sign * (height - travelled));
  if (outScene_) outScene_->setPosition(0, -sign * travelled);
  // The tolerance ends the slide when the summed float steps fall a hair short of the duration.
  if (elapsed_ + 1e-7 >= duration_) finish();
}

void TransitionScene::finish() {
  finished_ = true;
  unscheduleUpdate();
  inScene_->setPosition(0, 0);
  if (outScene_) {
    outScene_->onExit();
    outScene_->cleanup();
    outScene_->setPosition(0, 0);
    outScene_.reset();
  }
  Director::shared().getEventDispatcher().setEnabled(true);
  Director::shared().replaceScene(inScene_);
}

void TransitionScene::visitChildren(Renderer& renderer, const Transform& toWorld, float alpha) {
  Scene::visitChildren(renderer, toWorld, alpha);
  // Neither scene is added as a child here, so both are visited by hand, the new one last and so
  // on top.
  if (outScene_) outScene_->visit(renderer, toWorld, alpha);
  inScene_->visit(renderer, toWorld, alpha);
}

TransitionSlideInT* TransitionSlideInT::create(double seconds, Scene* scene) {
  return createTransition<TransitionSlideInT>(seconds, scene, Edge::Top);
}

TransitionSlideInB* TransitionSlideInB::create(double seconds, Scene* scene) {
  return createTransition<TransitionSlideInB>(seconds, scene, Edge::Bottom);
}

}  // namespace engine
