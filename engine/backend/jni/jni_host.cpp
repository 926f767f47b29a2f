/*
 * Holds the VM pointer in one atomic that any thread may read; null until set.
 */
#include "engine/backend/jni/jni_host.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<JavaVM*> storedVm{nullptr};
}

JavaVM* jniJavaVM() { return storedVm.load(); }

void jniSetJavaVM(JavaVM* vm) { storedVm.store(vm); }

}  // namespace engine
