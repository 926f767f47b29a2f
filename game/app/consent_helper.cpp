/*
 * Carries the ad consent status and the player's choices between the game and static methods of
 * the host activity. The choices share callHost, while the status query makes its own bridge call
 * because it needs an int back. A failed choice ends in a log line only, so its caller is not
 * told.
 */
#include "game/app/consent_helper.h"

#include <new>

#include "engine/backend/java_bridge.h"
#include "engine/core/log.h"
#include "game/app/host_class.h"

namespace tindrakel {
namespace {

// A void host method and the two lines the game logs about calling it.
void callHost(const HostMethod& method, const char* callLine, const char* errorLine) {
  engine::log(callLine);
  if (!engine::JavaBridge::shared()->callStaticVoidMethod(hostActivityClass(), method.name,
                                                          method.signature)) {
    engine::log(errorLine);
  }
}

}  // namespace

ConsentHelper* ConsentHelper::sharedCH_ = nullptr;

ConsentHelper* ConsentHelper::getInstance() {
  // A failed allocation gives null instead of throwing, and the next request tries again.
  if (!sharedCH_) sharedCH_ = new (std::nothrow) ConsentHelper();
  return sharedCH_;
}

void ConsentHelper::destroyInstance() {
  delete sharedCH_;
  // Cleared so that a later getInstance() builds a new object; pointers handed out earlier are no
  // longer valid.
  sharedCH_ = nullptr;
}

int ConsentHelper::getConsentStatus() {
  engine::log("Call getConsentStatus().");
  int status = 0;
  if (!engine::JavaBridge::shared()->callStaticIntMethod(hostActivityClass(), kGetConsentStatus.name,
                                                         kGetConsentStatus.signature, status)) {
    engine::log("error getConsentStatus.");
    // Returns a literal 0, so the result does not depend on what the failed call left in status.
    return 0;
  }
  return status;
}

void ConsentHelper::acceptNonPersonalizedAd() {
  callHost(kAcceptNonpersonalizedAd, "Call acceptNonPersonalizedAd().", "error acceptNonPersonalizedAd.");
}

void ConsentHelper::refuseNonPersonalizedAd() {
  callHost(kRefuseNonpersonalizedAd, "Call refuseNonPersonalizedAd().", "error refuseNonPersonalizedAd.");
}

void ConsentHelper::acceptNonpersonalizedAdAtSettings() {
  // Differs from the dialog's acceptance only in the logged text.
  callHost(kAcceptNonpersonalizedAd, "Call acceptNonpersonalizedAd().", "error acceptNonpersonalizedAd.");
}

void ConsentHelper::refuseNonpersonalizedAdAtSettings() {
  callHost(kRefuseNonpersonalizedAdAtStg, "Call refuseNonpersonalizedAdAtStg().",
           "error refuseNonpersonalizedAdAtStg.");
}

}  // namespace tindrakel
