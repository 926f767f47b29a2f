// Slide transitions: the new scene slides in from the top or bottom edge
// over 0.5 s while the old one slides out; input waits until it is over,
// and then the old scene leaves.
#pragma once
#include "engine/core/ref_ptr.h"
#include "engine/scene/scene.h"

namespace engine {

class TransitionScene : public Scene {
 public:
  enum class Edge { Top, Bottom };
  const char* typeName() const override { return "TransitionScene"; }
  Scene* getInScene() const { return inScene_; }
  Scene* getOutScene() const { return outScene_; }
  double getDuration() const { return duration_; }
  bool isFinished() const { return finished_; }

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;

  bool initWithScene(double seconds, Scene* inScene, Edge edge);

 protected:
  void visitChildren(Renderer& renderer, const Transform& toWorld, float alpha) override;

 private:
  void finish();
  RefPtr<Scene> inScene_;
  RefPtr<Scene> outScene_;
  Edge edge_ = Edge::Top;
  double duration_ = 0;
  double elapsed_ = 0;
  bool finished_ = false;
};

class TransitionSlideInT : public TransitionScene {
 public:
  static TransitionSlideInT* create(double seconds, Scene* scene);
};

class TransitionSlideInB : public TransitionScene {
 public:
  static TransitionSlideInB* create(double seconds, Scene* scene);
};

}  // namespace engine
