// The Java bridge over JNI: each call finds the class and the static method
// afresh (no caching), calls it on the calling thread (attached to the VM if
// it was not), and clears any exception the method threw, with a log line.
#pragma once
#include <jni.h>

#include "engine/backend/java_bridge.h"

namespace android {

class JniJavaBridge : public engine::JavaBridge {
 public:
  explicit JniJavaBridge(JavaVM* vm) : vm_(vm) {}

  // After a call that threw, the result is 0 and the call still counts as made.
  bool callStaticIntMethod(const std::string& className, const std::string& method,
                           const std::string& signature, int& result) override;
  bool callStaticVoidMethod(const std::string& className, const std::string& method,
                            const std::string& signature) override;

 private:
  template <typename Invoke>
  bool call(const std::string& className, const std::string& method, const std::string& signature,
            Invoke invoke);

  JavaVM* vm_;
};

}  // namespace android
