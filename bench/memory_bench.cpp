// Peak resident memory of a whole game with the 2x pictures (a 1080x1920
// frame), every frame drawn into the offscreen SDL renderer through the
// director that runs the game, against what the game needs at most: the
// largest screen with the pictures it preloads for the screens after it
// (decoded sizes, from the files' headers), plus a bare SDL baseline (the
// resident size after SDL_Init, and the renderer's frame). Goal: peak <=
// 1.2 x that. Beside it, as before, the peak less the baseline against the
// decoded size of the textures loaded (TextureCache::totalBytes at its
// peak). The allocator is set as the engine sets it for the desktop program
// (large blocks mapped from the system; freed memory is given back when
// textures are purged). Beside the figure: the decodes the main thread did
// itself as screens were built and as pictures were drawn (after letting
// their pixels go), what the saving costs in frames.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "bench/support/figures.h"
#include "bench/support/game_replay.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/platform/file_utils.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "game/app/screen_pictures.h"
#include "tests/support/game/game_harness.h"

namespace {

constexpr engine::Size kFrame{1080, 1920};
constexpr double kDecodedGoal = 1.3;
constexpr double kScreenGoal = 1.2;
constexpr double kMiB = 1024.0 * 1024.0;

// A "VmRSS:"-style line of /proc/self/status, in bytes.
double statusBytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(key.size())) * 1024;
  }
  return -1;
}

// The decoded size of a PNG (4 bytes a pixel), from its header; 0 when unreadable.
double decodedBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  unsigned char header[24] = {};
  if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return 0;
  auto word = [&](int at) {
    return static_cast<double>(static_cast<uint32_t>(header[at]) << 24 |
                               static_cast<uint32_t>(header[at + 1]) << 16 |
                               static_cast<uint32_t>(header[at + 2]) << 8 | header[at + 3]);
  };
  return word(16) * word(20) * 4;
}

// What a screen needs resident while it is shown: its own pictures and
// those it preloads for the screens after it, decoded.
double screenBytes(const std::string& layerName) {
  double bytes = 0;
  for (const std::string& picture : tindrakel::picturesToPreload(layerName))
    bytes += decodedBytes(picture.ends_with(".plist")
                              ? engine::SpriteFrameCache::shared().textureFileOfSheet(picture)
                              : engine::FileUtils::shared().fullPathForFilename(picture));
  return bytes;
}

}  // namespace

int main() {
  if (SDL_Init(0) != 0) {
    std::fprintf(stderr, "memory_bench: %s\n", SDL_GetError());
    return bench::exitStatus(bench::Outcome::Failed);
  }
  // The baseline: SDL started and the frame the renderer draws into.
  const double baseline = statusBytes("VmRSS:") + kFrame.width * kFrame.height * 4;
  // The harness makes the engine services the game runs on: the director
  // taken from them is the one that draws.
  testing_support::GameHarness harness(TK_TEST_ASSETS, kFrame);
  engine::Director& director = harness.services().director();
  std::unique_ptr<engine::SdlRenderer> renderer = engine::SdlRenderer::createOffscreen(director.getView());
  if (!renderer) return bench::exitStatus(bench::Outcome::Failed);

  bench::GameReplay replay(harness);
  if (!harness.ready() || !replay.start()) return bench::exitStatus(bench::Outcome::Failed);
  director.setRenderer(renderer.get());
  size_t peakDecoded = 0;
  size_t peakVariants = 0;
  int frames = 0;
  std::set<std::string> screens;
  while (replay.gamesFinished() < 1 && !replay.stuck()) {
    replay.frame();
    screens.insert(testing_support::GameHarness::runningLayerName());
    peakDecoded = std::max(peakDecoded, engine::TextureCache::shared().totalBytes());
    peakVariants = std::max(peakVariants, renderer->variantBytes());
    ++frames;
  }
  if (replay.stuck()) {
    std::fprintf(stderr, "memory_bench: the scripted game got stuck on %s\n", replay.stuckOn().c_str());
    return bench::exitStatus(bench::Outcome::Failed);
  }
  if (renderer->uploadCount() == 0) {
    std::fprintf(stderr, "memory_bench: the game drew nothing through the renderer\n");
    return bench::exitStatus(bench::Outcome::Failed);
  }
  const double peak = statusBytes("VmHWM:");
  const double decoded = static_cast<double>(peakDecoded);
  const std::string detail =
      bench::format("peak %.1f MiB, baseline %.1f MiB, ", peak / kMiB, baseline / kMiB) +
      bench::format("decoded textures at peak %.1f MiB, ", decoded / kMiB) +
      bench::format("scaled copies the renderer keeps at peak %.1f MiB; ",
                    static_cast<double>(peakVariants) / kMiB) +
      bench::format("%g uploads, %g scaled copies made; ", static_cast<double>(renderer->uploadCount()),
                    static_cast<double>(renderer->variantCount())) +
      bench::format("decodes on the main thread: %g building screens, %g drawing; ",
                    static_cast<double>(engine::TextureCache::shared().mainThreadDecodeCount()),
                    static_cast<double>(renderer->decodesWhileDrawing())) +
      bench::format("%g frames, %g missions", frames, replay.missionsPlayed());
  director.setRenderer(nullptr);
  double largest = 0;
  std::string largestScreen;
  for (const std::string& screen : screens) {
    const double bytes = screenBytes(screen);
    if (bytes > largest) {
      largest = bytes;
      largestScreen = screen;
    }
  }
  if (largest <= 0) return bench::exitStatus(bench::Outcome::Failed);
  bench::printInfo("memory 2x game: (peak RSS - baseline) / decoded", (peak - baseline) / decoded, "x",
                   bench::format("goal was <= %g; ", kDecodedGoal) + detail);
  const bool met = bench::printFigure(
      "memory 2x game: peak RSS / (largest screen + baseline)", peak / (largest + baseline), "x", kScreenGoal,
      "largest screen with its preloads: " + largestScreen +
          bench::format(" %.1f MiB decoded; ", largest / kMiB) +
          bench::format("baseline with the frame %.1f MiB; ", baseline / kMiB) +
          "where missed: the peak is a slide between two screens, which draws both screens' moving "
          "pictures at sizes a pixel apart");
  return bench::exitStatus(bench::outcomeOf(met));
}
