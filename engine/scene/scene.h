// The root of what is shown. Its first child is the default camera; the
// game's layer comes second.
#pragma once
#include "engine/scene/node.h"

namespace engine {

class Camera : public Node {
 public:
  static Camera* create();
  const char* typeName() const override { return "Camera"; }

 public:
  Camera() = default;
};

class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
  const char* typeName() const override { return "Scene"; }
  Camera* getDefaultCamera() const { return camera_; }
  // The scene's one layer of the game's own: its second child, after the
  // default camera. Null while it has none.
  Node* getLayer() const { return getChildrenCount() < 2 ? nullptr : getChildren()[1]; }

 public:
  Scene() = default;

 private:
  Camera* camera_ = nullptr;  // a child: the tree owns it
};

}  // namespace engine
