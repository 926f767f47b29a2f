// A frame's pixels as the bytes of a PNG file, made in memory so that
// writing them is one checked step (SDL_image's own file writing does not
// report a failed write).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// rgba: width × height pixels, 4 bytes each, rows top to bottom. False with
// the reason.
bool encodePng(const std::vector<uint8_t>& rgba, int width, int height, std::string& png,
               std::string& reason);

}  // namespace host
