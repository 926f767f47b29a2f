#include "engine/platform/device.h"

#include "engine/platform/engine_services.h"
#include "engine/platform/system_opener.h"

namespace engine {
namespace {

class DesktopDeviceBackend : public DeviceBackend {
 public:
  LanguageType language() const override { return LanguageType::English; }
  TargetPlatform targetPlatform() const override { return TargetPlatform::Desktop; }
  bool openUrl(const std::string& url) override { return openWithSystemOpener(url); }
  void endApplication() override { Device::setEndRequested(true); }
};

DeviceBackend& backend() { return EngineServices::current().device(); }

}  // namespace

std::unique_ptr<DeviceBackend> makeHostDeviceBackend() { return std::make_unique<DesktopDeviceBackend>(); }

LanguageType Device::getCurrentLanguage() { return backend().language(); }

TargetPlatform Device::getTargetPlatform() { return backend().targetPlatform(); }

bool Device::openURL(const std::string& url) { return backend().openUrl(url); }

void Device::endApplication() { backend().endApplication(); }

void Device::vibrate(int milliseconds) { backend().vibrate(milliseconds); }

void Device::setBackend(std::unique_ptr<DeviceBackend> next) { EngineServices::current().setDevice(std::move(next)); }

bool Device::endRequested() { return EngineServices::current().endRequested().load(); }

void Device::setEndRequested(bool requested) { EngineServices::current().endRequested().store(requested); }

}  // namespace engine
