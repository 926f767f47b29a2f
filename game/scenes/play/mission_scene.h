// The briefing before every mission: creating it draws the mission (from
// which hand, around which part of the body, into which hand) and shows it
// in pictures and captions with the pooled time left, the coming mission's
// number and the number of missions. OK plays it; the top button offers to
// abort the whole game.
#pragma once
#include <array>
#include <string>

#include "game/app/scene_base.h"

namespace tindrakel {

class AlertLayer;

class MissionScene : public SceneBase {
  // Each TK_PROPERTY / TK_RETAINED_PROPERTY(Type, member, Name) line in this
  // class declares a protected `member` with a virtual getName() and
  // setName() (game/app/accessors.h); the retained kind holds a reference.
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, topBtn, TopBtn)
  TK_RETAINED_PROPERTY(engine::MenuItemSprite, okBtn, OkBtn)

 public:
  static engine::Scene* createScene() { return createSceneWithLayer<MissionScene>(); }
  bool init() override;
  const char* typeName() const override { return "MissionScene"; }

  // The app manager under the names the briefing has always used.
  virtual TindrakelManager* getTKManger() const { return getTKManager(); }
  virtual void setTKManger(TindrakelManager* manager) { setTKManager(manager); }

  bool createViews();
  void okBtnAction(engine::Ref* sender);
  // OK: to the mission.
  engine::MenuItem* primaryButton() const override { return getOkBtn(); }
  void topBtnAction(engine::Ref* sender);
  void alertOkBtnAction(engine::Ref* sender);
  void alertCancelBtnAction(engine::Ref* sender);
  void setEnableButtons(bool enable) override;
  void endMissionScene();

 protected:
  void onBackKey() override;

 private:
  void fillNameTables();

  // Indexed by HandNum − 1 and GoByNum − 1; lookups are bounds-tested.
  std::array<std::string, 2> handImgNames;
  std::array<std::string, 2> fromHandTxtNames;
  std::array<std::string, 2> toHandTxtNames;
  std::array<std::string, 8> goByImgNames;
  std::array<std::string, 8> goByTxtNames;
};

}  // namespace tindrakel
