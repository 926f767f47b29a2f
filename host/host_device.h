// The device as the desktop program presents it to the game: the chosen
// language and platform; addresses opened in the system's browser (in a
// window) or printed as "open: ADDRESS" on standard error (headless); and
// ending the app raising the engine's end flag, which ends the main loop.
#pragma once
#include <memory>
#include <string_view>

#include "engine/platform/device.h"

namespace host {

// Japanese when the locale's language is "ja" ($LC_ALL, then $LC_MESSAGES,
// then $LANG, the first one set), English otherwise.
engine::LanguageType languageFromEnvironment();
engine::LanguageType languageFromLocale(std::string_view locale);

std::unique_ptr<engine::DeviceBackend> makeHostDevice(engine::LanguageType language,
                                                      engine::TargetPlatform platform, bool headless);

}  // namespace host
