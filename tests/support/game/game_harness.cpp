/*
 * Starts the game's app manager on caller-supplied or quiet engine services and lets a program
 * drive it through touches and tilt samples. The constructor makes the services and fixes the
 * seeds; start() sets the frame and hands over to the life cycle, which runs the nested
 * application. Most input and scene queries then go through the shared director, so a harness must
 * exist while they are used.
 */
#include "tests/support/game/game_harness.h"

#include <memory>

#include "engine/backend/default/in_process_java_bridge.h"
#include "engine/core/log.h"
#include "engine/event/acceleration.h"
#include "engine/event/touch.h"
#include "engine/platform/device.h"
#include "engine/scene/director.h"
#include "engine/scene/transition.h"
#include "game/app/host_class.h"
#include "game/app/screen_setup.h"
#include "game/app/tindrakel_manager.h"
#include "game/session/game_settings_manager.h"

namespace testing_support {
namespace {

// Answers like a desktop in English; addresses and the end request go nowhere.
class QuietDevice : public engine::DeviceBackend {
 public:
  engine::LanguageType language() const override { return engine::LanguageType::English; }
  engine::TargetPlatform targetPlatform() const override { return engine::TargetPlatform::Desktop; }
  // Reports success, so the game carries on as if the address had opened.
  bool openUrl(const std::string&) override { return true; }
  void endApplication() override {}
};

}  // namespace

engine::EngineServices::Setup GameHarness::quietSetup() {
  // Static because the bridge keeps this address and reads through it on later calls, long after
  // quietSetup() has returned.
  static const int unanswered = 0;
  engine::EngineServices::Setup setup;
  setup.device = std::make_unique<QuietDevice>();
  setup.javaBridge = makeConsentHost(&unanswered, nullptr);
  return setup;
}

// Both pointers are kept by the bridge's callbacks and must outlive it. The status is read afresh
// at each call, and a null calls list turns recording off.
std::unique_ptr<engine::JavaBridge> makeConsentHost(const int* status, std::vector<std::string>* calls) {
  auto bridge = std::make_unique<engine::InProcessJavaBridge>();
  const std::string host = tindrakel::hostActivityClass();
  bridge->addIntMethod(host, tindrakel::kGetConsentStatus.name, tindrakel::kGetConsentStatus.signature,
                       [status, calls] {
                         if (calls) calls->push_back(tindrakel::kGetConsentStatus.name);
                         return *status;
                       });
  for (const tindrakel::HostMethod& method :
       {tindrakel::kAcceptNonpersonalizedAd, tindrakel::kRefuseNonpersonalizedAd,
        tindrakel::kRefuseNonpersonalizedAdAtStg}) {
    // Captures the name rather than the method reference, because the list being looped over is
    // gone by the time the callback runs.
    bridge->addVoidMethod(host, method.name, method.signature, [name = method.name, calls] {
      if (calls) calls->push_back(name);
    });
  }
  return bridge;
}

// Creates the manager on first use through getInstance(); the screen set-up needs it, so a null
// manager ends the start here.
bool GameHarness::ManagerApp::start() {
  tindrakel::TindrakelManager* manager = tindrakel::TindrakelManager::getInstance();
  if (!manager) {
    engine::log("GameHarness: no app manager");
    return false;
  }
  tindrakel::applyScreenSetup(*manager);
  return true;
}

// The seed source is static and would otherwise carry over to whatever uses the settings manager
// next, so it is cleared along with the singletons.
void GameHarness::ManagerApp::end() {
  tindrakel::GameSettingsManager::destroyInstance();
  tindrakel::TindrakelManager::destroyInstance();
  tindrakel::GameSettingsManager::setSeedSource(nullptr);
}

// Replaces any resource root already in the setup. The seed source yields 12345, 12346 and so on,
// and each new harness begins again at 12345, so results depend on how many seeds were drawn
// before.
GameHarness::GameHarness(const std::string& assetsDir, engine::EngineServices::Setup setup) {
  setup.resourceRoot = assetsDir;
  lifecycle_.makeServices(std::move(setup));
  // Every run draws the same missions.
  tindrakel::GameSettingsManager::setSeedSource([counter = 0u]() mutable { return 12345u + counter++; });
}

GameHarness::GameHarness(const std::string& assetsDir, engine::Size frame)
    : GameHarness(assetsDir, quietSetup()) {
  // The result is not returned from a constructor; callers find it in ready().
  start(frame);
}

bool GameHarness::start(engine::Size frame) {
  // The frame must be set before the life cycle starts, because the app manager is measured during
  // the start.
  lifecycle_.services().director().getView().setFrameSize(frame.width, frame.height);
  ready_ = lifecycle_.start();
  return ready_;
}

engine::Node* GameHarness::runningLayer() {
  engine::Scene* scene = engine::Director::shared().getRunningScene();
  return scene ? scene->getLayer() : nullptr;
}

const std::string& GameHarness::runningLayerName() {
  // Gives the returned reference something lasting to point to when there is no layer.
  static const std::string none;
  engine::Node* layer = runningLayer();
  return layer ? layer->getName() : none;
}

// Needs both an enabled dispatcher and a running scene that is not a transition; while scenes
// slide, the transition itself is the running scene.
bool GameHarness::acceptsInput() {
  engine::Director& director = engine::Director::shared();
  return director.getEventDispatcher().isEnabled() &&
         !dynamic_cast<engine::TransitionScene*>(director.getRunningScene());
}

void GameHarness::tapAt(engine::Vec2 point) {
  engine::Touch touch;
  // A new id for each tap keeps successive touches distinct.
  touch.id = nextTouchId_++;
  touch.location = touch.previousLocation = touch.startLocation = point;
  engine::EventDispatcher& dispatcher = engine::Director::shared().getEventDispatcher();
  dispatcher.dispatchTouchBegan(touch);
  dispatcher.dispatchTouchEnded(touch);
}

void GameHarness::tap(const engine::Node* node) {
  if (!node) return;
  const engine::Size size = node->getContentSize();
  // Takes the middle of the node's own box and converts it to world space, so the position and
  // scale of its parents are accounted for.
  tapAt(node->convertToWorldSpace({size.width / 2, size.height / 2}));
}

// Delivers the sample at once and steps no frame.
void GameHarness::tilt(double x, double y, double z) {
  engine::Acceleration sample;
  sample.x = x;
  sample.y = y;
  sample.z = z;
  engine::Director::shared().getEventDispatcher().dispatchAcceleration(sample);
}

}  // namespace testing_support
