#include "host/asset_location.h"

#include <SDL.h>

#include <filesystem>

// Both come from the build: the installed assets' folder relative to the
// installed program's, and (developer builds only) the build's own assets.
#ifndef TK_ASSETS_FROM_EXECUTABLE
#define TK_ASSETS_FROM_EXECUTABLE "../share/tindrakel"
#endif
#ifndef TK_BUILD_ASSET_DIR
#define TK_BUILD_ASSET_DIR ""
#endif

namespace host {

std::string findAssetsDir(const std::string& executableDir, const std::string& fromExecutable,
                          const std::string& buildAssetsDir) {
  std::error_code error;
  std::string installed = (std::filesystem::path(executableDir) / fromExecutable).lexically_normal().string();
  if (!executableDir.empty() && std::filesystem::is_directory(installed, error)) return installed;
  if (!buildAssetsDir.empty() && std::filesystem::is_directory(buildAssetsDir, error)) return buildAssetsDir;
  return installed;
}

std::string executableDir() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::string folder = base;
  SDL_free(base);
  return folder;
}

std::string defaultAssetsDir() {
  return findAssetsDir(executableDir(), TK_ASSETS_FROM_EXECUTABLE, TK_BUILD_ASSET_DIR);
}

}  // namespace host
