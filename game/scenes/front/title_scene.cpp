/*
 * Lays out the title menu and leads from its buttons to the other screens. createViews works
 * inwards: footer and header first, the button row above the footer next, then the title picture
 * and the play button centred in the space left. If a piece that others are measured from is
 * missing, it returns early with a partial screen, and init still succeeds. Four buttons leave
 * through leaveFor, while the fifth opens a web page and stays here.
 */
#include "game/scenes/front/title_scene.h"

#include <cstdio>

#include "engine/platform/device.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/scene/label.h"
#include "game/app/constants.h"
#include "game/palette.h"
#include "game/results/ranking_scene.h"
#include "game/scenes/front/howmany_scene.h"
#include "game/scenes/front/howto_scene.h"
#include "game/scenes/front/settings_scene.h"

namespace tindrakel {
namespace {

constexpr const char* kProductPage = "https://" TK_WEB_HOST "/product.html";
// Base units, multiplied by the ratio.
constexpr float kContainerWidth = 640;
constexpr float kContainerHeight = 460;
constexpr float kVersionWidth = 140;
constexpr float kVersionHeight = 40;
constexpr float kVersionFontSize = 28;
constexpr float kEdgeGap = 20;
constexpr float kButtonGap = 10;
constexpr float kTitleTopGap = 30;

}  // namespace

bool TitleScene::init() {
  if (!initScene("titleScene")) return false;
  if (!attachSession("Failed to get GameSettingsManger instance.")) return false;
  registerBackKeyListener();
  createViews();
  return true;
}

void TitleScene::createViews() {
  engine::SpriteFrameCache::shared().addSpriteFramesWithFile("title_sprites.plist");
  engine::SpriteFrameCache::shared().addSpriteFramesWithFile("tools_sprites.plist");
  const engine::Size window = winSize();

  addBackground();
  engine::Sprite* footer = addCentredFooter(100, 160);
  // The button row is measured from the footer, and the version label and the container from the
  // header, so layout stops without either.
  if (!footer) return;
  engine::Sprite* header = addCentredHeader("01title_header.png", 40);
  if (!header) return;

  // Room for 15 characters and the terminator; snprintf cuts anything longer. A version of 2.0
  // becomes Ver.2.0, 7 characters.
  char version[16];
  std::snprintf(version, sizeof version, "Ver.%.1f", static_cast<double>(APP_VERSION));
  engine::Label* versionLabel =
      engine::Label::createWithTTF(version, FONT_FILE_NAME, scaled(kVersionFontSize),
                                   engine::Size(scaled(kVersionWidth), scaled(kVersionHeight)),
                                   engine::TextHAlignment::Center, engine::TextVAlignment::Center);
  if (versionLabel) {
    versionLabel->setTextColor(palette::kInk);
    versionLabel->setAnchorPoint({0, 0});
    // The label's box touches the window's right edge and hangs directly under the header.
    versionLabel->setPosition(window.width - scaled(kVersionWidth),
                              header->getPositionY() - scaled(kVersionHeight));
    addChild(versionLabel, 0, "versionLabel");
  }

  setHowtoBtn(createButton("01title_howtobtn", [this](engine::Ref* sender) { howtoBtnAction(sender); }));
  setSettingsBtn(
      createButton("01title_settingsbtn", [this](engine::Ref* sender) { settingsBtnAction(sender); }));
  setResultsBtn(
      createButton("01title_resultsbtn", [this](engine::Ref* sender) { resultsBtnAction(sender); }));
  setMoreappBtn(
      createButton("01title_moreappsbtn", [this](engine::Ref* sender) { moreappBtnAction(sender); }));
  setPlayBtn(createButton("01title_playbtn", [this](engine::Ref* sender) { playBtnAction(sender); }));
  // All five are made before the first is placed, so one missing picture leaves out the whole menu
  // and not just one button.
  if (!getHowtoBtn() || !getSettingsBtn() || !getResultsBtn() || !getMoreappBtn() || !getPlayBtn()) return;

  const float rowY = footer->getPositionY() + footer->getContentSize().height + scaled(kEdgeGap);
  engine::Menu* titleMenu = addButtonMenu(this, getHowtoBtn(), "titleMenu", {scaled(kEdgeGap), rowY});
  if (!titleMenu) return;
  engine::MenuItemSprite* previous = getHowtoBtn();
  // Each button starts where the previous one ends plus the gap. At a ratio of 1, buttons 120 wide
  // stand at x 20, 150 and 280.
  for (engine::MenuItemSprite* next : {getSettingsBtn(), getResultsBtn()}) {
    next->setPosition(previous->getPositionX() + previous->getContentSize().width + scaled(kButtonGap), rowY);
    titleMenu->addItem(next);
    previous = next;
  }
  // Measured from the right edge instead of from its neighbour, so spare width on a wide window
  // falls between this button and the results button.
  getMoreappBtn()->setPosition(window.width - scaled(kEdgeGap) - getMoreappBtn()->getContentSize().width,
                               rowY);
  titleMenu->addItem(getMoreappBtn());

  // The title and the play button, centred between the button row and the header.
  const float rowTop = rowY + getHowtoBtn()->getContentSize().height;
  const float width = scaled(kContainerWidth);
  const float height = scaled(kContainerHeight);
  engine::LayerColor* container = engine::LayerColor::create(palette::kClear, width, height);
  if (!container) return;
  container->setAnchorPoint({0, 0});
  // Half of the spare height goes below the container. At a ratio of 1, a row top of 300 and a
  // header at 1000 give y = 300 + (1000 − 300 − 460) / 2 = 420; the container then ends at 880,
  // with 120 free on either side.
  container->setPosition((window.width - width) / 2, rowTop + (header->getPositionY() - rowTop - height) / 2);
  addChild(container, 0, "containerLayer");

  if (engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("01title_title.png")) {
    const engine::Size size = title->getContentSize();
    title->setAnchorPoint({0, 0});
    // Container coordinates: the title hangs from the top edge with a gap, while the play button
    // stands on the bottom edge.
    title->setPosition((width - size.width) / 2, height - scaled(kTitleTopGap) - size.height);
    container->addChild(title, 0, "titleSprt");
  }
  addButtonMenu(container, getPlayBtn(), "playMenu", {(width - getPlayBtn()->getContentSize().width) / 2, 0});
}

void TitleScene::howtoBtnAction(engine::Ref* /*sender*/) { leaveFor(&HowtoScene::createScene); }

void TitleScene::settingsBtnAction(engine::Ref* /*sender*/) { leaveFor(&SettingsScene::createScene); }

void TitleScene::resultsBtnAction(engine::Ref* /*sender*/) { leaveFor(&RankingScene::createScene); }

void TitleScene::playBtnAction(engine::Ref* /*sender*/) { leaveFor(&HowmanyScene::createScene); }

void TitleScene::moreappBtnAction(engine::Ref* /*sender*/) {
  openButtonAction();
  // Whether a browser opens is the platform's business; the title stays usable.
  engine::Device::openURL(kProductPage);
  setEnableButtons(true);
}

void TitleScene::setEnableButtons(bool enable) {
  // createViews can stop with some of the buttons missing, hence the null check.
  for (engine::MenuItemSprite* button :
       {getHowtoBtn(), getSettingsBtn(), getResultsBtn(), getMoreappBtn(), getPlayBtn()}) {
    if (button) button->setEnabled(enable);
  }
}

void TitleScene::endTitleScene() { finishEndStep(); }

void TitleScene::onBackKey() {
  // The same closing steps as in leaveFor, with the end of the application in place of a scene
  // change.
  openButtonAction();
  endTitleScene();
  engine::Device::endApplication();
}

// Takes the function that creates the scene and not a finished scene, so the next screen is built
// only after endTitleScene has run.
void TitleScene::leaveFor(engine::Scene* (*createNext)()) {
  openButtonAction();
  endTitleScene();
  changeScene(createNext(), SlideFrom::Top);
}

}  // namespace tindrakel
