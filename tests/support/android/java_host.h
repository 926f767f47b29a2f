// The host activity in a real Java VM. The host class of android/java is
// generated under the game's host class path (its native methods are found
// by that name), compiled with javac, and run in this process's one VM,
// which loads the Android library the way the activity does.
#pragma once
#include <jni.h>

#include <string>

namespace testing_support {

class JavaHost {
 public:
  enum class Variant {
    Full,                    // every host method the game calls
    WithoutSettingsRefusal,  // no "refuseNonpersonalizedAdAtStg"
  };

  // The VM with the host class of this variant on its class path, created on
  // first use. A process holds one VM, so one variant: asking for another
  // fails. Null with the reason in `error` when anything fails.
  static JavaHost* start(Variant variant, std::string& error);

  // The first call loads the Android library through Java (System.load),
  // which runs its JNI_OnLoad; later calls run JNI_OnLoad again, so the JNI bridge
  // is back after a fixture replaced it.
  bool loadGame(std::string& error);

  // Calls a static method of the host class: void, no arguments. False (the
  // exception described and cleared) when it threw or does not exist.
  bool call(const char* method);
  void setConsentStatus(int status);
  // The host methods the game called since the last look, comma-separated.
  std::string takeCalls();
  bool exceptionPending();
  JavaVM* vm() const { return vm_; }

 private:
  JavaHost(JavaVM* vm, Variant variant) : vm_(vm), variant_(variant) {}
  JNIEnv* env();
  jclass hostClass();

  JavaVM* vm_;
  Variant variant_;
  bool loaded_ = false;
};

}  // namespace testing_support
