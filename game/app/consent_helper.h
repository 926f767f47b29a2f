// The game's one way of talking to the host activity about ad consent. Each
// operation calls one static method of the host class through the engine's
// Java bridge, with no caching, and logs the call (and a failed lookup).
#pragma once

namespace tindrakel {

class ConsentHelper {
 public:
  // Created on first request; the app manager owns the one instance.
  static ConsentHelper* getInstance();
  static void destroyInstance();

  // The host's status as it gives it: 1 asks for no privacy block, 2 means
  // agreed, anything else refused. 0 when the host offers no such method.
  int getConsentStatus();
  // The disclaimer scene's consent dialog.
  void acceptNonPersonalizedAd();
  void refuseNonPersonalizedAd();
  // The settings scene's switch (accepting shares the dialog's host method).
  void acceptNonpersonalizedAdAtSettings();
  void refuseNonpersonalizedAdAtSettings();

 private:
  ConsentHelper() = default;

  static ConsentHelper* sharedCH_;
};

}  // namespace tindrakel
