#include "engine/scene/scene.h"

#include "engine/scene/create_node.h"
#include "engine/scene/director.h"

namespace engine {

Camera* Camera::create() { return createNode<Camera>(&Camera::init); }

Scene* Scene::create() { return createNode<Scene>(&Scene::init); }

bool Scene::init() {
  setContentSize(Director::shared().getWinSize());
  camera_ = Camera::create();
  if (!camera_) return false;
  camera_->setName("defaultCamera");
  addChild(camera_);
  return true;
}

}  // namespace engine
