/*
 * Sets up the overlay as a text picture centred in the window with an animated sprite as its
 * child, and starts the animation as the last step. The looping action is kept in a retained
 * property so that it can be stopped and started again, and animateFlag tells whether it is
 * running. Taking the overlay down stops the action before the children go.
 */
#include "game/widgets/loading_layer.h"

#include <cstdio>
#include <new>

#include "engine/action/animate.h"
#include "engine/core/create.h"
#include "engine/core/log.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"

namespace tindrakel {
namespace {

constexpr int kFrameCount = 12;
// One round of the animation lasts 12 × 0.1 = 1.2 s.
constexpr float kSecondsPerFrame = 0.1f;

}  // namespace

LoadingLayer* LoadingLayer::createLoadingLayer(TindrakelManager* manager) {
  return engine::create<LoadingLayer>(&LoadingLayer::initLoadingLayer, manager);
}

bool LoadingLayer::initLoadingLayer(TindrakelManager* manager) {
  if (!engine::Layer::init()) {
    engine::log("Failed to init LoadingLayer.");
    return false;
  }
  if (!manager) {
    engine::log("Failed to get TindrakelManager.");
    return false;
  }
  const engine::Size window = engine::Director::shared().getWinSize();
  // Must be false before startLoadingAnimation, which does nothing when the flag is set.
  setAnimateFlag(false);
  engine::SpriteFrameCache& frames = engine::SpriteFrameCache::shared();
  frames.addSpriteFramesWithFile("loading_sprites.plist");

  // A missing picture or frame is a packaging fault the engine has logged.
  engine::Sprite* text = engine::Sprite::create("loadingtext.png");
  engine::SpriteFrame* first = frames.getSpriteFrameByName("0.png");
  if (!text || !first) return false;
  const engine::Size textSize = text->getContentSize();
  text->setAnchorPoint({0, 0});
  text->setPosition((window.width - textSize.width) / 2, (window.height - textSize.height) / 2);
  addChild(text, 0, "loadingObject");

  setLoadingSprt(engine::Sprite::create());
  if (!getLoadingSprt()) return false;
  // The sprite is created without a picture, so the first frame's size stands in for its own. With
  // a text picture of 300 × 200 and a frame of 60 × 60 it goes to (120, 140), centred across and
  // flush with the top edge.
  const engine::Size frameSize = first->getOriginalSize();
  getLoadingSprt()->setAnchorPoint({0, 0});
  getLoadingSprt()->setPosition((textSize.width - frameSize.width) / 2, textSize.height - frameSize.height);
  text->addChild(getLoadingSprt());

  engine::Animation* animation = engine::Animation::create();
  if (!animation) return false;
  animation->setDelayPerUnit(kSecondsPerFrame);
  animation->setRestoreOriginalFrame(true);
  for (int i = 0; i < kFrameCount; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%d.png", i);
    animation->addSpriteFrame(frames.getSpriteFrameByName(name));
  }
  setLoadingAnimation(engine::RepeatForever::create(engine::Animate::create(animation)));
  if (!getLoadingAnimation()) return false;
  startLoadingAnimation();
  return true;
}

void LoadingLayer::startLoadingAnimation() {
  // Keeps the one stored action from being run a second time while it is already running.
  if (getAnimateFlag()) return;
  getLoadingSprt()->runAction(getLoadingAnimation());
  setAnimateFlag(true);
}

void LoadingLayer::stopLoadingAnimation() {
  if (!getAnimateFlag()) return;
  getLoadingSprt()->stopAction(getLoadingAnimation());
  setAnimateFlag(false);
}

void LoadingLayer::removeLoadingLayer() {
  stopLoadingAnimation();
  engine::TextureCache::shared().removeUnusedTextures();
  removeAllChildren();
  removeFromParent();
}

}  // namespace tindrakel
