/*
 * Sets up a window-sized root with a camera child and holds the pictures loaded ahead for it. The
 * loads share the list that keeps the textures, so they can finish after the scene has let go of
 * it.
 */
#include "engine/scene/scene.h"

#include "engine/core/create.h"
#include "engine/render/preload.h"
#include "engine/scene/director.h"

namespace engine {

Camera* Camera::create() { return engine::create<Camera>(&Camera::init); }

Scene* Scene::create() { return engine::create<Scene>(&Scene::init); }

bool Scene::init() {
  setContentSize(Director::shared().getWinSize());
  camera_ = Camera::create();
  if (!camera_) return false;
  camera_->setName("defaultCamera");
  addChild(camera_);
  return true;
}

void Scene::preload(const std::vector<std::string>& files) {
  if (preloaded_) return;
  preloaded_ = std::make_shared<std::vector<RefPtr<Texture>>>();
  preloadPictures(files, [kept = preloaded_](Texture* texture) {
    if (texture) kept->emplace_back(texture);
  });
}

// An existing list is replaced, not dropped, so a later preload still finds one and does nothing.
void Scene::releasePreloads() {
  // Loads still under way keep filling the old list, which goes with them.
  if (preloaded_) preloaded_ = std::make_shared<std::vector<RefPtr<Texture>>>();
  preloadsReleased_ = true;
}

}  // namespace engine
