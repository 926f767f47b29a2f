/*
 * Answers the game's ad-consent calls in process: each method name and signature is tied to a
 * small function that reads or writes one integer in the shared settings store. These functions
 * keep no state of their own, so a query gives whatever was stored last, and the same key tells
 * whether there is an answer yet.
 */
#include "host/consent_host.h"

#include <memory>

#include "engine/backend/default/in_process_java_bridge.h"
#include "engine/platform/settings_store.h"
#include "game/app/host_class.h"

namespace host {
namespace {

void storeStatus(int status) {
  engine::SettingsStore& store = engine::SettingsStore::shared();
  store.setIntegerForKey(kConsentStatusKey, status);
  store.flush();
}

}  // namespace

void installConsentHost(const std::string& hostClass, std::optional<int> status) {
  // With no status given nothing is written, so an answer stored by an earlier run stays in force.
  if (status) storeStatus(*status);
  auto bridge = std::make_unique<engine::InProcessJavaBridge>();
  bridge->addIntMethod(hostClass, tindrakel::kGetConsentStatus.name, tindrakel::kGetConsentStatus.signature,
                       [] { return engine::SettingsStore::shared().getIntegerForKey(kConsentStatusKey, 0); });
  bridge->addVoidMethod(hostClass, tindrakel::kAcceptNonpersonalizedAd.name,
                        tindrakel::kAcceptNonpersonalizedAd.signature, [] { storeStatus(kConsentAgreed); });
  for (const tindrakel::HostMethod& refusal :
       {tindrakel::kRefuseNonpersonalizedAd, tindrakel::kRefuseNonpersonalizedAdAtStg})
    bridge->addVoidMethod(hostClass, refusal.name, refusal.signature, [] { storeStatus(kConsentRefused); });
  // Handed over last, with its four methods already added; the local pointer is empty afterwards.
  engine::JavaBridge::setShared(std::move(bridge));
}

bool consentStatusStored() { return engine::SettingsStore::shared().hasKey(kConsentStatusKey); }

}  // namespace host
