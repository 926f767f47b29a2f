/*
 * Builds the ranking screen and leads back to the title. init lays out the frame of the screen,
 * copies the rows out of a short-lived ResultsManager and calls createViews, which centres a panel
 * between footer and header, fills the table and marks a fresh row. When there is no manager, a
 * dialog takes the table's place. Nodes are found again by name, so the names given in addChild
 * must match the later look-ups. Both ways out pass through endRankingScene.
 */
#include "game/results/ranking_scene.h"

#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/scene/label.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "game/app/constants.h"
#include "game/app/layout.h"
#include "game/app/tindrakel_manager.h"
#include "game/palette.h"
#include "game/results/fresh_row.h"
#include "game/results/results_manager.h"
#include "game/scenes/front/title_scene.h"
#include "game/widgets/alert_layer.h"
#include "game/widgets/label_fit.h"

namespace tindrakel {
namespace {

// Sizes before scaled(). One row spans 102 + 216 + 4 + 116 + 4 + 156 = 598 from the table's left
// edge to the end of the score.
constexpr float kTextSize = 30;
constexpr float kRowHeight = 40;
constexpr float kRowGap = 4;
constexpr float kColumnGap = 4;
constexpr float kTeamWidth = 216;
constexpr float kPlayersWidth = 116;
constexpr float kScoreWidth = 156;
constexpr float kFirstColumn = 102;
constexpr float kFirstRowTopGap = 46;
constexpr float kPanelWidth = 640;
constexpr float kPanelHeight = 584;
constexpr const char* kAlertName = "alert";
// 80 of 255, a little under a third opaque, so the labels under the band still show.
constexpr uint8_t kFreshRowAlpha = 80;

}  // namespace

engine::Scene* RankingScene::createScene() { return createSceneWithLayer<RankingScene>(); }

bool RankingScene::init() {
  if (!initScene("rankingScene")) return false;
  registerBackKeyListener();

  engine::SpriteFrameCache::shared().addSpriteFramesWithFile("results_sprites.plist");
  engine::SpriteFrameCache::shared().addSpriteFramesWithFile("tools_sprites.plist");
  addBackground();
  auto* back = createButton("backbtn", [this](engine::Ref* sender) { backBtnAction(sender); });
  setBackBtn(back);
  if (back) {
    addButtonMenu(this, back, "topMenu",
                  {(winSize().width - back->getContentSize().width) / 2, scaledFor(110, 170)});
  }
  addFooterOn(back);
  addCentredHeader("header.png", 40);

  setLoading(LoadingLayer::createLoadingLayer(getTKManager()));
  // Depth 1 puts it over the panel at 0 and under the error dialog at 2.
  if (getLoading()) addChild(getLoading(), 1);

  setRManager(ResultsManager::createResultsManager());
  if (getRManager()) {
    // The rows are copied into this scene's own vector, so nothing below needs the manager.
    getRManager()->getResultsDataVec(&resultsDataVec);
    // The store is autoreleased and goes at the end of this frame.
    setRManager(nullptr);
    createViews();
  } else {
    engine::log("Failed to get ResultsManager instance.");
    // With the button off, the dialog decides when to leave; onBackKey follows the same rule.
    if (getBackBtn()) getBackBtn()->setEnabled(false);
    showReadError();
  }
  // True even after a read error, because the scene has to exist to show the dialog.
  return true;
}

void RankingScene::showReadError() {
  AlertLayer* alert = AlertLayer::createAlertWithButton(
      localized("エラー", "Error"),
      localized("ゲーム結果の取得に失敗しました。\nタイトルに戻ります。",
                "Failed to acquire game result.\nReturn to the title."),
      [this](engine::Ref* sender) { alertOkBtnAction(sender); }, getTKManager());
  // The name is how onBackKey tells that the dialog is open.
  if (alert) addChild(alert, 2, kAlertName);
}

void RankingScene::createViews() {
  const engine::Node* footer = getChildByName("footerSprt");
  const engine::Node* header = getChildByName("headerSprt");
  // init must have added footer and header by now. If one is missing, the window's own edge takes
  // its place.
  const float footerTop = footer ? topOf(footer) : 0;
  const float headerBottom = header ? header->getPositionY() : winSize().height;
  auto* panel = engine::LayerColor::create(palette::kClear, scaled(kPanelWidth), scaled(kPanelHeight));
  if (panel) {
    panel->setAnchorPoint({0, 0});
    // Centred both ways in the free band. At scale 1, with the footer ending at 200 and the header
    // starting at 1000, y is 200 + (800 - 584) / 2 = 308.
    panel->setPosition((winSize().width - scaled(kPanelWidth)) / 2,
                       footerTop + (headerBottom - footerTop - scaled(kPanelHeight)) / 2);
    addChild(panel, 0, "containerLayer");
    if (engine::Sprite* title = engine::Sprite::createWithSpriteFrameName("07results_title.png")) {
      title->setAnchorPoint({0, 0});
      title->setPosition((scaled(kPanelWidth) - title->getContentSize().width) / 2,
                         scaled(kPanelHeight) - title->getContentSize().height);
      panel->addChild(title, 0, "titleSprt");
    }
    if (engine::Sprite* table = engine::Sprite::createWithSpriteFrameName("07results_base.png")) {
      table->setAnchorPoint({0, 0});
      table->setPosition((scaled(kPanelWidth) - table->getContentSize().width) / 2, 0);
      panel->addChild(table, 0, "baseSprt");
      addTable(table);
      // Must follow addTable, since the band is measured from the labels.
      markFreshRow(table);
    }
  }
  if (getLoading() && getLoading()->getAnimateFlag()) takeLoadingDown();
}

void RankingScene::addTable(engine::Node* table) {
  auto makeLabel = [&](const std::string& text, float width, const std::string& name,
                       const engine::Vec2& position, bool fitText) {
    engine::Label* label = engine::Label::createWithTTF(text, FONT_FILE_NAME, scaled(kTextSize));
    if (!label) return;
    // Only team names ask for this; the numbers keep the full text size.
    if (fitText) shrinkLabelToWidth(label, scaled(width));
    label->setDimensions(scaled(width), scaled(kRowHeight));
    label->setTextColor(palette::kDeepInk);
    label->setAlignment(engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    label->setAnchorPoint({0, 0});
    label->setPosition(position);
    table->addChild(label, 0, name);
  };
  // Each column is placed from the column before it, row by row.
  const auto rightOfLabel = [&](const char* format, int row) {
    // At scale 1, a team label at 102 and 216 wide puts the head-count at 322, and that one, 116
    // wide, puts the score at 442. Without a left-hand label the result is the origin.
    const engine::Node* left = table->getChildByName(formatNumber(format, row));
    return left ? engine::Vec2(left->getPositionX() + left->getContentSize().width + scaled(kColumnGap),
                               left->getPositionY())
                : engine::Vec2();
  };

  const auto rows = static_cast<int>(resultsDataVec.size());
  for (int i = 0; i < rows; ++i) {
    engine::Vec2 position{scaled(kFirstColumn),
                          table->getContentSize().height - scaled(kFirstRowTopGap + kRowHeight)};
    // Row 0 looks for "team-1Label", which no label carries, and so keeps the position worked out
    // from the table's top. At scale 1 that is 86 below the top; each next row is 44 lower.
    if (const engine::Node* above = table->getChildByName(formatNumber("team%dLabel", i - 1))) {
      position = {above->getPositionX(), above->getPositionY() - scaled(kRowGap + kRowHeight)};
    }
    makeLabel(resultsDataVec[static_cast<size_t>(i)].teamName, kTeamWidth, formatNumber("team%dLabel", i),
              position, true);
  }
  // A head-count is placed from its row's team label, and a score from its head-count, so the
  // three loops must keep this order.
  for (int i = 0; i < rows; ++i) {
    // Padded with zeros to a fixed width: 7 players show as 007, and below a score of 1250 shows
    // as 001250.
    makeLabel(formatNumber("%03d", resultsDataVec[static_cast<size_t>(i)].players), kPlayersWidth,
              formatNumber("player%dLabel", i), rightOfLabel("team%dLabel", i), false);
  }
  for (int i = 0; i < rows; ++i) {
    makeLabel(formatNumber("%06d", resultsDataVec[static_cast<size_t>(i)].score), kScoreWidth,
              formatNumber("score%dLabel", i), rightOfLabel("player%dLabel", i), false);
  }
}

// The row the team has just stored, when the result led here: a sun-yellow
// band over it, over the labels so that the table's order stays.
void RankingScene::markFreshRow(engine::Node* table) {
  // Taking the row also clears it, so a ranking opened later without a new result gets no band.
  const std::optional<int> row = takeFreshRankingRow();
  if (!row) return;
  const engine::Node* team = table->getChildByName(formatNumber("team%dLabel", *row));
  const engine::Node* score = table->getChildByName(formatNumber("score%dLabel", *row));
  // A row number outside the table finds no labels and draws nothing.
  if (!team || !score) return;
  const float pad = scaled(kColumnGap);
  // From the team's left edge to the score's right edge, plus a pad on both sides: 442 + 156 - 102
  // + 8 = 504 at scale 1.
  const float width = score->getPositionX() + score->getContentSize().width - team->getPositionX() + 2 * pad;
  engine::Color4B band = palette::kSun;
  band.a = kFreshRowAlpha;
  if (auto* mark = engine::LayerColor::create(band, width, team->getContentSize().height)) {
    mark->setPosition(team->getPositionX() - pad, team->getPositionY());
    table->addChild(mark, 1, "freshRowMark");
  }
}

// Needs a loading layer; both callers check for one first. The scene's own reference is dropped
// last, because the calls before it still go through getLoading.
void RankingScene::takeLoadingDown() {
  if (getLoading()->getAnimateFlag()) getLoading()->stopLoadingAnimation();
  getLoading()->removeLoadingLayer();
  setLoading(nullptr);
}

void RankingScene::setEnableButtons(bool enable) {
  if (getBackBtn()) getBackBtn()->setEnabled(enable);
}

void RankingScene::backBtnAction(engine::Ref*) {
  openButtonAction();
  // Clears this scene's state before the title scene is created.
  endRankingScene();
  changeScene(TitleScene::createScene(), SlideFrom::Bottom);
}

void RankingScene::alertOkBtnAction(engine::Ref*) {
  openAlertAction(kAlertName);
  endRankingScene();
  changeScene(TitleScene::createScene(), SlideFrom::Bottom);
}

// Ignored while the loading animation runs. With the dialog open the key does what its button
// does; otherwise it acts as the back button.
void RankingScene::onBackKey() {
  if (getLoading() && getLoading()->getAnimateFlag()) return;
  if (getChildByName(kAlertName)) {
    alertOkBtnAction(nullptr);
  } else {
    backBtnAction(nullptr);
  }
}

void RankingScene::endRankingScene() {
  resultsDataVec.clear();
  // createViews takes the layer down only while it is animating, so one may still be here.
  if (getLoading()) takeLoadingDown();
  finishEndStep();
}

}  // namespace tindrakel
