/*
 * Picks the scene to show next, falling back in two steps. A scene counts as built only if it has
 * its layer, so a scene object without one is passed over. The title is tried once, and then a
 * bare scene with a back key listener is made.
 */
#include "game/app/damaged_scene.h"

#include "engine/core/log.h"
#include "engine/event/event_listener.h"
#include "engine/platform/device.h"
#include "engine/scene/director.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "game/palette.h"
#include "game/scenes/front/title_scene.h"

namespace tindrakel {
namespace {

engine::Scene* damagedScene() {
  engine::Scene* scene = engine::Scene::create();
  engine::LayerColor* layer = engine::LayerColor::create(palette::kPaper);
  // If only the layer failed, the scene goes back empty and without a back key; if the scene
  // failed, the result is null.
  if (!scene || !layer) return scene;
  auto* listener = engine::KeyboardListener::create();
  listener->onKeyReleased = [](engine::KeyCode code) {
    if (code == engine::KeyCode::Back) engine::Device::endApplication();
  };
  // Tied to the layer, so the listener follows that node in the scene graph.
  engine::Director::shared().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer);
  scene->addChild(layer, 0, "damagedScene");
  return scene;
}

bool hasLayer(const engine::Scene* scene) { return scene && scene->getLayer(); }

}  // namespace

engine::Scene* workingScene(engine::Scene* next) {
  if (hasLayer(next)) return next;
  engine::log("The next screen cannot be built; going to the title.");
  engine::Scene* title = TitleScene::createScene();
  if (hasLayer(title)) return title;
  engine::log("The title cannot be built either.");
  return damagedScene();
}

}  // namespace tindrakel
