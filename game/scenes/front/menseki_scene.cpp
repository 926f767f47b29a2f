/*
 * Runs the opening screen as a set of layers that can arrive in different orders: the loading
 * overlay, the launch picture, the update dialog, the consent dialog and the disclaimer panel. The
 * answer of the version check builds the panel, or init does so when there is no checker. Whatever
 * lies under the launch picture or the consent dialog is disabled, and uncover gives it back when
 * the last of the two has gone. Dialogs are found by child name, and the same names decide which
 * one a button or the back key acts on. endMensekiScene detaches the checker and the launch timer
 * before the scene is left.
 */
#include "game/scenes/front/menseki_scene.h"

#include "engine/platform/device.h"
#include "engine/render/sprite_frame_cache.h"
#include "game/app/consent_helper.h"
#include "game/app/constants.h"
#include "game/app/screen_pictures.h"
#include "game/app/tindrakel_manager.h"
#include "game/palette.h"
#include "game/scenes/front/title_scene.h"
#include "game/widgets/alert_layer.h"
#include "game/widgets/loading_layer.h"

namespace tindrakel {
namespace {

constexpr const char* kPrivacyPolicyPage = "https://" TK_WEB_HOST "/privacyPolicy.html";
constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=com.tindrakel.game";
constexpr double kLaunchSeconds = 3.0;
// Drawing orders: the update dialog above the panel, the overlay above it,
// the consent dialog above that, the launch picture above all.
constexpr int kVersionAlertOrder = 1;
constexpr int kLoadingOrder = 2;
constexpr int kConsentOrder = 3;
constexpr int kLaunchOrder = 4;
// Base units, multiplied by the ratio.
constexpr float kPanelSize = 640;
constexpr float kConsentMargin = 20;
constexpr float kConsentLinkGap = 30;

// A consent button has a normal and a pressed face only.
engine::MenuItemSprite* createConsentButton(const std::string& base, engine::MenuCallback callback) {
  // There is no disabled picture, hence the nullptr. The zero anchor makes a position mean the
  // lower left corner, which the margin arithmetic in appearConsentAlert relies on.
  auto* button = engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(base + ".png"),
                                                engine::Sprite::createWithSpriteFrameName(base + "_hi.png"),
                                                nullptr, std::move(callback));
  if (button) button->setAnchorPoint({0, 0});
  return button;
}

}  // namespace

// Does its work when the scene goes without endMensekiScene, which sets the manager to null. The
// delegate is cleared first so that the manager keeps no pointer to a destroyed scene.
MensekiScene::~MensekiScene() {
  if (getLNVFXManager()) {
    getLNVFXManager()->delegate = nullptr;
    LoadNewVersionFromXmlManager::destroyInstance();
  }
}

bool MensekiScene::init() {
  if (!initScene("mensekiScene")) return false;
  registerBackKeyListener();

  const engine::Size window = winSize();
  engine::SpriteFrameCache::shared().addSpriteFramesWithFile("menseki_sprites.plist");
  engine::SpriteFrameCache::shared().addSpriteFramesWithFile("tools_sprites.plist");
  addBackground();
  addCentredFooter(100, 170);
  addCentredHeader("header.png", 20);
  if (LoadingLayer* loading = LoadingLayer::createLoadingLayer(getTKManager())) {
    addChild(loading, kLoadingOrder, "loading");
  }

  // The request leaves now; its answer comes in a later frame, so the
  // delegate set here is never late.
  setLNVFXManager(LoadNewVersionFromXmlManager::getInstance());
  if (getLNVFXManager()) {
    getLNVFXManager()->delegate = this;
  } else {
    // Without a manager no answer will come, so the overlay is taken away and the panel built here
    // instead of in loadAndParseXmlFinished.
    removeLoading();
    createViews();
  }

  if (engine::Device::getTargetPlatform() == engine::TargetPlatform::Android) {
    setLaunchSprt(engine::Sprite::create(kLaunchPicture));
    if (getLaunchSprt()) {
      getLaunchSprt()->setAnchorPoint({0.5f, 0.5f});
      getLaunchSprt()->setPosition(window.width / 2, window.height / 2);
      addChild(getLaunchSprt(), kLaunchOrder);
    }
    setEnableWaitingControls(false);  // views built already when there is no version check
    // The property holds no reference to the sequence, so it has to be run straight away. The
    // pointer is kept so that endMensekiScene can stop the timer early.
    setLaunchAnime(engine::Sequence::create(
        {engine::DelayTime::create(kLaunchSeconds), engine::CallFunc::create([this] { endLaunch(); })}));
    runAction(getLaunchAnime());
  }
  return true;
}

void MensekiScene::endLaunch() {
  // Cleared before anything else so that endMensekiScene cannot pass a finished action to
  // stopAction.
  setLaunchAnime(nullptr);  // the finished sequence is the engine's to free
  if (getLaunchSprt()) {
    getLaunchSprt()->setVisible(false);
    getLaunchSprt()->removeFromParent();
    setLaunchSprt(nullptr);
  }
  // A consent dialog that appeared under the picture had its buttons disabled and gets them back
  // here. In that case uncover does nothing yet, because the dialog still covers the rest.
  if (getConsentLayer()) setEnableConsentButtons(true);
  uncover();
}

void MensekiScene::createViews() {
  engine::Node* footer = getChildByName("footerSprt");
  engine::Node* header = getChildByName("headerSprt");
  if (!footer || !header) return;
  const engine::Size window = winSize();
  const float footerTop = footer->getPositionY() + footer->getContentSize().height;
  const float headerY = header->getPositionY();
  const float side = scaled(kPanelSize);

  engine::LayerColor* panel = engine::LayerColor::create(palette::kClear, side, side);
  if (!panel) return;
  panel->setAnchorPoint({0, 0});
  // Centres the square panel in the gap between footer and header. With the footer's top at 150,
  // the header at 1000 and a side of 640, the spare height is 210 and the panel starts at 150 +
  // 105 = 255.
  panel->setPosition((window.width - side) / 2, footerTop + (headerY - footerTop - side) / 2);
  addChild(panel, 0, "containerLayer");

  if (engine::Sprite* text = engine::Sprite::createWithSpriteFrameName("00menseki_menseki.png")) {
    const engine::Size size = text->getContentSize();
    text->setAnchorPoint({0, 0});
    text->setPosition((side - size.width) / 2, side - size.height);
    panel->addChild(text, 0, "mensekiSprt");
  }
  setAgreeBtn(createButton("00menseki_agreebtn", [this](engine::Ref* sender) { agreeBtnAction(sender); }));
  if (!getAgreeBtn()) return;
  addButtonMenu(panel, getAgreeBtn(), "mensekiMenu", {(side - getAgreeBtn()->getContentSize().width) / 2, 0});
  // The button may be created after something has already been put over it, so it takes its
  // starting state from what is present now. The later disabling calls would have missed it, as
  // they skip a null button.
  if (getChildByName("versionAlert") || isCovered()) getAgreeBtn()->setEnabled(false);
}

void MensekiScene::agreeBtnAction(engine::Ref* /*sender*/) {
  openButtonAction();
  endMensekiScene();
  changeScene(TitleScene::createScene(), SlideFrom::Top);
}

// The order matters: the update dialog is added before createViews, which looks for it by name to
// decide whether the agree button starts disabled.
void MensekiScene::loadAndParseXmlFinished(LoadXmlErrorNo error) {
  removeLoading();
  // A failed check is not shown to the user.
  if (error == LoadXmlErrorNo::NoError && getLNVFXManager()->getNewVersion() > APP_VERSION) {
    // The first callback belongs to cancel and the second to OK, the same order as in the exit
    // dialog.
    AlertLayer* update = AlertLayer::createAlertWith2Buttons(
        localized("お知らせ", "Notice"),
        localized(
            "当アプリの最新バージョンがリリースされています。\nバージョンアップしますか?",
            "The latest version of this application exists.\nWould you like to upgrade this application?"),
        [this](engine::Ref* sender) { alertCancelBtnAction(sender); },
        [this](engine::Ref* sender) { alertOkBtnAction(sender); }, getTKManager());
    if (update) {
      addChild(update, kVersionAlertOrder, "versionAlert");
      // An answer arriving during the launch picture or the consent question must not leave a
      // usable dialog underneath; uncover enables its buttons later.
      if (isCovered()) update->setEnableButtons(false);
    }
  }
  createViews();
}

// One handler serves two dialogs and tells them apart by child name. For the exit dialog it runs
// the end step before closing the application. For the update dialog it opens the store page and
// stays in the scene.
void MensekiScene::alertOkBtnAction(engine::Ref* /*sender*/) {
  playClick();
  if (AlertLayer* exit = findAlert("alert")) {
    exit->setEnableButtons(false);
    endMensekiScene();
    engine::Device::endApplication();
  } else if (AlertLayer* update = findAlert("versionAlert")) {
    update->setEnableButtons(false);
    engine::Device::openURL(kStorePage);
    update->removeAlertLayer();
    // The agree button was created disabled because of the update dialog, so the player needs it
    // back to go on after returning from the store.
    setEnableButtons(true);
  }
}

// Closes whichever dialog is shown and frees the agree button. Declining an update therefore leads
// on to the disclaimer, and declining the exit returns to it.
void MensekiScene::alertCancelBtnAction(engine::Ref* /*sender*/) {
  playClick();
  AlertLayer* dialog = findAlert("versionAlert");
  if (!dialog) dialog = findAlert("alert");
  if (dialog) {
    dialog->setEnableButtons(false);
    dialog->removeAlertLayer();
  }
  setEnableButtons(true);
}

// The key acts on the topmost thing. It is ignored during loading and under the launch picture,
// counts as a refusal in the consent dialog and as cancel in either alert, and otherwise asks
// whether to quit.
void MensekiScene::onBackKey() {
  if (getChildByName("loading") || getLaunchSprt()) return;
  if (getConsentLayer()) {
    consentDisagreeBtnAction(nullptr);
    return;
  }
  if (findAlert("versionAlert") || findAlert("alert")) {
    alertCancelBtnAction(nullptr);
    return;
  }
  openButtonAction();
  AlertLayer* exit = AlertLayer::createAlertWith2Buttons(
      localized("確認", "Confirm"),
      localized("アプリを終了しても\nよろしいですか？", "Do you want to end\nthis application?"),
      [this](engine::Ref* sender) { alertCancelBtnAction(sender); },
      [this](engine::Ref* sender) { alertOkBtnAction(sender); }, getTKManager());
  if (exit) addChild(exit, 0, "alert");
}

void MensekiScene::appearConsentAlert() {
  // The host is expected to ask once; a second request while the dialog is
  // shown changes nothing.
  if (getConsentLayer()) return;
  engine::SpriteFrameCache::shared().addSpriteFramesWithFile("consent_sprites.plist");
  const engine::Size window = winSize();
  // From here isCovered is true, so each way out of the dialog has to go through
  // removeConsentLayer, or the controls below would stay disabled.
  setConsentLayer(engine::LayerColor::create(palette::kDimming, window.width, window.height));
  if (!getConsentLayer()) return;
  getConsentLayer()->setPosition(0, 0);
  addChild(getConsentLayer(), kConsentOrder);

  engine::Sprite* base = engine::Sprite::createWithSpriteFrameName("consent_base.png");
  setConsentDisagreeBtn(createConsentButton(
      "consent_disagreebtn", [this](engine::Ref* sender) { consentDisagreeBtnAction(sender); }));
  setConsentAgreeBtn(createConsentButton("consent_agreebtn",
                                         [this](engine::Ref* sender) { consentAgreeBtnAction(sender); }));
  setConsentLinkBtn(
      createConsentButton("consent_linkbtn", [this](engine::Ref* sender) { consentLinkBtnAction(sender); }));
  engine::Menu* menu = engine::Menu::create();
  // All the parts are checked together before the first one is placed, so a half-built dialog is
  // not left on the screen.
  if (base && menu && getConsentDisagreeBtn() && getConsentAgreeBtn() && getConsentLinkBtn()) {
    const engine::Size size = base->getContentSize();
    base->setAnchorPoint({0, 0});
    base->setPosition((window.width - size.width) / 2, (window.height - size.height) / 2);
    getConsentLayer()->addChild(base, 0, "consentSprt");

    engine::MenuItemSprite* disagree = getConsentDisagreeBtn();
    engine::MenuItemSprite* agree = getConsentAgreeBtn();
    engine::MenuItemSprite* link = getConsentLinkBtn();
    const float margin = scaled(kConsentMargin);
    disagree->setPosition(margin, margin);
    agree->setPosition(size.width - margin - agree->getContentSize().width, margin);
    // The link sits centred above the two answers. At a ratio of 1, with a disagree button 80
    // high, its lower edge is at 20 + 80 + 30 = 130.
    link->setPosition((size.width - link->getContentSize().width) / 2,
                      margin + disagree->getContentSize().height + scaled(kConsentLinkGap));
    menu->addItem(disagree);
    menu->addItem(agree);
    menu->addItem(link);
    // With the menu's origin on the base picture's lower left corner, the item positions above can
    // be read as positions on that picture.
    menu->setAnchorPoint({0, 0});
    menu->setPosition(0, 0);
    base->addChild(menu, 0, "consentMenu");
  } else {
    // A dialog without its buttons could be neither answered nor left: the
    // question is not asked (the player has been told which file is wrong).
    removeConsentLayer();
    return;
  }
  // Under the launch picture the dialog cannot be seen, so a tap on the
  // picture must not answer it.
  if (getLaunchSprt()) setEnableConsentButtons(false);
  // If the version check has not answered yet, there may be nothing to disable; createViews and
  // loadAndParseXmlFinished then test isCovered themselves.
  setEnableWaitingControls(false);
}

void MensekiScene::consentDisagreeBtnAction(engine::Ref* /*sender*/) { answerConsent(false); }

void MensekiScene::consentAgreeBtnAction(engine::Ref* /*sender*/) { answerConsent(true); }

// Both answers and the back key end here. The buttons are disabled first so that one question gets
// one answer, and without a helper the dialog still closes. The layer has to go before uncover,
// which would otherwise find the scene still covered.
void MensekiScene::answerConsent(bool accept) {
  playClick();
  setEnableConsentButtons(false);
  if (ConsentHelper* helper = getTKManager()->getCHelper()) {
    if (accept) {
      helper->acceptNonPersonalizedAd();
    } else {
      helper->refuseNonPersonalizedAd();
    }
  }
  removeConsentLayer();
  uncover();
}

// Reading the policy is not an answer: the dialog stays open and its buttons work again
// afterwards.
void MensekiScene::consentLinkBtnAction(engine::Ref* /*sender*/) {
  playClick();
  setEnableConsentButtons(false);
  engine::Device::openURL(kPrivacyPolicyPage);
  setEnableConsentButtons(true);
}

void MensekiScene::setEnableButtons(bool enable) {
  if (getAgreeBtn()) getAgreeBtn()->setEnabled(enable);
}

// Lets go of everything that could call back into the scene or stay on it. Each part is tested
// first, so it may be called from any state, whether or not the launch picture, overlay or consent
// dialog is present.
void MensekiScene::endMensekiScene() {
  if (AlertLayer* exit = findAlert("alert")) exit->removeAlertLayer();
  removeLoading();
  if (getLNVFXManager()) {
    getLNVFXManager()->delegate = nullptr;
    LoadNewVersionFromXmlManager::destroyInstance();
    // Setting the pointer to null keeps the destructor from destroying the instance a second time.
    setLNVFXManager(nullptr);
  }
  removeConsentLayer();
  // Still set when the scene ends within the launch delay; stopping the sequence keeps endLaunch
  // from running during the scene change.
  if (getLaunchAnime()) {
    stopAction(getLaunchAnime());
    setLaunchAnime(nullptr);
  }
  if (getLaunchSprt()) {
    getLaunchSprt()->removeFromParent();
    setLaunchSprt(nullptr);
  }
  finishEndStep();
}

// Called both when the check answers and from the end step, so a missing overlay is a normal case.
// A running animation is stopped before the layer is removed.
void MensekiScene::removeLoading() {
  auto* loading = dynamic_cast<LoadingLayer*>(getChildByName("loading"));
  if (!loading) return;
  if (loading->getAnimateFlag()) loading->stopLoadingAnimation();
  loading->removeLoadingLayer();
}

// Clearing the member is what makes isCovered stop counting the dialog. The three button members
// keep their references, so the button whose callback led here outlives the layer.
void MensekiScene::removeConsentLayer() {
  if (!getConsentLayer()) return;
  getConsentLayer()->removeAllChildren();
  getConsentLayer()->removeFromParent();
  setConsentLayer(nullptr);
}

void MensekiScene::setEnableConsentButtons(bool enable) {
  for (engine::MenuItemSprite* button :
       {getConsentDisagreeBtn(), getConsentAgreeBtn(), getConsentLinkBtn()}) {
    if (button) button->setEnabled(enable);
  }
}

bool MensekiScene::isCovered() const { return getLaunchSprt() || getConsentLayer(); }

// Just one group is switched. While a dialog is up, the agree button below it is left alone, and
// the dialog's own buttons free it when they close the dialog.
void MensekiScene::setEnableWaitingControls(bool enable) {
  if (AlertLayer* update = findAlert("versionAlert")) {
    update->setEnableButtons(enable);
  } else if (AlertLayer* exit = findAlert("alert")) {
    exit->setEnableButtons(enable);
  } else {
    setEnableButtons(enable);
  }
}

// Called after each cover goes, in either order. If the launch picture ends while the consent
// question is open, nothing changes; the later answer then enables the controls.
void MensekiScene::uncover() {
  if (!isCovered()) setEnableWaitingControls(true);
}

}  // namespace tindrakel
