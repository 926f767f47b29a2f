/*
 * Resolves asset names by probing the disk on every call; no result is cached, so a new root or
 * search path applies from the next lookup.
 */
#include "engine/platform/file_utils.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/engine_services.h"

namespace engine {

FileUtils& FileUtils::shared() { return EngineServices::current().files(); }

void FileUtils::setResourceRoot(const std::string& root) { root_ = root; }

void FileUtils::addSearchPath(const std::string& path) { searchPaths_.push_back(path); }

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) { searchPaths_ = paths; }

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  namespace fs = std::filesystem;
  if (name.empty()) return {};
  std::error_code ec;
  fs::path asGiven(name);
  if (asGiven.is_absolute()) return fs::is_regular_file(asGiven, ec) ? name : std::string();
  for (const std::string& searchPath : searchPaths_) {
    fs::path dir(searchPath);
    // With root "assets" and search path "img", "a.png" is tried as assets/img/a.png; an absolute
    // search path ignores the root.
    if (dir.is_relative() && !root_.empty()) dir = fs::path(root_) / dir;
    fs::path candidate = dir / asGiven;
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  // The root comes last, so a file in a search path hides its namesake here.
  if (!root_.empty()) {
    fs::path candidate = fs::path(root_) / asGiven;
    if (fs::is_regular_file(candidate, ec)) return candidate.string();
  }
  return {};
}

bool FileUtils::readFile(const std::string& fullPath, std::string& contents) const {
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  // An empty file sets the fail bit on buffer, not on in, so it still returns true with empty
  // contents.
  buffer << in.rdbuf();
  contents = buffer.str();
  return !in.bad();
}

}  // namespace engine
