/*
 * Saves the picture of the shown result as a new PNG in the user's pictures folder.
 * saveShownResult gets the picture through the hooks, picturesFolder works out the folder from the
 * environment and the user-dirs file, and savePicture makes that folder and tries names until one
 * is free. An empty path stands for failure, and the `reason` string carries the cause to the log
 * line.
 */
#include "desktop/result_saving.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "engine/core/log.h"
#include "host/app_hooks.h"
#include "host/file_writing.h"
#include "host/result_picture.h"

namespace desktop {
namespace {

// An unset variable comes back as "", the same as an empty one, so callers need a single test.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The user-dirs file's line for the pictures: XDG_PICTURES_DIR="$HOME/…"
// or an absolute path, in double quotes; "" when it has none.
std::string picturesFromUserDirs(const std::string& file, const std::string& home) {
  std::ifstream in(file);
  std::string line;
  constexpr std::string_view kKey = "XDG_PICTURES_DIR=\"";
  while (std::getline(in, line)) {
    // The first line that fits decides, even when its value is then turned down for being
    // relative.
    if (!line.starts_with(kKey) || !line.ends_with('"')) continue;
    // The key includes the opening quote and the last character is the closing one, so
    // XDG_PICTURES_DIR="$HOME/Pics" leaves $HOME/Pics, which becomes /home/me/Pics when home is
    // /home/me.
    std::string value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
    if (value.starts_with("$HOME")) value = home + value.substr(5);
    // A relative value is not allowed there; the fallback is used instead.
    return value.starts_with('/') ? value : "";
  }
  return "";
}

// mkdir -p; false with errno set.
bool makeFolders(const std::string& folder) {
  // Makes each prefix in turn: for /a/b/c these are /a, /a/b and, once no slash is left, the whole
  // path. The search starts at 1 so that the root's slash doesn't yield an empty name.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    // EEXIST is also the answer when a plain file has the name, hence the check of the finished
    // path below.
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode)) {
    // stat succeeded and left no error of its own, so one is set for savePicture to report through
    // strerror.
    errno = ENOTDIR;
    return false;
  }
  return true;
}

std::string timeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

std::string picturesFolder() {
  const std::string home = environment("HOME");
  std::string config = environment("XDG_CONFIG_HOME");
  if (config.empty() && !home.empty()) config = home + "/.config";
  std::string folder = config.empty() ? "" : picturesFromUserDirs(config + "/user-dirs.dirs", home);
  if (folder.empty() && !home.empty()) folder = home + "/Pictures";
  return folder;
}

std::string savePicture(const std::string& folder, std::string_view png, std::string& reason) {
  if (folder.empty()) {
    reason = "no pictures folder (neither XDG_PICTURES_DIR nor HOME is set)";
    return "";
  }
  if (!makeFolders(folder)) {
    reason = "cannot make the folder " + folder + ": " + std::strerror(errno);
    return "";
  }
  const std::string stem = folder + "/tindrakel-result-" + timeStamp();
  // The first name has no number and later ones run from -2 to -999, so pictures saved within the
  // same second get separate names. Only a taken name leads to another try; a failed write ends
  // the loop.
  for (int copy = 1; copy < 1000; ++copy) {
    const std::string path = stem + (copy == 1 ? "" : "-" + std::to_string(copy)) + ".png";
    const host::NewFile written = host::writeNewFile(path, png, reason);
    if (written == host::NewFile::Written) return path;
    if (written == host::NewFile::Failed) return "";
  }
  reason = "every name for " + stem + ".png is taken";
  return "";
}

bool saveShownResult(const host::AppHooks& hooks) {
  if (!hooks.shownResult()) {
    engine::log("F6 saves the result picture on the result screen only.");
    return false;
  }
  std::string png, reason;
  std::string path;
  // `path` stays empty if the picture can't be made, so the one test below covers both steps.
  if (host::shownResultPicture(hooks, png, reason)) path = savePicture(picturesFolder(), png, reason);
  if (path.empty()) {
    engine::logf("Cannot save the result picture: %s", reason.c_str());
    return false;
  }
  engine::logf("Saved the result picture as %s", path.c_str());
  return true;
}

}  // namespace desktop
