#include "android/jni/jni_host.h"

#include <atomic>

namespace android {
namespace {
std::atomic<JavaVM*> storedVm{nullptr};
}

JavaVM* jniJavaVM() { return storedVm.load(); }

void jniSetJavaVM(JavaVM* vm) { storedVm.store(vm); }

}  // namespace android
