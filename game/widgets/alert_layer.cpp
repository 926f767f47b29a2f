/*
 * Builds the message box as a small tree: the dimmed layer holds the panel picture, and the panel
 * holds the two labels and the button menu. Each create function hands its init function to
 * engine::create; that one stores the manager, has init lay out the panel and labels, makes the
 * buttons and ends with addButtonMenu. The order matters, because init needs the manager and
 * addButtonMenu needs the panel and the OK button. Anchors are set to (0, 0), so the positions are
 * those of corners, not centres.
 */
#include "game/widgets/alert_layer.h"

#include <new>

#include "engine/core/create.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/ui/menu.h"
#include "game/app/constants.h"
#include "game/app/tindrakel_manager.h"
#include "game/palette.h"

namespace tindrakel {
namespace {

// Base units, multiplied by the ratio.
constexpr float kLabelWidth = 470;
constexpr float kTitleHeight = 60;
constexpr float kTitleFontSize = 46;
// The title is set heavy, as the pictures set their headings: each stroke
// grows by this fraction of the size on each side.
constexpr float kTitleThickening = 0.03f;
constexpr float kTextHeight = 160;
constexpr float kTextFontSize = 30;
constexpr float kTextGap = 40;
constexpr float kButtonMargin = 20;

// Init is a callable that takes the new AlertLayer and returns whether it could be set up, so both
// kinds of box are created the same way.
template <typename Init>
AlertLayer* createAlert(Init init) {
  return engine::create<AlertLayer>(init);
}

// The pictures of a button share a base name: "alert_okbtn" gives alert_okbtn.png,
// alert_okbtn_hi.png and alert_okbtn_off.png. A null button is passed on, and the callers fail on
// it.
engine::MenuItemSprite* createAlertButton(const std::string& base, engine::MenuCallback callback) {
  auto* button = engine::MenuItemSprite::createWithFrames(base + ".png", base + "_hi.png", base + "_off.png",
                                                          std::move(callback));
  if (button) button->setAnchorPoint({0, 0});
  return button;
}

// The text is centred both ways inside box, while the label itself is placed by its corner.
engine::Label* createAlertLabel(const std::string& text, float fontSize, const engine::Size& box) {
  engine::Label* label = engine::Label::createWithTTF(
      text, FONT_FILE_NAME, fontSize, box, engine::TextHAlignment::Center, engine::TextVAlignment::Center);
  if (!label) return nullptr;
  label->setTextColor(palette::kInk);
  label->setAnchorPoint({0, 0});
  return label;
}

}  // namespace

AlertLayer* AlertLayer::createAlertWithButton(const std::string& title, const std::string& text,
                                              engine::MenuCallback okCallback, TindrakelManager* manager) {
  return createAlert([&](AlertLayer& alert) {
    return alert.initAlertWithButton(title, text, std::move(okCallback), manager);
  });
}

AlertLayer* AlertLayer::createAlertWith2Buttons(const std::string& title, const std::string& text,
                                                engine::MenuCallback cancelCallback,
                                                engine::MenuCallback okCallback, TindrakelManager* manager) {
  return createAlert([&](AlertLayer& alert) {
    return alert.initAlertWith2Buttons(title, text, std::move(cancelCallback), std::move(okCallback),
                                       manager);
  });
}

bool AlertLayer::initAlertWithButton(const std::string& title, const std::string& text,
                                     engine::MenuCallback okCallback, TindrakelManager* owner) {
  // Stored before init runs, which fails on a null manager and takes the ratio from it.
  manager = owner;
  if (!init(title, text)) return false;
  setOkBtn(createAlertButton("alert_okbtn", std::move(okCallback)));
  return addButtonMenu();
}

bool AlertLayer::initAlertWith2Buttons(const std::string& title, const std::string& text,
                                       engine::MenuCallback cancelCallback, engine::MenuCallback okCallback,
                                       TindrakelManager* owner) {
  manager = owner;
  if (!init(title, text)) return false;
  setCancelBtn(createAlertButton("alert_cancelbtn", std::move(cancelCallback)));
  // Tested here because addButtonMenu takes a missing cancel button to mean a one-button box and
  // would go on without it.
  if (!getCancelBtn()) return false;
  setOkBtn(createAlertButton("alert_okbtn", std::move(okCallback)));
  return addButtonMenu();
}

bool AlertLayer::addButtonMenu() {
  if (!getOkBtn()) return false;
  const float margin = kButtonMargin * ratio;
  const float panelWidth = getAlertBaseSprt()->getContentSize().width;
  const float okWidth = getOkBtn()->getContentSize().width;
  engine::Menu* menu = engine::Menu::create();
  if (!menu) return false;
  if (getCancelBtn()) {
    getCancelBtn()->setPosition(margin, margin);
    // On a panel 500 wide with a margin of 20, an OK button 200 wide starts at 500 − 20 − 200 =
    // 280; alone, it starts at (500 − 200) / 2 = 150.
    getOkBtn()->setPosition(panelWidth - margin - okWidth, margin);
    menu->addItem(getCancelBtn());
  } else {
    getOkBtn()->setPosition((panelWidth - okWidth) / 2, margin);
  }
  menu->addItem(getOkBtn());
  menu->setAnchorPoint({0, 0});
  menu->setPosition(0, 0);
  getAlertBaseSprt()->addChild(menu, 0, "alertMenu");
  return true;
}

bool AlertLayer::init(const std::string& title, const std::string& text) {
  if (!manager || !initWithColor(palette::kDimming)) return false;
  ratio = manager->getRatio();
  // Loaded first, as the panel is looked up by its frame name.
  engine::SpriteFrameCache::shared().addSpriteFramesWithFile("alert_sprites.plist");

  setAlertBaseSprt(engine::Sprite::createWithSpriteFrameName("alert_base.png"));
  engine::Sprite* panel = getAlertBaseSprt();
  if (!panel) return false;
  const engine::Size window = engine::Director::shared().getWinSize();
  const engine::Size size = panel->getContentSize();
  panel->setAnchorPoint({0, 0});
  panel->setPosition((window.width - size.width) / 2, (window.height - size.height) / 2);
  addChild(panel);

  const float labelWidth = kLabelWidth * ratio;
  const float titleTop = size.height;
  engine::Label* titleLabel =
      createAlertLabel(title, kTitleFontSize * ratio, engine::Size(labelWidth, kTitleHeight * ratio));
  engine::Label* textLabel =
      createAlertLabel(text, kTextFontSize * ratio, engine::Size(labelWidth, kTextHeight * ratio));
  if (!titleLabel || !textLabel) return false;
  titleLabel->setThickening(kTitleThickening);
  const float x = (size.width - labelWidth) / 2;
  // At ratio 1 on a panel 400 high, the title box starts at 400 − 60 = 340 and the text box at 340
  // − (40 + 160) = 140. The text box thus ends at 300, which leaves the gap of 40 below the title.
  titleLabel->setPosition(x, titleTop - kTitleHeight * ratio);
  textLabel->setPosition(x, titleLabel->getPositionY() - (kTextGap + kTextHeight) * ratio);
  panel->addChild(titleLabel, 0, "alertTitleLabel");
  panel->addChild(textLabel, 0, "alertTextLabel");
  return true;
}

void AlertLayer::setEnableButtons(bool enable) {
  // A box with a single button has no cancel button, hence the null tests.
  if (getCancelBtn()) getCancelBtn()->setEnabled(enable);
  if (getOkBtn()) getOkBtn()->setEnabled(enable);
}

void AlertLayer::removeAlertLayer() {
  engine::TextureCache::shared().removeUnusedTextures();
  setVisible(false);
  removeAllChildren();
  // Kept last: the parent may hold the last reference to this layer, so no member should be used
  // after it.
  removeFromParent();
}

}  // namespace tindrakel
