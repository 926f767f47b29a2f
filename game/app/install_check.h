// A damaged install never strands the player: the start-up check of the
// asset files, and the notice that tells the player, in the device's
// language, which file is missing or damaged and that the game must be
// reinstalled (the system's message box: it needs none of the game's own
// pictures or font, which may be what is damaged).
#pragma once
#include <string>

namespace tindrakel {

// Shows the notice for every asset file reported from now on, once per
// file, for as long as it lives.
class InstallNotice {
 public:
  InstallNotice();
  ~InstallNotice();
  InstallNotice(const InstallNotice&) = delete;
  InstallNotice& operator=(const InstallNotice&) = delete;

  // The notice's title and text for that file.
  static std::string title();
  static std::string text(const std::string& file);

 private:
  int listener_ = 0;
};

// What can be checked cheaply once the search paths are set: every file of
// the folders the game reads is present with its size, the font, its
// licences and the sounds are whole, and the font opens. Each fault is
// reported.
void checkInstall();

}  // namespace tindrakel
