// The please-wait overlay: "loadingtext.png" in the middle of the window
// with a looping twelve-frame animation on it. It neither dims nor takes
// touches or keys.
#pragma once
#include "engine/action/basic_actions.h"
#include "engine/scene/layer.h"
#include "engine/scene/sprite.h"
#include "game/app/accessors.h"

namespace tindrakel {

class TindrakelManager;

class LoadingLayer : public engine::Layer {
  // Each TK_PROPERTY / TK_RETAINED_PROPERTY(Type, member, Name) line in this
  // class declares a protected `member` with a virtual getName() and
  // setName() (game/app/accessors.h); the retained kind holds a reference.
  TK_RETAINED_PROPERTY(engine::Sprite, loadingSprt, LoadingSprt)
  TK_PROPERTY(bool, animateFlag, AnimateFlag)
  TK_RETAINED_PROPERTY(engine::RepeatForever, loadingAnimation, LoadingAnimation)

 public:
  static LoadingLayer* createLoadingLayer(TindrakelManager* manager);
  bool initLoadingLayer(TindrakelManager* manager);
  const char* typeName() const override { return "LoadingLayer"; }

  void startLoadingAnimation();
  void stopLoadingAnimation();
  // Takes the overlay down for good.
  void removeLoadingLayer();
};

}  // namespace tindrakel
