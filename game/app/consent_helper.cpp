#include "game/app/consent_helper.h"

#include <new>

#include "game/app/host_class.h"
#include "engine/core/log.h"
#include "engine/platform/java_bridge.h"

namespace tindrakel {
namespace {

// One void host method: its name and the two lines the game logs about it.
struct HostMethod {
  const char* name;
  const char* callLine;
  const char* errorLine;
};

void callHost(const HostMethod& method) {
  engine::log(method.callLine);
  if (!engine::JavaBridge::shared()->callStaticVoidMethod(hostActivityClass(), method.name, "()V")) {
    engine::log(method.errorLine);
  }
}

}  // namespace

ConsentHelper* ConsentHelper::sharedCH_ = nullptr;

ConsentHelper* ConsentHelper::getInstance() {
  if (!sharedCH_) sharedCH_ = new (std::nothrow) ConsentHelper();
  return sharedCH_;
}

void ConsentHelper::destroyInstance() {
  delete sharedCH_;
  sharedCH_ = nullptr;
}

int ConsentHelper::getConsentStatus() {
  engine::log("Call getConsentStatus().");
  int status = 0;
  if (!engine::JavaBridge::shared()->callStaticIntMethod(hostActivityClass(), "getConsentStatus", "()I",
                                                         status)) {
    engine::log("error getConsentStatus.");
    return 0;
  }
  return status;
}

void ConsentHelper::acceptNonPersonalizedAd() {
  callHost({"acceptNonpersonalizedAd", "Call acceptNonPersonalizedAd().", "error acceptNonPersonalizedAd."});
}

void ConsentHelper::refuseNonPersonalizedAd() {
  callHost({"refuseNonpersonalizedAd", "Call refuseNonPersonalizedAd().", "error refuseNonPersonalizedAd."});
}

void ConsentHelper::acceptNonpersonalizedAdAtSettings() {
  callHost({"acceptNonpersonalizedAd", "Call acceptNonpersonalizedAd().", "error acceptNonpersonalizedAd."});
}

void ConsentHelper::refuseNonpersonalizedAdAtSettings() {
  callHost({"refuseNonpersonalizedAdAtStg", "Call refuseNonpersonalizedAdAtStg().",
            "error refuseNonpersonalizedAdAtStg."});
}

}  // namespace tindrakel
