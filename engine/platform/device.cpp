#include "engine/platform/device.h"

#include <atomic>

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

std::unique_ptr<DeviceBackend>& backend() {
  static std::unique_ptr<DeviceBackend> current = std::make_unique<DesktopDeviceBackend>();
  return current;
}

std::atomic<bool> endFlag{false};

}  // namespace

LanguageType Device::getCurrentLanguage() { return backend()->language(); }

TargetPlatform Device::getTargetPlatform() { return backend()->targetPlatform(); }

bool Device::openURL(const std::string& url) { return backend()->openUrl(url); }

void Device::endApplication() { backend()->endApplication(); }

void Device::setBackend(std::unique_ptr<DeviceBackend> next) {
  backend() = next ? std::move(next) : std::make_unique<DesktopDeviceBackend>();
}

bool Device::endRequested() { return endFlag.load(); }

void Device::setEndRequested(bool requested) { endFlag.store(requested); }

}  // namespace engine
