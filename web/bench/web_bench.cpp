// What the web benchmark (tools/web_bench.sh) measures inside the game's
// own program, built as a copy of it with these functions: one frame drawn
// through the engine against a bare SDL loop drawing the same pictures from
// the same textures onto the same canvas, and the heap allocations of
// steady frames and of motion samples, counted in this build.
#include <SDL.h>
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "bench/support/bare_frame.h"
#include "bench/support/figures.h"
#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/scene/director.h"
#include "web/level_overlay.h"
#include "web/page_interface.h"

namespace {

// Installed before main, so SDL's first allocation is counted too.
const bool kCountingSdl = (bench::countSdlAllocations(), true);

std::string answer;

// A one-pixel read waits until the GPU has drawn everything before it, so a
// frame's time includes its drawing, not only its commands.
void finishDrawing(SDL_Renderer* renderer) {
  Uint32 pixel = 0;
  SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
}

}  // namespace

extern "C" {

// {"engine": s, "bare": s, "pictures": n, "difference": d} for the running
// scene: seconds per frame (median of `rounds` rounds of `calls` frames).
EMSCRIPTEN_KEEPALIVE const char* tk_bench_draw(int calls, int rounds) {
  engine::Director& director = engine::Director::shared();
  // The scene draws through the page's bubble level into the canvas's renderer.
  auto* level = dynamic_cast<web::LevelOverlay*>(director.getRenderer());
  engine::SdlRenderer* renderer = level ? &level->canvas() : nullptr;
  if (!kCountingSdl || !renderer) return "{}";
  SDL_Renderer* sdl = renderer->sdlRenderer();
  SDL_Texture* engineTarget = SDL_GetRenderTarget(sdl);
  bench::RecordingRenderer recording(director.getView());
  director.drawScene(recording);
  bench::BareFrame bare(sdl, recording.commands());
  auto drawEngine = [&] {
    director.drawScene(*renderer);
    finishDrawing(sdl);
  };
  // The bare loop draws straight onto the canvas, as a plain SDL program would.
  auto drawBare = [&] {
    SDL_SetRenderTarget(sdl, nullptr);
    bare.draw();
    finishDrawing(sdl);
    SDL_SetRenderTarget(sdl, engineTarget);
  };

  std::vector<uint8_t> engineFrame, bareFrame;
  int width = 0, height = 0;
  drawEngine();
  renderer->readPixels(engineFrame, width, height);
  SDL_SetRenderTarget(sdl, nullptr);
  bare.draw();
  bare.readPixels(bareFrame);
  SDL_SetRenderTarget(sdl, engineTarget);
  const double difference = bench::frameDifference(engineFrame, bareFrame);

  const bench::SideBySide times = bench::sideBySide(drawEngine, drawBare, calls, rounds);
  char text[256];
  std::snprintf(text, sizeof text,
                "{\"engine\": %.9f, \"bare\": %.9f, \"pictures\": %zu, \"difference\": %.4f}", times.a,
                times.b, recording.textureDraws(), difference);
  answer = text;
  return answer.c_str();
}

// {"frames": n, "news": n, "sdlMallocs": n} over n page frames after a
// warm-up, each with a motion sample first when `motion` is set.
EMSCRIPTEN_KEEPALIVE const char* tk_bench_allocations(int frames, int motion) {
  auto step = [motion](int i) {
    if (motion) {
      // Tilting slowly to and fro, as a player does.
      const double angle = 0.1 * std::sin(i * 0.05);
      tk_motion(-9.80665 * std::sin(angle), -9.80665 * std::sin(angle / 2), 9.80665 * std::cos(angle));
    }
    tk_frame(1.0 / 60);
  };
  for (int i = 0; i < 30; ++i) step(i);
  const bench::AllocCounter news;
  const uint64_t mallocs = bench::HeapCounts::now().sdlMallocs;
  for (int i = 0; i < frames; ++i) step(30 + i);
  char text[160];
  std::snprintf(text, sizeof text, "{\"frames\": %d, \"news\": %llu, \"sdlMallocs\": %llu}", frames,
                static_cast<unsigned long long>(news.allocations()),
                static_cast<unsigned long long>(bench::HeapCounts::now().sdlMallocs - mallocs));
  answer = text;
  return answer.c_str();
}

}  // extern "C"
