// The end of a game: scores it from the session, ranks the score into the
// results table, and shows the team, every mission's outcome, the time left,
// the score in large digits, the best stored score and a banner. The end
// button leads to the ranking, the top button and the back key to the
// title; leaving by any way ends the game session. When the results table
// cannot be read, an error dialog leads to the title instead.
#pragma once
#include <cstdint>
#include <optional>

#include "engine/action/basic_actions.h"
#include "engine/scene/sprite.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/scroll_view.h"
#include "game/app/accessors.h"
#include "game/app/host_api.h"
#include "game/app/scene_base.h"
#include "game/widgets/loading_layer.h"

namespace engine {
class Label;
}

namespace tindrakel {

class ResultsManager;

class ResultScene : public SceneBase {
  // Each TK_PROPERTY / TK_RETAINED_PROPERTY(Type, member, Name) line in this
  // class declares a protected `member` with a virtual getName() and
  // setName() (game/app/accessors.h); the retained kind holds a reference.
  // Not owned, autoreleased: held only while the scene is being created.
  TK_PROPERTY(ResultsManager*, rManager, RManager)
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, topBtn, TopBtn)
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, endBtn, EndBtn)
  TK_RETAINED_PROPERTY(engine::ScrollView, rScrollView, RScrollView)
  TK_RETAINED_PROPERTY(engine::Sprite, animateHeaderSprt, AnimateHeaderSprt)
  TK_RETAINED_PROPERTY(LoadingLayer, loading, Loading)
  // Run on the animated picture, which keeps it; not retained here.
  TK_PROPERTY(engine::RepeatForever*, headerAnime, HeaderAnime)

 public:
  static engine::Scene* createScene();
  static ResultScene* create();
  bool init() override;
  const char* typeName() const override { return "ResultScene"; }

  void createViews();
  void topBtnAction(engine::Ref* sender);
  void endBtnAction(engine::Ref* sender);
  // Next: to the ranking.
  engine::MenuItem* primaryButton() const override { return getEndBtn(); }
  void alertOkBtnAction(engine::Ref* sender);
  // The buttons, and the scroll view resumed (true) or stopped (false).
  void setEnableButtons(bool enable) override;
  void endResultScene();
  // The host paused the app: the header animation stops and hides for good.
  void pauseResultScene();
  void onHostPause() override { pauseResultScene(); }
  // The game as this screen shows it, for a host's shared picture; none
  // when the results table could not be read.
  const std::optional<ShownResult>& shownResult() const { return shown; }

 protected:
  void onBackKey() override;

 private:
  void showStoreError();
  engine::Label* addListLabel(engine::Node* container, const std::string& text, float fontSize,
                              float boxHeight, const engine::Vec2& position, const char* name);
  // The scrolling list inside the play area: banner, team, missions, time, score, best.
  void buildList(engine::Node* playArea);
  void startHeaderAnimation(const engine::Node* playArea);
  void stopHeaderAnimation();
  void leaveTo(engine::Scene* next, SlideFrom from);

  bool allCompleted = false;
  int32_t score = 0;
  // The best stored score once this game's was added.
  int32_t topScore = 0;
  // This game's row in the stored ten best, if it reached them.
  std::optional<int> rankingRow;
  bool headerAnimeFlag = false;
  std::optional<ShownResult> shown;
};

}  // namespace tindrakel
