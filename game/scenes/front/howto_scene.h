// The rules of the game as one tall picture scrolled between the title
// picture and the footer, with a back button (to the title) and a start
// button (straight to the team set-up) under the footer.
#pragma once
#include "engine/ui/menu_item.h"
#include "game/app/accessors.h"
#include "game/app/scene_base.h"

namespace tindrakel {

class HowtoScene : public SceneBase {
  // Each TK_PROPERTY / TK_RETAINED_PROPERTY(Type, member, Name) line in this
  // class declares a protected `member` with a virtual getName() and
  // setName() (game/app/accessors.h); the retained kind holds a reference.
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, backBtn, BackBtn)
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, startBtn, StartBtn)

 public:
  static engine::Scene* createScene();
  bool init() override;
  const char* typeName() const override { return "HowtoScene"; }

  void createViews();
  void backBtnAction(engine::Ref* sender);
  void startBtnAction(engine::Ref* sender);
  // Next: to the set-up.
  engine::MenuItem* primaryButton() const override { return getStartBtn(); }
  // Both buttons, and the scroll view resumed (true) or stopped at once (false).
  void setEnableButtons(bool enable) override;
  void endHowtoScene();

 protected:
  void onBackKey() override;
};

}  // namespace tindrakel
