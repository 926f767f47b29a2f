// The first scene: the disclaimer with its agree button, shown once the
// latest-version check has answered (behind the loading overlay until then,
// and on Android under a launch picture for the first 3 s). Offers an update
// when a newer version exists, the ad-consent dialog when the host asks, and
// an exit confirmation on the back key.
#pragma once
#include "engine/action/basic_actions.h"
#include "engine/scene/layer.h"
#include "game/app/scene_base.h"
#include "game/net/load_new_version_from_xml_manager.h"

namespace tindrakel {

class AlertLayer;

class MensekiScene : public SceneBase, public LoadNewVersionFromXmlManagerDelegate {
  // Each TK_PROPERTY / TK_RETAINED_PROPERTY(Type, member, Name) line in this
  // class declares a protected `member` with a virtual getName() and
  // setName() (game/app/accessors.h); the retained kind holds a reference.
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, agreeBtn, AgreeBtn)
  TK_RETAINED_PROPERTY(engine::Sprite, launchSprt, LaunchSprt)
  // Not retained: the sequence lives while it runs on the scene.
  TK_PROPERTY(engine::Sequence*, launchAnime, LaunchAnime)
  TK_RETAINED_PROPERTY(engine::LayerColor, consentLayer, ConsentLayer)
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, consentDisagreeBtn, ConsentDisagreeBtn)
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, consentAgreeBtn, ConsentAgreeBtn)
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, consentLinkBtn, ConsentLinkBtn)
  // Not owned; null once the scene has ended.
  TK_PROPERTY(LoadNewVersionFromXmlManager*, lnvfxManager, LNVFXManager)

 public:
  static engine::Scene* createScene() { return createSceneWithLayer<MensekiScene>(); }
  // A scene that goes without its end step still lets go of the version check.
  ~MensekiScene() override;
  bool init() override;
  void createViews();

  void agreeBtnAction(engine::Ref* sender);
  // Shows the ad-consent dialog above everything but the launch picture.
  void appearConsentAlert();
  void onConsentRequest() override { appearConsentAlert(); }
  // I agree.
  engine::MenuItem* primaryButton() const override { return getAgreeBtn(); }
  void consentDisagreeBtnAction(engine::Ref* sender);
  void consentAgreeBtnAction(engine::Ref* sender);
  void consentLinkBtnAction(engine::Ref* sender);
  // The OK and cancel buttons of both the update and the exit dialog.
  void alertOkBtnAction(engine::Ref* sender);
  void alertCancelBtnAction(engine::Ref* sender);
  void loadAndParseXmlFinished(LoadXmlErrorNo error) override;

  void setEnableButtons(bool enable) override;
  void endMensekiScene();

 protected:
  void onBackKey() override;

 private:
  void endLaunch();
  void removeLoading();
  void removeConsentLayer();
  void setEnableConsentButtons(bool enable);
  // The launch picture or the consent dialog covers the scene: nothing
  // below may be used until it goes.
  bool isCovered() const;
  // The controls that wait under the consent dialog or the launch picture:
  // the update dialog's buttons, else the exit dialog's, else the agree button.
  void setEnableWaitingControls(bool enable);
  // The consent dialog was answered or the launch picture went: the waiting
  // controls come back unless something still covers them.
  void uncover();
  void answerConsent(bool accept);
};

}  // namespace tindrakel
