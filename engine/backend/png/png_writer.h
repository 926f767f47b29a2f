// Writes RGBA8 pixels (rows of width * 4 bytes, top row first) as a PNG file.
#pragma once
#include <cstdint>
#include <string>

namespace engine {

// False with the reason in `error`.
bool writePngFile(const std::string& path, const uint8_t* rgba, int width, int height, std::string& error);

}  // namespace engine
