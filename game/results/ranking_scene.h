// The ten best results kept on the device, as a fixed table of team name,
// head-count and score, best first. The rows are read once, when the scene
// is made; when they cannot be read, an error dialog leads to the title.
#pragma once
#include <vector>

#include "engine/ui/menu_item.h"
#include "game/app/accessors.h"
#include "game/app/scene_base.h"
#include "game/results/results_data.h"
#include "game/widgets/loading_layer.h"

namespace tindrakel {

class ResultsManager;

class RankingScene : public SceneBase {
  // Each TK_PROPERTY / TK_RETAINED_PROPERTY(Type, member, Name) line in this
  // class declares a protected `member` with a virtual getName() and
  // setName() (game/app/accessors.h); the retained kind holds a reference.
 public:
  static engine::Scene* createScene();
  bool init() override;
  const char* typeName() const override { return "RankingScene"; }

  void createViews();
  void backBtnAction(engine::Ref* sender);
  void alertOkBtnAction(engine::Ref* sender);
  void setEnableButtons(bool enable) override;
  void endRankingScene();

 protected:
  void onBackKey() override;

 private:
  void showReadError();
  // The ten rows of labels on the table's background.
  void addTable(engine::Node* table);
  void markFreshRow(engine::Node* table);
  void takeLoadingDown();

  // The rows as read, best first; emptied when the scene ends.
  std::vector<ResultsData> resultsDataVec;

  // Not owned, autoreleased: held only while the scene is being created.
  TK_PROPERTY(ResultsManager*, rManager, RManager)
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, backBtn, BackBtn)
  TK_RETAINED_PROPERTY(LoadingLayer, loading, Loading)
};

}  // namespace tindrakel
