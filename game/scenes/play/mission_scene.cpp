/*
 * Draws a mission into the session and turns the numbers drawn into a screen of pictures.
 * Initialisation makes the mission, fills the tables of frame names, and then builds the views,
 * which read the hand and body-part numbers back from the session and pick frames by them. A
 * number that fits no table surfaces as an exception and makes initialisation fail. From then on
 * the scene waits for its two buttons or the back key. Both ways out, playing and aborting, call
 * endMissionScene before they change the scene, but aborting also ends the session first.
 */
#include "game/scenes/play/mission_scene.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/render/sprite_frame_cache.h"
#include "game/app/tindrakel_manager.h"
#include "game/scenes/front/title_scene.h"
#include "game/scenes/play/digit_row.h"
#include "game/scenes/play/main_scene.h"
#include "game/session/game_settings_manager.h"
#include "game/widgets/alert_layer.h"

namespace tindrakel {
namespace {

// The numbers count from 1 and the arrays from 0, so 1 reads entry 0 and 8 reads entry 7. A value
// of 0 becomes −1, which turns into a huge size_t, so at() throws std::out_of_range, as it does
// for a number past the end. The inner cast to int lets the same code take enum values.
template <typename Table, typename Value>
const std::string& lookUp(const Table& table, Value value) {
  return table.at(static_cast<size_t>(static_cast<int>(value) - 1));
}

engine::Sprite* frameSprite(const std::string& frameName) {
  return engine::Sprite::createWithSpriteFrameName(frameName);
}

}  // namespace

bool MissionScene::init() {
  if (!initScene("missionScene") || !attachSession()) return false;
  // The draw has to come before createViews, which reads its result from the session, and after
  // attachSession, which has to succeed first.
  getGSManager()->makeMissions();
  fillNameTables();
  registerBackKeyListener();
  try {
    return createViews();
  } catch (const std::out_of_range&) {
    // Thrown by lookUp for a hand or body-part number outside its table. Returning false reports
    // it like any other part that could not be created.
    engine::log("The mission cannot be shown: it has not been drawn.");
    return false;
  }
}

// The order is the data here: left comes before right, and the picture and caption tables for the
// body parts run in step. GoByNum 3, for instance, reads entry 2 in both, the left arm's picture
// and the left arm's caption. Reordering one table alone would pair a picture with the wrong
// words.
void MissionScene::fillNameTables() {
  handImgNames = {"03mission_lefthand.png", "03mission_righthand.png"};
  fromHandTxtNames = {"03mission_fromlhand_txt.png", "03mission_fromrhand_txt.png"};
  toHandTxtNames = {"03mission_tolhand_txt.png", "03mission_torhand_txt.png"};
  goByImgNames = {"03mission_leftneck.png",      "03mission_rightneck.png",    "03mission_underleftarm.png",
                  "03mission_underrightarm.png", "03mission_leftwaist.png",    "03mission_rightwaist.png",
                  "03mission_underleftleg.png",  "03mission_underrightleg.png"};
  goByTxtNames = {"03mission_throughlneck_txt.png",  "03mission_throughrneck_txt.png",
                  "03mission_throughlarm_txt.png",   "03mission_throughrarm_txt.png",
                  "03mission_throughlwaist_txt.png", "03mission_throughrwaist_txt.png",
                  "03mission_throughlleg_txt.png",   "03mission_throughrleg_txt.png"};
}

// Creates the parts first, tests them together, and only then lays them out, so the layout can use
// each pointer without a test of its own. The arithmetic treats a position as a node's lower left
// corner, measured in its parent's coordinates.
bool MissionScene::createViews() {
  const engine::Size win = winSize();
  engine::SpriteFrameCache& frames = engine::SpriteFrameCache::shared();
  // The sheets must be loaded before the first frameSprite call below, since that finds pictures
  // by frame name in the shared cache.
  for (const char* sheet : {"mission_sprites.plist", "mission02_sprites.plist", "tools_sprites.plist",
                            "digitalnum_sprites.plist"})
    frames.addSpriteFramesWithFile(sheet);
  GameSettingsManager* session = getGSManager();

  addBackground();
  engine::Sprite* header = addCutMissionHeader(60);
  engine::Sprite* timeBase = engine::Sprite::create("timeleft_base.png");
  engine::Sprite* footer = engine::Sprite::create("mission_footer.png");
  engine::Sprite* area = engine::Sprite::create(playAreaFile());
  engine::Sprite* title = frameSprite("03mission_title.png");
  engine::Sprite* bottomText = frameSprite("03mission_bottom.png");
  engine::Sprite* contents = frameSprite("03mission_contents.png");
  engine::Sprite* fromText = frameSprite(lookUp(fromHandTxtNames, session->getFromHandNum()));
  engine::Sprite* toText = frameSprite(lookUp(toHandTxtNames, session->getToHandNum()));
  engine::Sprite* throughText = frameSprite(lookUp(goByTxtNames, session->getGoByNum()));
  engine::Sprite* fromHand = frameSprite(lookUp(handImgNames, session->getFromHandNum()));
  engine::Sprite* toHand = frameSprite(lookUp(handImgNames, session->getToHandNum()));
  engine::Sprite* through = frameSprite(lookUp(goByImgNames, session->getGoByNum()));
  setTopBtn(createButton("exitbtn", [this](engine::Ref* sender) { topBtnAction(sender); }));
  setOkBtn(createButton("okbtn", [this](engine::Ref* sender) { okBtnAction(sender); }));
  // A missing picture or button ends the set-up here, before its size or position is read.
  for (engine::Node* part : std::initializer_list<engine::Node*>{
           header, timeBase, footer, area, title, bottomText, contents, fromText, toText, throughText,
           fromHand, toHand, through, getTopBtn(), getOkBtn()})
    if (!part) return false;

  timeBase->setPosition((header->getContentSize().width - timeBase->getContentSize().width) / 2, scaled(20));
  header->addChild(timeBase, 0, "timeLeftSprt");
  // The cast drops the fraction, so 59.9 seconds left shows as 59.
  addDigitRow(timeBase, static_cast<int>(session->getTimeLeft()), Scale::Normal, {scaled(342), scaled(6)},
              scaled(6), digitNames("timeLeft%dSprt", 0));
  addButtonMenu(header, getTopBtn(), "topMenu", {scaled(20), 0});

  // One height serves both the OK button, centred, and the footer, flush with the right edge.
  const float okY = scaledFor(110, 170);
  addButtonMenu(this, getOkBtn(), "okMenu", {(win.width - getOkBtn()->getContentSize().width) / 2, okY});

  footer->setPosition(win.width - footer->getContentSize().width, okY);
  addChild(footer, 0, "footerSprt");
  const int totalGames = session->getTotalGames();
  // The games remaining still include the one about to be played, hence the + 1: with 5 in total,
  // 5 remaining shows mission 1 and 1 remaining shows mission 5.
  const DigitRow mission = addDigitRow(footer, totalGames - session->getRestGames() + 1, Scale::Normal,
                                       {scaled(512), scaled(18)}, scaled(6), digitNames("mission%dSprt", 0));
  // The half-size total lines up with a digit of the mission number. When that digit's slot is
  // empty, the height the row was given stands in for it.
  const float countY = mission[2] ? mission[2]->getPositionY() : scaled(18);
  // Names for the total start at 3, apart from those of the mission number, which start at 0 under
  // the same footer.
  addDigitRow(footer, totalGames, Scale::Half, {scaled(602), countY}, scaled(2),
              digitNames("mission%dSprt", 3));

  // The area hangs from the header's lower edge, with an extra gap on extra long screens. Inside
  // it the title sits at the top, the contents directly beneath the title, and the bottom text on
  // the lower edge.
  const engine::Size areaSize = area->getContentSize();
  area->setPosition((win.width - areaSize.width) / 2,
                    header->getPositionY() - (isExtraLong() ? scaled(20) : 0) - areaSize.height);
  addChild(area, 0, "playAreaSprt");
  title->setPosition((areaSize.width - title->getContentSize().width) / 2,
                     areaSize.height - title->getContentSize().height);
  area->addChild(title, 0, "titleSprt");
  bottomText->setPosition((areaSize.width - bottomText->getContentSize().width) / 2, 0);
  area->addChild(bottomText, 0, "textSprt");
  const engine::Size contentsSize = contents->getContentSize();
  contents->setPosition((areaSize.width - contentsSize.width) / 2,
                        title->getPositionY() - contentsSize.height);
  area->addChild(contents, 0, "contentsSprt");

  // The captions form two columns: the from-hand at the left edge, the to-hand at the right with
  // the body part's caption stacked on it. The two hand pictures are inset equally, 128 scaled
  // units from either side.
  fromText->setPosition(0, scaled(10));
  contents->addChild(fromText, 0, "fromAHandTxtSprt");
  toText->setPosition(contentsSize.width - toText->getContentSize().width, fromText->getPositionY());
  contents->addChild(toText, 0, "toBHandTxtSprt");
  throughText->setPosition(toText->getPositionX(), toText->getPositionY() + toText->getContentSize().height);
  contents->addChild(throughText, 0, "throughBTxtSprt");
  fromHand->setPosition(scaled(128), contentsSize.height - scaled(20) - fromHand->getContentSize().height);
  contents->addChild(fromHand, 0, "fromAHandImgSprt");
  toHand->setPosition(contentsSize.width - scaled(128) - toHand->getContentSize().width,
                      fromHand->getPositionY());
  contents->addChild(toHand, 0, "toBHandImgSprt");
  // Drawn over the to-hand: the part of the body leads into that hand.
  through->setPosition(toHand->getPosition());
  contents->addChild(through, 0, "throughBImgSprt");
  return true;
}

// The session is not ended here, unlike in alertOkBtnAction, because the mission just drawn is
// about to be played.
void MissionScene::okBtnAction(engine::Ref* /*sender*/) {
  openButtonAction();
  endMissionScene();
  changeScene(MainScene::createScene(), SlideFrom::Top);
}

void MissionScene::topBtnAction(engine::Ref* /*sender*/) {
  openButtonAction();
  // The cancel handler is passed before the OK handler; swapping them would make the cancel button
  // abort the game.
  AlertLayer* alert = AlertLayer::createAlertWith2Buttons(
      localized("確認", "Confirm"), localized("全てのミッションを中止しますか？", "Abort all missions?"),
      [this](engine::Ref* sender) { alertCancelBtnAction(sender); },
      [this](engine::Ref* sender) { alertOkBtnAction(sender); }, getTKManager());
  if (!alert) {
    // Without a dialog neither of its handlers will run to enable the buttons again, so it has to
    // happen here.
    setEnableButtons(true);
    return;
  }
  addChild(alert, 0, "alert");
}

// Also reached from the back key, with a null sender. If no dialog is returned, the buttons are
// still enabled again.
void MissionScene::alertCancelBtnAction(engine::Ref* /*sender*/) {
  if (AlertLayer* alert = openAlertAction()) alert->removeAlertLayer();
  setEnableButtons(true);
}

// The dialog is not removed and the buttons are not enabled again, since the whole scene gives way
// to the title.
void MissionScene::alertOkBtnAction(engine::Ref* /*sender*/) {
  openAlertAction();
  endSession();
  endMissionScene();
  changeScene(TitleScene::createScene(), SlideFrom::Bottom);
}

// Either button may still be null, as both are set partway through createViews.
void MissionScene::setEnableButtons(bool enable) {
  if (getTopBtn()) getTopBtn()->setEnabled(enable);
  if (getOkBtn()) getOkBtn()->setEnabled(enable);
}

void MissionScene::endMissionScene() {
  // The arrays keep their length, so a lookUp after this returns an empty name instead of
  // throwing. Two loops are needed because arrays of 2 and of 8 are different types and cannot
  // share one list.
  for (auto* table : {&handImgNames, &fromHandTxtNames, &toHandTxtNames})
    for (std::string& name : *table) name.clear();
  for (auto* table : {&goByImgNames, &goByTxtNames})
    for (std::string& name : *table) name.clear();
  finishEndStep();
}

void MissionScene::onBackKey() {
  // An open dialog takes the back key as cancel, which also keeps a second dialog from being
  // stacked on the first.
  if (findAlert()) {
    alertCancelBtnAction(nullptr);
  } else {
    topBtnAction(nullptr);
  }
}

}  // namespace tindrakel
