// A single-line text box over a nine-slice background. A tap focuses it;
// the host sends the typed text (the desktop host uses SDL text input, IME
// included, while focused() is set). Typed text is appended up to the
// maximum number of UTF-8 code points, never cutting a multi-byte sequence;
// the return key, a tap elsewhere or disabling the box ends editing, and
// the delegate then hears editBoxEditingDidEnd followed by editBoxReturn.
//
// A tap elsewhere is seen in two ways: a button (menu) that takes a tap
// ends the editing before it acts, and the box's own listener ends it for
// any touch that reaches it unclaimed.
#pragma once
#include <string>

#include "engine/core/ref_ptr.h"
#include "engine/event/event_listener.h"
#include "engine/scene/label.h"
#include "engine/scene/nine_slice_sprite.h"
#include "engine/scene/node.h"
#include "engine/ui/utf8.h"

namespace engine {

class TextField;

class TextFieldDelegate {
 public:
  virtual void editBoxEditingDidBegin(TextField* /*box*/) {}
  virtual void editBoxEditingDidEnd(TextField* /*box*/) {}
  virtual void editBoxTextChanged(TextField* /*box*/, const std::string& /*text*/) {}
  virtual void editBoxReturn(TextField* box) = 0;

 protected:
  ~TextFieldDelegate() = default;
};

class TextField : public Node {
 public:
  // What the on-screen keyboard offers; the host reads them.
  enum class ReturnType { Default, Done, Send, Search, Go };
  enum class InputMode { SingleLine, Any };

  // The background (may be null) is stretched to the box's size.
  static TextField* create(const Size& size, NineSliceSprite* background);
  bool initWithSizeAndBackground(const Size& size, NineSliceSprite* background);
  ~TextField() override;
  const char* typeName() const override { return "TextField"; }

  void setContentSize(const Size& size) override;

  // Sanitised (see utf8::sanitize) and cut to the maximum length; does not
  // notify the delegate.
  void setText(const std::string& text);
  const std::string& getText() const { return text_; }
  void setPlaceHolder(const std::string& text);
  const std::string& getPlaceHolder() const { return placeholder_; }
  // fontFile is found through the search paths (a full path works too). The
  // placeholder uses its own font when one is set, else the text's font.
  void setFont(const std::string& fontFile, int size);
  void setPlaceholderFont(const std::string& fontFile, int size);
  void setFontColor(const Color3B& color);
  void setPlaceholderFontColor(const Color3B& color);
  // In UTF-8 code points; 0 or less means no limit. A longer text is cut.
  void setMaxLength(int length);
  int getMaxLength() const { return maxLength_; }
  void setReturnType(ReturnType type) { returnType_ = type; }
  ReturnType getReturnType() const { return returnType_; }
  void setInputMode(InputMode mode) { inputMode_ = mode; }
  InputMode getInputMode() const { return inputMode_; }
  void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }
  TextFieldDelegate* getDelegate() const { return delegate_; }
  bool isEnabled() const { return enabled_; }
  // Disabling ends editing; a disabled box ignores taps.
  void setEnabled(bool enabled);

  // Editing: begins on a tap inside the box (an enabled box only), ends with
  // the return key, a tap elsewhere or endEditing().
  void beginEditing();
  void endEditing();
  bool isEditing() const { return editing_; }
  // Typed text (UTF-8) while editing; invalid bytes and control characters are
  // dropped, the rest is cut at the maximum length on a code-point boundary.
  void insertText(const std::string& utf8);
  // Removes the last whole code point while editing.
  void deleteBackward();
  // The box being edited, if any (the host sends typed text there).
  static TextField* focused();

  // The label that shows the text or the placeholder; null until a font is set.
  Label* getLabel() const { return label_; }

  void onEnter() override;
  void onExit() override;
  // While editing: the caret's blink.
  void update(float dt) override { caretSeconds_ += dt; }

 public:
  // Public for createNode; make one with a create function.
  TextField() = default;

 protected:
  // Clips the text to the box; while editing, a blinking caret at the
  // insertion point (the text's end) and a ring round the box.
  void visitChildren(Renderer& renderer, const Transform& toWorld, float alpha) override;

 private:
  void refreshLabel();
  void placeLabel();
  bool containsWorldPoint(const Vec2& worldPoint) const;
  bool onTouchBegan(const Touch& touch);
  void onTouchEnded(const Touch& touch);
  void notifyTextChanged();

  std::string text_;
  std::string placeholder_;
  std::string fontFile_;
  int fontSize_ = 20;
  std::string placeholderFontFile_;
  int placeholderFontSize_ = 20;
  Color3B fontColor_{255, 255, 255};
  Color3B placeholderColor_{128, 128, 128};
  int maxLength_ = 0;
  ReturnType returnType_ = ReturnType::Default;
  InputMode inputMode_ = InputMode::Any;
  TextFieldDelegate* delegate_ = nullptr;
  bool enabled_ = true;
  bool editing_ = false;
  float caretSeconds_ = 0;                 // since editing began or the text last changed
  NineSliceSprite* background_ = nullptr;  // children: the tree owns them
  Label* label_ = nullptr;
  RefPtr<TouchListener> touchListener_;
  RefPtr<KeyboardListener> keyListener_;
};

}  // namespace engine
