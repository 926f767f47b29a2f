/*
 * Carries one run of the game from its services through its frames to the teardown, passing events
 * on to the application hooks and the engine. makeServices() must come before start() and
 * setOverlay(), which use services_ untested. The flags inBackground_, frameSeen_ and ended_ turn
 * a repeated call into a no-op.
 */
#include "host/lifecycle.h"

#include "engine/backend/renderer.h"
#include "engine/platform/device.h"
#include "engine/platform/http_client.h"
#include "engine/scene/director.h"
#include "host/frame_capture.h"

namespace host {

Lifecycle::Lifecycle(AppHooks& app, LaunchConsent consent) : app_(app), consent_(consent) {}

Lifecycle::~Lifecycle() { end(); }

engine::EngineServices& Lifecycle::makeServices(engine::EngineServices::Setup setup) {
  services_ = std::make_unique<engine::EngineServices>(std::move(setup));
  return *services_;
}

bool Lifecycle::start() {
  services_->director().setViewCreated(true);
  return app_.start();
}

void Lifecycle::runFrame(float dt, TiltSampler& tilt) {
  runEngineFrame(dt, tilt, sampleClock_, gameTime_);
  gameTime_ += dt;
}

bool Lifecycle::listensForTilt() const { return gameListensForTilt(); }

bool Lifecycle::endRequested() const { return engine::Device::endRequested(); }

void Lifecycle::frameShown() {
  if (frameSeen_) return;
  // Set before the consent test, so the first frame uses up the only chance to ask, whether or not
  // anything is asked.
  frameSeen_ = true;
  if (consent_ == LaunchConsent::Ask && app_.consentUnanswered()) app_.askConsent();
}

void Lifecycle::enterBackground() {
  if (inBackground_) return;
  inBackground_ = true;
  input_.touchCancelled();
  app_.enterBackground();
}

void Lifecycle::enterForeground() {
  if (!inBackground_) return;
  inBackground_ = false;
  app_.enterForeground();
}

void Lifecycle::hostPause() {
  input_.touchCancelled();
  app_.pause();
}

void Lifecycle::setOverlay(std::unique_ptr<engine::Renderer> overlay) {
  overlay_ = std::move(overlay);
  services_->director().setRenderer(overlay_.get());
}

bool Lifecycle::saveScreenshot(const std::string& path, std::string& error) {
  if (!screen_) {
    error = "nothing to draw with";
    return false;
  }
  return saveFramePng(*screen_, path, error);
}

void Lifecycle::end() {
  if (ended_) return;
  ended_ = true;
  if (services_) {
    services_->http().shutdown();
    services_->director().reset();
  }
  app_.end();
  // The director holds a plain pointer to the overlay, so it is cleared before the overlay is
  // destroyed. An overlay implies services_, since setOverlay() already used them.
  if (overlay_) {
    services_->director().setRenderer(nullptr);
    overlay_.reset();
  }
  services_.reset();
}

}  // namespace host
