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
  // A buzz of the phone with a sound: both stay off when the sound is off.
  void vibrate(int milliseconds);
  // The host paused the app: the shown screen pauses what it runs (during
  // a slide, the screen coming in does), or the title starts when no
  // screen is there.
  void receiveInterrupt();
  // The host asks for ad consent: passed to the shown screen, of which only
  // the disclaimer answers.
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

}  // namespace tindrakel
