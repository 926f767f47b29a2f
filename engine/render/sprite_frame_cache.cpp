/*
 * Turns sheets into named frames shared by name. A sheet's text is read, parsed by readSheet() and
 * matched to a texture file; addFrames() then loads the texture, checks the frames against it and
 * enters them. textureFileOfSheet() stops before the texture is loaded and keeps the parsed sheet
 * for a later addSpriteFramesWithFile(). Loaded sheets are known by the name the caller gave,
 * while texture files and sheets read ahead are known by full path.
 */
#include "engine/render/sprite_frame_cache.h"

#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/platform/asset_faults.h"
#include "engine/platform/engine_services.h"
#include "engine/platform/file_utils.h"
#include "engine/render/sheet_reader.h"
#include "engine/render/texture_cache.h"

namespace engine {

namespace {

// Our sheets are a few kilobytes; anything this big is not one of them.
constexpr uintmax_t kMaxSheetBytes = 8u << 20;

// A rotated frame lies on its side in the texture: a 30x40 one at x = 100 reaches x = 140, not
// 130.
bool fitsTexture(const SheetFrame& frame, const Texture& texture) {
  float wide = frame.rotated ? frame.rect.size.height : frame.rect.size.width;
  float high = frame.rotated ? frame.rect.size.width : frame.rect.size.height;
  return frame.rect.minX() + wide <= static_cast<float>(texture.getPixelsWide()) &&
         frame.rect.minY() + high <= static_cast<float>(texture.getPixelsHigh());
}

// Whether `file` lies within `folder` by its name alone: "." and ".." are
// resolved, links are not (a link inside the assets is part of the install).
bool liesWithin(const std::filesystem::path& file, const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path resolved = fs::absolute(file, error).lexically_normal();
  if (error) return false;
  const fs::path root = fs::absolute(folder, error).lexically_normal();
  if (error) return false;
  // Compared by path components, not by leading characters: against /game/assets,
  // /game/assets-old/a.png becomes ../assets-old/a.png and is refused. An empty result means that
  // no relative path exists.
  const fs::path inside = resolved.lexically_relative(root);
  return !inside.empty() && *inside.begin() != "..";
}

// The texture a sheet names, beside the sheet; the sheet's own name with
// ".png" when it names none. Empty with a log line when there is no such
// file, or when the name would lead out of the assets folder (the resource
// root, else the sheet's own folder): a sheet names a picture of the game,
// never any other file.
std::string textureFileFor(const Sheet& sheet, const std::string& plist, const std::string& fullPath) {
  namespace fs = std::filesystem;
  // With no name given, ui/menu.plist looks for menu.png.
  const fs::path file = sheet.textureName.empty() ? fs::path(plist).filename().replace_extension(".png")
                                                  : fs::path(sheet.textureName);
  std::error_code error;
  const fs::path sheetFolder = fullPath.empty() ? fs::path(plist).parent_path()
                                                : fs::absolute(fs::path(fullPath), error).parent_path();
  const std::string& root = FileUtils::shared().getResourceRoot();
  const fs::path assets = root.empty() ? sheetFolder : fs::path(root);
  // A sheet given as text may have no file of its own; its texture is then searched for beside the
  // plist name, through FileUtils, and may come back empty.
  const fs::path candidate =
      fullPath.empty()
          ? fs::path(FileUtils::shared().fullPathForFilename((fs::path(plist).parent_path() / file).string()))
          : sheetFolder / file;
  // An absolute name is refused even inside the assets, as joining it to the folder would discard
  // the folder. An empty candidate goes on to be reported as missing.
  if (file.is_absolute() || (!candidate.empty() && !liesWithin(candidate, assets))) {
    logf("SpriteFrameCache: %s: its texture %s lies outside the assets folder; refused", plist.c_str(),
         file.c_str());
    return {};
  }
  if (!error && !candidate.empty() && fs::is_regular_file(candidate, error)) return candidate.string();
  logf("SpriteFrameCache: %s: cannot find its texture %s", plist.c_str(), file.c_str());
  AssetFaults::shared().reportMissing(candidate.empty() ? file.string() : candidate.string());
  return {};
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::shared() { return EngineServices::current().spriteFrames(); }

// Finds, measures and reads the file, in that order, so that an oversized one is turned away
// before its bytes are loaded. Each failure is both logged and reported to AssetFaults; on success
// fullPath is never empty.
bool SpriteFrameCache::readSheetFile(const std::string& plist, std::string& text, std::string& fullPath) {
  FileUtils& files = FileUtils::shared();
  fullPath = files.fullPathForFilename(plist);
  if (fullPath.empty()) {
    logf("SpriteFrameCache: cannot find %s", plist.c_str());
    AssetFaults::shared().reportMissing(plist);
    return false;
  }
  std::error_code error;
  uintmax_t bytes = std::filesystem::file_size(fullPath, error);
  if (error || bytes > kMaxSheetBytes) {
    logf("SpriteFrameCache: %s is not a sheet (size)", plist.c_str());
    AssetFaults::shared().report(fullPath, "it is not a sheet");
    return false;
  }
  if (!files.readFile(fullPath, text)) {
    logf("SpriteFrameCache: cannot read %s", plist.c_str());
    AssetFaults::shared().report(fullPath, "it cannot be read");
    return false;
  }
  // A sheet whose bytes are not those installed is still read as well as
  // it can be; the player has been told.
  AssetFaults::shared().verify(fullPath);
  return true;
}

// True at once for a sheet already loaded. A sheet that textureFileOfSheet() has parsed is used up
// here without reading the file again; otherwise the file is read and parsed now.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
  if (isSheetLoaded(plist)) return true;
  if (auto ahead = readAhead_.find(FileUtils::shared().fullPathForFilename(plist));
      ahead != readAhead_.end()) {
    // Sheet and path are taken out before the erase, which destroys both. The entry is gone even
    // if addFrames() fails, so another try reads the file.
    const Sheet sheet = std::move(ahead->second);
    const std::string fullPath = ahead->first;
    readAhead_.erase(ahead);
    return addFrames(sheet, plist, fullPath);
  }
  std::string text, fullPath;
  return readSheetFile(plist, text, fullPath) && addSheet(text, plist, fullPath);
}

// Despite being const it fills two caches: the texture file by sheet path and the parsed sheet. A
// known path is answered without touching the file. Failures are not remembered, so asking again
// reads and logs again.
std::string SpriteFrameCache::textureFileOfSheet(const std::string& plist) const {
  if (auto known = textureOfSheet_.find(FileUtils::shared().fullPathForFilename(plist));
      known != textureOfSheet_.end())
    return known->second;
  std::string text, fullPath;
  if (!readSheetFile(plist, text, fullPath)) return {};
  Sheet sheet;
  std::string reason;
  if (!readSheet(text, sheet, reason)) {
    logf("SpriteFrameCache: %s is not a sheet: %s", plist.c_str(), reason.c_str());
    AssetFaults::shared().report(fullPath, "it is not a sheet");
    return {};
  }
  std::string textureFile = textureFileFor(sheet, plist, fullPath);
  if (textureFile.empty()) return {};
  textureOfSheet_[fullPath] = textureFile;
  // Read ahead of its screen: the frames are taken from it then, without
  // reading the file again.
  readAhead_[fullPath] = std::move(sheet);
  return textureFile;
}

// Here plist is the name the sheet is known by and the place its texture is looked for; the text
// itself comes from the caller, under the same size limit as a file.
bool SpriteFrameCache::addSpriteFramesWithText(const std::string& text, const std::string& plist) {
  if (isSheetLoaded(plist)) return true;
  if (text.size() > kMaxSheetBytes) {
    logf("SpriteFrameCache: %s is not a sheet (size)", plist.c_str());
    return false;
  }
  return addSheet(text, plist, FileUtils::shared().fullPathForFilename(plist));
}

bool SpriteFrameCache::addSheet(const std::string& text, const std::string& plist,
                                const std::string& fullPath) {
  Sheet sheet;
  std::string reason;
  if (!readSheet(text, sheet, reason)) {
    logf("SpriteFrameCache: %s is not a sheet: %s", plist.c_str(), reason.c_str());
    AssetFaults::shared().report(fullPath.empty() ? plist : fullPath, "it is not a sheet");
    return false;
  }
  return addFrames(sheet, plist, fullPath);
}

// All or nothing for the frames: they are all checked, then all made, and only then entered, so a
// failure on the way leaves no half-loaded sheet.
bool SpriteFrameCache::addFrames(const Sheet& sheet, const std::string& plist, const std::string& fullPath) {
  std::string textureFile = textureFileFor(sheet, plist, fullPath);
  if (textureFile.empty()) return false;
  // An empty path must not become a key: lookups of files that cannot be found would then hit it.
  if (!fullPath.empty()) textureOfSheet_[fullPath] = textureFile;
  Texture* texture = TextureCache::shared().addImage(textureFile);
  if (!texture) return false;  // the texture cache has said why
  for (const SheetFrame& frame : sheet.frames) {
    if (!fitsTexture(frame, *texture)) {
      logf("SpriteFrameCache: %s: frame %s lies outside its texture", plist.c_str(), frame.name.c_str());
      // The picture is the wrong one, unless the sheet was found damaged.
      AssetFaults& faults = AssetFaults::shared();
      // If the sheet itself is known to be faulty, its rectangles prove nothing against the
      // picture, so the picture is not blamed.
      if (!faults.isFaulty(fullPath.empty() ? plist : fullPath))
        faults.report(textureFile, "it is not the picture its sheet " + plist + " describes");
      return false;
    }
  }
  // These references keep the new frames alive until they are entered, and release them if a later
  // one cannot be made.
  std::vector<RefPtr<SpriteFrame>> made;
  made.reserve(sheet.frames.size());
  for (const SheetFrame& sheetFrame : sheet.frames) {
    SpriteFrame* frame = SpriteFrame::create(texture, sheetFrame.rect, sheetFrame.rotated, sheetFrame.offset,
                                             sheetFrame.originalSize);
    if (!frame) {
      logf("SpriteFrameCache: %s: out of memory", plist.c_str());
      return false;
    }
    frame->setName(sheetFrame.name);
    made.emplace_back(frame);
  }
  // Creates the entry even for a sheet without frames, which therefore counts as loaded.
  std::vector<std::string>& names = framesOfSheet_[plist];
  for (RefPtr<SpriteFrame>& frame : made) {
    const std::string& name = frame->getName();
    names.push_back(name);
    // A name already taken by another sheet now leads to the newer frame, and the entry records
    // the newer sheet as its owner.
    frames_[name] = Entry{frame, plist};
  }
  return true;
}

bool SpriteFrameCache::isSheetLoaded(const std::string& plist) const {
  return framesOfSheet_.contains(plist);
}

// Needs the same spelling of the name as at loading. If a.plist and then b.plist both brought
// "star", removing a.plist leaves "star" alone, since its entry belongs to b.plist. Frames
// referenced elsewhere live on.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
  auto sheet = framesOfSheet_.find(plist);
  if (sheet == framesOfSheet_.end()) return;
  for (const std::string& name : sheet->second) {
    auto entry = frames_.find(name);
    if (entry != frames_.end() && entry->second.sheet == plist) frames_.erase(entry);
  }
  framesOfSheet_.erase(sheet);
}

// Also forgets texture files and sheets read ahead, so the next request reads the files afresh.
void SpriteFrameCache::removeAllSpriteFrames() {
  frames_.clear();
  framesOfSheet_.clear();
  textureOfSheet_.clear();
  readAhead_.clear();
}

// Counts, for each texture, the references held by frames that nobody but this cache holds. Three
// such frames of one texture give 3, which lets TextureCache::letGoOfAllBut() tell these holds
// from those of frames in use.
std::unordered_map<const Texture*, size_t> SpriteFrameCache::idleTextureHolds() const {
  std::unordered_map<const Texture*, size_t> holds;
  for (const auto& [name, entry] : frames_)
    if (entry.frame->getReferenceCount() == 1 && entry.frame->getTexture())
      ++holds[entry.frame->getTexture()];
  return holds;
}

// The cache keeps its own reference; a caller that stores the frame needs one too, or removing the
// sheet may end it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  auto entry = frames_.find(name);
  if (entry == frames_.end()) {
    logf("SpriteFrameCache: no frame named %s", name.c_str());
    return nullptr;
  }
  return entry->second.frame;
}

}  // namespace engine
