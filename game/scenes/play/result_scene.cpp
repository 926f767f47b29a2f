/*
 * Builds the end-of-game screen from the finished session. init works out the score, stores it and
 * reads the table back, then createViews lays out the list and starts the header animation, the
 * count-up and the sound. The score, the ranking row and the completion flag are set before any of
 * these views exist, because the banner, the digits and the sound are chosen from them. The top,
 * end and alert buttons and the back key all go out through leaveTo, which tears the scene down
 * before the change. When the results store cannot be had, init stops early with an alert, so the
 * later methods check for views that were never made.
 */
#include "game/scenes/play/result_scene.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/action/animate.h"
#include "engine/core/log.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/layer.h"
#include "game/app/constants.h"
#include "game/app/layout.h"
#include "game/app/tindrakel_manager.h"
#include "game/palette.h"
#include "game/results/fresh_row.h"
#include "game/results/ranking_scene.h"
#include "game/results/results_manager.h"
#include "game/scenes/front/title_scene.h"
#include "game/scenes/play/score_count_up.h"
#include "game/scenes/play/separate_digit.h"
#include "game/session/game_score.h"
#include "game/session/game_settings_manager.h"
#include "game/widgets/alert_layer.h"
#include "game/widgets/label_fit.h"

namespace tindrakel {
namespace {

// init loads these sheets before the first view is made, since the views ask for their frames by
// name alone.
constexpr const char* kSheets[] = {"play_sprites.plist", "playresult_sprites.plist", "tools_sprites.plist",
                                   "digitalnum_sprites.plist"};
// The sizes from here to kDigitGap are unscaled: each goes through scaled() where it is used. The
// mission line height of 40 also appears as a literal in buildList's list height, so the two must
// change together.
constexpr float kLabelWidth = 350;
constexpr float kLabelHeight = 48;
constexpr float kMissionLineHeight = 40;
constexpr float kTextSize = 30;
constexpr float kMissionTextSize = 26;
constexpr float kListWidth = 580;
constexpr float kListBottom = 60;
constexpr float kDigitGap = 8;
constexpr float kAnimeSecondsPerFrame = 0.1f;
// The score counts up once the slide that brings the result in is over.
constexpr double kCountUpDelay = 0.5;
constexpr double kCountUpSeconds = 1.2;
// The alert is found again by this name, both to route the back key and to remove the alert on
// leaving.
constexpr const char* kAlertName = "alert";

// The line of one mission: its number and what became of it.
std::string missionLine(int index, GameResult result) {
  // TIMEOVER is the starting choice, so a mission that was never played reads as TIMEOVER too.
  // Index 0 is printed as 001.
  const char* format = "%03d TIMEOVER";
  if (result == GameResult::Completed) format = "%03d COMPLETED";
  if (result == GameResult::Failed) format = "%03d FAILED";
  return formatNumber(format, index + 1);
}

// A mission without an entry counts as NotPlayed. The cast turns a negative index into a huge one,
// so the single comparison rejects both ends of the range.
GameResult resultOf(const GameSettingsManager& session, int mission) {
  const auto index = static_cast<size_t>(mission);
  return index < session.gameResults.size() ? session.gameResults[index] : GameResult::NotPlayed;
}

std::string timeLeftLine(GameSettingsManager& session) {
  char text[48];
  // The casts drop the fraction: 42.9 seconds left of 90 gives "042s / 090s".
  std::snprintf(text, sizeof text, "%03ds / %03ds", static_cast<int>(session.getTimeLeft()),
                static_cast<int>(session.getTotalTime()));
  return text;
}

// A sheet frame anchored at its bottom-left corner, added to parent at (0, 0).
engine::Sprite* addFrame(engine::Node* parent, const std::string& frameName, const char* name) {
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName);
  // A missing frame gives null and adds nothing to the parent, so callers test the result before
  // they place anything relative to it.
  if (!sprite) return nullptr;
  sprite->setAnchorPoint({0, 0});
  parent->addChild(sprite, 0, name);
  return sprite;
}

}  // namespace

engine::Scene* ResultScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (!scene) return nullptr;
  // Without a layer the scene is still shown, empty, as every scene's creation failure is.
  if (ResultScene* layer = create()) scene->addChild(layer);
  return scene;
}

ResultScene* ResultScene::create() { return engine::create<ResultScene>(&ResultScene::init); }

// Returning false means there is no layer at all. A failed results store still returns true,
// because the layer has to live to carry the alert.
bool ResultScene::init() {
  if (!initScene("resultScene")) return false;
  if (!attachSession()) return false;
  registerBackKeyListener();
  headerAnimeFlag = false;
  for (const char* sheet : kSheets) engine::SpriteFrameCache::shared().addSpriteFramesWithFile(sheet);

  addBackground();
  engine::Sprite* header = addCutMissionHeader(60);
  auto* top = createButton("exitbtn", [this](engine::Ref* sender) { topBtnAction(sender); });
  setTopBtn(top);
  if (header) addButtonMenu(header, top, "topMenu", {scaled(20), 0});
  setLoading(LoadingLayer::createLoadingLayer(getTKManager()));
  if (getLoading()) addChild(getLoading(), 1);

  setRManager(ResultsManager::createResultsManager());
  if (!getRManager()) {
    engine::log("Failed to get ResultsManager instance.");
    // The alert now leads the way out, so the button behind it is switched off. The back key still
    // works and acts as the alert's OK.
    if (getTopBtn()) getTopBtn()->setEnabled(false);
    showStoreError();
    return true;
  }
  const GameScore result = GameScore::of(*getGSManager());
  allCompleted = result.allCompleted();
  score = result.points();
  // This game is added before the rows are read, so both the best score and the row looked up
  // below already take it into account. The first row is taken as the best one.
  getRManager()->addDataToResults(getGSManager()->teamName, getGSManager()->getPlayers(), score);
  std::vector<ResultsData> rows;
  getRManager()->getResultsDataVec(&rows);
  topScore = rows.empty() ? 0 : rows.front().score;
  rankingRow = rowOfResult(rows, {replaceLowLines(getGSManager()->teamName),
                                  static_cast<int32_t>(getGSManager()->getPlayers()), score});
  // The store is autoreleased and goes at the end of this frame.
  setRManager(nullptr);
  createViews();
  GameSettingsManager& session = *getGSManager();
  // The texts are copied out of the session now, because leaving the screen ends the session. On
  // the store error path this is never reached and shown stays empty.
  shown =
      ShownResult{session.teamName, static_cast<int>(session.getPlayers()), {}, timeLeftLine(session), score};
  for (int i = 0; i < session.getTotalGames(); ++i)
    shown->missions.push_back(missionLine(i, resultOf(session, i)));
  return true;
}

void ResultScene::showStoreError() {
  AlertLayer* alert = AlertLayer::createAlertWithButton(
      localized("エラー", "Error"),
      localized("ゲーム結果の取得に失敗しました。\nタイトルに戻ります。",
                "Failed to acquire game result.\nReturn to the title."),
      [this](engine::Ref* sender) { alertOkBtnAction(sender); }, getTKManager());
  // Order 2 puts the alert above the loading layer, which was added at 1.
  if (alert) addChild(alert, 2, kAlertName);
}

void ResultScene::createViews() {
  const engine::Size win = winSize();
  auto* end = createButton("04play_endbtn", [this](engine::Ref* sender) { endBtnAction(sender); });
  setEndBtn(end);
  if (end) {
    // Half the leftover width centres the button: a window 640 wide and a button 200 wide give x =
    // 220.
    addButtonMenu(this, end, "endMenu", {(win.width - end->getContentSize().width) / 2, scaledFor(110, 170)});
  }

  engine::Sprite* playArea = engine::Sprite::create(playAreaFile());
  const engine::Node* header = getChildByName("headerSprt");
  if (!playArea || !header) return;
  const engine::Size area = playArea->getContentSize();
  playArea->setAnchorPoint({0, 0});
  // The area is centred across the window and hangs from the header's y. With the header at 1000
  // and an area 800 high, y is 200, lowered by a further scaled(20) on extra long screens.
  playArea->setPosition((win.width - area.width) / 2,
                        header->getPositionY() - area.height - (isExtraLong() ? scaled(20) : 0));
  addChild(playArea, 0, "playAreaSprt");

  buildList(playArea);
  startHeaderAnimation(playArea);

  // The loading layer goes only after the list and the header picture are in place. Clearing the
  // property drops the retained reference as well.
  if (getLoading() && getLoading()->getAnimateFlag()) {
    getLoading()->removeLoadingLayer();
    setLoading(nullptr);
  }
  getTKManager()->playSound(allCompleted ? "one30" : "one26");
}

// Takes fontSize and boxHeight unscaled and scales them here, while position must already be in
// the container's scaled coordinates. The position is the bottom-left corner of the box. Returns
// null when the label cannot be made.
engine::Label* ResultScene::addListLabel(engine::Node* container, const std::string& text, float fontSize,
                                         float boxHeight, const engine::Vec2& position, const char* name) {
  engine::Label* label = engine::Label::createWithTTF(text, FONT_FILE_NAME, scaled(fontSize));
  if (!label) return nullptr;
  // A line too wide for the list (only a stored team name can be) is drawn
  // smaller until it fits, as in the ranking.
  shrinkLabelToWidth(label, scaled(kLabelWidth));
  label->setDimensions(scaled(kLabelWidth), scaled(boxHeight));
  label->setAlignment(engine::TextHAlignment::Left, engine::TextVAlignment::Center);
  label->setTextColor(palette::kInk);
  label->setAnchorPoint({0, 0});
  label->setPosition(position);
  container->addChild(label, 0, name);
  return label;
}

void ResultScene::buildList(engine::Node* playArea) {
  GameSettingsManager& session = *getGSManager();
  const engine::Size area = playArea->getContentSize();
  engine::Sprite* title = addFrame(playArea, "04play_result_title.png", "titleSprt");
  if (!title) return;
  title->setPosition((area.width - title->getContentSize().width) / 2,
                     area.height - title->getContentSize().height);

  const int missions = session.getTotalGames();
  const float viewHeight = title->getPositionY() - scaled(kListBottom);
  // Each mission adds one line of 40 to a fixed part of 396, so three missions need 516 before
  // scaling.
  const float listHeight = scaled(40.0f * static_cast<float>(missions) + 396);
  auto* scroll = engine::ScrollView::create({scaled(kListWidth), viewHeight});
  auto* container = engine::LayerColor::create(palette::kClear, scaled(kListWidth), listHeight);
  if (!scroll || !container) return;
  scroll->setDirection(engine::ScrollView::Direction::Vertical);
  scroll->setBounceable(true);
  scroll->setAnchorPoint({0, 0});
  scroll->setPosition((area.width - scaled(kListWidth)) / 2, scaled(kListBottom));
  playArea->addChild(scroll);
  setRScrollView(scroll);
  scroll->setContainer(container);
  // Lines up the top of the list with the top of the view. A view of 400 and a list of 516 give an
  // offset of -116, so the list's upper edge lands at 400 and its lower end starts out of sight.
  scroll->setContentOffset({0, viewHeight - listHeight});
  if (viewHeight >= listHeight) {
    // A list that fits does not scroll: it stands centred in the view.
    scroll->setTouchEnabled(false);
    // Replaces the offset set above: a view of 700 and a list of 516 leave 184, so the container
    // stands at 92.
    container->setPosition(container->getPositionX(), (viewHeight - listHeight) / 2);
  }

  const char* bannerFrame = allCompleted ? "04play_result_accomplished.png" : "04play_result_failed.png";
  if (engine::Sprite* banner = addFrame(container, bannerFrame, "resultSprt")) {
    banner->setPosition((area.width - banner->getContentSize().width) / 2, scaled(20));
  }
  engine::Sprite* teamTitle = addFrame(container, "04play_result_teamnametitle.png", "teamNameTitleSprt");
  if (!teamTitle) return;
  teamTitle->setPosition(0, listHeight - teamTitle->getContentSize().height);

  // The label's top edge is level with the title's, because its box height is taken off the
  // title's top. The player count follows one box height lower.
  const engine::Label* team =
      addListLabel(container, session.teamName, kTextSize, kLabelHeight,
                   {rightOf(teamTitle), topOf(teamTitle) - scaled(kLabelHeight)}, "teamNameLabel");
  if (team) {
    addListLabel(container, formatNumber("%03d", session.getPlayers()), kTextSize, kLabelHeight,
                 {team->getPositionX(), team->getPositionY() - scaled(kLabelHeight)}, "playerLabel");
  }

  // line holds the bottom-left corner of the current mission label and steps down before each one.
  // From y = 400, unscaled, three missions stand at 360, 320 and 280, and the time title then
  // hangs from 280.
  engine::Vec2 line{rightOf(teamTitle), teamTitle->getPositionY()};
  for (int i = 0; i < missions; ++i) {
    line.y -= scaled(kMissionLineHeight);
    const std::string name = formatNumber("mission%dLabel", i);
    if (engine::Label* label = addListLabel(container, missionLine(i, resultOf(session, i)), kMissionTextSize,
                                            kMissionLineHeight, line, name.c_str())) {
      // The tag is the zero-based mission index, one less than the number in the text.
      label->setTag(i);
    }
  }

  engine::Sprite* timeTitle = addFrame(container, "04play_result_timelefttitle.png", "timeLeftTitleSprt");
  if (!timeTitle) return;
  timeTitle->setPosition(0, line.y - timeTitle->getContentSize().height);
  const engine::Label* timeLabel =
      addListLabel(container, timeLeftLine(session), kTextSize, kLabelHeight,
                   {rightOf(timeTitle), topOf(timeTitle) - scaled(kLabelHeight)}, "timeLeftLabel");
  if (!timeLabel) return;

  // Six places with leading zeros: the two highest always read 0.
  const SeparateDigit digits(score);
  // A score of 345 shows as 000345: two fixed zeros, then 0, 3, 4 and 5 from the four places.
  const std::array<std::string, 6> frames{"num0_2x.png",
                                          "num0_2x.png",
                                          digits.getOrder1000ImgName(Scale::Double),
                                          digits.getOrder100ImgName(Scale::Double),
                                          digits.getOrder10ImgName(Scale::Double),
                                          digits.getOrder1ImgName(Scale::Double)};
  engine::Vec2 place{timeLabel->getPositionX(), timeLabel->getPositionY() - scaled(6)};
  float digitBottom = place.y;
  std::array<engine::Sprite*, 4> counted{};
  for (size_t i = 0; i < frames.size(); ++i) {
    const std::string name = formatNumber("score%dSprt", static_cast<int>(i));
    engine::Sprite* digit = addFrame(container, frames[i], name.c_str());
    // A missing frame ends the row. The entries of counted not yet filled stay null, and
    // countUpScore then leaves the digits as they are.
    if (!digit) break;
    // The first digit's height fixes the bottom edge for the whole row, while x advances by each
    // digit's own width.
    if (i == 0) digitBottom = place.y - digit->getContentSize().height;
    digit->setPosition(place.x, digitBottom);
    place.x += digit->getContentSize().width + scaled(kDigitGap);
    if (i >= 2) counted[i - 2] = digit;
  }
  // Once the slide is over, the score counts up to its value.
  countUpScore(container, counted, score, kCountUpDelay, kCountUpSeconds);

  engine::Label* best = addListLabel(container, formatNumber("%06d", topScore), kTextSize, kLabelHeight,
                                     {timeLabel->getPositionX(), timeTitle->getPositionY()}, "topScoreLabel");
  // The team made the ten best: said beside the best score, in coral.
  if (best && rankingRow) {
    // rankingRow counts from zero, so row 3 is announced as No. 4.
    const std::string place =
        *rankingRow == 0
            ? localized("ベスト更新！", "New best!")
            : formatNumber(localized("ベスト10入り %d位", "Top ten: No. %d").c_str(), *rankingRow + 1);
    // Shares the position and box of the best score but is aligned right, so the two texts start
    // from opposite ends of the same line.
    if (engine::Label* news =
            addListLabel(container, place, kTextSize, kLabelHeight, best->getPosition(), "newBestLabel")) {
      news->setAlignment(engine::TextHAlignment::Right, engine::TextVAlignment::Center);
      news->setTextColor(palette::kCoral);
    }
  }
}

void ResultScene::startHeaderAnimation(const engine::Node* playArea) {
  engine::SpriteFrame* first =
      engine::SpriteFrameCache::shared().getSpriteFrameByName("04play_resultanime1.png");
  engine::Sprite* picture = engine::Sprite::create();
  engine::Animation* animation = engine::Animation::create();
  if (!first || !picture || !animation) return;
  picture->setAnchorPoint({0, 0});
  // The sprite has no frame yet, so the first frame's height is used to set its top edge level
  // with the play area's.
  picture->setPosition(playArea->getPositionX(), topOf(playArea) - first->getOriginalSize().height);
  addChild(picture);
  setAnimateHeaderSprt(picture);

  for (int i = 1; i <= 3; ++i) {
    const std::string name = formatNumber("04play_resultanime%d.png", i);
    if (engine::SpriteFrame* frame = engine::SpriteFrameCache::shared().getSpriteFrameByName(name)) {
      animation->addSpriteFrame(frame);
    }
  }
  // With all three frames found, one round takes 0.3 seconds. A frame that is missing is left out
  // of the round.
  animation->setDelayPerUnit(kAnimeSecondsPerFrame);
  animation->setRestoreOriginalFrame(true);
  engine::RepeatForever* anime = engine::RepeatForever::create(engine::Animate::create(animation));
  if (!anime) return;
  setHeaderAnime(anime);
  picture->runAction(anime);
  // Set last, so the flag is true only while there is a running action to stop.
  headerAnimeFlag = true;
}

void ResultScene::setEnableButtons(bool enable) {
  if (getTopBtn()) getTopBtn()->setEnabled(enable);
  if (getEndBtn()) getEndBtn()->setEnabled(enable);
  if (!getRScrollView()) return;
  if (enable) {
    getRScrollView()->resume();
  } else {
    getRScrollView()->cleanup();
  }
}

// The caller has already built next when this runs, so the new scene exists before this one is
// torn down.
void ResultScene::leaveTo(engine::Scene* next, SlideFrom from) {
  endResultScene();
  changeScene(next, from);
}

void ResultScene::topBtnAction(engine::Ref*) {
  openButtonAction();
  // The session is ended before the title scene is created, as the argument of leaveTo is
  // evaluated after this call.
  endSession();
  leaveTo(TitleScene::createScene(), SlideFrom::Bottom);
}

void ResultScene::endBtnAction(engine::Ref*) {
  openButtonAction();
  endSession();
  // Handed over before the ranking scene is created, so the row is already set while that scene is
  // being built. It is empty when this game missed the ten best.
  setFreshRankingRow(rankingRow);
  leaveTo(RankingScene::createScene(), SlideFrom::Top);
}

void ResultScene::alertOkBtnAction(engine::Ref*) {
  openAlertAction(kAlertName);
  leaveTo(TitleScene::createScene(), SlideFrom::Bottom);
}

void ResultScene::onBackKey() {
  // The key does nothing while the loading animation runs. After that it stands in for whichever
  // button currently leads to the title.
  if (getLoading() && getLoading()->getAnimateFlag()) return;
  if (getChildByName(kAlertName)) {
    alertOkBtnAction(nullptr);
  } else {
    topBtnAction(nullptr);
  }
}

void ResultScene::stopHeaderAnimation() {
  if (getAnimateHeaderSprt() && getHeaderAnime()) getAnimateHeaderSprt()->stopAction(getHeaderAnime());
  // The picture held the only reference: forget it with the action.
  setHeaderAnime(nullptr);
  headerAnimeFlag = false;
}

// Each step is guarded, so this also works after init stopped at the store error, with no list and
// no animation. The alert's action does not end the session itself and relies on the call here.
void ResultScene::endResultScene() {
  if (headerAnimeFlag) stopHeaderAnimation();
  if (AlertLayer* alert = findAlert(kAlertName)) alert->removeAlertLayer();
  if (getLoading() && getLoading()->getAnimateFlag()) {
    getLoading()->removeLoadingLayer();
    setLoading(nullptr);
  }
  endSession();
  if (getRScrollView()) getRScrollView()->cleanup();
  finishEndStep();
}

void ResultScene::pauseResultScene() {
  // stopHeaderAnimation clears the flag, so a second pause returns at once. The retained picture
  // is still there to be hidden after its action is gone.
  if (!headerAnimeFlag) return;
  stopHeaderAnimation();
  if (getAnimateHeaderSprt()) getAnimateHeaderSprt()->setVisible(false);
}

}  // namespace tindrakel
