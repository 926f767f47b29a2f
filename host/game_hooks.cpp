#include "host/game_hooks.h"

#include <cstdint>

#include "game/app/host_class.h"
#include "game/app/native_entry_points.h"
#include "host/consent_host.h"
#include "host/node_dump.h"
#include "host/primary_button.h"
#include "engine/scene/node.h"
#include "game/net/load_new_version_from_xml_manager.h"
#include "game/session/game_settings_manager.h"

namespace host {
namespace {

// SplitMix64: a reproducible stream of well-mixed seeds from one number.
tindrakel::GameSettingsManager::SeedSource seededSource(uint64_t seed) {
  return [state = seed]() mutable {
    state += 0x9E3779B97F4A7C15ull;
    uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
  };
}

}  // namespace

GameHooks::GameHooks(const Options& options)
    : options_(options), app_(std::make_unique<tindrakel::GameApplication>()) {}

GameHooks::~GameHooks() { end(); }

engine::ContextAttributes GameHooks::contextAttributes() {
  app_->initContextAttributes();
  return app_->getContextAttributes();
}

bool GameHooks::start() {
  installConsentHost(tindrakel::hostActivityClass(), options_.consentStatus);
  if (options_.seed) tindrakel::GameSettingsManager::setSeedSource(seededSource(*options_.seed));
  if (!options_.versionUrl.empty()) tindrakel::LoadNewVersionFromXmlManager::setURL(options_.versionUrl);
  return app_->applicationDidFinishLaunching();
}

void GameHooks::enterBackground() { app_->applicationDidEnterBackground(); }

void GameHooks::enterForeground() { app_->applicationWillEnterForeground(); }

void GameHooks::pause() { tindrakel::pauseTK(); }

void GameHooks::askConsent() { tindrakel::appearConsentAlert(); }

void GameHooks::purgeTextures() { tindrakel::removeUnusedTextures(); }

bool GameHooks::consentUnanswered() const { return !consentStatusStored(); }

engine::Node* GameHooks::primaryButton() const { return host::primaryButton(); }

// The walled area of the play screen.
std::optional<engine::Rect> GameHooks::playArea() const {
  const engine::Node* layer = shownLayer();
  if (!layer || layer->getName() != "mainScene") return std::nullopt;
  const engine::Node* area = layer->getChildByName("playAreaSprt");
  if (!area) return std::nullopt;
  const engine::Size& size = area->getContentSize();
  const engine::Vec2 low = area->convertToWorldSpace({0, 0});
  const engine::Vec2 high = area->convertToWorldSpace({size.width, size.height});
  return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

// The play screen's mission, from the session it plays.
std::optional<SwayChallenge> GameHooks::swayChallenge() const {
  const engine::Node* layer = shownLayer();
  tindrakel::GameSettingsManager* session = tindrakel::GameSettingsManager::existingInstance();
  if (!layer || layer->getName() != "mainScene" || !session) return std::nullopt;
  return SwayChallenge{session->gameLevel, static_cast<int>(session->getGoByNum()),
                       session->getTotalGames() - session->getRestGames() + 1};
}

void GameHooks::end() {
  if (!app_) return;
  app_.reset();
  tindrakel::GameSettingsManager::setSeedSource(nullptr);
}

}  // namespace host
