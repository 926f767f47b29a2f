// Sound on or off, the game level on five stars, the defaults, and (when the
// host says an ad-consent choice applies) the agree switch, on a panel that
// scrolls between the footer and the header. Every change is stored at once.
// A control is enabled only while its middle is inside the viewport.
#pragma once
#include <vector>

#include "engine/core/ref_ptr.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/scroll_view.h"
#include "game/app/accessors.h"
#include "game/app/scene_base.h"

namespace tindrakel {

class SettingsScene : public SceneBase, public engine::ScrollViewDelegate {
  // Each TK_PROPERTY / TK_RETAINED_PROPERTY(Type, member, Name) line in this
  // class declares a protected `member` with a virtual getName() and
  // setName() (game/app/accessors.h); the retained kind holds a reference.
 public:
  static engine::Scene* createScene();
  ~SettingsScene() override;
  bool init() override;
  const char* typeName() const override { return "SettingsScene"; }

  void createViews();
  void backBtnAction(engine::Ref* sender);
  void defaultBtnAction(engine::Ref* sender);
  void soundSwitchAction(engine::Ref* sender);
  void levelSwitchAction(engine::Ref* sender);
  void agreeSwitchAction(engine::Ref* sender);
  // The back button, and the panel's controls as setEnableWidgetsInScrollView does.
  void setEnableButtons(bool enable) override;
  // false: every control on the panel off. true: each on exactly when its
  // vertical middle is in the viewport.
  void setEnableWidgetsInScrollView(bool enable);
  // Whether the panel height y lies in the visible part of the scroll view.
  bool isIntoScrollView(float y);
  void endSettingsScene();

  void scrollViewDidScroll(engine::ScrollView* view) override;
  void scrollViewDidZoom(engine::ScrollView* view) override;

 protected:
  void onBackKey() override;

 private:
  void buildPanel(float panelHeight);
  void buildSettingsBlock(engine::Node* panel, float bottom);
  // Stars below level lit, the rest off.
  void showLevel(int level);
  void storeGameLevel(int level);
  void storeSoundOn(bool on);

  // Star i is entry i, each held once.
  std::vector<engine::RefPtr<engine::MenuItemToggle>> levelSwitches;

  TK_RETAINED_PROPERTY(engine::MenuItemSprite, backBtn, BackBtn)
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, defaultBtn, DefaultBtn)
  TK_RETAINED_PROPERTY(engine::MenuItemToggle, soundSwitch, SoundSwitch)
  TK_RETAINED_PROPERTY(engine::ScrollView, scroll, Scroll)
  TK_RETAINED_PROPERTY(engine::LayerColor, containerLayer, ContainerLayer)
  TK_RETAINED_PROPERTY(engine::Sprite, settingsBaseSprt, SettingsBaseSprt)
  TK_RETAINED_PROPERTY(engine::Sprite, privacySprt, PrivacySprt)
  TK_RETAINED_PROPERTY(engine::MenuItemToggle, agreeSwitch, AgreeSwitch)

 private:
  bool privacyShown = false;
};

}  // namespace tindrakel
