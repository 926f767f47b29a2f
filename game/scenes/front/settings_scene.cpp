/*
 * Builds the settings panel inside a vertical scroll view and turns taps into stored settings.
 * init attaches the managers first, because the builders read the level, the sound flag and the
 * consent status from them to give each switch its first face. The panel is stacked from the
 * bottom up: the defaults button, the consent block if it applies, the settings block and its
 * title. The tap handlers other than the back button's finish with setEnableButtons(true), which
 * runs the same viewport test as a scroll movement does.
 */
#include "game/scenes/front/settings_scene.h"

#include "engine/platform/settings_store.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/ui/menu.h"
#include "game/app/consent_helper.h"
#include "game/app/layout.h"
#include "game/app/settings_keys.h"
#include "game/app/tindrakel_manager.h"
#include "game/palette.h"
#include "game/scenes/front/title_scene.h"
#include "game/session/game_settings_manager.h"

namespace tindrakel {
namespace {

constexpr int kStarCount = MAX_GAME_LEVEL;  // one star a level
constexpr int kDefaultGameLevel = 3;
constexpr float kGap = 20;
// Base-unit heights of the whole panel. buildPanel stacks its blocks without checking them against
// these, so a change to a picture's height or to kGap needs a matching change here.
constexpr float kPanelWithPrivacy = 822;
constexpr float kPanelWithoutPrivacy = 492;
constexpr uint8_t kDisabledOpacity = 100;
// The host's consent status that asks for no privacy block, and the one that means agreed.
constexpr int kConsentNotApplicable = 1;
constexpr int kConsentAgreed = 2;
// Face indices of a toggle, so on is 0: createSwitch puts the on face first. Reading the index as
// a bool would turn the meaning round.
constexpr int kOn = 0;
constexpr int kOff = 1;

// One state of a switch: the same frame normal and pressed, faded when disabled.
engine::MenuItemSprite* switchFace(const std::string& frame) {
  // Three sprites of one frame, so that fading the disabled one leaves the other two at full
  // opacity.
  engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(frame);
  engine::Sprite* pressed = engine::Sprite::createWithSpriteFrameName(frame);
  engine::Sprite* disabled = engine::Sprite::createWithSpriteFrameName(frame);
  // A missing frame gives no face, createSwitch then gives no switch, and the builders leave the
  // control out.
  if (!normal || !pressed || !disabled) return nullptr;
  disabled->setOpacity(kDisabledOpacity);
  return engine::MenuItemSprite::create(normal, pressed, disabled, nullptr);
}

// State 0 shows onFrame, state 1 offFrame; a tap switches, then calls back.
engine::MenuItemToggle* createSwitch(const std::string& onFrame, const std::string& offFrame,
                                     engine::MenuCallback callback) {
  engine::MenuItemSprite* on = switchFace(onFrame);
  engine::MenuItemSprite* off = switchFace(offFrame);
  if (!on || !off) return nullptr;
  engine::MenuItemToggle* toggle = engine::MenuItemToggle::create({on, off}, std::move(callback));
  // Positions given to a switch are therefore its lower-left corner, which middleOf relies on.
  if (toggle) toggle->setAnchorPoint({0, 0});
  return toggle;
}

// Places the lower-left corner: a frame 600 wide in a parent 640 wide goes to x = (640 − 600) / 2
// = 20, with y as its bottom edge. The caller adds the sprite to a parent; null means that the
// frame was not found.
engine::Sprite* centredFrame(const std::string& frame, float parentWidth, float y) {
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
  if (!sprite) return nullptr;
  sprite->setAnchorPoint({0, 0});
  sprite->setPosition((parentWidth - sprite->getContentSize().width) / 2, y);
  return sprite;
}

// Right only for nodes anchored at the lower left: y 148 and height 60 give 178.
float middleOf(const engine::Node* node) { return node->getPositionY() + node->getContentSize().height / 2; }

}  // namespace

engine::Scene* SettingsScene::createScene() { return createSceneWithLayer<SettingsScene>(); }

SettingsScene::~SettingsScene() {
  // The scroll view may outlive this layer by a frame in the release pool.
  if (getScroll()) getScroll()->setDelegate(nullptr);
}

bool SettingsScene::init() {
  // Both steps must succeed before createViews, which uses the managers without null checks.
  if (!initScene("settingScene", "Failed to get TindrakelManager.")) return false;
  if (!attachSession("Failed to get GameSettingsManager.")) return false;
  registerBackKeyListener();
  createViews();
  return true;
}

void SettingsScene::createViews() {
  const engine::Size win = winSize();
  // The sheets go in before the pictures are made, since switchFace and centredFrame look frames
  // up by name.
  engine::SpriteFrameCache::shared().addSpriteFramesWithFile("settings_sprites.plist");
  engine::SpriteFrameCache::shared().addSpriteFramesWithFile("tools_sprites.plist");

  addBackground();
  auto* back = createButton("backbtn", [this](engine::Ref* sender) { backBtnAction(sender); });
  setBackBtn(back);
  if (back)
    addButtonMenu(this, back, "backMenu",
                  {(win.width - back->getContentSize().width) / 2, scaledFor(110, 170)});
  const engine::Node* footer = addFooterOn(back);
  const engine::Node* header = addCentredHeader("header.png", 40);
  // The viewport keeps one gap from the footer's top and one from the header's bottom. At a ratio
  // of 1, a footer top of 200 and a header at 1000 give bottom 220 and viewHeight 1000 − 20 − 220
  // = 760. A missing footer counts as 0, a missing header as the window's top.
  const float bottom = (footer ? topOf(footer) : 0) + scaled(kGap);
  const float viewHeight = (header ? header->getPositionY() : win.height) - scaled(kGap) - bottom;

  auto* scroll = engine::ScrollView::create({win.width, viewHeight});
  if (!scroll) return;
  // Set before buildPanel, which reaches the view through getScroll().
  setScroll(scroll);
  scroll->setDirection(engine::ScrollView::Direction::Vertical);
  scroll->setDelegate(this);
  scroll->setBounceable(true);
  scroll->setAnchorPoint({0, 0});
  scroll->setPosition(0, bottom);
  addChild(scroll);

  ConsentHelper* consent = getTKManager()->getCHelper();
  // Decided once, as it picks both the panel height and the blocks built. True implies a helper,
  // which is why buildPanel calls getCHelper() without a check.
  privacyShown = consent && consent->getConsentStatus() != kConsentNotApplicable;
  const float panelHeight = scaled(privacyShown ? kPanelWithPrivacy : kPanelWithoutPrivacy);
  // The controls must exist before the offset is set, or the notification would find none to
  // enable.
  buildPanel(panelHeight);
  // The panel's top edge at the viewport's top; the notification sets the controls up.
  scroll->setContentOffset({0, viewHeight - panelHeight});
}

// Carries blockBottom upwards, the top of one block plus a gap being the bottom of the next.
// Without the defaults button the panel stays empty.
void SettingsScene::buildPanel(float panelHeight) {
  const float width = winSize().width;
  auto* panel = engine::LayerColor::create(palette::kClear, width, panelHeight);
  if (!panel) return;
  setContainerLayer(panel);
  getScroll()->setContainer(panel);
  getScroll()->setScrollContentSize(panel->getContentSize());

  auto* reset =
      createButton("06settings_defaultbtn", [this](engine::Ref* sender) { defaultBtnAction(sender); });
  setDefaultBtn(reset);
  if (!reset) return;
  addButtonMenu(panel, reset, "defaultMenu", {(width - reset->getContentSize().width) / 2, scaled(kGap)});
  float blockBottom = topOf(reset) + scaled(kGap);

  if (privacyShown) {
    engine::Sprite* privacy = centredFrame("06settings_privacy.png", width, blockBottom);
    auto* agree = createSwitch("06settings_agreeswitch_on.png", "06settings_agreeswitch_off.png",
                               [this](engine::Ref* sender) { agreeSwitchAction(sender); });
    // The switch lies inside the picture, so one without the other is not added. blockBottom then
    // stays as it was and the settings block takes the free place.
    if (privacy && agree) {
      setPrivacySprt(privacy);
      panel->addChild(privacy);
      const engine::Size block = privacy->getContentSize();
      const engine::Size size = agree->getContentSize();
      // Coordinates of the picture, not of the panel. At a ratio of 1, a 600 by 300 picture and a
      // 150 by 60 switch give x = 600 − 50 − 150 = 400 and y = (300 − 60) / 2 = 120.
      addButtonMenu(privacy, agree, "privacyMenu",
                    {block.width - scaled(50) - size.width, (block.height - size.height) / 2});
      setAgreeSwitch(agree);
      agree->setSelectedIndex(getTKManager()->getCHelper()->getConsentStatus() == kConsentAgreed ? kOn
                                                                                                 : kOff);
      blockBottom = topOf(privacy) + scaled(kGap);
    }
  }
  buildSettingsBlock(panel, blockBottom);
}

// Sound switch and stars share one menu at the picture's lower-left corner, so their positions are
// picture coordinates. setEnableWidgetsInScrollView counts on this when it adds the block's y to
// theirs.
void SettingsScene::buildSettingsBlock(engine::Node* panel, float bottom) {
  const float width = winSize().width;
  engine::Sprite* block = centredFrame("06settings_base.png", width, bottom);
  if (!block) return;
  setSettingsBaseSprt(block);
  panel->addChild(block);

  auto* sound = createSwitch("06settings_onswitch.png", "06settings_offswitch.png",
                             [this](engine::Ref* sender) { soundSwitchAction(sender); });
  engine::Menu* menu = engine::Menu::create();
  if (!sound || !menu) return;
  setSoundSwitch(sound);
  sound->setSelectedIndex(getTKManager()->soundOnFlag ? kOn : kOff);
  sound->setPosition(block->getContentSize().width - scaled(90) - sound->getContentSize().width, 0);
  menu->addItem(sound);

  // Corner of the first star. Each next star starts a star's width plus 26 units further right: at
  // a ratio of 1, stars 50 wide stand at 138, 214, 290 and so on.
  engine::Vec2 place{scaled(138), scaled(148)};
  for (int i = 0; i < kStarCount; ++i) {
    auto* star = createSwitch("06settings_levelstar.png", "06settings_levelstar_off.png",
                              [this](engine::Ref* sender) { levelSwitchAction(sender); });
    if (!star) break;
    star->setName("levelSwitch");
    // levelSwitchAction reads the level back as tag + 1, so tags must run from 0 without holes.
    star->setTag(i);
    // Level 3 lights stars 0, 1 and 2.
    star->setSelectedIndex(i < getGSManager()->gameLevel ? kOn : kOff);
    star->setPosition(place);
    menu->addItem(star);
    levelSwitches.emplace_back(star);
    place.x += star->getContentSize().width + scaled(26);
  }
  menu->setAnchorPoint({0, 0});
  menu->setPosition(0, 0);
  block->addChild(menu, 0, "settingMenu");

  if (engine::Sprite* title = centredFrame("06settings_title.png", width, topOf(block) + scaled(kGap))) {
    panel->addChild(title, 0, "titleSprt");
  }
}

bool SettingsScene::isIntoScrollView(float y) {
  if (!getScroll()) return false;
  // The offset is the panel's bottom edge measured from the viewport's, negative while lower parts
  // are hidden. Offset −222 with a view 600 high shows panel heights 222 to 822, both ends
  // included.
  const float offset = getScroll()->getContentOffset().y;
  return y <= getScroll()->getViewSize().height - offset && y >= -offset;
}

void SettingsScene::setEnableWidgetsInScrollView(bool enable) {
  // A control's middle in panel coordinates: its block's y plus its own.
  auto apply = [&](engine::MenuItem* control, const engine::Node* block) {
    // Controls that were not built, such as the agree switch without its block, are passed over.
    if (!control) return;
    const float middle = (block ? block->getPositionY() : 0) + middleOf(control);
    control->setEnabled(enable && isIntoScrollView(middle));
  };
  // The defaults button lies directly on the panel, so there is no block height to add.
  apply(getDefaultBtn(), nullptr);
  apply(getSoundSwitch(), getSettingsBaseSprt());
  for (const auto& star : levelSwitches) apply(star, getSettingsBaseSprt());
  apply(getAgreeSwitch(), getPrivacySprt());
}

void SettingsScene::setEnableButtons(bool enable) {
  // The back button is outside the scroll view and needs no viewport test.
  if (getBackBtn()) getBackBtn()->setEnabled(enable);
  setEnableWidgetsInScrollView(enable);
}

void SettingsScene::scrollViewDidScroll(engine::ScrollView*) { setEnableWidgetsInScrollView(true); }

void SettingsScene::scrollViewDidZoom(engine::ScrollView*) {}

void SettingsScene::showLevel(int level) {
  // Changes faces only and runs over the stars really built; storing the level is left to
  // storeGameLevel.
  for (size_t i = 0; i < levelSwitches.size(); ++i) {
    levelSwitches[i]->setSelectedIndex(static_cast<int>(i) < level ? kOn : kOff);
  }
}

// MainScene takes its level from the session, so the session's copy has to change together with
// the stored key.
void SettingsScene::storeGameLevel(int level) {
  getGSManager()->gameLevel = level;
  engine::SettingsStore::shared().setIntegerForKey(KEY_GAME_LEVEL, level);
  engine::SettingsStore::shared().flush();
}

void SettingsScene::storeSoundOn(bool on) {
  getTKManager()->soundOnFlag = on;
  engine::SettingsStore::shared().setBoolForKey(KEY_SOUND_ON_FLAG, on);
  engine::SettingsStore::shared().flush();
}

void SettingsScene::soundSwitchAction(engine::Ref*) {
  setEnableButtons(false);
  // The toggle has already switched when it calls back, so this is the new state.
  const bool on = getSoundSwitch()->getSelectedIndex() == kOn;
  // Stored before the click, so the flag is already on when playClick runs.
  storeSoundOn(on);
  // The click is heard only when the sound has just been switched on.
  if (on) playClick();
  setEnableButtons(true);
}

void SettingsScene::levelSwitchAction(engine::Ref* sender) {
  openButtonAction();
  const auto* star = dynamic_cast<const engine::Node*>(sender);
  // The third star has tag 2 and gives level 3. A sender that is no node, or whose tag is out of
  // range, changes nothing.
  if (star && star->getTag() >= 0 && star->getTag() < kStarCount) {
    // Also undoes the tap's own flip: the tapped star stays lit.
    storeGameLevel(star->getTag() + 1);
    showLevel(star->getTag() + 1);
  }
  setEnableButtons(true);
}

void SettingsScene::agreeSwitchAction(engine::Ref*) {
  openButtonAction();
  if (ConsentHelper* consent = getTKManager()->getCHelper(); consent && getAgreeSwitch()) {
    // The index is the state after the tap: off means that the user has just refused.
    if (getAgreeSwitch()->getSelectedIndex() == kOff) {
      consent->refuseNonpersonalizedAdAtSettings();
    } else {
      consent->acceptNonpersonalizedAdAtSettings();
    }
  }
  setEnableButtons(true);
}

// The store functions move no switch, so the stars and the sound switch are set here as well.
void SettingsScene::defaultBtnAction(engine::Ref*) {
  openButtonAction();
  storeGameLevel(kDefaultGameLevel);
  showLevel(kDefaultGameLevel);
  storeSoundOn(true);
  if (getSoundSwitch()) getSoundSwitch()->setSelectedIndex(kOn);
  // Only the picture: the host keeps its stored choice until the switch is tapped.
  if (getAgreeSwitch()) getAgreeSwitch()->setSelectedIndex(kOn);
  setEnableButtons(true);
}

void SettingsScene::backBtnAction(engine::Ref*) {
  openButtonAction();
  // This screen ends before the title is made. The title comes in from the bottom, the reverse of
  // the slide that led here.
  endSettingsScene();
  changeScene(TitleScene::createScene(), SlideFrom::Bottom);
}

void SettingsScene::onBackKey() { backBtnAction(nullptr); }

void SettingsScene::endSettingsScene() {
  // The stars are held in a plain vector and not in a retained property, so their references are
  // dropped by hand.
  levelSwitches.clear();
  finishEndStep();
}

}  // namespace tindrakel
