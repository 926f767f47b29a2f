// A single-line text box over a nine-slice background. A tap focuses it
// (the desktop host starts SDL text input, IME included); typed text is
// appended up to the maximum number of UTF-8 code points, never cutting a
// multi-byte sequence; the return key ends editing.
#pragma once
#include <string>

#include "engine/core/ref_ptr.h"
#include "engine/event/event_listener.h"
#include "engine/scene/label.h"
#include "engine/scene/nine_slice_sprite.h"
#include "engine/scene/node.h"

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
  enum class ReturnType { Default, Done, Send, Search, Go };
  enum class InputMode { SingleLine, Any };

  static TextField* create(const Size& size, NineSliceSprite* background);
  bool initWithSizeAndBackground(const Size& size, NineSliceSprite* background);
  ~TextField() override;
  const char* typeName() const override { return "TextField"; }

  void setText(const std::string& text);
  const std::string& getText() const { return text_; }
  void setPlaceHolder(const std::string& text);
  const std::string& getPlaceHolder() const { return placeholder_; }
  void setFont(const std::string& fontFile, int size);
  void setPlaceholderFont(const std::string& fontFile, int size);
  void setFontColor(const Color3B& color);
  void setPlaceholderFontColor(const Color3B& color);
  // In UTF-8 code points; 0 or less means no limit.
  void setMaxLength(int length) { maxLength_ = length; }
  int getMaxLength() const { return maxLength_; }
  void setReturnType(ReturnType type) { returnType_ = type; }
  ReturnType getReturnType() const { return returnType_; }
  void setInputMode(InputMode mode) { inputMode_ = mode; }
  void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }
  TextFieldDelegate* getDelegate() const { return delegate_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);

  // Editing: begin on a tap, end with the return key or a tap elsewhere.
  void beginEditing();
  void endEditing();
  bool isEditing() const { return editing_; }
  // Typed text (UTF-8) while editing; invalid bytes and control characters are
  // dropped, the rest is cut at the maximum length on a code-point boundary.
  void insertText(const std::string& utf8);
  void deleteBackward();
  // The box being edited, if any (the host sends typed text there).
  static TextField* focused();

  // The label that shows the text or the placeholder.
  Label* getLabel() const { return label_; }

  void onEnter() override;
  void onExit() override;

 private:
  TextField() = default;
  void refreshLabel();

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
  NineSliceSprite* background_ = nullptr;  // children: the tree owns them
  Label* label_ = nullptr;
  RefPtr<TouchListener> listener_;
};

// UTF-8 helpers shared by the text box and the game's name handling.
namespace utf8 {
// Number of code points in valid UTF-8.
size_t codePointCount(const std::string& text);
// Keeps well-formed sequences of printable characters, drops the rest.
std::string sanitize(const std::string& text);
// The first maxCodePoints code points.
std::string truncate(const std::string& text, size_t maxCodePoints);
}  // namespace utf8

}  // namespace engine
