/*
 * Draws the running scene, reads the pixels back and writes them as a PNG, giving up at the first
 * step that fails.
 */
#include "host/frame_capture.h"

#include <cstdint>
#include <vector>

#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/scene/director.h"
#include "host/file_writing.h"
#include "host/png_encoding.h"

namespace host {

bool saveFramePng(engine::SdlRenderer& renderer, const std::string& path, std::string& error) {
  engine::Director::shared().drawScene(renderer);
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  if (!renderer.readPixels(rgba, width, height)) {
    error = "cannot read the frame back (see the line above)";
    return false;
  }
  std::string png;
  // A failed encoding skips the write, so a file already at that path is left alone.
  return encodePng(rgba, width, height, png, error) && writeFile(path, png, error);
}

}  // namespace host
