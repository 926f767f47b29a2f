/*
 * Writes a window's place to a small text file, reads it back, and fits what was read to the
 * displays present now. Reading gives a whole placement or none: a wrong first line, an unreadable
 * or out-of-range value, or fewer than five known lines rejects the file. Reading knows nothing of
 * screens, so a placement needs fitPlacement before it is used on today's displays.
 */
#include "desktop/window_placement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "host/file_writing.h"

namespace desktop {
namespace {

constexpr int kMinimumHeight = 480;
constexpr int kLargestSide = 100000;
constexpr const char* kFirstLine = "tindrakel window";

bool inside(const SDL_Rect& area, int x, int y) {
  return x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
}

}  // namespace

std::string placementFile(const std::string& dataDir) { return dataDir + "/window.txt"; }

std::optional<WindowPlacement> readPlacement(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (!std::getline(in, line) || line != kFirstLine) return std::nullopt;
  WindowPlacement placement;
  int fields = 0;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string key;
    long long value = 0;
    // Compared, not negated: the file may hold the most negative number.
    if (!(words >> key >> value) || value < -kLargestSide || value > kLargestSide) return std::nullopt;
    // The range check makes this narrowing lossless, and keeps the sums in fitPlacement far from
    // int overflow.
    const int number = static_cast<int>(value);
    if (key == "x")
      placement.x = number;
    else if (key == "y")
      placement.y = number;
    else if (key == "width")
      placement.width = number;
    else if (key == "height")
      placement.height = number;
    else if (key == "fullscreen")
      placement.fullscreen = number != 0;
    else
      continue;  // a later version's key
    ++fields;
  }
  if (fields < 5 || placement.width <= 0 || placement.height <= 0) return std::nullopt;
  return placement;
}

bool writePlacement(const std::string& path, const WindowPlacement& placement, std::string& reason) {
  // Room to spare: with four ints of 11 characters each, the text comes to 95 characters.
  char text[160];
  std::snprintf(text, sizeof text, "%s\nx %d\ny %d\nwidth %d\nheight %d\nfullscreen %d\n", kFirstLine,
                placement.x, placement.y, placement.width, placement.height, placement.fullscreen ? 1 : 0);
  const std::string draft = path + ".new";
  if (!host::writeFile(draft, text, reason)) return false;
  // The old file stays as it was until this rename; if it fails, only the draft is removed.
  if (std::rename(draft.c_str(), path.c_str()) != 0) {
    reason = "cannot replace " + path;
    std::remove(draft.c_str());
    return false;
  }
  return true;
}

SDL_Point minimumWindowSize(int frameWidth, int frameHeight) {
  // A 1080 by 1920 frame gives 270 by 480; a 320 by 240 frame is lower than 480 and keeps its own
  // size.
  const int height = std::min(kMinimumHeight, frameHeight);
  return {std::max(1, static_cast<int>(std::lround(static_cast<double>(frameWidth) * height / frameHeight))),
          height};
}

SDL_Rect fitPlacement(const WindowPlacement& saved, SDL_Point minimum,
                      const std::vector<SDL_Rect>& displays) {
  SDL_Rect window{saved.x, saved.y, std::max(saved.width, minimum.x), std::max(saved.height, minimum.y)};
  if (displays.empty()) return window;
  const auto home = std::find_if(displays.begin(), displays.end(), [&](const SDL_Rect& display) {
    return inside(display, window.x + window.w / 2, window.y);
  });
  const SDL_Rect& display = home != displays.end() ? *home : displays.front();
  // The minimum wins over a display smaller than it, so the window may still be larger than its
  // display here.
  window.w = std::min(window.w, std::max(display.w, minimum.x));
  window.h = std::min(window.h, std::max(display.h, minimum.y));
  if (home == displays.end()) {
    window.x = display.x + (display.w - window.w) / 2;
    window.y = display.y + (display.h - window.h) / 2;
  }
  // The inner max keeps clamp's upper bound from falling below its lower one. A window 1000 wide
  // on a display 800 wide at x 0 would give -200; the bound becomes 0 and the left edge stays
  // visible.
  window.x = std::clamp(window.x, display.x, std::max(display.x, display.x + display.w - window.w));
  window.y = std::clamp(window.y, display.y, std::max(display.y, display.y + display.h - window.h));
  return window;
}

}  // namespace desktop
