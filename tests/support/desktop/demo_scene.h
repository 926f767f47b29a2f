// A scene built from engine parts only (sheet sprites, labels, a button, a
// toggle, a scroll view, a text field), run by the desktop host through the
// same hooks as the game, so the automation can be tested on its own.
//
// Layer "demoLayer":
//   titleSprt                 sheet sprite
//   statusLabel               "taps N, toggle I, key K, typed T"
//   tiltLabel                 the last accelerometer sample, "x y z"
//   demoMenu/playBtn          taps counted; the second tap slides to "secondLayer"
//   demoMenu/soundToggle      two states
//   listScroll                vertical scroll view with rows row0..row9
//   nameField                 text field
//   hiddenSprt/innerSprt      an invisible sprite and its child
#pragma once
#include <string>
#include <vector>

#include "host/app_hooks.h"

namespace e2e {

class DemoHooks : public host::AppHooks {
 public:
  engine::ContextAttributes contextAttributes() override { return {}; }
  bool start() override;
  void enterBackground() override;
  void enterForeground() override;
  void pause() override { ++pauses; }
  void askConsent() override { ++consentRequests; }
  void purgeTextures() override;
  bool consentUnanswered() const override { return false; }
  std::optional<host::SwayChallenge> swayChallenge() const override { return challenge; }
  // The menu's two buttons, once shown.
  std::vector<engine::Node*> buttons() const override;
  void end() override {}

  int pauses = 0;
  int consentRequests = 0;
  int purges = 0;
  int backgrounds = 0;
  int foregrounds = 0;
  // The mission a test plays, for the host's sway; none: no mission.
  std::optional<host::SwayChallenge> challenge;
};

}  // namespace e2e
