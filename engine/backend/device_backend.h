// What answers the game's questions about the device (language, platform,
// opening an address, a message box, a buzz, ending the application): the host's device
// (host/host_device.h) on the desktop and the web, a desktop session's
// defaults when the host chooses none (backend/default). The game asks
// through Device (engine/platform/device.h).
#pragma once
#include <memory>
#include <string>

namespace engine {

enum class LanguageType { English, Japanese, Other };
enum class TargetPlatform { Android, Desktop };

class DeviceBackend {
 public:
  virtual ~DeviceBackend() = default;
  virtual LanguageType language() const = 0;
  virtual TargetPlatform targetPlatform() const = 0;
  virtual bool openUrl(const std::string& url) = 0;
  virtual void endApplication() = 0;
  // A message the player must read (the system's message box where there
  // is one); by default nothing is shown.
  virtual void showMessage(const std::string& /*title*/, const std::string& /*text*/) {}
  // A short buzz of the phone, where it has one; by default nothing.
  virtual void vibrate(int /*milliseconds*/) {}
};

// English, Desktop, the system opener, and ending by raising the end flag.
std::unique_ptr<DeviceBackend> makeHostDeviceBackend();

}  // namespace engine
