/*
 * Draws a tilt gauge, a focus ring and a strip of controls over the scene, just before the
 * window's renderer ends the frame. While the strip is shown, endFrame places it anew each time:
 * beside the picture, below it, or over its bottom edge, where it fades. Outside the picture a
 * callback registered with the window draws it, using the place and text that endFrame left
 * behind.
 */
#include "desktop/controls_overlay.h"

#include <algorithm>
#include <cmath>

#include "desktop/focus_ring.h"
#include "engine/platform/device.h"
#include "engine/scene/director.h"
#include "game/app/constants.h"
#include "host/controls.h"
#include "host/tilt_gauge.h"

namespace desktop {
namespace {

constexpr float kFontSize = 20;
constexpr float kMargin = 10;
constexpr int kWindowFontPixels = 17;
constexpr engine::Color4B kStripColour{28, 36, 40, 255};
constexpr float kStripOpacity = 0.85f;
constexpr engine::Color4B kTextColour{246, 235, 217, 255};

std::string joined(const char* separator) {
  std::string text;
  for (const std::string& item : host::controlsStrip(engine::Device::getCurrentLanguage())) {
    if (!text.empty()) text += separator;
    text += item;
  }
  return text;
}

}  // namespace

ControlsOverlay::ControlsOverlay(engine::SdlRenderer& window) : window_(window) {
  window_.setAroundFrame([this](SDL_Renderer* renderer, const SDL_Rect&) { drawAround(renderer); });
}

// The callback holds this object's address, so it is removed before the object goes; the window's
// renderer must still exist then.
ControlsOverlay::~ControlsOverlay() { window_.setAroundFrame(nullptr); }

void ControlsOverlay::setShown(bool shown) {
  shown_ = shown;
  shownAt_ = SDL_GetTicks();
  window_.repaintAround();
}

void ControlsOverlay::endFrame() {
  if (gauge_) gauge_->draw(window_);
  if (focus_) drawFocusRing(window_, *focus_, focusSeconds_);
  if (shown_) {
    placeStrip();
    if (place_.where == StripPlace::Where::InPicture) {
      const double seconds = (SDL_GetTicks() - shownAt_) / 1000.0;
      // At 6.25 seconds fade is 0.25 and the strip is drawn at 0.75; from 7 seconds on it is not
      // drawn.
      const double fade = std::clamp((seconds - kStripInPictureSeconds) / kStripFadeSeconds, 0.0, 1.0);
      if (fade < 1) drawInPicture(static_cast<float>(1 - fade));
    }
  }
  window_.endFrame();
}

// Beside the picture one control a line; below it, all in a row; else over it.
void ControlsOverlay::placeStrip() {
  SDL_Renderer* renderer = window_.sdlRenderer();
  const int width = window_.windowPixels().x, height = window_.windowPixels().y;
  const SDL_Rect shown = window_.shownInWindow();
  place_ = {};
  if (shown.x >= kStripSideWidth) {
    if (text_.set(renderer, joined("\n\n"), shown.x - 2 * kStripMargin, kWindowFontPixels))
      place_ = desktop::placeStrip({width, height}, shown, 0);
    return;
  }
  // The text is set first because the placement needs its height, which depends on the window's
  // width.
  if (text_.set(renderer, joined("    "), width - 2 * kStripMargin, kWindowFontPixels))
    place_ = desktop::placeStrip({width, height}, shown, text_.size().y);
}

void ControlsOverlay::drawAround(SDL_Renderer* renderer) {
  if (!shown_ || place_.where == StripPlace::Where::InPicture) return;
  text_.draw(renderer, place_.box.x, place_.box.y);
}

// Over the bottom of the picture, clear of the header's timer and home button.
void ControlsOverlay::drawInPicture(float opacity) {
  const engine::Size win = engine::Director::shared().getWinSize();
  // Made once, so the text and the wrap width stay those of the first strip drawn over the
  // picture.
  if (!label_) {
    label_ = engine::Label::createWithTTF(joined("   "), tindrakel::FONT_FILE_NAME, kFontSize,
                                          {win.width - 2 * kMargin, 0});
    label_->setTextColor(kTextColour);
    label_->setAnchorPoint({0, 0});
  }
  const float height = label_->getContentSize().height + 2 * kMargin;
  label_->setPosition(kMargin, kMargin);
  label_->setOpacity(static_cast<uint8_t>(std::lround(255 * opacity)));
  // Filled before the label is visited, so the text lies on top. At opacity 0.5 the fill's alpha
  // is 0.85 * 0.5 = 0.425.
  window_.fillRect({0, 0, win.width, height}, kStripColour, kStripOpacity * opacity);
  label_->visit(window_, engine::Transform{}, 1.0f);
}

}  // namespace desktop
