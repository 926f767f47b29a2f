// The team set-up: the team types its name and picks its head-count (2 to
// 11) on a grid of ten toggles. OK checks both, sizes the game session,
// stores the name and shows the preparation panel (name, head-count,
// missions, total time); a second OK opens the first briefing. The top
// button leaves for the title.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/layer.h"
#include "engine/ui/text_field.h"
#include "game/app/scene_base.h"

namespace tindrakel {

class AlertLayer;

class HowmanyScene : public SceneBase, public engine::TextFieldDelegate {
  // Each TK_PROPERTY / TK_RETAINED_PROPERTY(Type, member, Name) line in this
  // class declares a protected `member` with a virtual getName() and
  // setName() (game/app/accessors.h); the retained kind holds a reference.
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, okBtn, OkBtn)
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, topBtn, TopBtn)
  TK_RETAINED_PROPERTY(engine::LayerColor, howmanyLayer, HowmanyLayer)
  TK_RETAINED_PROPERTY(engine::TextField, teamEditBox, TeamEditBox)
  TK_RETAINED_PROPERTY(engine::LayerColor, prepLayer, PrepLayer)

 public:
  static engine::Scene* createScene() { return createSceneWithLayer<HowmanyScene>(); }
  bool init() override;
  ~HowmanyScene() override;
  const char* typeName() const override { return "HowmanyScene"; }

  void editBoxReturn(engine::TextField* box) override;

  bool createViews();
  bool createPrepLayer();
  void okBtnAction(engine::Ref* sender);
  // OK, then next once the team is shown.
  engine::MenuItem* primaryButton() const override { return getOkBtn(); }
  void topBtnAction(engine::Ref* sender);
  void howmanySwitchAction(engine::Ref* sender);
  void alertOkBtnAction(engine::Ref* sender);
  void setEnableButtons(bool enable) override;
  void endHowmanyScene();

  int getPlayersChoice() const { return players; }
  bool isPrepared() const { return prepared; }
  const std::string& getTeamName() const { return teamName; }
  const std::vector<engine::RefPtr<engine::MenuItemToggle>>& getHowmanySwitches() const {
    return howmanySwitches;
  }

 protected:
  void onBackKey() override;

 private:
  bool createHowmanyLayer(float footerTop, float headerY);
  void showAlert(const char* name, const char* japaneseMessage, const char* englishMessage);
  // The head-count or team-name dialog, whichever is shown.
  AlertLayer* findEntryAlert() const;

  // Entry i is the toggle for head-count i + 2.
  std::vector<engine::RefPtr<engine::MenuItemToggle>> howmanySwitches;
  int players = 0;
  bool prepared = false;
  std::string teamName;
};

}  // namespace tindrakel
