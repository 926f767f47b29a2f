/*
 * Runs the JNI-backed Java bridge against a real Java VM that has a compiled host class on its
 * class path. The first test creates the VM and registers it with the Android side; later tests
 * reuse it, so static state in Java carries over between them. The cases follow a call through its
 * outcomes: found and run, not found, throwing in Java, made from a new thread, and routed through
 * the engine's shared bridge.
 */
#include "android/jni/jni_java_bridge.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <thread>

#include "android/jni/jni_host.h"
#include "engine/core/log.h"
#include "engine/platform/engine_services.h"

#ifndef TK_TEST_JAVA_CLASSES
#error "TK_TEST_JAVA_CLASSES must name the folder of the compiled BridgeTestHost class"
#endif

// The VM lives until the process ends and keeps its own tables where the leak
// checker cannot see them; what it holds at exit is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\n"; }

namespace {

using android::JniJavaBridge;

const std::string kHost = "com/tindrakel/enginetest/BridgeTestHost";

// Collects log lines while it lives, then puts the previous sink back. The sink holds `this`, so
// the object must stay where it was built. `lines` has to be declared before `previous`: members
// are built in that order, and the initializer of `previous` already installs the sink.
struct LogCapture {
  LogCapture() : previous(engine::setLogSink([this](std::string_view line) { lines.emplace_back(line); })) {}
  ~LogCapture() { engine::setLogSink(previous); }
  std::vector<std::string> lines;
  engine::LogSink previous;
};

// One VM for the whole process (a process cannot create a second one), kept
// where the Android library's JNI_OnLoad would keep it.
JavaVM* testVm() {
  // The static initializer runs once, so a failed creation is remembered as null and SetUp then
  // fails in every test instead of trying again.
  static JavaVM* vm = [] {
    std::string classPath = std::string("-Djava.class.path=") + TK_TEST_JAVA_CLASSES;
    JavaVMOption options[] = {{classPath.data(), nullptr}, {const_cast<char*>("-Xmx64m"), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = sizeof options / sizeof options[0];
    args.options = options;
    // With JNI_FALSE an option the VM does not know makes the creation fail instead of being
    // skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* created = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
      return static_cast<JavaVM*>(nullptr);
    android::jniSetJavaVM(created);
    return created;
  }();
  return vm;
}

class JniJavaBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(testVm(), nullptr) << "cannot create a Java VM";
    ASSERT_EQ(android::jniJavaVM(), testVm());
  }

  bool exceptionPending() {
    void* env = nullptr;
    EXPECT_EQ(testVm()->GetEnv(&env, JNI_VERSION_1_6), JNI_OK);
    return static_cast<JNIEnv*>(env)->ExceptionCheck();
  }

  int voidCalls() {
    int count = -1;
    EXPECT_TRUE(bridge.callStaticIntMethod(kHost, "voidCalls", "()I", count));
    return count;
  }

  JniJavaBridge bridge{testVm()};
};

TEST_F(JniJavaBridgeTest, ReachesStaticIntAndVoidMethods) {
  int result = 0;
  EXPECT_TRUE(bridge.callStaticIntMethod(kHost, "answer", "()I", result));
  EXPECT_EQ(result, 42);
  // Only the difference counts: the Java class stays loaded between tests, so its counter need not
  // start at zero.
  int before = voidCalls();
  EXPECT_TRUE(bridge.callStaticVoidMethod(kHost, "touch", "()V"));
  EXPECT_TRUE(bridge.callStaticVoidMethod(kHost, "touch", "()V"));
  EXPECT_EQ(voidCalls(), before + 2);
}

TEST_F(JniJavaBridgeTest, FailedLookupsCallNothingAndLeaveNoException) {
  struct Case {
    std::string className, method, signature;
    bool asInt;
  };
  const Case cases[] = {
      {"com/tindrakel/enginetest/NoSuchHost", "touch", "()V", false},
      {"com.tindrakel.enginetest.BridgeTestHost", "touch", "()V", false},  // dots are no class path
      {kHost, "noSuchMethod", "()V", false},
      {kHost, "touch", "()I", true},  // right name, wrong signature
      {kHost, "answer", "(I)I", true},
      {kHost, "notStatic", "()I", true},
  };
  int before = voidCalls();
  LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className + "." + c.method + c.signature);
    // 7 is a marker no lookup would produce: a failed lookup must return false and leave the
    // output as it was.
    int result = 7;
    bool called = c.asInt ? bridge.callStaticIntMethod(c.className, c.method, c.signature, result)
                          : bridge.callStaticVoidMethod(c.className, c.method, c.signature);
    EXPECT_FALSE(called);
    EXPECT_EQ(result, 7);
    EXPECT_FALSE(exceptionPending());
  }
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(voidCalls(), before);
}

TEST_F(JniJavaBridgeTest, ExceptionOfTheMethodIsLoggedAndCleared) {
  LogCapture log;
  EXPECT_TRUE(bridge.callStaticVoidMethod(kHost, "fail", "()V"));
  EXPECT_FALSE(exceptionPending());
  int result = 7;
  // True here means the method was found and called, not that it succeeded. The exception shows in
  // the log line and in the result, which goes from 7 to 0.
  EXPECT_TRUE(bridge.callStaticIntMethod(kHost, "failWithInt", "()I", result));
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(exceptionPending());
  EXPECT_EQ(log.lines,
            (std::vector<std::string>{"Java exception in fail.", "Java exception in failWithInt."}));

  EXPECT_TRUE(bridge.callStaticIntMethod(kHost, "answer", "()I", result));
  EXPECT_EQ(result, 42);
}

TEST_F(JniJavaBridgeTest, AttachesAThreadThatIsNotYetAttached) {
  int result = 0;
  bool called = false;
  // A new thread has no JNIEnv until it is attached to the VM, so the bridge must do that itself.
  // The join comes before the checks, so `called` and `result` are read without a race.
  std::thread other([&] { called = bridge.callStaticIntMethod(kHost, "answer", "()I", result); });
  other.join();
  EXPECT_TRUE(called);
  EXPECT_EQ(result, 42);
}

TEST_F(JniJavaBridgeTest, SharedBridgeCanBeTheJniOne) {
  engine::EngineServices services;
  engine::JavaBridge::setShared(std::make_unique<JniJavaBridge>(android::jniJavaVM()));
  int result = 0;
  EXPECT_TRUE(engine::JavaBridge::shared()->callStaticIntMethod(kHost, "answer", "()I", result));
  EXPECT_EQ(result, 42);
  // After the bridge is taken away, shared() still gives an object that can be called; its calls
  // just report false.
  engine::JavaBridge::setShared(nullptr);
  EXPECT_FALSE(engine::JavaBridge::shared()->callStaticIntMethod(kHost, "answer", "()I", result));
}

}  // namespace
