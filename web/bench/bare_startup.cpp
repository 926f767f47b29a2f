// The bare SDL program the web benchmark starts beside the game: it loads
// the pictures and the font the game's first screen loads (argv: the frame
// WxH, the font, then the pictures), through SDL_image and SDL_ttf alone,
// and draws one frame with them on the canvas; page bare.html times it.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <emscripten.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

EM_JS(void, bare_first_frame, (), { window.bareFirstFrameAt = performance.now(); });

// The font travels compressed, as the game's does.
bool gunzip(const char* from, const char* to) {
  gzFile in = gzopen(from, "rb");
  std::FILE* out = in ? std::fopen(to, "wb") : nullptr;
  char buffer[1 << 16];
  int read = 0;
  bool ok = out != nullptr;
  while (ok && (read = gzread(in, buffer, sizeof buffer)) > 0)
    ok = std::fwrite(buffer, 1, static_cast<size_t>(read), out) == static_cast<size_t>(read);
  if (out) ok = std::fclose(out) == 0 && ok && read == 0;
  if (in) gzclose(in);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int width = 0, height = 0;
  if (argc < 3 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2) return 2;
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", 0, 0, width, height, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // as the game's canvas: no depth buffer
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!renderer) return 1;
  const std::string font = std::string(argv[2]).substr(0, std::string(argv[2]).size() - 3);
  if (!gunzip(argv[2], font.c_str())) return 1;
  TTF_Font* text = TTF_OpenFont(font.c_str(), 48);
  if (!text) return 1;
  std::vector<SDL_Texture*> pictures;
  for (int i = 3; i < argc; ++i) {
    std::string name = argv[i];
    if (name.size() < 4 || name.substr(name.size() - 4) != ".png") continue;
    SDL_Surface* surface = IMG_Load(argv[i]);
    if (!surface) return 1;
    pictures.push_back(SDL_CreateTextureFromSurface(renderer, surface));
    SDL_FreeSurface(surface);
  }
  SDL_Color ink{48, 75, 82, 255};
  SDL_Surface* line = TTF_RenderUTF8_Blended(text, "Tindrakel", ink);
  SDL_Texture* label = line ? SDL_CreateTextureFromSurface(renderer, line) : nullptr;
  SDL_RenderClear(renderer);
  for (SDL_Texture* picture : pictures) SDL_RenderCopy(renderer, picture, nullptr, nullptr);
  if (label) {
    SDL_Rect at{20, 20, line->w, line->h};
    SDL_RenderCopy(renderer, label, nullptr, &at);
  }
  SDL_RenderPresent(renderer);
  bare_first_frame();
  return 0;
}
