/*
 * Forwards the static calls to the current services, looked up anew each time, so a backend
 * replaced through setBackend() serves the very next call. The end flag is kept by the services
 * rather than by the backend, so it survives a change of backend.
 */
#include "engine/platform/device.h"

#include "engine/platform/engine_services.h"

namespace engine {
namespace {

DeviceBackend& backend() { return EngineServices::current().device(); }

}  // namespace

LanguageType Device::getCurrentLanguage() { return backend().language(); }

TargetPlatform Device::getTargetPlatform() { return backend().targetPlatform(); }

bool Device::openURL(const std::string& url) { return backend().openUrl(url); }

void Device::endApplication() { backend().endApplication(); }

void Device::showMessage(const std::string& title, const std::string& text) {
  backend().showMessage(title, text);
}
void Device::vibrate(int milliseconds) { backend().vibrate(milliseconds); }

void Device::setBackend(std::unique_ptr<DeviceBackend> next) {
  EngineServices::current().setDevice(std::move(next));
}

bool Device::endRequested() { return EngineServices::current().endRequested().load(); }

void Device::setEndRequested(bool requested) { EngineServices::current().endRequested().store(requested); }

}  // namespace engine
