/*
 * Joins the desktop host to the game: life-cycle hooks go to the application object, the others
 * mostly to the game's free functions, and the queries about buttons, missions and results look at
 * whichever layer is shown when they are called. start() puts the fault listener, the consent
 * methods and the command-line settings in place before it launches the game. end() takes the
 * application down and is also run by the destructor; after it, the hooks that use the application
 * object must not be called.
 */
#include "host/game_hooks.h"

#include <cstdio>

#include "engine/platform/asset_faults.h"
#include "engine/scene/node.h"
#include "engine/ui/menu_item.h"
#include "game/app/host_api.h"
#include "game/app/host_class.h"
#include "game/app/native_entry_points.h"
#include "host/automation.h"
#include "host/consent_host.h"
#include "host/node_dump.h"

namespace host {

GameHooks::GameHooks(const Options& options)
    : options_(options), app_(std::make_unique<tindrakel::GameApplication>()) {}

GameHooks::~GameHooks() { end(); }

engine::ContextAttributes GameHooks::contextAttributes() {
  app_->initContextAttributes();
  return app_->getContextAttributes();
}

bool GameHooks::start() {
  // Added ahead of the launch, so that faults found while the game starts are told too.
  faultListener_ = engine::AssetFaults::shared().addListener([](const engine::AssetFaults::Fault& fault) {
    std::fprintf(stderr, "tindrakel: %s\n", faultLine(fault).c_str());
    std::fflush(stderr);
  });
  installConsentHost(tindrakel::hostActivityClass(), options_.consentStatus);
  if (options_.seed) tindrakel::useMissionSeed(options_.seed);
  if (!options_.versionUrl.empty()) tindrakel::useVersionUrl(options_.versionUrl);
  return app_->applicationDidFinishLaunching();
}

void GameHooks::enterBackground() { app_->applicationDidEnterBackground(); }

void GameHooks::enterForeground() { app_->applicationWillEnterForeground(); }

void GameHooks::pause() { tindrakel::pauseTK(); }

void GameHooks::askConsent() { tindrakel::appearConsentAlert(); }

void GameHooks::purgeTextures() { tindrakel::removeUnusedTextures(); }

bool GameHooks::consentUnanswered() const { return !consentStatusStored(); }

engine::Node* GameHooks::primaryButton() const { return tindrakel::primaryButtonOf(shownLayer()); }

bool GameHooks::dialogShown() const { return tindrakel::dialogShownOn(shownLayer()); }

std::vector<engine::Node*> GameHooks::buttons() const {
  const std::vector<engine::MenuItem*> items = tindrakel::buttonsOf(shownLayer());
  // A vector of MenuItem pointers does not convert to one of Node pointers, so the elements are
  // converted one by one.
  return {items.begin(), items.end()};
}

std::optional<engine::Rect> GameHooks::playArea() const { return tindrakel::playAreaOf(shownLayer()); }

std::optional<SwayChallenge> GameHooks::swayChallenge() const {
  const std::optional<tindrakel::PlayedMission> played = tindrakel::playedMissionOf(shownLayer());
  if (!played) return std::nullopt;
  return SwayChallenge{played->level, played->goBy, played->number};
}

std::optional<ResultCard> GameHooks::shownResult() const {
  std::optional<tindrakel::ShownResult> shown = tindrakel::shownResultOf(shownLayer());
  if (!shown) return std::nullopt;
  return ResultCard{shown->team, shown->players, std::move(shown->missions), shown->timeLeft, shown->score};
}

void GameHooks::end() {
  // A null app_ marks that this has run, so the destructor's call after an explicit end() does
  // nothing.
  if (!app_) return;
  // Destroyed while the listener is still registered, so a fault met during the teardown is still
  // printed.
  app_.reset();
  engine::AssetFaults::shared().removeListener(faultListener_);
  // The seed is set through a free function and not held by app_, so destroying app_ alone would
  // not clear it.
  tindrakel::useMissionSeed(std::nullopt);
}

}  // namespace host
