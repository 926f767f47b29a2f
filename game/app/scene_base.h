// What every screen of the game does alike: a window-sized layer, named,
// holding the app manager (and the session where it plays a game), a
// back-key listener, three-face buttons alone in a named menu, the common
// button opening, the 0.5 s slide to the next screen, the end step, and the
// background/header/footer placement that follows the screen's aspect.
#pragma once
#include <new>
#include <optional>
#include <string>

#include "engine/core/create.h"
#include "engine/event/key_code.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/ui/menu.h"
#include "engine/ui/menu_item.h"
#include "game/app/accessors.h"
#include "game/app/device_length_type.h"

namespace tindrakel {

class AlertLayer;
class GameSettingsManager;
class TindrakelManager;

// Makes the engine scene holding one layer of type T: allocated without
// throwing, T::init() as its creation step, autoreleased and added on
// success, deleted on failure (the scene is then shown without content).
template <typename T>
engine::Scene* createSceneWithLayer() {
  engine::Scene* scene = engine::Scene::create();
  if (!scene) return nullptr;
  if (T* layer = engine::create<T>(&T::init)) scene->addChild(layer);
  return scene;
}

// Where the next scene slides in from: the top going deeper into the flow,
// the bottom going back to the title.
enum class SlideFrom { Top, Bottom };

// Picks the message for the device language.
std::string localized(const char* japanese, const char* english);

class SceneBase : public engine::Layer {
  // Each TK_PROPERTY / TK_RETAINED_PROPERTY(Type, member, Name) line in this
  // class declares a protected `member` with a virtual getName() and
  // setName() (game/app/accessors.h); the retained kind holds a reference.
  // Neither manager is owned.
  TK_PROPERTY(TindrakelManager*, tkManager, TKManager)
  TK_PROPERTY(GameSettingsManager*, gsManager, GSManager)

 public:
  virtual void setEnableButtons(bool enable) = 0;

  // The host paused the app while this screen was shown or sliding in.
  // Only a game in play and the result have something to pause.
  virtual void onHostPause() {}
  // The host asks for the ad-consent dialog; only the disclaimer shows it.
  virtual void onConsentRequest() {}
  // The screen's main button, which the host's Return key presses while no
  // dialog is shown (host_api.h); null where the screen has none.
  virtual engine::MenuItem* primaryButton() const { return nullptr; }
  // Where the ball rolls, in window design units (the host's tilt table
  // centres on it); none where the screen has no play area.
  virtual std::optional<engine::Rect> playArea() const { return std::nullopt; }

 protected:
  // Creation steps 1 to 3: initialise the layer, name it, get the app manager
  // (logging managerFailure when there is none).
  bool initScene(const char* layerName,
                 const char* managerFailure = "Failed to get TindrakelManager instance.");
  // Gets the session, logging sessionFailure when there is none.
  bool attachSession(const char* sessionFailure = "Failed to get GameSettingsManager instance.");
  // Ends and forgets the game session (cleared, destroyed, pointer null).
  void endSession();

  // Registers the key listener with this layer's scene-graph priority; the
  // back key (code 6) released calls onBackKey().
  void registerBackKeyListener();
  virtual void onBackKey() {}

  // The click every button makes.
  void playClick();
  // Click sound, then every button of the scene disabled.
  void openButtonAction();
  // The dialog shown under that name, or null.
  AlertLayer* findAlert(const char* name = "alert") const;
  // A dialog button's opening: click sound, then the dialog's buttons
  // disabled. Returns the dialog, or null when none is shown.
  AlertLayer* openAlertAction(const char* name = "alert");
  // Replaces the running scene by next with the 0.5 s slide; by the title
  // (or the plain damaged screen) from the bottom when next cannot be built.
  static void changeScene(engine::Scene* next, SlideFrom from);
  // The common tail of every end step: unused textures dropped, this
  // layer's listeners removed.
  void finishEndStep();

  // Layout.
  float ratio() const;
  DeviceLengthType lengthType() const;
  bool isExtraLong() const { return lengthType() == DeviceLengthType::ExtraLong; }
  // base × ratio, and the ExtraLong variant where the screen is extra long.
  float scaled(float base) const { return base * ratio(); }
  float scaledFor(float normal, float extraLong) const { return scaled(isExtraLong() ? extraLong : normal); }
  engine::Size winSize() const;

  // "background.png", horizontally centred at the bottom, named "baseSprt".
  engine::Sprite* addBackground();
  // A sheet frame centred horizontally with its top at the window's top,
  // lowered by extraLongDrop (base units) on ExtraLong screens; "headerSprt".
  engine::Sprite* addCentredHeader(const std::string& frameName, float extraLongDrop);
  // The frame "footer.png" centred horizontally and standing on the top edge
  // of the given node (the bottom button); "footerSprt".
  engine::Sprite* addFooterOn(const engine::Node* below);
  // The frame "footer.png" centred horizontally at y = scaledFor(normalY,
  // extraLongY); "footerSprt".
  engine::Sprite* addCentredFooter(float normalY, float extraLongY);
  // "mission_header.png" cut to the window width (its right-hand W units),
  // at x = 0 with its top lowered by extraLongDrop on ExtraLong screens.
  engine::Sprite* addCutMissionHeader(float extraLongDrop);
  // The play area picture for this screen's aspect.
  const char* playAreaFile() const;

  // A three-face button: base + ".png", "_hi.png", "_off.png".
  engine::MenuItemSprite* createButton(const std::string& baseName, engine::MenuCallback callback);
  // The item alone in a menu named menuName at (0, 0) of parent, the item at position.
  engine::Menu* addButtonMenu(engine::Node* parent, engine::MenuItem* item, const std::string& menuName,
                              const engine::Vec2& position);
};

}  // namespace tindrakel
