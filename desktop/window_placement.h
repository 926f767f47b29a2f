// Where the window was and how big, kept between runs in a small text file
// beside the settings file (the game's key-value store holds only the
// game's own keys), and fitted to the screens of the day.
#pragma once
#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct WindowPlacement {
  int x = 0, y = 0, width = 0, height = 0;  // the window, not full screen
  bool fullscreen = false;
};

// The file in the settings folder.
std::string placementFile(const std::string& dataDir);
// What the file holds; none when it is missing or not one of ours.
std::optional<WindowPlacement> readPlacement(const std::string& path);
// Replaces the file (a half-written file never takes its place); false with
// the reason.
bool writePlacement(const std::string& path, const WindowPlacement& placement, std::string& reason);

// The smallest window: the frame's shape, 480 pixels high.
SDL_Point minimumWindowSize(int frameWidth, int frameHeight);

// The saved place on today's displays: on the display that holds the
// window's top edge (else centred on the first), no smaller than `minimum`,
// no larger than that display, and wholly on it.
SDL_Rect fitPlacement(const WindowPlacement& saved, SDL_Point minimum, const std::vector<SDL_Rect>& displays);

}  // namespace desktop
