// The window's F6: the shown result's picture saved in the player's
// pictures folder, as the desktop's freedesktop conventions name it
// (XDG_PICTURES_DIR in the user-dirs file, else ~/Pictures), made if
// missing, under a new name each time so no earlier picture is replaced.
#pragma once
#include <string>
#include <string_view>

namespace host {
class AppHooks;
}

namespace desktop {

// The pictures folder from the environment: XDG_PICTURES_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs (~/.config when unset), else ~/Pictures;
// "" when HOME is unset too.
std::string picturesFolder();

// The PNG written as "tindrakel-result-DATE-TIME.png" (with "-2", "-3", …
// where that is taken) in the folder, made with its parents if missing.
// The path written, or "" with the reason.
std::string savePicture(const std::string& folder, std::string_view png, std::string& reason);

// F6: saves the shown result's picture in the pictures folder and says so
// in one log line; on another screen says why nothing is saved. True when saved.
bool saveShownResult(const host::AppHooks& hooks);

}  // namespace desktop
