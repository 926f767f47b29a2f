/*
 * Keeps a line of text, shows it or the placeholder through one label, and runs the editing state
 * around it. Setters that change what is shown store their value and pass through refreshLabel,
 * which makes or updates the label and finishes in placeLabel. A touch released inside the box
 * leads to beginEditing; Enter, an unclaimed touch elsewhere, disabling or leaving the scene leads
 * to endEditing. Typed input changes the text only between those two calls, and it notifies the
 * delegate, which setText does not. The frame update is scheduled for that same span, to time the
 * caret.
 */
#include "engine/ui/text_field.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/renderer.h"
#include "engine/core/create.h"
#include "engine/scene/director.h"
#include "engine/ui/touch_rules.h"

namespace engine {

namespace {

// Shared by all boxes and owns nothing. endEditing and the destructor clear it when it names their
// own box, so it does not outlive that box.
TextField* focusedField = nullptr;

// Space between the box's left edge and the text, as a share of its height,
// so it follows the layout scale.
constexpr float kPaddingPerHeight = 0.15f;
// The caret shows this long in each blink.
constexpr float kCaretBlinkSeconds = 1.0f;
constexpr float kCaretOnSeconds = 0.6f;
constexpr Color4B kFocusRingColour{64, 156, 222, 255};

Color4B opaque(const Color3B& color) { return Color4B{color.r, color.g, color.b, 255}; }

}  // namespace

TextField* TextField::create(const Size& size, NineSliceSprite* background) {
  return engine::create<TextField>(&TextField::initWithSizeAndBackground, size, background);
}

bool TextField::initWithSizeAndBackground(const Size& size, NineSliceSprite* background) {
  if (!Node::init()) return false;
  if (background) {
    background_ = background;
    background_->setAnchorPoint(Vec2(0, 0));
    background_->setPosition(Vec2(0, 0));
    addChild(background_);
  }
  // Comes after background_ is set, because the override stretches the background too.
  setContentSize(size);
  return true;
}

TextField::~TextField() {
  if (focusedField == this) focusedField = nullptr;
}

TextField* TextField::focused() { return focusedField; }

void TextField::setContentSize(const Size& size) {
  Node::setContentSize(size);
  if (background_) background_->setPreferredSize(size);
  // Passes 0 and not the box's width: placeLabel compares the label's own width with the room to
  // find how far the text overflows.
  if (label_) label_->setDimensions(0, size.height);
  placeLabel();
}

void TextField::setText(const std::string& text) {
  text_ = utf8::sanitize(text);
  // Cutting after sanitising means that dropped bytes do not use up the limit.
  if (maxLength_ > 0) text_ = utf8::truncate(text_, static_cast<size_t>(maxLength_));
  refreshLabel();
}

void TextField::setPlaceHolder(const std::string& text) {
  placeholder_ = utf8::sanitize(text);
  refreshLabel();
}

void TextField::setFont(const std::string& fontFile, int size) {
  fontFile_ = fontFile;
  fontSize_ = size;
  refreshLabel();
}

void TextField::setPlaceholderFont(const std::string& fontFile, int size) {
  placeholderFontFile_ = fontFile;
  placeholderFontSize_ = size;
  refreshLabel();
}

void TextField::setFontColor(const Color3B& color) {
  fontColor_ = color;
  refreshLabel();
}

void TextField::setPlaceholderFontColor(const Color3B& color) {
  placeholderColor_ = color;
  refreshLabel();
}

void TextField::setMaxLength(int length) {
  maxLength_ = length;
  // Only a text over the new limit needs work; setText then cuts it. Raising the limit later does
  // not bring the lost end back.
  if (maxLength_ > 0 && utf8::codePointCount(text_) > static_cast<size_t>(maxLength_)) setText(text_);
}

void TextField::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled_) endEditing();
}

void TextField::beginEditing() {
  if (!enabled_ || editing_) return;
  // Ending the other box's edit calls its delegate, which may drop the last reference to this box
  // while its members are still needed below.
  RefPtr<TextField> keepAlive(this);
  if (focusedField) focusedField->endEditing();
  // The other box's delegate may have changed this one.
  if (!enabled_ || editing_) return;
  // The state is complete before the delegate hears of it, so a delegate that ends editing from
  // within the callback finds a box it can end.
  editing_ = true;
  focusedField = this;
  caretSeconds_ = 0;
  scheduleUpdate();
  placeLabel();
  if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void TextField::endEditing() {
  if (!editing_) return;
  RefPtr<TextField> keepAlive(this);
  // Cleared before any delegate call, so a delegate that calls endEditing or disables the box
  // again returns at the top and the end is not reported twice.
  editing_ = false;
  unscheduleUpdate();
  placeLabel();
  if (focusedField == this) focusedField = nullptr;
  if (delegate_) delegate_->editBoxEditingDidEnd(this);
  // Tested afresh, since the call before may have removed the delegate.
  if (delegate_) delegate_->editBoxReturn(this);
}

void TextField::insertText(const std::string& utf8) {
  if (!editing_) return;
  std::string clean = utf8::sanitize(utf8);
  if (maxLength_ > 0) {
    const size_t limit = static_cast<size_t>(maxLength_);
    const size_t used = utf8::codePointCount(text_);
    // With a limit of 10 and 8 code points used, "abc" is cut to "ab". The comparison keeps the
    // unsigned subtraction from wrapping; a full box gets 0, so nothing is added and the delegate
    // hears nothing.
    clean = utf8::truncate(clean, used < limit ? limit - used : 0);
  }
  if (clean.empty()) return;
  text_ += clean;
  refreshLabel();
  notifyTextChanged();
}

void TextField::deleteBackward() {
  if (!editing_ || text_.empty()) return;
  // Erases from the start of the last code point to the end: "aé" is 3 bytes, the start found is
  // 1, and "a" remains.
  text_.erase(utf8::lastCodePointStart(text_));
  refreshLabel();
  notifyTextChanged();
}

void TextField::notifyTextChanged() {
  caretSeconds_ = 0;  // the caret shows at once where the text changed
  if (!delegate_) return;
  // The delegate receives a reference to text_ itself, so the box must last through the call even
  // if the delegate releases it.
  RefPtr<TextField> keepAlive(this);
  delegate_->editBoxTextChanged(this, text_);
}

void TextField::refreshLabel() {
  const bool showPlaceholder = text_.empty();
  // Each kind of text has its own font; either stands in when the other is unset.
  const bool placeholderFont = showPlaceholder ? !placeholderFontFile_.empty() : fontFile_.empty();
  const std::string& fontFile = placeholderFont ? placeholderFontFile_ : fontFile_;
  if (fontFile.empty()) return;
  // Size and file come from the same pair, so a placeholder without its own font takes the text's
  // size as well.
  const float fontSize = static_cast<float>(placeholderFont ? placeholderFontSize_ : fontSize_);
  const std::string& shown = showPlaceholder ? placeholder_ : text_;
  // Another font file means a new label; a change of text, size or colour alone reuses the present
  // one.
  if (label_ && label_->getFontFile() != fontFile) {
    removeChild(label_, true);
    label_ = nullptr;
  }
  if (!label_) {
    label_ = Label::createWithTTF(shown, fontFile, fontSize, Size(0, getContentSize().height),
                                  TextHAlignment::Left, TextVAlignment::Center);
    if (!label_) return;
    label_->setAnchorPoint(Vec2(0, 0));
    addChild(label_);
  } else {
    label_->setString(shown);
    label_->setFontSize(fontSize);
  }
  label_->setTextColor(opaque(showPlaceholder ? placeholderColor_ : fontColor_));
  placeLabel();
}

void TextField::placeLabel() {
  if (!label_) return;
  const float padding = std::round(getContentSize().height * kPaddingPerHeight);
  const float room = getContentSize().width - 2 * padding;
  // A text wider than the box shows its end while typing, where the caret
  // is, and its start otherwise.
  const float overflow = editing_ ? std::max(0.0f, label_->getContentSize().width - room) : 0.0f;
  // In a 300 by 40 box the padding is 6 and the room 288. A label 320 wide overflows by 32 while
  // editing, so it sits at -26 and its right edge at 294, one padding short of the box's edge.
  label_->setPosition(Vec2(padding - overflow, 0));
}

bool TextField::containsWorldPoint(const Vec2& worldPoint) const {
  const Size& size = getContentSize();
  return touchTargetInWorld(this, Rect(0, 0, size.width, size.height)).containsPoint(worldPoint);
}

bool TextField::onTouchBegan(const Touch& touch) {
  // Claims the touch without focusing yet. onTouchEnded repeats the test, so a finger that slides
  // off before lifting does not start editing.
  if (enabled_ && canTakeTouchAt(this, touch.location) && containsWorldPoint(touch.location)) return true;
  // A touch elsewhere that reached this box unclaimed moves the focus away.
  endEditing();
  return false;
}

void TextField::onTouchEnded(const Touch& touch) {
  if (enabled_ && canTakeTouchAt(this, touch.location) && containsWorldPoint(touch.location)) beginEditing();
}

void TextField::onEnter() {
  Node::onEnter();
  auto& dispatcher = Director::shared().getEventDispatcher();
  touchListener_ = listenToTouches(
      this, [this](const Touch& touch) { return onTouchBegan(touch); }, nullptr,
      [this](const Touch& touch) { onTouchEnded(touch); }, nullptr);
  // A fresh one each time too, for the same reason as the touch listener.
  keyListener_ = KeyboardListener::create();
  if (keyListener_) {
    keyListener_->onKeyReleased = [this](KeyCode code) {
      // Does nothing in a box that is not being edited.
      if (code == KeyCode::Enter) endEditing();
    };
    dispatcher.addEventListenerWithSceneGraphPriority(keyListener_, this);
  }
}

void TextField::onExit() {
  auto& dispatcher = Director::shared().getEventDispatcher();
  if (touchListener_) dispatcher.removeEventListener(touchListener_);
  if (keyListener_) dispatcher.removeEventListener(keyListener_);
  touchListener_ = nullptr;
  keyListener_ = nullptr;
  // Leaving the scene counts as an end of editing, so the delegate gets its calls here too.
  endEditing();
  Node::onExit();
}

void TextField::visitChildren(Renderer& renderer, const Transform& toWorld, float alpha) {
  renderer.pushBoxClip(toWorld, getContentSize());
  Node::visitChildren(renderer, toWorld, alpha);
  const Size& size = getContentSize();
  auto toWindow = [&](float x, float y, float width, float height) {
    // A mirrored transform can swap the corners; taking the smaller coordinate and the absolute
    // difference keeps the size positive.
    const Vec2 a = toWorld.apply(Vec2(x, y)), b = toWorld.apply(Vec2(x + width, y + height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
  };
  // At 1.7 s the remainder is 0.7 and the caret is hidden; at 2.3 s it is 0.3 and the caret shows.
  if (editing_ && std::fmod(caretSeconds_, kCaretBlinkSeconds) < kCaretOnSeconds) {
    const float padding = std::round(size.height * kPaddingPerHeight);
    // With no text the caret stands at the padding, not behind the placeholder.
    const float x =
        label_ && !text_.empty() ? label_->getPositionX() + label_->getContentSize().width : padding;
    const float width = std::max(2.0f, std::round(size.height * 0.06f));
    renderer.fillRect(toWindow(x + 1, size.height * 0.2f, width, size.height * 0.6f), opaque(fontColor_),
                      alpha);
  }
  // The ring lies outside the box, so the clip has to end before it is drawn.
  renderer.popClip();
  if (editing_) {
    const float ring = std::max(2.0f, std::round(size.height * 0.07f));
    const Color4B colour = kFocusRingColour;
    // The two long strips reach over the corners by the ring's width, which lets the side strips
    // span just the box's height.
    renderer.fillRect(toWindow(-ring, -ring, size.width + 2 * ring, ring), colour, alpha);
    renderer.fillRect(toWindow(-ring, size.height, size.width + 2 * ring, ring), colour, alpha);
    renderer.fillRect(toWindow(-ring, 0, ring, size.height), colour, alpha);
    renderer.fillRect(toWindow(size.width, 0, ring, size.height), colour, alpha);
  }
}

}  // namespace engine
