/*
 * Sets up a game in two steps within one scene. The entry panel takes a head-count and a team
 * name; the first accepted OK hands them to the session, stores the name and shows the preparation
 * panel in its place, and the next OK opens the mission scene. prepared tells which step is on,
 * and decides both what OK does and which controls setEnableButtons may switch on. players is 0
 * while nothing is chosen. Exit ends the session from either step.
 */
#include "game/scenes/front/howmany_scene.h"

#include <cstdio>

#include "engine/platform/settings_store.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/nine_slice_sprite.h"
#include "game/app/constants.h"
#include "game/app/settings_keys.h"
#include "game/palette.h"
#include "game/results/results_data.h"
#include "game/scenes/front/title_scene.h"
#include "game/scenes/play/mission_scene.h"
#include "game/session/game_settings_manager.h"
#include "game/widgets/alert_layer.h"
#include "game/widgets/label_fit.h"

namespace tindrakel {
namespace {

// The smallest count is also the offset between a head-count and its place in howmanySwitches: 2
// sits at 0 and 11 at 9. Each count in the range needs its own pair of button frames.
constexpr int kMinPlayers = 2;
constexpr int kMaxPlayers = 11;
// Indexes into the state list given to each toggle, so they must match its order: chosen first,
// then not chosen.
constexpr int kChosen = 0;
constexpr int kNotChosen = 1;
constexpr int kTeamNameMaxLength = 10;
// findEntryAlert searches this list, so a dialog whose name is not here would be found neither by
// its own button's action nor by the back key.
constexpr const char* kAlertNames[] = {"selectNumAlert", "inputNameAlert"};

// One state of a head-count toggle: the same frame normally and pressed.
engine::MenuItemSprite* toggleState(const char* format, int players) {
  char frameName[48];
  std::snprintf(frameName, sizeof frameName, format, players);
  return engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName(frameName),
                                        engine::Sprite::createWithSpriteFrameName(frameName), nullptr,
                                        nullptr);
}

}  // namespace

// Covers a scene that goes without endHowmanyScene, such as one whose createViews failed after the
// box was given its delegate; the box must not keep a pointer to it.
HowmanyScene::~HowmanyScene() {
  if (getTeamEditBox()) getTeamEditBox()->setDelegate(nullptr);
}

bool HowmanyScene::init() {
  // okBtnAction and createPrepLayer rely on the session, so the scene is not made without it.
  if (!initScene("howmanyScene") || !attachSession()) return false;
  players = 0;
  prepared = false;
  // A stored name the team never edits leaves this scene as a typed one
  // does, without the low line that separates the fields of a result.
  teamName =
      replaceLowLines(engine::SettingsStore::shared().getStringForKey(KEY_TEAM_NAME, DEFAULT_TEAM_NAME));
  registerBackKeyListener();
  return createViews();
}

bool HowmanyScene::createViews() {
  engine::SpriteFrameCache& frames = engine::SpriteFrameCache::shared();
  // The sheets are loaded first, because the buttons and sprites below are made from frame names.
  frames.addSpriteFramesWithFile("howmany_sprites.plist");
  frames.addSpriteFramesWithFile("tools_sprites.plist");
  const engine::Size win = winSize();

  addBackground();
  setOkBtn(createButton("okbtn", [this](engine::Ref* sender) { okBtnAction(sender); }));
  setTopBtn(createButton("exitbtn", [this](engine::Ref* sender) { topBtnAction(sender); }));
  engine::Sprite* footer = engine::Sprite::createWithSpriteFrameName("footer.png");
  engine::Sprite* header = engine::Sprite::createWithSpriteFrameName("header.png");
  if (!getOkBtn() || !getTopBtn() || !footer || !header) return false;

  const engine::Size okSize = getOkBtn()->getContentSize();
  const float okY = scaledFor(110, 170);
  addButtonMenu(this, getOkBtn(), "okMenu", {(win.width - okSize.width) / 2, okY});
  footer->setPosition((win.width - footer->getContentSize().width) / 2, okY + okSize.height);
  addChild(footer, 0, "footerSprt");

  // Only the centred part of the header, as wide as the window.
  const engine::Rect frame = header->getTextureRect();
  // A frame 800 wide at x 0 in a window 640 wide is cut to the 640 that start at x = 80; the
  // height stays, so the position below can still use it.
  header->setTextureRect(engine::Rect(frame.origin.x + (frame.size.width - win.width) / 2, frame.origin.y,
                                      win.width, frame.size.height));
  header->setPosition(0, win.height - frame.size.height - (isExtraLong() ? scaled(40) : 0));
  addChild(header, 0, "headerSprt");
  addButtonMenu(header, getTopBtn(), "headerMenu", {scaled(20), scaled(8)});

  // Passes the footer's top and the header's lower edge, the band in which the panel is centred.
  return createHowmanyLayer(footer->getPositionY() + footer->getContentSize().height, header->getPositionY());
}

bool HowmanyScene::createHowmanyLayer(float footerTop, float headerY) {
  const engine::Size panelSize{scaled(640), scaled(610)};
  setHowmanyLayer(engine::LayerColor::create(palette::kClear, panelSize.width, panelSize.height));
  engine::LayerColor* panel = getHowmanyLayer();
  engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("02howmany_title.png");
  engine::Sprite* caption = engine::Sprite::createWithSpriteFrameName("02howmany_teamname.png");
  engine::Sprite* editBase = engine::Sprite::createWithSpriteFrameName("02howmany_editbase.png");
  const float r = ratio();
  engine::NineSliceSprite* boxBackground = engine::NineSliceSprite::createWithSpriteFrameName(
      "02howmany_edit.png", engine::Rect(0, 0, 480 * r, 80 * r));
  setTeamEditBox(engine::TextField::create({scaled(240), scaled(40)}, boxBackground));
  engine::TextField* box = getTeamEditBox();
  engine::Menu* menu = engine::Menu::create();
  // Everything is checked before the first use; one missing piece makes init fail.
  if (!panel || !title || !caption || !editBase || !box || !menu) return false;

  // At scale 1, with the footer ending at 250 and the header starting at 1000, y is 250 + (750 -
  // 610) / 2 = 320.
  panel->setPosition((winSize().width - panelSize.width) / 2,
                     footerTop + (headerY - footerTop - panelSize.height) / 2);
  addChild(panel);
  title->setPosition((panelSize.width - title->getContentSize().width) / 2,
                     panelSize.height - title->getContentSize().height);
  panel->addChild(title, 0, "titleSprt");
  caption->setPosition(0, 0);
  panel->addChild(caption, 0, "howmanySprt");
  editBase->setPosition(caption->getPositionX() + caption->getContentSize().width + scaled(20),
                        caption->getPositionY() + scaled(20));
  panel->addChild(editBase, 0, "editBaseSprt");

  const int fontSize = static_cast<int>(scaled(26));
  box->setFont(FONT_FILE_NAME, fontSize);
  box->setPlaceholderFont(FONT_FILE_NAME, fontSize);
  box->setPlaceHolder("Enter team name.");
  // The box starts with the name that teamName already holds, so leaving it unedited keeps the two
  // the same.
  box->setText(teamName);
  box->setFontColor(palette::rgb(palette::kDeepInk));
  box->setPlaceholderFontColor(palette::rgb(palette::kPlaceholderInk));
  box->setMaxLength(kTeamNameMaxLength);
  box->setReturnType(engine::TextField::ReturnType::Done);
  box->setInputMode(engine::TextField::InputMode::SingleLine);
  // The box reports the end of editing to editBoxReturn; the pointer is taken back when the scene
  // ends.
  box->setDelegate(this);
  const engine::Size baseSize = editBase->getContentSize();
  box->setPosition((baseSize.width - box->getContentSize().width) / 2,
                   (baseSize.height - box->getContentSize().height) / 2);
  editBase->addChild(box);

  // Rows of three: 2, 3, 4 / 5, 6, 7 / 8, 9, 10 / 11.
  menu->setPosition(0, 0);
  // Each toggle is placed from the one before it, so the loop has to run in rising order.
  engine::MenuItemToggle* previous = nullptr;
  for (int count = kMinPlayers; count <= kMaxPlayers; ++count) {
    engine::MenuItem* chosen = toggleState("02howmany_%dbtn_hi.png", count);
    engine::MenuItem* notChosen = toggleState("02howmany_%dbtn_off.png", count);
    if (!chosen || !notChosen) return false;
    auto* toggle = engine::MenuItemToggle::create(
        {chosen, notChosen}, [this](engine::Ref* sender) { howmanySwitchAction(sender); });
    if (!toggle) return false;
    // The tag carries the head-count back to howmanySwitchAction; the name is the same for all
    // toggles and cannot tell them apart.
    toggle->setTag(count);
    toggle->setName("howmanySwitch");
    toggle->setSelectedIndex(kNotChosen);
    // Count 5 has index 3, a multiple of 3, and starts a new row under 2; count 6 has index 4 and
    // goes to the right of 5.
    const int index = count - kMinPlayers;
    if (!previous) {
      toggle->setPosition(scaled(90), scaled(404));
    } else if (index % 3 == 0) {
      toggle->setPosition(scaled(90),
                          previous->getPositionY() - scaled(20) - toggle->getContentSize().height);
    } else {
      toggle->setPosition(previous->getPositionX() + previous->getContentSize().width + scaled(20),
                          previous->getPositionY());
    }
    // Added in counting order, since howmanySwitchAction takes element i as head-count i + 2.
    howmanySwitches.emplace_back(toggle);
    menu->addItem(toggle);
    previous = toggle;
  }
  panel->addChild(menu, 0, "howmanyMenu");
  return true;
}

// Shows the values the session holds at this moment, so okBtnAction calls it only after
// countGamesWithPlayers. The entry panel must still exist, because its size and position are
// copied.
bool HowmanyScene::createPrepLayer() {
  engine::LayerColor* entry = getHowmanyLayer();
  setPrepLayer(engine::LayerColor::create(palette::kClear, entry->getContentSize().width,
                                          entry->getContentSize().height));
  engine::LayerColor* panel = getPrepLayer();
  engine::Sprite* base = engine::Sprite::createWithSpriteFrameName("0202preparetion_base.png");
  const float fontSize = scaled(24);
  const engine::Size numberBox{scaled(120), scaled(40)};
  auto numberLabel = [&](int value) {
    return engine::Label::createWithTTF(std::to_string(value), FONT_FILE_NAME, fontSize, numberBox,
                                        engine::TextHAlignment::Left, engine::TextVAlignment::Center);
  };
  GameSettingsManager* session = getGSManager();
  engine::Label* team = engine::Label::createWithTTF(teamName, FONT_FILE_NAME, fontSize);
  engine::Label* head = numberLabel(session->getPlayers());
  engine::Label* missions = numberLabel(session->getRestGames());
  // The cast drops any fraction: 12.9 would show as 12.
  engine::Label* time = numberLabel(static_cast<int>(session->getTotalTime()));
  if (!panel || !base || !team || !head || !missions || !time) return false;

  panel->setPosition(entry->getPosition());
  addChild(panel);
  base->setPosition((panel->getContentSize().width - base->getContentSize().width) / 2, 0);
  panel->addChild(base, 0, "prepSprt");

  // A wide name is drawn smaller until it fits its box; measured before the
  // box is set, since a box would wrap it instead.
  shrinkLabelToWidth(team, scaled(150));
  team->setDimensions(scaled(150), scaled(40));
  team->setAlignment(engine::TextHAlignment::Left, engine::TextVAlignment::Center);
  team->setPosition(scaled(170), scaled(550));
  // The four values form a grid: team and head-count share the upper line, missions and time the
  // lower, and each takes its column or line from a label placed before it.
  head->setPosition(scaled(470), team->getPositionY());
  missions->setPosition(team->getPositionX(), scaled(500));
  time->setPosition(head->getPositionX(), missions->getPositionY());
  base->addChild(team, 0, "teamNameLabel");
  base->addChild(head, 0, "playerLabel");
  base->addChild(missions, 0, "missionLabel");
  base->addChild(time);
  for (engine::Label* label : {team, head, missions, time}) label->setTextColor(palette::kDeepInk);
  return true;
}

void HowmanyScene::setEnableButtons(bool enable) {
  // Switching off reaches every control in both steps. Switching on after prepared is set leaves
  // the toggles and the name box alone, as they belong to the hidden entry panel.
  if (!enable || !prepared) {
    for (const auto& toggle : howmanySwitches) toggle->setEnabled(enable);
    if (getTeamEditBox()) getTeamEditBox()->setEnabled(enable);
  }
  if (getOkBtn()) getOkBtn()->setEnabled(enable);
  if (getTopBtn()) getTopBtn()->setEnabled(enable);
}

void HowmanyScene::howmanySwitchAction(engine::Ref* sender) {
  openButtonAction();
  auto* tapped = dynamic_cast<engine::MenuItemToggle*>(sender);
  if (!tapped || tapped->getSelectedIndex() == kNotChosen) {
    // The tap took the choice back.
    players = 0;
  } else {
    players = tapped->getTag();
  }
  // Makes the toggles exclusive. With 4 chosen, a tap on 6 sets players to 6, so index 4 is lit
  // and index 2 goes out; a second tap on 6 sets players to 0 and none stays lit.
  for (size_t i = 0; i < howmanySwitches.size(); ++i) {
    const bool chosen = players != 0 && static_cast<int>(i) == players - kMinPlayers;
    howmanySwitches[i]->setSelectedIndex(chosen ? kChosen : kNotChosen);
  }
  setEnableButtons(true);
}

// Called by the text box when editing ends.
void HowmanyScene::editBoxReturn(engine::TextField* box) {
  // Editing also ends when another action disables the box; the name is
  // taken then too, but that action keeps the controls to itself.
  const bool ownAction = box->isEnabled();
  // The flag was read before this call, so the two tests of it agree whatever the calls in between
  // do to the box.
  if (ownAction) openButtonAction();
  teamName = replaceLowLines(box->getText());
  // Written back so that the box shows the name as it will be kept: a typed "a_b" appears with the
  // full-width line.
  box->setText(teamName);
  if (ownAction) setEnableButtons(true);
}

void HowmanyScene::okBtnAction(engine::Ref* /*sender*/) {
  openButtonAction();
  // The second OK: the choices are already in the session, so only the scene change is left.
  if (prepared) {
    endHowmanyScene();
    changeScene(MissionScene::createScene(), SlideFrom::Top);
    return;
  }
  // Also catches 0, no choice made. This return and the next leave the controls to the dialog,
  // whose button switches them on again.
  if (players < kMinPlayers || players > kMaxPlayers) {
    showAlert(kAlertNames[0], "参加人数が選択されていません。", "Please choose a head-count.");
    return;
  }
  if (teamName.empty()) {
    showAlert(kAlertNames[1], "チーム名が入力されていません。", "Please enter your team name.");
    return;
  }
  GameSettingsManager* session = getGSManager();
  // The session gets the head-count and name before createPrepLayer reads its values for the
  // labels.
  session->countGamesWithPlayers(players);
  session->teamName = teamName;
  engine::SettingsStore& store = engine::SettingsStore::shared();
  // Kept on the device too, so the next set-up starts with this name in the box.
  store.setStringForKey(KEY_TEAM_NAME, teamName);
  store.flush();
  // Set before the setEnableButtons call below, which would otherwise switch the entry panel's
  // controls on again.
  prepared = true;
  createPrepLayer();
  // Hidden, not removed: topBtnAction shows this panel again on the way out.
  getHowmanyLayer()->setVisible(false);
  setEnableButtons(true);
}

void HowmanyScene::topBtnAction(engine::Ref* /*sender*/) {
  openButtonAction();
  if (prepared) {
    // The outgoing scene shows the entry panel while it slides away.
    prepared = false;
    getHowmanyLayer()->setVisible(true);
    if (engine::LayerColor* panel = getPrepLayer()) {
      panel->setVisible(false);
      panel->removeAllChildren();
      panel->removeFromParent();
      // Drops the scene's own hold on the panel after it has left the tree.
      setPrepLayer(nullptr);
    }
  }
  // Leaving for the title ends the game being set up, from either panel.
  endSession();
  // Runs after endSession and before the title scene is created.
  endHowmanyScene();
  changeScene(TitleScene::createScene(), SlideFrom::Bottom);
}

void HowmanyScene::showAlert(const char* name, const char* japaneseMessage, const char* englishMessage) {
  AlertLayer* alert = AlertLayer::createAlertWithButton(
      localized("エラー", "Error"), localized(japaneseMessage, englishMessage),
      [this](engine::Ref* sender) { alertOkBtnAction(sender); }, getTKManager());
  // Without a dialog there is no button to bring the controls back, so they are switched on here.
  if (!alert) {
    setEnableButtons(true);
    return;
  }
  // The name must be one of kAlertNames for findEntryAlert to see the dialog.
  addChild(alert, 0, name);
}

void HowmanyScene::alertOkBtnAction(engine::Ref* /*sender*/) {
  playClick();
  // Reached from the dialog's button and from the back key. The dialog is looked up by name, so
  // the sender may be null.
  if (AlertLayer* alert = findEntryAlert()) {
    // Its own buttons go off before it is removed, so that it is not answered twice.
    alert->setEnableButtons(false);
    alert->removeAlertLayer();
  }
  setEnableButtons(true);
}

AlertLayer* HowmanyScene::findEntryAlert() const {
  for (const char* name : kAlertNames)
    if (AlertLayer* alert = findAlert(name)) return alert;
  return nullptr;
}

// An open dialog is answered first. Otherwise the key acts as the exit button, so on the
// preparation panel it leads to the title and not one step back.
void HowmanyScene::onBackKey() {
  if (findEntryAlert()) {
    alertOkBtnAction(nullptr);
  } else {
    topBtnAction(nullptr);
  }
}

void HowmanyScene::endHowmanyScene() {
  // With the list empty, a later setEnableButtons has no toggles left to touch.
  howmanySwitches.clear();
  // From here on, an end of editing no longer reaches this scene.
  if (getTeamEditBox()) getTeamEditBox()->setDelegate(nullptr);
  finishEndStep();
}

}  // namespace tindrakel
