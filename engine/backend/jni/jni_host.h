// The process's Java VM, stored by the game library's JNI_OnLoad so that
// engine code can reach Java later.
#pragma once
#include <jni.h>

namespace engine {

JavaVM* jniJavaVM();
void jniSetJavaVM(JavaVM* vm);

}  // namespace engine
