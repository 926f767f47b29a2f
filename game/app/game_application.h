// The game's application object: the engine calls its hooks at start-up,
// on entering the background and on returning to the foreground. Exactly
// one exists per process.
#pragma once
#include <memory>

#include "engine/platform/application.h"
#include "game/app/accessors.h"

namespace tindrakel {

class InstallNotice;
class TindrakelManager;

class GameApplication : public engine::Application {
  // Each TK_PROPERTY / TK_RETAINED_PROPERTY(Type, member, Name) line in this
  // class declares a protected `member` with a virtual getName() and
  // setName() (game/app/accessors.h); the retained kind holds a reference.
 public:
  GameApplication();
  // Ends the audio engine, then the app manager and the game session.
  ~GameApplication() override;

  // Measures the screen through the app manager, sets the design resolution
  // and the asset search paths, checks the installed files (the player is
  // told of a damaged one), and runs the disclaimer scene (or, when it
  // cannot be built, the title).
  bool applicationDidFinishLaunching() override;
  // Stops the frame loop, then every playing sound.
  void applicationDidEnterBackground() override;
  // Restarts the frame loop, then the paused sounds.
  void applicationWillEnterForeground() override;
  // RGBA 8-8-8-8, depth 24, stencil 8, no multisampling.
  void initContextAttributes() override;

  TK_PROPERTY(TindrakelManager*, tkManager, TKManager)

 private:
  std::unique_ptr<InstallNotice> installNotice_;
};

}  // namespace tindrakel
