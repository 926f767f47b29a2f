// The process's Java VM, stored by the Android library's JNI_OnLoad so that
// the bridge and the tests can reach Java later.
#pragma once
#include <jni.h>

namespace android {

JavaVM* jniJavaVM();
void jniSetJavaVM(JavaVM* vm);

}  // namespace android
