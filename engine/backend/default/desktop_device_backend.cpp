// The device of services whose host chose none: a desktop session in English.
#include "engine/backend/device_backend.h"
#include "engine/platform/device.h"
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

}  // namespace

std::unique_ptr<DeviceBackend> makeHostDeviceBackend() { return std::make_unique<DesktopDeviceBackend>(); }

}  // namespace engine
