// The Java class of the host activity: the game calls its static methods
// and exports its native methods. Its class path is a build setting; the
// static methods' names and signatures are declared here, once, for the
// game that calls them and for the hosts that offer them in process.
#pragma once

namespace tindrakel {

// With slashes, as the Java native interface names classes.
const char* hostActivityClass();

// A static method of the host class, as the Java native interface finds it.
struct HostMethod {
  const char* name;
  const char* signature;
};

// The ad-consent status (consent_helper.h says what each value means).
inline constexpr HostMethod kGetConsentStatus{"getConsentStatus", "()I"};
// Consent given, from the disclaimer's dialog and from the settings switch.
inline constexpr HostMethod kAcceptNonpersonalizedAd{"acceptNonpersonalizedAd", "()V"};
// Consent refused from the disclaimer's dialog, and from the settings switch.
inline constexpr HostMethod kRefuseNonpersonalizedAd{"refuseNonpersonalizedAd", "()V"};
inline constexpr HostMethod kRefuseNonpersonalizedAdAtStg{"refuseNonpersonalizedAdAtStg", "()V"};

}  // namespace tindrakel
