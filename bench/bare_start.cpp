// bare_start --version: prints SDL's version and ends.
// bare_start W H FONT PICTURE... -- DRAW...: what any SDL program that
// shows these pictures and this font does to draw its first frame, and
// nothing else: SDL started, a software renderer of the frame's size, the
// pictures decoded (SDL_image) on as many threads as the program decodes
// them on and made textures, the font opened and one
// line of text rendered, then the frame drawn. Each DRAW is
// "P,SX,SY,SW,SH,DX,DY,DW,DH,A,B": picture P (-1: the text) from its source
// rectangle into the target one in frame pixels, opacity A, blended if B:
// the engine's own first frame, recorded. Prints "ok" once the frame is
// drawn, then waits for the end of its input. The start-up benchmark times
// it from exec to that line.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The program's: its main thread and one picture worker per spare core, up to three.
const int kThreads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 4u));

struct Decoding {
  char** files;
  int from, to;
  std::vector<SDL_Surface*> pictures;
};

// Thread `offset` of kThreads decodes every kThreads-th picture from its own.
void decodeShare(Decoding& d, int offset) {
  for (int i = d.from + offset; i < d.to; i += kThreads)
    d.pictures[static_cast<size_t>(i - d.from)] = IMG_Load(d.files[i]);
}

}  // namespace

int main(int argc, char** argv) {
  // What --version costs any program linked as this one is: its libraries loaded.
  if (argc == 2 && std::string(argv[1]) == "--version") {
    SDL_version linked;
    SDL_GetVersion(&linked);
    std::printf("bare_start (SDL %d.%d.%d)\n", linked.major, linked.minor, linked.patch);
    return 0;
  }
  if (argc < 4) return 2;
  const int width = std::atoi(argv[1]);
  const int height = std::atoi(argv[2]);
  if (SDL_Init(0) != 0) return 1;
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr;
  if (!renderer) return 1;
  std::vector<SDL_Texture*> textures;
  int first = 4;
  while (first < argc && std::string(argv[first]) != "--") ++first;
  // The pictures are decoded on as many threads as the program's (its main
  // thread and its picture workers), each taking its share.
  Decoding decoding{argv, 4, first, std::vector<SDL_Surface*>(static_cast<size_t>(first - 4), nullptr)};
  std::vector<std::thread> helpers;
  for (int offset = 1; offset < kThreads; ++offset)
    helpers.emplace_back(decodeShare, std::ref(decoding), offset);
  decodeShare(decoding, 0);
  for (std::thread& helper : helpers) helper.join();
  for (SDL_Surface* picture : decoding.pictures) {
    SDL_Texture* texture = picture ? SDL_CreateTextureFromSurface(renderer, picture) : nullptr;
    if (!texture) return 1;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_FreeSurface(picture);
    textures.push_back(texture);
  }
  if (TTF_Init() != 0) return 1;
  TTF_Font* font = TTF_OpenFont(argv[3], 28);
  SDL_Surface* line =
      font ? TTF_RenderUTF8_Blended(font, "Tindrakel 1.5", SDL_Color{48, 75, 82, 255}) : nullptr;
  SDL_Texture* text = line ? SDL_CreateTextureFromSurface(renderer, line) : nullptr;
  if (!text) return 1;
  SDL_SetTextureScaleMode(text, SDL_ScaleModeLinear);

  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  for (int i = first + 1; i < argc; ++i) {
    int picture, blend, alpha;
    SDL_Rect from, to;
    if (std::sscanf(argv[i], "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &picture, &from.x, &from.y, &from.w, &from.h,
                    &to.x, &to.y, &to.w, &to.h, &alpha, &blend) != 11)
      return 2;
    SDL_Texture* texture = picture >= 0 && picture < static_cast<int>(textures.size())
                               ? textures[static_cast<size_t>(picture)]
                               : text;
    SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(alpha));
    SDL_RenderCopy(renderer, texture, picture >= 0 ? &from : nullptr, &to);
  }
  SDL_RenderFlush(renderer);
  std::puts("ok");
  std::fflush(stdout);
  while (std::getchar() != EOF) {
  }
  return 0;
}
