// Frames of the loaded sprite sheets by name. A sheet is an XML property
// list with a frames dictionary and a metadata dictionary naming its texture
// (found beside the sheet).
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ref_ptr.h"
#include "engine/render/sheet_reader.h"
#include "engine/render/sprite_frame.h"

namespace engine {

class SpriteFrameCache {
 public:
  static SpriteFrameCache& shared();

  // Loads the sheet once; false with a log line when it cannot be read.
  bool addSpriteFramesWithFile(const std::string& plist);
  // Parses sheet text (the file name gives the texture's folder and the
  // fallback texture name); false with a log line when it is not a sheet.
  // A sheet is taken whole or not at all. A frame name that another sheet
  // already has now means this sheet's frame.
  bool addSpriteFramesWithText(const std::string& text, const std::string& plist);
  bool isSheetLoaded(const std::string& plist) const;
  // The full path of the texture the sheet names, without loading either
  // (each sheet file is read for it once); empty with a log line when the
  // sheet cannot be read.
  std::string textureFileOfSheet(const std::string& plist) const;
  // Removes the frames this sheet added (not those another sheet took over).
  void removeSpriteFramesFromFile(const std::string& plist);
  void removeAllSpriteFrames();
  // Null with a log line when no loaded sheet has the frame.
  SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  size_t frameCount() const { return frames_.size(); }
  // For each texture, how many of the loaded frames that nothing but this
  // cache holds name it: holds that keep no picture on screen.
  std::unordered_map<const Texture*, size_t> idleTextureHolds() const;

 private:
  bool addSheet(const std::string& text, const std::string& plist, const std::string& fullPath);
  bool addFrames(const Sheet& sheet, const std::string& plist, const std::string& fullPath);
  // The sheet's text and full path; false with a log line.
  static bool readSheetFile(const std::string& plist, std::string& text, std::string& fullPath);

  struct Entry {
    RefPtr<SpriteFrame> frame;
    std::string sheet;
  };
  std::unordered_map<std::string, Entry> frames_;
  std::unordered_map<std::string, std::vector<std::string>> framesOfSheet_;
  // Sheet file to texture file, as read so far.
  mutable std::unordered_map<std::string, std::string> textureOfSheet_;
  // Sheets read for their texture's name and not yet loaded, by full path.
  mutable std::unordered_map<std::string, Sheet> readAhead_;
};

}  // namespace engine
