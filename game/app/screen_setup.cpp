/*
 * Turns the manager's measured ratio and aspect into the design resolution, asset folders and
 * preload plan, so the manager must have measured the screen first.
 */
#include "game/app/screen_setup.h"

#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "game/app/constants.h"
#include "game/app/screen_pictures.h"
#include "game/app/tindrakel_manager.h"

namespace tindrakel {

float pictureRatioForFrameWidth(float width) {
  // The nearer of the two reference widths picks the picture set.
  return (width - 1280) * (width - 1280) < (width - 640) * (width - 640) ? 2.0f : 1.0f;
}

void applyScreenSetup(TindrakelManager& manager) {
  const float ratio = manager.getRatio();
  const engine::ResolutionPolicy policy = manager.getDLType() == DeviceLengthType::Short
                                              ? engine::ResolutionPolicy::FixedHeight
                                              : engine::ResolutionPolicy::FixedWidth;
  engine::Director::shared().getView().setDesignResolutionSize(DESIGN_RESOLUTION_SIZE.width * ratio,
                                                               DESIGN_RESOLUTION_SIZE.height * ratio, policy);
  engine::FileUtils& files = engine::FileUtils::shared();
  files.addSearchPath(ratio == 2.0f ? "res2x" : "res");
  files.addSearchPath("sounds");
  files.addSearchPath("fonts");
  // Each screen has the next ones' pictures decoded while it is shown.
  engine::Director::shared().setPreloadPlan([](const engine::Scene& scene) {
    // The plan looks pictures up by layer name; a scene without a layer preloads nothing.
    const engine::Node* layer = scene.getLayer();
    return layer ? picturesToPreload(layer->getName()) : std::vector<std::string>();
  });
}

}  // namespace tindrakel
