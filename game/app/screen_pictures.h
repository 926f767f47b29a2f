// What each screen shows and where each can lead, by the name of its layer:
// the engine decodes, while a screen is idle, the pictures of the screens
// after it (and of its own dialogs), so a tap builds the next screen
// without waiting for a decode (engine::Director::setPreloadPlan).
#pragma once
#include <string>
#include <vector>

namespace tindrakel {

// The sheets (".plist") and pictures a screen shows once built (the
// playing screens list both play areas; one is shown), and those with its
// dialogs too. Empty for a name that is no screen.
std::vector<std::string> picturesShownOn(const std::string& layerName);
std::vector<std::string> picturesOfScreen(const std::string& layerName);
// The screens a screen can lead to.
std::vector<std::string> screensAfter(const std::string& layerName);
// What to have ready while the screen is shown: its own pictures and those
// of every screen after it, each once.
std::vector<std::string> picturesToPreload(const std::string& layerName);
// Every screen's pictures (with its dialogs'), each once, in the order a
// player can first reach the screens from `first`: nearer screens first. A
// host that fetches pictures over a network fetches them in this order.
std::vector<std::string> picturesInReachOrder(const std::string& first);
// Whether the screen shows text the players typed (team names), which the
// game's whole font may be needed for.
bool showsPlayerText(const std::string& layerName);

// The picture a platform that has one (Android) shows over the first
// screen while it starts.
inline constexpr const char* kLaunchPicture = "launch.png";
// Everything the first screen can show before the player's first tap: its
// own pictures and its dialogs'. A host that fetches pictures (the web
// page) has these before the game starts, and the launch picture too where
// the game is told it runs on Android.
std::vector<std::string> picturesOfFirstScreen();

}  // namespace tindrakel
