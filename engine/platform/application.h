// The application object the game derives from; the host calls its hooks.
#pragma once

namespace engine {

struct ContextAttributes {
  int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisamplingCount = 0;
};

class Application {
 public:
  Application();
  virtual ~Application();
  static Application* getInstance();

  // Run once when the engine is ready; false means nothing is shown.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
  virtual void initContextAttributes() {}

  void setContextAttributes(const ContextAttributes& attributes) { attributes_ = attributes; }
  const ContextAttributes& getContextAttributes() const { return attributes_; }

 private:
  ContextAttributes attributes_;
};

}  // namespace engine
