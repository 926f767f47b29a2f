// The host activity's native methods and the library's JNI start hook.
#include "app/native_entry_points.h"

#include <jni.h>

#include <memory>
#include <string_view>

#include "app/tindrakel_manager.h"
#include "engine/backend/jni/jni_host.h"
#include "engine/backend/jni/jni_java_bridge.h"
#include "engine/core/log.h"
#include "engine/platform/java_bridge.h"
#include "engine/render/texture_cache.h"

// The JNI name of the host class (TK_HOST_CLASS with "/" as "_" and "_" as
// "_1"), given by the build; the default class when it gives none.
#ifndef TK_HOST_JNI_NAME
#define TK_HOST_JNI_NAME com_tindrakel_game_TindrakelActivity
#endif

#define TK_JNI_JOIN(prefix, name, method) prefix##name##method
#define TK_JNI_EXPAND(prefix, name, method) TK_JNI_JOIN(prefix, name, method)
// Java_<class>_<method>, the symbol the VM looks for behind a native method.
#define TK_JNI_ENTRY(method) TK_JNI_EXPAND(Java_, TK_HOST_JNI_NAME, _##method)
#define TK_JNI_TEXT(x) #x
#define TK_JNI_STRING(x) TK_JNI_TEXT(x)

namespace {

// True when mangled is the JNI short name of classPath. Characters that JNI
// would escape as _0xxxx are refused: no host activity class needs them.
constexpr bool isJniNameOf(std::string_view classPath, std::string_view mangled) {
  size_t at = 0;
  auto take = [&](std::string_view piece) {
    if (mangled.substr(at, piece.size()) != piece) return false;
    at += piece.size();
    return true;
  };
  for (const char& c : classPath) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain && c != '/' && c != '_') return false;
    if (!take(c == '/' ? "_" : c == '_' ? "_1" : std::string_view(&c, 1))) return false;
  }
  return at == mangled.size();
}

static_assert(isJniNameOf(TK_HOST_CLASS, TK_JNI_STRING(TK_HOST_JNI_NAME)),
              "TK_HOST_JNI_NAME must be the JNI name of the class path TK_HOST_CLASS");

}  // namespace

namespace tindrakel {

void pauseTK() {
  engine::log("Call receiveInterrupt().");
  if (TindrakelManager* manager = TindrakelManager::getInstance()) manager->receiveInterrupt();
}

void removeUnusedTextures() {
  engine::log("Call removeUnusedTextures().");
  engine::TextureCache::shared().removeUnusedTextures();
}

void appearConsentAlert() {
  engine::log("Call appearConsentAlert().");
  if (TindrakelManager* manager = TindrakelManager::getInstance()) manager->appearConsentAlert();
}

}  // namespace tindrakel

// Run by the VM when the host loads this library: from now on the game's
// host calls go to the host's Java class.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  engine::jniSetJavaVM(vm);
  engine::JavaBridge::setShared(std::make_unique<engine::JniJavaBridge>(vm));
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
