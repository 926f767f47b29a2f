// A frame drawn with nothing but SDL calls, for comparison with the engine:
// the engine's draws are recorded once (in frame pixels, rounded as the SDL
// renderer rounds them) and the bare frame repeats them with SDL_RenderCopy
// from its own SDL textures of the same pictures, set up as the engine sets
// its own up (pixel format, scaling, blend mode, opacity), so both frames do
// the same pixel work and the difference is what the engine adds.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/backend/renderer.h"
#include "engine/backend/sdl/parallel_jobs.h"
#include "engine/platform/view.h"

namespace bench {

struct DrawCommand {
  enum class Kind { Texture, Fill, PushClip, PopClip };
  Kind kind = Kind::Texture;
  engine::Texture* texture = nullptr;
  int textureIndex = -1;  // into BareFrame's textures
  SDL_Rect source{};
  SDL_Rect target{};
  bool rotated = false;
  bool blend = true;
  Uint8 alpha = 255;
  SDL_Color color{};
  // As the engine asked, to draw it again through a renderer.
  engine::Rect designSource;
  engine::Rect designTarget;
  float opacity = 1;
  // The same picture drawn the same way at the same place.
  bool sameDraw(const DrawCommand& o) const {
    return kind == o.kind && texture == o.texture && SDL_RectEquals(&source, &o.source) &&
           SDL_RectEquals(&target, &o.target) && alpha == o.alpha && rotated == o.rotated;
  }
};

// Records what a frame draws instead of drawing it.
class RecordingRenderer : public engine::Renderer {
 public:
  explicit RecordingRenderer(const engine::View& view);
  void beginFrame() override { commands_.clear(); }
  void endFrame() override {}
  void drawTexture(engine::Texture& texture, const engine::Rect& source, const engine::Rect& destination,
                   float alpha, bool rotated) override;
  void fillRect(const engine::Rect& destination, const engine::Color4B& color, float alpha) override;
  void pushClip(const engine::Rect& destination) override;
  void popClip() override;
  const std::vector<DrawCommand>& commands() const { return commands_; }
  size_t textureDraws() const;

 private:
  SDL_Rect toPixels(const engine::Rect& design) const;
  float scale_;
  float frameHeight_;
  std::vector<DrawCommand> commands_;
};

// How the bare frame scales its pictures.
enum class Scaling {
  // SDL_RenderCopy scales from the picture at every draw (what a GPU does).
  EachDraw,
  // As a careful software loop does: each picture is converted to the
  // frame's pixel format and each drawn part scaled to its drawn size once,
  // then copied pixel for pixel.
  Once,
};

// Draws a recorded frame again, as one frame, through a renderer.
void drawAgain(const std::vector<DrawCommand>& commands, engine::Renderer& renderer);

class BareFrame {
 public:
  // A software renderer into its own surface of the frame's size, and one
  // SDL texture for each picture the commands draw (decoded again from its
  // file, or copied from the engine's pixels for rendered text).
  BareFrame(int width, int height, std::vector<DrawCommand> commands, Scaling scaling = Scaling::EachDraw);
  // Draws with a renderer of the caller's (a browser's canvas: the web
  // benchmark), into its window, where a bare program would draw.
  BareFrame(SDL_Renderer* renderer, std::vector<DrawCommand> commands);
  ~BareFrame();
  BareFrame(const BareFrame&) = delete;
  BareFrame& operator=(const BareFrame&) = delete;
  bool ready() const { return renderer_ != nullptr; }
  // Clears the frame and draws every command.
  void draw();
  // Draws only within these areas of the frame (each cleared first): every
  // command that reaches into one, clipped to it; the rest of the frame stays.
  void drawWithin(const std::vector<SDL_Rect>& areas);
  // The engine scales smoothly; SDL's own default is the nearest pixel.
  void setScaleMode(SDL_ScaleMode mode);
  // The last frame drawn, as RGBA8 pixels (top row first).
  bool readPixels(std::vector<uint8_t>& rgba);
  // Makes again the textures (the picture's, and its scaled copy) of the
  // commands at these indices: what a frame that first shows them does
  // before it draws (the copies scaled side by side, as the engine does).
  void remakeTextures(const std::vector<size_t>& commands);

 private:
  struct Picture {
    SDL_Surface* pixels = nullptr;  // decoded (in the frame's format when scaled once)
    SDL_Texture* texture = nullptr;
    bool blend = true;
    Uint8 alpha = 255;
  };
  // A command's own copy of its part, scaled to its drawn size (scaled once).
  struct Copy {
    SDL_Texture* texture = nullptr;
    bool blend = true;
    Uint8 alpha = 255;
  };
  void loadPictures();
  void drawCommands();
  SDL_Texture* makePictureTexture(const Picture& picture) const;
  // The command's part scaled to its target size; null when it is drawn
  // from the picture itself (at its own size, or turned).
  SDL_Texture* makeCopy(const DrawCommand& command) const;
  bool isScaledOnce(const DrawCommand& command) const;
  // The scaling itself, on any thread; then its texture, on the renderer's.
  SDL_Surface* scaleCopy(const DrawCommand& command) const;
  SDL_Texture* textureOfCopy(const DrawCommand& command, SDL_Surface* scaled) const;
  // The texture a command draws from, its settings brought up to date.
  SDL_Texture* textureFor(size_t index);

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  bool ownsRenderer_ = true;
  Scaling scaling_;
  std::vector<Picture> pictures_;
  std::vector<Copy> copies_;  // one per command, scaled once
  std::vector<bool> remade_;  // by remakeTextures, per picture
  std::vector<DrawCommand> commands_;
  std::vector<SDL_Rect> clips_;
  engine::ParallelJobs helpers_{engine::kScalingHelpers};
};

// Mean absolute difference per channel of two RGBA8 frames of one size (0
// to 255; -1 when the sizes differ): shows the bare frame draws what the
// engine drew.
double frameDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

}  // namespace bench
