// The game's modal message box: a dimmed full-window layer with a centred
// panel, a title, a text and one OK button or a cancel and an OK button.
// It decides nothing: every button is the caller's call-back.
#pragma once
#include <string>

#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/ui/menu_item.h"
#include "game/app/accessors.h"

namespace tindrakel {

class TindrakelManager;

class AlertLayer : public engine::LayerColor {
  // Each TK_PROPERTY / TK_RETAINED_PROPERTY(Type, member, Name) line in this
  // class declares a protected `member` with a virtual getName() and
  // setName() (game/app/accessors.h); the retained kind holds a reference.
  TK_RETAINED_PROPERTY(engine::Sprite, alertBaseSprt, AlertBaseSprt)
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, cancelBtn, CancelBtn)
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, okBtn, OkBtn)

 public:
  static AlertLayer* createAlertWithButton(const std::string& title, const std::string& text,
                                           engine::MenuCallback okCallback, TindrakelManager* manager);
  static AlertLayer* createAlertWith2Buttons(const std::string& title, const std::string& text,
                                             engine::MenuCallback cancelCallback,
                                             engine::MenuCallback okCallback, TindrakelManager* manager);
  bool initAlertWithButton(const std::string& title, const std::string& text, engine::MenuCallback okCallback,
                           TindrakelManager* manager);
  bool initAlertWith2Buttons(const std::string& title, const std::string& text,
                             engine::MenuCallback cancelCallback, engine::MenuCallback okCallback,
                             TindrakelManager* manager);
  // Beside the layer's own init(), not instead of it.
  using engine::LayerColor::init;
  bool init(const std::string& title, const std::string& text);
  const char* typeName() const override { return "AlertLayer"; }

  void setEnableButtons(bool enable);
  // Drops unused textures, hides the dialog, empties it and takes it off its parent.
  void removeAlertLayer();

 private:
  // The OK button alone and centred, or the cancel button left and OK right,
  // in the menu "alertMenu" on the panel.
  bool addButtonMenu();

  TindrakelManager* manager = nullptr;
  float ratio = 1.0f;
};

}  // namespace tindrakel
