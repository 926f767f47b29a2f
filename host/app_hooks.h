// What the desktop host asks of the application it runs: the game (see
// game_hooks.h), or a test's own scene. Every call is on the main thread.
#pragma once
#include <optional>
#include <vector>

#include "engine/math/geometry.h"
#include "engine/platform/application.h"
#include "host/result_picture.h"
#include "host/sway.h"

namespace engine {
class Node;
}

namespace host {

class AppHooks {
 public:
  virtual ~AppHooks() = default;

  // The drawing surface the application asks for, before the window exists.
  virtual engine::ContextAttributes contextAttributes() = 0;
  // The engine is ready (view, settings, device, audio, HTTP): start the
  // application. False: it refused and nothing runs.
  virtual bool start() = 0;
  virtual void enterBackground() = 0;
  virtual void enterForeground() = 0;
  // The host's three calls into the application.
  virtual void pause() = 0;
  virtual void askConsent() = 0;
  virtual void purgeTextures() = 0;
  // Whether the window should ask for ad consent right after start.
  virtual bool consentUnanswered() const = 0;
  // Where the shown scene's ball rolls, in design units: the mouse's tilt
  // table centres on it. None: the whole picture.
  virtual std::optional<engine::Rect> playArea() const { return std::nullopt; }
  // What the mission being played asks of a hand-over; none while no
  // mission is played (the host then lets the phone lie still).
  virtual std::optional<SwayChallenge> swayChallenge() const { return std::nullopt; }
  // The shown screen's main button, which Return presses; null: none.
  virtual engine::Node* primaryButton() const { return nullptr; }
  // Whether a dialog (a message box, a question, the ad-consent choice) is shown.
  virtual bool dialogShown() const { return false; }
  // The buttons the keys move the focus between (Tab, and the arrows where
  // nothing tilts), in their order; none: the keys move no focus.
  virtual std::vector<engine::Node*> buttons() const { return {}; }
  // The game the shown result screen sums up; none on any other screen.
  virtual std::optional<ResultCard> shownResult() const { return std::nullopt; }
  // After the engine dropped its scenes: destroy the application.
  virtual void end() = 0;
};

}  // namespace host
