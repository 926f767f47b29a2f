// Runs the show: the running scene, scene changes, the frame step, and the
// scheduler, actions, events and view. Owned by the engine services. Scene changes requested
// during a frame take effect after its update, never under a call-back.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/action/action_manager.h"
#include "engine/core/ref_ptr.h"
#include "engine/event/event_dispatcher.h"
#include "engine/platform/view.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"

namespace engine {

class Renderer;

class Director {
 public:
  static Director& shared();

  View& getView() { return view_; }
  bool hasView() const { return hasView_; }
  void setViewCreated(bool created) { hasView_ = created; }
  // The window in design units.
  Size getWinSize() const { return view_.getVisibleSize(); }
  Size getVisibleSize() const { return view_.getVisibleSize(); }

  Scheduler& getScheduler() { return scheduler_; }
  ActionManager& getActionManager() { return actionManager_; }
  EventDispatcher& getEventDispatcher() { return eventDispatcher_; }

  Scene* getRunningScene() const { return runningScene_; }
  void runWithScene(Scene* scene);
  // Takes effect after the current frame's update.
  void replaceScene(Scene* scene);
  bool isSendCleanupToScene() const { return sendCleanupToScene_; }
  // What each scene preloads once it runs on its own (no slide under way):
  // the pictures and sheets of the screens it can lead to (Scene::preload).
  // None without a plan.
  using PreloadPlan = std::function<std::vector<std::string>(const Scene& scene)>;
  void setPreloadPlan(PreloadPlan plan) { preloadPlan_ = std::move(plan); }

  // One frame: responses, events already queued by the host, scheduler and
  // actions, pending scene change, pictures loaded in the background,
  // drawing (when a renderer is set), the running scene's preloads (once,
  // after its first frame), and the autorelease pool. Does
  // nothing but drain the pool while stopped.
  void mainLoop(float dt);
  // Draws the running scene through the renderer now.
  void drawScene(Renderer& renderer);
  void setRenderer(Renderer* renderer) { renderer_ = renderer; }
  Renderer* getRenderer() const { return renderer_; }

  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }
  void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
  double getAnimationInterval() const { return animationInterval_; }
  void setDisplayStats(bool show) { displayStats_ = show; }
  bool isDisplayStats() const { return displayStats_; }
  uint64_t getTotalFrames() const { return totalFrames_; }

  // Drops the scenes, listeners, actions and scheduled updates, and the
  // view's creation mark. The caches are the engine services' to clear.
  void reset();

 private:
  void setNextScene();

  View view_;
  bool hasView_ = false;
  Scheduler scheduler_;
  ActionManager actionManager_;
  EventDispatcher eventDispatcher_;
  RefPtr<Scene> runningScene_;
  RefPtr<Scene> nextScene_;
  PreloadPlan preloadPlan_;
  Renderer* renderer_ = nullptr;
  bool sendCleanupToScene_ = false;
  bool animating_ = true;
  bool displayStats_ = false;
  double animationInterval_ = 1.0 / 60;
  uint64_t totalFrames_ = 0;
};

}  // namespace engine
