// The root of what is shown. Its first child is the default camera; the
// game's layer comes second.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref_ptr.h"
#include "engine/render/texture.h"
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

  // Decodes the pictures and sheets (".plist" files) in the background and
  // keeps them loaded while this scene lives: what the screens after it
  // show, so that they are built without decoding and a purge of unused
  // textures leaves them. The director calls it once the scene runs on its
  // own (see Director::setPreloadPlan); a second call does nothing.
  void preload(const std::vector<std::string>& files);
  bool hasPreloaded() const { return preloaded_ && !preloadsReleased_; }
  // Leaving: the pictures it preloaded are no longer held for it (what the
  // scene coming in needs, it preloads itself).
  void releasePreloads();

 public:
  Scene() = default;

 private:
  Camera* camera_ = nullptr;  // a child: the tree owns it
  // Shared with the loads under way, which may end after the scene.
  std::shared_ptr<std::vector<RefPtr<Texture>>> preloaded_;
  bool preloadsReleased_ = false;
};

}  // namespace engine
