#include "host/host_device.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/system_opener.h"

namespace host {
namespace {

class DesktopDevice : public engine::DeviceBackend {
 public:
  DesktopDevice(engine::LanguageType language, engine::TargetPlatform platform, bool headless)
      : language_(language), platform_(platform), headless_(headless) {}

  engine::LanguageType language() const override { return language_; }
  engine::TargetPlatform targetPlatform() const override { return platform_; }

  bool openUrl(const std::string& url) override {
    if (!headless_) return engine::openWithSystemOpener(url);
    // One line per address whatever it holds, so scripts can read it back.
    std::string line = "open: ";
    for (unsigned char c : url) {
      if (c < 0x20 || c == 0x7F) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
        line += escaped;
      } else {
        line += static_cast<char>(c);
      }
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    return true;
  }

  void endApplication() override { engine::Device::setEndRequested(true); }

  // Headless, one line on standard error that a script can read back, as
  // for an address; in the window the system's message box, which needs
  // nothing of the game's own files.
  void showMessage(const std::string& title, const std::string& text) override {
    if (headless_ ||
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) != 0) {
      std::fprintf(stderr, "message: %s: %s\n", title.c_str(), text.c_str());
      std::fflush(stderr);
    }
  }

 private:
  engine::LanguageType language_;
  engine::TargetPlatform platform_;
  bool headless_;
};

}  // namespace

engine::LanguageType languageFromLocale(std::string_view locale) {
  return locale.starts_with("ja") ? engine::LanguageType::Japanese : engine::LanguageType::English;
}

engine::LanguageType languageFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) return languageFromLocale(value);
  }
  return engine::LanguageType::English;
}

std::unique_ptr<engine::DeviceBackend> makeHostDevice(engine::LanguageType language,
                                                      engine::TargetPlatform platform, bool headless) {
  return std::make_unique<DesktopDevice>(language, platform, headless);
}

}  // namespace host
