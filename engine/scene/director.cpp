#include "engine/scene/director.h"

#include "engine/backend/renderer.h"
#include "engine/core/autorelease_pool.h"
#include "engine/platform/engine_services.h"
#include "engine/platform/http_client.h"
#include "engine/render/preload.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/transition.h"

namespace engine {

Director& Director::shared() { return EngineServices::current().director(); }

void Director::runWithScene(Scene* scene) {
  if (!scene) return;
  if (runningScene_) {
    replaceScene(scene);
    return;
  }
  runningScene_ = scene;
  scene->onEnter();
}

void Director::replaceScene(Scene* scene) {
  if (scene) nextScene_ = scene;
}

void Director::setNextScene() {
  RefPtr<Scene> next = std::move(nextScene_);
  RefPtr<Scene> old = runningScene_;
  auto* oldTransition = dynamic_cast<TransitionScene*>(old.get());
  auto* nextTransition = dynamic_cast<TransitionScene*>(next.get());
  runningScene_ = next;
  if (old && old != next) {
    if (oldTransition) {
      // The transition handed over: its in-scene is already running.
      old->onExit();
      old->cleanup();
    } else if (!nextTransition) {
      old->onExit();
      old->cleanup();
    }
    // An old scene under a new transition keeps running until the slide ends.
  }
  if (!next->isRunning()) next->onEnter();
}

void Director::mainLoop(float dt) {
  if (animating_) {
    ++totalFrames_;
    // Responses reach their requesters on this thread, between frames.
    HttpClient::shared().dispatchResponses(dt);
    scheduler_.update(dt, actionManager_);
    if (nextScene_) setNextScene();
    TextureCache::shared().update(renderer_);
    if (renderer_) drawScene(*renderer_);
    // Only once the scene's first frame is drawn: its preloads would
    // otherwise compete with the pictures that frame shows.
    auto* transition = dynamic_cast<TransitionScene*>(runningScene_.get());
    if (preloadPlan_ && runningScene_ && !transition && !runningScene_->hasPreloaded())
      runningScene_->preload(preloadPlan_(*runningScene_));
    // A transition's first frame: the scene going out lets go of what it
    // preloaded, and what the scene coming in cannot reach may go.
    if (preloadPlan_ && transition && transition->getInScene() && transition->getOutScene() &&
        transition->getOutScene()->hasPreloaded()) {
      transition->getOutScene()->releasePreloads();
      letGoOfPicturesOutOfReach(preloadPlan_(*transition->getInScene()));
    }
  }
  AutoreleasePool::current().drain();
}

void Director::drawScene(Renderer& renderer) {
  renderer.beginFrame();
  if (runningScene_) runningScene_->visit(renderer, Transform{}, 1.0f);
  renderer.endFrame();
}

void Director::reset() {
  nextScene_.reset();
  preloadPlan_ = nullptr;
  if (runningScene_) {
    RefPtr<Scene> old = std::move(runningScene_);
    old->onExit();
    old->cleanup();
  }
  actionManager_.removeAllActions();
  scheduler_.unscheduleAll();
  eventDispatcher_.removeAllEventListeners();
  eventDispatcher_.setEnabled(true);
  AutoreleasePool::current().drain();
  animating_ = true;
  hasView_ = false;
  displayStats_ = false;
  totalFrames_ = 0;
}

}  // namespace engine
