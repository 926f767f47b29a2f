// The game as the desktop host runs it: its application object, created
// first as on a phone, the host activity's consent methods, and the QA
// settings of the command line (version address, seed, consent status).
// A missing or damaged asset file is said once on standard error, whatever
// the log shows.
#pragma once
#include <memory>

#include "game/app/game_application.h"
#include "host/app_hooks.h"
#include "host/options.h"

namespace host {

class GameHooks : public AppHooks {
 public:
  explicit GameHooks(const Options& options);
  ~GameHooks() override;

  engine::ContextAttributes contextAttributes() override;
  bool start() override;
  void enterBackground() override;
  void enterForeground() override;
  void pause() override;
  void askConsent() override;
  void purgeTextures() override;
  bool consentUnanswered() const override;
  std::optional<engine::Rect> playArea() const override;
  std::optional<SwayChallenge> swayChallenge() const override;
  engine::Node* primaryButton() const override;
  bool dialogShown() const override;
  std::vector<engine::Node*> buttons() const override;
  std::optional<ResultCard> shownResult() const override;
  void end() override;

 private:
  Options options_;
  std::unique_ptr<tindrakel::GameApplication> app_;
  int faultListener_ = 0;
};

}  // namespace host
