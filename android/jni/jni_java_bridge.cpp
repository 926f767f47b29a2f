#include "android/jni/jni_java_bridge.h"

#include "engine/core/log.h"

namespace android {
namespace {

// Detaches, when the thread ends, a thread that the bridge attached.
struct ThreadAttachment {
  JavaVM* vm = nullptr;
  ~ThreadAttachment() {
    if (vm) vm->DetachCurrentThread();
  }
};

JNIEnv* environmentOfThisThread(JavaVM* vm) {
  if (!vm) return nullptr;
  void* env = nullptr;
  jint status = vm->GetEnv(&env, JNI_VERSION_1_6);
  if (status == JNI_OK) return static_cast<JNIEnv*>(env);
  if (status != JNI_EDETACHED || vm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
  thread_local ThreadAttachment attachment;
  attachment.vm = vm;
  return static_cast<JNIEnv*>(env);
}

}  // namespace

template <typename Invoke>
bool JniJavaBridge::call(const std::string& className, const std::string& method,
                         const std::string& signature, Invoke invoke) {
  JNIEnv* env = environmentOfThisThread(vm_);
  if (!env) {
    engine::logf("No Java environment to call %s.", method.c_str());
    return false;
  }
  jclass type = env->FindClass(className.c_str());
  if (!type) {
    env->ExceptionClear();  // the NoClassDefFoundError of the lookup
    return false;
  }
  jmethodID id = env->GetStaticMethodID(type, method.c_str(), signature.c_str());
  if (!id) {
    env->ExceptionClear();  // the NoSuchMethodError of the lookup
    env->DeleteLocalRef(type);
    return false;
  }
  invoke(env, type, id);
  if (env->ExceptionCheck()) {
    engine::logf("Java exception in %s.", method.c_str());
    env->ExceptionDescribe();
    env->ExceptionClear();
  }
  env->DeleteLocalRef(type);
  return true;
}

bool JniJavaBridge::callStaticIntMethod(const std::string& className, const std::string& method,
                                        const std::string& signature, int& result) {
  return call(className, method, signature, [&](JNIEnv* env, jclass type, jmethodID id) {
    jint value = env->CallStaticIntMethod(type, id);
    result = env->ExceptionCheck() ? 0 : value;
  });
}

bool JniJavaBridge::callStaticVoidMethod(const std::string& className, const std::string& method,
                                         const std::string& signature) {
  return call(className, method, signature,
              [](JNIEnv* env, jclass type, jmethodID id) { env->CallStaticVoidMethod(type, id); });
}

}  // namespace android
