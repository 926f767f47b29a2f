// The title menu, the hub of the app: the title picture, the app's version,
// a large play button and four small buttons (how to play, settings,
// results, more apps). The back key ends the app.
#pragma once
#include "game/app/scene_base.h"

namespace tindrakel {

class TitleScene : public SceneBase {
  // Each TK_PROPERTY / TK_RETAINED_PROPERTY(Type, member, Name) line in this
  // class declares a protected `member` with a virtual getName() and
  // setName() (game/app/accessors.h); the retained kind holds a reference.
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, howtoBtn, HowtoBtn)
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, settingsBtn, SettingsBtn)
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, resultsBtn, ResultsBtn)
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, moreappBtn, MoreappBtn)
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, playBtn, PlayBtn)

 public:
  static engine::Scene* createScene() { return createSceneWithLayer<TitleScene>(); }
  bool init() override;
  void createViews();

  void howtoBtnAction(engine::Ref* sender);
  void settingsBtnAction(engine::Ref* sender);
  void resultsBtnAction(engine::Ref* sender);
  void moreappBtnAction(engine::Ref* sender);
  void playBtnAction(engine::Ref* sender);
  // Play!
  engine::MenuItem* primaryButton() const override { return getPlayBtn(); }

  void setEnableButtons(bool enable) override;
  void endTitleScene();

 protected:
  void onBackKey() override;

 private:
  // The common way out to another screen, which slides in from the top.
  void leaveFor(engine::Scene* (*createNext)());
};

}  // namespace tindrakel
