/*
 * Supplies the steps the game's screens share: creation, button handling, scene change, clean-up
 * and picture placement. A screen runs initScene() first, because the click sound and the scaling
 * depend on the manager it stores; attachSession() follows where a game session is needed. Button
 * handlers go through openButtonAction() or openAlertAction(), so the click and the disabling come
 * before the action itself. The layout helpers work from the window size, the manager's ratio and
 * its aspect class, and return null when a picture cannot be made.
 */
#include "game/app/scene_base.h"

#include "engine/core/log.h"
#include "engine/event/event_listener.h"
#include "engine/platform/device.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/transition.h"
#include "game/app/damaged_scene.h"
#include "game/app/tindrakel_manager.h"
#include "game/session/game_settings_manager.h"
#include "game/widgets/alert_layer.h"

namespace tindrakel {
namespace {
constexpr double kSlideSeconds = 0.5;
constexpr const char* kClickSound = "button41";
}  // namespace

std::string localized(const char* japanese, const char* english) {
  return engine::Device::getCurrentLanguage() == engine::LanguageType::Japanese ? japanese : english;
}

// The name set here is also the key by which the preload plan finds this screen's pictures, so it
// must match an entry in screen_pictures.cpp; with any other name nothing is preloaded.
bool SceneBase::initScene(const char* layerName, const char* managerFailure) {
  if (!engine::Layer::init()) return false;
  setName(layerName);
  setTKManager(TindrakelManager::getInstance());
  if (!getTKManager()) {
    engine::log(managerFailure);
    return false;
  }
  return true;
}

bool SceneBase::attachSession(const char* sessionFailure) {
  setGSManager(GameSettingsManager::getInstance());
  if (!getGSManager()) {
    engine::log(sessionFailure);
    return false;
  }
  return true;
}

// The session is cleared while it still exists, then destroyed, and the pointer is nulled last so
// that later checks see no session. A second call returns at once.
void SceneBase::endSession() {
  if (!getGSManager()) return;
  getGSManager()->clearGameSettings();
  GameSettingsManager::destroyInstance();
  setGSManager(nullptr);
}

void SceneBase::registerBackKeyListener() {
  auto* listener = engine::KeyboardListener::create();
  // The lambda holds a plain pointer to this layer, so the listener must not outlive it;
  // finishEndStep() removes it by the same target.
  listener->onKeyReleased = [this](engine::KeyCode code) {
    if (code == engine::KeyCode::Back) onBackKey();
  };
  engine::Director::shared().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
}

void SceneBase::playClick() { getTKManager()->playSound(kClickSound); }

// Disabling the buttons right after the click keeps a second tap from starting another action
// while the first one runs.
void SceneBase::openButtonAction() {
  playClick();
  setEnableButtons(false);
}

AlertLayer* SceneBase::findAlert(const char* name) const {
  // The cast turns a child of that name but of another type into null, so callers need just one
  // check.
  return dynamic_cast<AlertLayer*>(getChildByName(name));
}

AlertLayer* SceneBase::openAlertAction(const char* name) {
  playClick();
  AlertLayer* alert = findAlert(name);
  if (alert) alert->setEnableButtons(false);
  return alert;
}

void SceneBase::changeScene(engine::Scene* requested, SlideFrom from) {
  // This screen has ended: a next one that cannot be built gives way to
  // one that works.
  engine::Scene* next = workingScene(requested);
  if (!next) return;
  // A different pointer means a substitute scene was chosen, which slides in from the bottom
  // whatever direction the caller asked for.
  if (next != requested) from = SlideFrom::Bottom;
  engine::Scene* transition =
      from == SlideFrom::Top
          ? static_cast<engine::Scene*>(engine::TransitionSlideInT::create(kSlideSeconds, next))
          : engine::TransitionSlideInB::create(kSlideSeconds, next);
  engine::Director::shared().replaceScene(transition);
}

void SceneBase::finishEndStep() {
  engine::TextureCache::shared().removeUnusedTextures();
  engine::Director::shared().getEventDispatcher().removeEventListenersForTarget(this);
}

// Before initScene() has stored a manager, the ratio is 1 and the aspect Unset, so layout sums
// still work.
float SceneBase::ratio() const { return tkManager ? tkManager->getRatio() : 1.0f; }

DeviceLengthType SceneBase::lengthType() const {
  return tkManager ? tkManager->getDLType() : DeviceLengthType::Unset;
}

engine::Size SceneBase::winSize() const { return engine::Director::shared().getWinSize(); }

engine::Sprite* SceneBase::addBackground() {
  engine::Sprite* background = engine::Sprite::create("background.png");
  if (!background) return nullptr;
  background->setAnchorPoint({0, 0});
  // A picture wider than the window gets a negative x and overhangs equally on both sides: 768 in
  // a 640 window sits at -64.
  background->setPosition((winSize().width - background->getContentSize().width) / 2, 0);
  addChild(background, 0, "baseSprt");
  return background;
}

engine::Sprite* SceneBase::addCentredHeader(const std::string& frameName, float extraLongDrop) {
  engine::Sprite* header = engine::Sprite::createWithSpriteFrameName(frameName);
  if (!header) return nullptr;
  engine::Size size = header->getContentSize();
  header->setAnchorPoint({0, 0});
  header->setPosition((winSize().width - size.width) / 2,
                      winSize().height - size.height - (isExtraLong() ? scaled(extraLongDrop) : 0));
  addChild(header, 0, "headerSprt");
  return header;
}

engine::Sprite* SceneBase::addFooterOn(const engine::Node* below) {
  engine::Sprite* footer = engine::Sprite::createWithSpriteFrameName("footer.png");
  if (!footer) return nullptr;
  footer->setAnchorPoint({0, 0});
  // Position plus height is the top edge only for a node anchored at its bottom; with no node the
  // footer stands at y = 0.
  const float top = below ? below->getPositionY() + below->getContentSize().height : 0;
  footer->setPosition((winSize().width - footer->getContentSize().width) / 2, top);
  addChild(footer, 0, "footerSprt");
  return footer;
}

engine::Sprite* SceneBase::addCentredFooter(float normalY, float extraLongY) {
  engine::Sprite* footer = engine::Sprite::createWithSpriteFrameName("footer.png");
  if (!footer) return nullptr;
  footer->setAnchorPoint({0, 0});
  footer->setPosition((winSize().width - footer->getContentSize().width) / 2, scaledFor(normalY, extraLongY));
  addChild(footer, 0, "footerSprt");
  return footer;
}

engine::Sprite* SceneBase::addCutMissionHeader(float extraLongDrop) {
  engine::Sprite* header = engine::Sprite::create("mission_header.png");
  if (!header) return nullptr;
  const engine::Rect frame = header->getTextureRect();
  const float width = winSize().width;
  // Skips the excess on the left: a 1536-wide picture in a 1280 window is cut from x = 256,
  // keeping its right-hand 1280.
  header->setTextureRect(engine::Rect(frame.size.width - width, frame.origin.y, width, frame.size.height));
  header->setAnchorPoint({0, 0});
  header->setPosition(0, winSize().height - frame.size.height - (isExtraLong() ? scaled(extraLongDrop) : 0));
  addChild(header, 0, "headerSprt");
  return header;
}

const char* SceneBase::playAreaFile() const {
  return lengthType() == DeviceLengthType::Short ? "playarea_short.png" : "playarea_long.png";
}

engine::MenuItemSprite* SceneBase::createButton(const std::string& baseName, engine::MenuCallback callback) {
  auto* item = engine::MenuItemSprite::createWithFrames(baseName + ".png", baseName + "_hi.png",
                                                        baseName + "_off.png", std::move(callback));
  if (item) item->setAnchorPoint({0, 0});
  return item;
}

// A null item still leaves an empty menu under that name. With the menu at the origin, the item's
// position reads directly in the parent's coordinates.
engine::Menu* SceneBase::addButtonMenu(engine::Node* parent, engine::MenuItem* item,
                                       const std::string& menuName, const engine::Vec2& position) {
  engine::Menu* menu = engine::Menu::create();
  if (!menu || !parent) return nullptr;
  menu->setAnchorPoint({0, 0});
  menu->setPosition(0, 0);
  if (item) {
    item->setPosition(position);
    menu->addItem(item);
  }
  parent->addChild(menu, 0, menuName);
  return menu;
}

}  // namespace tindrakel
