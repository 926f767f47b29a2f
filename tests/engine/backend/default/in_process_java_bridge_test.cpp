/*
 * Registers C++ callables under a class name, a method name and a signature, calls them through
 * the bridge, and checks the result, the value passed back and the record of calls. A call reports
 * by its bool whether a method was found. The last test uses the shared bridge as it is when none
 * has been set.
 */
#include "engine/backend/default/in_process_java_bridge.h"

#include <gtest/gtest.h>

#include "engine/backend/java_bridge.h"
#include "engine/platform/engine_services.h"

namespace {

using engine::InProcessJavaBridge;

TEST(InProcessJavaBridgeTest, FindsMethodsByClassNameSignatureAndKind) {
  InProcessJavaBridge bridge;
  int accepted = 0;
  bridge.addIntMethod("host/Activity", "getConsentStatus", "()I", [] { return 2; });
  bridge.addVoidMethod("host/Activity", "acceptNonpersonalizedAd", "()V", [&] { ++accepted; });

  int status = 0;
  EXPECT_TRUE(bridge.callStaticIntMethod("host/Activity", "getConsentStatus", "()I", status));
  EXPECT_EQ(status, 2);
  EXPECT_TRUE(bridge.callStaticVoidMethod("host/Activity", "acceptNonpersonalizedAd", "()V"));
  EXPECT_EQ(accepted, 1);

  // 9 is a marker: a failed call must leave the result as it was. The calls below miss by class,
  // by signature, or by asking for an int method as void and the reverse.
  status = 9;
  EXPECT_FALSE(bridge.callStaticIntMethod("host/Other", "getConsentStatus", "()I", status));
  EXPECT_FALSE(bridge.callStaticIntMethod("host/Activity", "getConsentStatus", "()V", status));
  EXPECT_FALSE(bridge.callStaticVoidMethod("host/Activity", "getConsentStatus", "()I"));
  EXPECT_FALSE(bridge.callStaticIntMethod("host/Activity", "acceptNonpersonalizedAd", "()V", status));
  EXPECT_EQ(status, 9);
  EXPECT_EQ(accepted, 1);

  bridge.removeMethod("host/Activity", "acceptNonpersonalizedAd", "()V");
  EXPECT_FALSE(bridge.callStaticVoidMethod("host/Activity", "acceptNonpersonalizedAd", "()V"));

  using Call = InProcessJavaBridge::Call;
  // Calls that find nothing are recorded too, with false at the end: 2 that succeeded, 4 misses
  // and 1 after the removal make 7.
  EXPECT_EQ(bridge.calls().size(), 7u);
  EXPECT_EQ(bridge.calls().front(), (Call{"host/Activity", "getConsentStatus", "()I", true}));
  EXPECT_EQ(bridge.calls().back(), (Call{"host/Activity", "acceptNonpersonalizedAd", "()V", false}));
  bridge.clearCalls();
  EXPECT_TRUE(bridge.calls().empty());
}

TEST(InProcessJavaBridgeTest, AMethodMayRemoveItselfWhileRunning) {
  InProcessJavaBridge bridge;
  int runs = 0;
  bridge.addVoidMethod("h/A", "once", "()V", [&] {
    ++runs;
    // The entry goes while its own callable is still running, so the bridge cannot rely on that
    // entry until the call returns.
    bridge.removeMethod("h/A", "once", "()V");
  });
  EXPECT_TRUE(bridge.callStaticVoidMethod("h/A", "once", "()V"));
  EXPECT_FALSE(bridge.callStaticVoidMethod("h/A", "once", "()V"));
  EXPECT_EQ(runs, 1);
}

TEST(JavaBridgeTest, DefaultSharedBridgeHasNoMethods) {
  engine::EngineServices services;
  engine::JavaBridge::setShared(nullptr);
  int result = 5;
  // With nullptr set, shared() must still give a bridge that can be called, one that finds nothing
  // and leaves the 5 alone.
  EXPECT_FALSE(engine::JavaBridge::shared()->callStaticIntMethod("a/B", "c", "()I", result));
  EXPECT_FALSE(engine::JavaBridge::shared()->callStaticVoidMethod("a/B", "c", "()V"));
  EXPECT_EQ(result, 5);
}

}  // namespace
