// A clean engine for each test: its own engine services (a fresh director,
// caches and store), a 720x1280 frame fitted by width, the generated assets
// on the search paths, frames stepped at 60 Hz.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/event/touch.h"
#include "engine/math/geometry.h"
#include "engine/platform/engine_services.h"
#include "engine/scene/node.h"

namespace testing_support {

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The phone-shaped view every test starts on: 720x1280 pixels, 640x960
  // design units fitted by width.
  static void useDefaultView();

  // Advances game time in 1/60 s frames.
  void step(double seconds);
  void stepFrames(int frames);
  // A touch down and up at a point in window design units.
  void tapAt(engine::Vec2 point);
  // A tap at the centre of the node's box.
  void tap(const engine::Node* node);
  void drag(engine::Vec2 from, engine::Vec2 to, double seconds);
  // The node at a slash-separated path of names below root; "#i" is the i-th child.
  static engine::Node* find(engine::Node* root, const std::string& path);

 private:
  std::unique_ptr<engine::EngineServices> services_;
  int nextTouchId_ = 1;
};

}  // namespace testing_support
