/*
 * Records damaged or missing asset files and tells listeners about each one once. Every path is
 * first turned by nameOf() into the name the catalogue uses, which is the key for duplicates and
 * for remembered checks. The catalogue is loaded lazily by whichever call needs it first.
 * checkInstalled() walks the catalogue at once, verify() takes a single file, and both use
 * checkWhole() for reading and comparing and report() for telling.
 */
#include "engine/platform/asset_faults.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/checksum.h"
#include "engine/core/log.h"
#include "engine/platform/engine_services.h"
#include "engine/platform/file_utils.h"

namespace engine {
namespace fs = std::filesystem;

AssetFaults& AssetFaults::shared() { return EngineServices::current().assetFaults(); }

void AssetFaults::report(const std::string& file, const std::string& reason) {
  const std::string name = nameOf(file);
  // The insert fails for a name already reported, so the first reason stands.
  if (!faulty_.insert(name).second) return;
  faults_.push_back({name, reason});
  // A copy, because a listener may report another file, and the growing vector would then move its
  // elements.
  const Fault fault = faults_.back();
  // A listener may add or remove listeners.
  const std::map<int, Listener> listeners = listeners_;
  // The snapshot settles who hears this fault: a listener removed during the loop is still called,
  // and one added waits for the next.
  for (const auto& [id, listener] : listeners) listener(fault);
}

void AssetFaults::reportMissing(const std::string& file) {
  // Called for its side effect: catalogueFound_ means nothing until the catalogue has been looked
  // for.
  catalogue();
  if (catalogueFound_) report(file, "it is missing");
}

bool AssetFaults::isFaulty(const std::string& file) const { return faulty_.contains(nameOf(file)); }

int AssetFaults::addListener(Listener listener) {
  listeners_.emplace(nextListener_, std::move(listener));
  return nextListener_++;
}

void AssetFaults::removeListener(int id) { listeners_.erase(id); }

const std::map<std::string, AssetFaults::Entry>& AssetFaults::catalogue() const {
  if (catalogueRead_) return catalogue_;
  // Set before the file is opened, so an absent catalogue is not looked for again on each call.
  catalogueRead_ = true;
  const std::string& root = FileUtils::shared().getResourceRoot();
  std::ifstream in(fs::path(root) / kCatalogueFile);
  catalogueFound_ = static_cast<bool>(in);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string checksum, path;
    Entry entry;
    // The path is the rest of the line after the blanks, so it may contain spaces. A line without
    // all three parts is skipped.
    if (!(words >> checksum >> entry.bytes) || !std::getline(words >> std::ws, path) || path.empty())
      continue;
    const auto [end, failed] =
        std::from_chars(checksum.data(), checksum.data() + checksum.size(), entry.checksum, 16);
    // The whole word has to be hexadecimal: "12g4" stops at the g and the line is dropped, as is a
    // value too large for 32 bits.
    if (failed != std::errc() || end != checksum.data() + checksum.size()) continue;
    catalogue_[path] = entry;
  }
  return catalogue_;
}

std::string AssetFaults::nameOf(const std::string& file) const {
  // A name asked for along the search paths: where the install has it.
  if (!fs::path(file).is_absolute()) {
    for (const std::string& folder : FileUtils::shared().getSearchPaths()) {
      // Normalised with forward slashes to match the catalogue's keys: folder "res" and file
      // "a/../b.png" give "res/b.png".
      const std::string candidate = (fs::path(folder) / file).lexically_normal().generic_string();
      if (catalogue().contains(candidate)) return candidate;
    }
  }
  // A path to the file, absolute or from the working folder.
  const std::string& root = FileUtils::shared().getResourceRoot();
  std::error_code error;
  const fs::path full = fs::absolute(file, error).lexically_normal();
  const fs::path base = fs::absolute(root, error).lexically_normal();
  const fs::path inside = full.lexically_relative(base);
  // With root "/g/assets", "/g/assets/res/a.png" becomes "res/a.png". A path outside the root
  // starts with ".." and is returned as it was given.
  if (!error && !root.empty() && !inside.empty() && *inside.begin() != "..") return inside.generic_string();
  return file;
}

size_t AssetFaults::checkInstalled(const std::vector<std::string>& folders,
                                   const std::vector<std::string>& readWhole) {
  // The result is the growth of the list, so a file reported earlier is not counted again.
  const size_t before = faults_.size();
  const std::map<std::string, Entry>& files = catalogue();
  if (!catalogueFound_) {
    // A web page brings its files as they are needed, and says itself what
    // it could not fetch; a file that then fails is still reported.
    logf("No %s beside the assets: their files are checked only as they are used.", kCatalogueFile);
    return 0;
  }
  const fs::path root = FileUtils::shared().getResourceRoot();
  auto inFolders = [](const std::string& name, const std::vector<std::string>& list) {
    for (const std::string& folder : list)
      if (name.starts_with(folder + "/")) return true;
    return false;
  };
  for (const auto& [name, entry] : files) {
    if (!inFolders(name, folders) && !inFolders(name, readWhole)) continue;
    std::error_code error;
    const uintmax_t bytes = fs::file_size(root / name, error);
    if (error) {
      report(name, "it is missing");
    } else if (bytes != entry.bytes) {
      report(name, "it has " + std::to_string(bytes) + " bytes, not " + std::to_string(entry.bytes));
    } else if (inFolders(name, readWhole)) {
      checkWhole(name, entry);
    }
  }
  return faults_.size() - before;
}

bool AssetFaults::checkWhole(const std::string& name, const Entry& entry) {
  // Remembered by name, so a file reached through two different paths is read once.
  if (auto known = verified_.find(name); known != verified_.end()) return known->second;
  std::string bytes;
  const bool read =
      FileUtils::shared().readFile((fs::path(FileUtils::shared().getResourceRoot()) / name).string(), bytes);
  const bool whole = read && bytes.size() == entry.bytes && checksumOf(bytes) == entry.checksum;
  verified_[name] = whole;
  if (!read)
    report(name, "it cannot be read");
  else if (!whole)
    report(name, "its bytes are not those installed");
  return whole;
}

bool AssetFaults::verify(const std::string& fullPath) {
  // Remembered by the path as given, which spares repeated calls the work in nameOf(). The first
  // answer for a path stays.
  if (auto known = verifiedPaths_.find(fullPath); known != verifiedPaths_.end()) return known->second;
  const std::string name = nameOf(fullPath);
  auto entry = catalogue().find(name);
  const bool whole =
      !faulty_.contains(name) && (entry == catalogue().end() || checkWhole(name, entry->second));
  verifiedPaths_.emplace(fullPath, whole);
  return whole;
}

}  // namespace engine
