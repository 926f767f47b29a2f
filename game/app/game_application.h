// The game's application object: the engine calls its hooks at start-up,
// on entering the background and on returning to the foreground. Exactly
// one exists per process.
#pragma once
#include "game/app/accessors.h"
#include "engine/platform/application.h"

namespace tindrakel {

class TindrakelManager;

class GameApplication : public engine::Application {
  // Each TK_PROPERTY / TK_RETAINED_PROPERTY(Type, member, Name) line in this
  // class declares a protected `member` with a virtual getName() and
  // setName() (game/app/accessors.h); the retained kind holds a reference.
 public:
  GameApplication() = default;
  // Ends the audio engine, then the app manager and the game session.
  ~GameApplication() override;

  // Measures the screen through the app manager, sets the design resolution
  // and the asset search paths, and runs the disclaimer scene.
  bool applicationDidFinishLaunching() override;
  // Stops the frame loop, then every playing sound.
  void applicationDidEnterBackground() override;
  // Restarts the frame loop, then the paused sounds.
  void applicationWillEnterForeground() override;
  // RGBA 8-8-8-8, depth 24, stencil 8, no multisampling.
  void initContextAttributes() override;

  TK_PROPERTY(TindrakelManager*, tkManager, TKManager)
};

}  // namespace tindrakel
