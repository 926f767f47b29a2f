// What the game asks of the device: its language, the platform it runs on,
// opening an address in the system's browser, and ending the application.
// The backend is the host's; the default one suits a desktop session.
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
  // A short buzz of the phone, where it has one; by default nothing.
  virtual void vibrate(int /*milliseconds*/) {}
};

// English, Desktop, the system opener, and ending by raising the end flag.
std::unique_ptr<DeviceBackend> makeHostDeviceBackend();

// The current engine services' device.
class Device {
 public:
  static LanguageType getCurrentLanguage();
  static TargetPlatform getTargetPlatform();
  // False when the address was refused or nothing could be started.
  static bool openURL(const std::string& url);
  static void endApplication();
  static void vibrate(int milliseconds);

  // Replaces the current services' backend; null restores the desktop one.
  static void setBackend(std::unique_ptr<DeviceBackend> backend);

  // The end flag that the main loop reads to leave after the current frame.
  static bool endRequested();
  static void setEndRequested(bool requested);
};

}  // namespace engine
