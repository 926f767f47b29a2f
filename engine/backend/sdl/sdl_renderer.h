// The SDL2 renderer: draws design units into frame pixels, either into a
// window (accelerated, vsync) or into an offscreen surface with SDL's
// software renderer (headless runs and tests). Both draw the same way: into
// a frame of the view's frame size, which a window shows scaled to fit.
//
// In software, scaling a picture on every draw costs SDL a temporary
// surface each time. Instead each drawn part of a picture is kept scaled to
// the size it is drawn at (a variant), made once by the same SDL scaling and
// then copied pixel for pixel, so a steady frame allocates nothing and shows
// exactly what SDL's own scaling would. A variant not drawn for a while goes.
//
// A browser's canvas, which is the frame itself (the page scales it), is
// drawn on directly.
//
// Where the window would be drawn by the processor anyway (no GPU: SDL's
// software renderer, or OpenGL rasterised by Mesa on the CPU), the frame is
// drawn with SDL's software renderer on the window's own surface, which
// keeps its pixels between frames: at 1:1 straight into the window, only
// the changed areas sent to the display; at any other scale into a frame
// of its own, shown scaled. With a GPU, the frame is a texture the GPU
// copies to the window, since a GPU's window forgets what it showed.
//
// A frame repaints only what changed: the draws between beginFrame and
// endFrame are recorded, set against the frame before's (FrameDamage), and
// only the areas where they differ are cleared and drawn again, each draw
// made exactly as in a whole frame and cut to the area, so the pixels are
// those of a whole frame. A frame where nothing changed draws nothing, and
// a window is then not presented again (unless it was uncovered or
// resized). A canvas, which forgets what it showed, is drawn whole every
// frame.
#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/backend/renderer.h"
#include "engine/backend/sdl/frame_damage.h"
#include "engine/backend/sdl/parallel_jobs.h"
#include "engine/platform/view.h"

namespace engine {

class SdlRenderer : public Renderer {
 public:
  // The view gives the frame size and the design-to-pixel scale; it must
  // outlive the renderer. Null with a log line when SDL refuses.
  static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, const View& view);
  // A window whose drawing area has exactly the frame's size: no frame of
  // its own in between (null with a log line when the sizes differ).
  static std::unique_ptr<SdlRenderer> createForCanvas(SDL_Window* window, const View& view);
  static std::unique_ptr<SdlRenderer> createOffscreen(const View& view);
  ~SdlRenderer() override;

  // Starts recording a frame on opaque black.
  void beginFrame() override;
  // Repaints where the frame differs from the one before and shows it in
  // the window (nothing to show offscreen, nor when nothing changed).
  void endFrame() override;
  // Draws into the window round the shown frame (the letterbox), after the
  // frame is copied there and before it is shown; `shown` is where the
  // frame lies in the window's pixels. Only a window with a frame of its own.
  using AroundFrame = std::function<void(SDL_Renderer* renderer, const SDL_Rect& shown)>;
  void setAroundFrame(AroundFrame draw) { aroundFrame_ = std::move(draw); }
  // What is drawn round the frame changed: the window is shown whole again.
  void repaintAround() {
    aroundChanged_ = true;
    mustShow_ = true;
  }
  // Where the last frame shown lay in the window's pixels (scaled to fit,
  // centred), and the window's size in pixels then.
  const SDL_Rect& shownInWindow() const { return shown_; }
  SDL_Point windowPixels() const { return windowPixels_; }
  void drawTexture(Texture& texture, const Rect& source, const Rect& destination, float alpha,
                   bool rotated) override;
  void fillRect(const Rect& destination, const Color4B& color, float alpha) override;
  void pushClip(const Rect& destination) override;
  void popClip() override;

  // The last frame drawn, as RGBA8 pixels (top row first); false with a log line.
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  bool savePng(const std::string& path);
  // Uploads the texture, so that its first draw does not.
  void prepare(Texture& texture) override;
  // Texture uploads so far (each texture once per renderer while it lives).
  uint64_t uploadCount() const { return uploads_; }
  // Scaled variants made so far, and the bytes of those kept now (software only).
  uint64_t variantCount() const { return variantsMade_; }
  size_t variantBytes() const;
  // Pictures decoded on this thread as they were drawn (software only): let
  // go of and not decoded ahead, or needed again for a new size.
  uint64_t decodesWhileDrawing() const { return decodesWhileDrawing_; }
  int frameWidth() const { return frameWidth_; }
  // Every frame repainted whole (what the frames that repaint only what
  // changed are checked against), or only where it changed (the default).
  void setRepaintWhole(bool whole) { repaintWhole_ = whole; }
  // The pixels the last frame repainted (0 when nothing changed), and
  // whether it was shown in the window.
  uint64_t pixelsDrawn() const { return pixelsDrawn_; }
  bool presentedLastFrame() const { return presented_; }
  // SDL's renderer itself, for a benchmark drawing beside the engine.
  SDL_Renderer* sdlRenderer() const { return renderer_; }
  int frameHeight() const { return frameHeight_; }

 private:
  struct Upload;
  struct Variant;
  SdlRenderer(const View& view, SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface,
              SDL_Texture* frame, int width, int height);
  static void destroyUpload(void* handle);
  static SDL_Renderer* acceleratedRenderer(SDL_Window* window);
  // SDL's software renderer, or OpenGL rasterised by the processor.
  static bool drawsOnTheCpu(SDL_Renderer* renderer);
  // Software drawing on the window's own surface, which keeps what it
  // showed, so only what changed is drawn and sent to the display.
  static std::unique_ptr<SdlRenderer> createOnWindowSurface(SDL_Window* window, const View& view, int width,
                                                            int height);
  // Straight into the window at 1:1, else into a frame of its own.
  void placeOnWindowSurface();
  // Sends the repainted areas to the display; the whole window (with its
  // letterbox) when the frame was repainted whole.
  void showOnWindowSurface();
  // This renderer's upload of the texture, made on first use.
  Upload* uploadOf(Texture& texture);
  // A variant: the part `from` of a picture scaled to width x height, in
  // the frame's pixel format for a copy drawn without blending, else in the
  // pictures' own.
  struct VariantKey {
    SDL_Rect from;
    int width;
    int height;
    bool inFrameFormat;
  };
  // One variant being made: started and ended on the main thread, filled
  // on any (each job its own texture; the picture only read).
  struct VariantJob {
    VariantJob(Upload* upload, const VariantKey& key) : upload(upload), key(key) {}
    Upload* upload;
    VariantKey key;
    SDL_Texture* texture = nullptr;
    SDL_Surface* locked = nullptr;
    SDL_Surface* into = nullptr;
    bool filled = false;
    std::string error;
  };
  // Keeps a variant just made (letting the part's oldest large ones go).
  SDL_Texture* keepVariant(Upload& upload, const Variant& made);
  // The picture's own pixels as the upload's surface, decoded again when
  // they had gone; false with them unavailable.
  bool viewSource(Upload& upload);
  // With the picture's own pixels gone: the same part at the same size made
  // from the copy kept in the other pixel format, or null.
  SDL_Texture* variantFromTwin(Upload& upload, const VariantKey& key);
  // The variant a draw in software copies from (where SDL would scale, the
  // one it would have made), and where it lands (drawnAt, when given);
  // false when the draw shows nothing.
  bool variantKeyOf(const Upload& upload, const RecordedDraw& draw, VariantKey& key,
                    SDL_Rect* drawnAt = nullptr) const;
  // That variant, made on first use when `make`.
  SDL_Texture* softwareCopyOf(Upload& upload, const RecordedDraw& draw, bool make,
                              SDL_Rect* drawnAt = nullptr);
  SDL_Texture* keptVariant(Upload& upload, const VariantKey& key);
  void startVariant(VariantJob& job);
  void fillVariant(VariantJob& job);
  // Keeps the variant (null with a log line when it could not be made).
  SDL_Texture* endVariant(VariantJob& job);
  // Makes the variants this frame's repaint lacks on several threads at once.
  void makeVariantsTogether();
  // Keeps the draw for endFrame with its clip and bounds, unless it shows nothing.
  void record(RecordedDraw& draw);
  // Repaints the damaged areas of the frame from this frame's draws.
  void paint();
  void paintDraw(const RecordedDraw& draw, const SDL_Rect& area);
  // Uncovered, resized or lost: the window needs showing, or the frame a repaint.
  static int watchWindow(void* renderer, SDL_Event* event);
  // Variants not drawn for a while go: large ones soon, small ones later.
  void dropStaleVariants();
  SDL_Rect toPixels(const Rect& design) const;
  bool isClippedAway() const;

  const View& view_;
  SDL_Renderer* renderer_;
  SDL_Window* window_;    // shown in; null offscreen
  SDL_Surface* surface_;  // drawn into offscreen; null for a window
  // Drawn into for a window (on its surface, only where it is not shown at
  // 1:1); null offscreen and on a canvas.
  SDL_Texture* frame_;
  bool onWindowSurface_ = false;
  std::vector<SDL_Rect> shownAreas_;
  int frameWidth_;
  int frameHeight_;
  float scale_ = 1;
  bool software_ = false;
  AroundFrame aroundFrame_;
  SDL_Rect shown_{0, 0, 0, 0};
  SDL_Point windowPixels_{0, 0};
  std::vector<SDL_Rect> clips_;
  std::vector<RecordedDraw> now_;     // this frame's draws
  std::vector<RecordedDraw> before_;  // the last frame painted
  FrameDamage damage_;
  bool repaintWhole_ = false;
  bool painted_ = false;  // the frame holds before_'s pixels
  float paintedScale_ = 0;
  uint64_t pixelsDrawn_ = 0;
  bool presented_ = false;
  std::atomic<bool> mustShow_{false};
  std::atomic<bool> lost_{false};
  std::atomic<bool> aroundChanged_{false};
  std::unordered_set<Texture*> uploaded_;
  uint64_t uploads_ = 0;
  uint64_t frames_ = 0;
  uint64_t variantsMade_ = 0;
  uint64_t decodesWhileDrawing_ = 0;
  // dropStaleVariants' lists, kept for their capacity.
  std::vector<Texture*> unusedScratch_;
  std::vector<bool> staleScratch_;
  std::unique_ptr<ParallelJobs> helpers_;  // software only
  std::vector<VariantJob> jobs_;
};

}  // namespace engine
