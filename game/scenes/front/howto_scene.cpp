/*
 * Builds the rules screen from sprites and lets the player scroll one tall picture between the
 * footer and the title picture. Layout runs in dependency order: the footer hangs on the back
 * button, the title on the header, and the scroll view fills what is left between them. Both
 * buttons and the back key leave through the same pair of steps, endHowtoScene and then
 * changeScene. The scroll view is found again by its name, since no member holds it.
 */
#include "game/scenes/front/howto_scene.h"

#include "engine/render/sprite_frame_cache.h"
#include "engine/ui/menu.h"
#include "engine/ui/scroll_view.h"
#include "game/scenes/front/howmany_scene.h"
#include "game/scenes/front/title_scene.h"

namespace tindrakel {
namespace {

constexpr const char* kScrollName = "howtoScroll";
constexpr float kViewWidth = 600;
constexpr float kButtonGap = 10;  // each side of the window's middle
constexpr float kViewGap = 10;

}  // namespace

engine::Scene* HowtoScene::createScene() { return createSceneWithLayer<HowtoScene>(); }

bool HowtoScene::init() {
  if (!initScene("howtoScene")) return false;
  registerBackKeyListener();
  createViews();
  return true;
}

void HowtoScene::createViews() {
  engine::SpriteFrameCache::shared().addSpriteFramesWithFile("howto_sprites.plist");
  engine::SpriteFrameCache::shared().addSpriteFramesWithFile("tools_sprites.plist");
  const engine::Size win = winSize();

  addBackground();
  auto* back = createButton("backbtn", [this](engine::Ref* sender) { backBtnAction(sender); });
  auto* start = createButton("05howto_startbtn", [this](engine::Ref* sender) { startBtnAction(sender); });
  setBackBtn(back);
  setStartBtn(start);
  // Both members are set before this check, so setEnableButtons copes with one missing button. The
  // scroll view does not exist yet on this path, which is why its later lookups test for null.
  if (!back || !start) return;
  const float buttonY = scaledFor(110, 170);
  engine::Menu* menu = addButtonMenu(
      this, back, "howtoMenu", {win.width / 2 - scaled(kButtonGap) - back->getContentSize().width, buttonY});
  start->setPosition(win.width / 2 + scaled(kButtonGap), buttonY);
  if (menu) menu->addItem(start);

  const engine::Node* footer = addFooterOn(back);
  const engine::Node* header = addCentredHeader("header.png", 40);
  engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("05howto_title.png");
  if (!footer || !header || !title) return;
  title->setAnchorPoint({0, 0});
  title->setPosition((win.width - title->getContentSize().width) / 2,
                     header->getPositionY() - title->getContentSize().height);
  addChild(title, 0, "howtoTitleSprt");

  const float bottom = footer->getPositionY() + footer->getContentSize().height + scaled(kViewGap);
  // The height is a remainder, not a constant: with the title's lower edge at 900 and the bottom
  // at 200, the view is 700 high.
  const float viewHeight = title->getPositionY() - bottom;
  auto* scroll = engine::ScrollView::create({scaled(kViewWidth), viewHeight});
  engine::Sprite* rules = engine::Sprite::create("05howto_contents.png");
  if (!scroll || !rules) return;
  scroll->setAnchorPoint({0, 0});
  scroll->setPosition((win.width - scaled(kViewWidth)) / 2, bottom);
  scroll->setDirection(engine::ScrollView::Direction::Vertical);
  scroll->setName(kScrollName);
  scroll->setBounceable(true);
  addChild(scroll);
  rules->setPosition(0, 0);
  // The offset moves the picture's lower edge relative to the viewport. A 2000 high picture in a
  // 700 high view gets 700 - 2000 = -1300, so its top edge meets the view's top edge.
  scroll->setContainer(rules);
  // The top of the picture at the top of the viewport.
  scroll->setContentOffset({0, viewHeight - rules->getContentSize().height});
}

void HowtoScene::setEnableButtons(bool enable) {
  if (getBackBtn()) getBackBtn()->setEnabled(enable);
  if (getStartBtn()) getStartBtn()->setEnabled(enable);
  engine::Node* scroll = getChildByName(kScrollName);
  if (!scroll) return;
  if (enable) {
    scroll->resume();
  } else {
    scroll->cleanup();
  }
}

void HowtoScene::backBtnAction(engine::Ref*) {
  openButtonAction();
  endHowtoScene();
  changeScene(TitleScene::createScene(), SlideFrom::Bottom);
}

void HowtoScene::startBtnAction(engine::Ref*) {
  openButtonAction();
  endHowtoScene();
  changeScene(HowmanyScene::createScene(), SlideFrom::Top);
}

void HowtoScene::onBackKey() { backBtnAction(nullptr); }

// Stops the scroll view before the shared end step, so it is no longer moving when the callers
// start the scene change.
void HowtoScene::endHowtoScene() {
  if (engine::Node* scroll = getChildByName(kScrollName)) scroll->cleanup();
  finishEndStep();
}

}  // namespace tindrakel
