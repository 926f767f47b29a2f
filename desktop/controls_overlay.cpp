#include "desktop/controls_overlay.h"

#include "desktop/focus_ring.h"
#include "desktop/tilt_gauge.h"
#include "engine/scene/director.h"
#include "game/app/constants.h"
#include "host/controls.h"

namespace desktop {
namespace {

constexpr float kFontSize = 20;
constexpr float kMargin = 10;
constexpr engine::Color4B kStripColour{28, 36, 40, 255};
constexpr float kStripOpacity = 0.85f;
constexpr engine::Color4B kTextColour{246, 235, 217, 255};

}  // namespace

void ControlsOverlay::endFrame() {
  if (gauge_) gauge_->draw(window_);
  if (focus_) drawFocusRing(window_, *focus_, focusSeconds_);
  if (shown_) drawStrip();
  window_.endFrame();
}

void ControlsOverlay::drawStrip() {
  const engine::Size win = engine::Director::shared().getWinSize();
  if (!text_) {
    text_ = engine::Label::createWithTTF(host::controlsBrief("   "), tindrakel::FONT_FILE_NAME, kFontSize,
                                         {win.width - 2 * kMargin, 0});
    text_->setTextColor(kTextColour);
    text_->setAnchorPoint({0, 1});
  }
  const float height = text_->getContentSize().height + 2 * kMargin;
  text_->setPosition(kMargin, win.height - kMargin);
  window_.fillRect({0, win.height - height, win.width, height}, kStripColour, kStripOpacity);
  text_->visit(window_, engine::Transform{}, 1.0f);
}

}  // namespace desktop
