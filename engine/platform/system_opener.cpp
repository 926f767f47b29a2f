#include "engine/platform/system_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "engine/core/log.h"

extern char** environ;

namespace engine {
namespace {

bool isOpenableAddress(const std::string& url) {
  bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  bool printable = std::none_of(url.begin(), url.end(),
                                [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
  return web && printable;
}

}  // namespace

bool openWithSystemOpener(const std::string& url) {
  if (!isOpenableAddress(url)) {
    log("Refused to open an address that is not http:// or https://.");
    return false;
  }
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ);
  if (error != 0) {
    logf("Cannot start xdg-open: %s.", std::strerror(error));
    return false;
  }
  // Reaped in the background, so the opener never lingers as a zombie.
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return true;
}

}  // namespace engine
