// The host activity's native methods and the library's JNI start hook: the
// Android side of the entry points in game/app/native_entry_points.h.
#include <jni.h>

#include <memory>

#include "android/jni/jni_host.h"
#include "android/jni/jni_java_bridge.h"
#include "engine/backend/java_bridge.h"
#include "game/app/native_entry_points.h"

// TK_HOST_JNI_NAME is the build's host class in JNI form ("/" as "_", "_" as
// "_1"); Java_<class>_<method> is the symbol the VM looks for.
#define TK_JNI_JOIN(prefix, name, method) prefix##name##method
#define TK_JNI_EXPAND(prefix, name, method) TK_JNI_JOIN(prefix, name, method)
#define TK_JNI_ENTRY(method) TK_JNI_EXPAND(Java_, TK_HOST_JNI_NAME, _##method)

// Run by the VM when the host loads this library: from now on the game's
// host calls go to the host's Java class.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  android::jniSetJavaVM(vm);
  engine::JavaBridge::setShared(std::make_unique<android::JniJavaBridge>(vm));
  return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL TK_JNI_ENTRY(pauseTK)(JNIEnv* /*env*/, jclass /*host*/) {
  tindrakel::pauseTK();
}

extern "C" JNIEXPORT void JNICALL TK_JNI_ENTRY(removeUnusedTextures)(JNIEnv* /*env*/, jclass /*host*/) {
  tindrakel::removeUnusedTextures();
}

extern "C" JNIEXPORT void JNICALL TK_JNI_ENTRY(appearConsentAlert)(JNIEnv* /*env*/, jclass /*host*/) {
  tindrakel::appearConsentAlert();
}
