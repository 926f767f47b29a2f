#include "engine/scene/scene.h"

#include "engine/core/create.h"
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

}  // namespace engine
