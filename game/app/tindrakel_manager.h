// The app-wide manager: measures the screen once, keeps the sound switch
// and the consent helper, writes the first-launch defaults and answers the
// host activity's calls into the game.
#pragma once
#include <string>

#include "game/app/device_length_type.h"

namespace tindrakel {

class ConsentHelper;

class TindrakelManager final {
 public:
  // Created on first request; never re-created while it exists.
  static TindrakelManager* getInstance();
  static void destroyInstance();

  // Plays name + ".ogg" once when sound is on; never fails its caller.
  void playSound(const std::string& name);
  // The host paused the app: pause a running game or result animation, or
  // start the title when nothing runs.
  void receiveInterrupt();
  // The host asks for ad consent: shown only on the disclaimer scene.
  void appearConsentAlert();

  virtual float getRatio() { return ratio; }
  virtual void setRatio(float value) { ratio = value; }
  virtual DeviceLengthType getDLType() { return dlType; }
  virtual void setDLType(DeviceLengthType value) { dlType = value; }
  virtual ConsentHelper* getCHelper() { return cHelper; }
  virtual void setCHelper(ConsentHelper* value) { cHelper = value; }

  // Mirrors KEY_SOUND_ON_FLAG; the settings scene writes both.
  bool soundOnFlag = true;

 private:
  TindrakelManager() = default;
  void init();

  float ratio = 1.0f;
  DeviceLengthType dlType = DeviceLengthType::Unset;
  ConsentHelper* cHelper = nullptr;
  static TindrakelManager* sharedTKManager_;
};

// Settings keys the app manager writes or reads.
inline constexpr const char* KEY_LAUNCH_TIME = "KEY_LAUNCH_TIME";
inline constexpr const char* KEY_LAUNCH_COUNT = "KEY_LAUNCH_COUNT";
inline constexpr const char* KEY_TEAM_NAME = "KEY_TEAM_NAME";
inline constexpr const char* KEY_GAME_LEVEL = "KEY_GAME_LEVEL";
inline constexpr const char* KEY_SOUND_ON_FLAG = "KEY_SOUND_ON_FLAG";
// Formatted with the row 0 ... 9.
inline constexpr const char* KEY_RESULTS_FORMAT = "KEY_RESULTS_%d";

}  // namespace tindrakel
