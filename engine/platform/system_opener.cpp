/*
 * Checks an address by its prefix and its characters, then hands it to launchOpener.
 */
#include "engine/platform/system_opener.h"

#include <algorithm>

#include "engine/backend/opener_launch.h"
#include "engine/core/log.h"

namespace engine {

bool isOpenableAddress(const std::string& url) {
  bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  // The cast keeps bytes from 0x80 up, as in UTF-8, from counting as negative and so as control
  // characters.
  bool printable = std::none_of(url.begin(), url.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
  return web && printable;
}

bool openWithSystemOpener(const std::string& url) {
  if (!isOpenableAddress(url)) {
    log("Refused to open an address that is not http:// or https://.");
    return false;
  }
  return launchOpener(url);
}

}  // namespace engine
