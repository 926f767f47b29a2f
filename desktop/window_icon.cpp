/*
 * Cuts the window's icon out of a sprite sheet. For each folder in order it reads the sheet's
 * description, looks up the wanted frame, loads the sheet's picture and copies the frame's
 * rectangle into a new surface, which the caller then owns. A folder without a usable sheet or the
 * frame is skipped, but a picture that can't be loaded or cut ends the search with null and a
 * reason.
 */
#include "desktop/window_icon.h"

#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/render/sheet_reader.h"

namespace desktop {
namespace {

constexpr const char* kSheet = "play_sprites.plist";
constexpr const char* kFrame = "ball_b.png";
// Sharpest first: the double-size pictures, then the plain ones.
constexpr const char* kFolders[] = {"res2x", "res"};

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

SDL_Surface* loadWindowIcon(const std::string& assetsDir, std::string& reason) {
  // Set in advance for the case where every folder is skipped; the later failures overwrite it.
  reason = std::string("no ") + kSheet + " with " + kFrame + " in " + assetsDir;
  for (const char* folder : kFolders) {
    const std::string base = assetsDir + "/" + folder + "/";
    engine::Sheet sheet;
    std::string why;
    if (!engine::readSheet(readText(base + kSheet), sheet, why) || sheet.textureName.empty()) continue;
    const auto frame = std::find_if(sheet.frames.begin(), sheet.frames.end(),
                                    [](const engine::SheetFrame& f) { return f.name == kFrame; });
    if (frame == sheet.frames.end()) continue;
    SDL_Surface* loaded = IMG_Load((base + sheet.textureName).c_str());
    SDL_Surface* picture = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    // The loaded surface is finished with whether or not the conversion worked, as the converted
    // one is a separate surface.
    if (loaded) SDL_FreeSurface(loaded);
    if (!picture) {
      reason = std::string("cannot read ") + base + sheet.textureName + ": " + SDL_GetError();
      return nullptr;
    }
    // A round ball looks the same turned: a rotated frame is cut as it lies.
    const int width = static_cast<int>(frame->rotated ? frame->rect.size.height : frame->rect.size.width);
    const int height = static_cast<int>(frame->rotated ? frame->rect.size.width : frame->rect.size.height);
    // A rotated frame of 40 by 30 lies in the sheet 30 wide and 40 high, so that is the size cut.
    SDL_Rect cut{static_cast<int>(frame->rect.origin.x), static_cast<int>(frame->rect.origin.y), width,
                 height};
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    // With blending on, the ball's soft edge would be mixed with the new surface's blank pixels;
    // this copies colour and alpha unchanged.
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    const bool cutOut = icon && SDL_BlitSurface(picture, &cut, icon, nullptr) == 0;
    SDL_FreeSurface(picture);
    if (cutOut) return icon;
    // The icon may exist although the copy failed, and it must be freed here since the caller gets
    // null.
    if (icon) SDL_FreeSurface(icon);
    reason = std::string("cannot cut the icon: ") + SDL_GetError();
    return nullptr;
  }
  return nullptr;
}

}  // namespace desktop
