// What the game asks of the device: its language, the platform it runs on,
// opening an address in the system's browser, a message box, a buzz, and ending the
// application. The backend (engine/backend/device_backend.h) is the host's;
// the default one suits a desktop session.
#pragma once
#include <memory>
#include <string>

#include "engine/backend/device_backend.h"

namespace engine {

// The current engine services' device.
class Device {
 public:
  static LanguageType getCurrentLanguage();
  static TargetPlatform getTargetPlatform();
  // False when the address was refused or nothing could be started.
  static bool openURL(const std::string& url);
  static void endApplication();
  static void showMessage(const std::string& title, const std::string& text);
  static void vibrate(int milliseconds);

  // Replaces the current services' backend; null restores the desktop one.
  static void setBackend(std::unique_ptr<DeviceBackend> backend);

  // The end flag that the main loop reads to leave after the current frame.
  static bool endRequested();
  static void setEndRequested(bool requested);
};

}  // namespace engine
