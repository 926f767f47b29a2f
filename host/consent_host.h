// The host activity's ad-consent methods, offered in process: the status
// lives in the settings store, so it survives the program like a phone's.
#pragma once
#include <optional>
#include <string>

namespace host {

inline constexpr const char* kConsentStatusKey = "DESKTOP_CONSENT_STATUS";
// What the host stores for each answer; 1 (no consent needed) is never stored
// by an answer, only given with --consent-status.
inline constexpr int kConsentAgreed = 2;
inline constexpr int kConsentRefused = 3;

// Installs the shared Java bridge with the host class's static methods
// (game/app/host_class.h) under hostClass: the consent status gives the
// stored status (0 when none), accepting stores 2, either refusal stores 3.
// A given status is stored first.
void installConsentHost(const std::string& hostClass, std::optional<int> status);

// False until the user answered (or a status was given): then the host asks.
bool consentStatusStored();

}  // namespace host
