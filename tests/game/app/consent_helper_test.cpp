/*
 * Checks that each consent operation reaches the right host method through the Java bridge and
 * logs what it did. One table lists the operations with the method, signature and log lines
 * expected; one test runs it with the host methods present, another after removing them. The
 * in-process bridge records the calls, and the fixture supplies the host's call list, the log and
 * the status the host answers with.
 */
#include "game/app/consent_helper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/backend/default/in_process_java_bridge.h"
#include "game/app/host_class.h"
#include "tests/support/game/game_fixture.h"

namespace {

using tindrakel::ConsentHelper;

// operation only labels a failure. hostMethod and signature are used twice: as the expected call,
// and as the key for removing the method.
struct BridgeCase {
  const char* operation;
  std::function<void(ConsentHelper&)> call;
  const char* hostMethod;
  const char* signature;
  const char* callLine;
  const char* errorLine;
};

const std::vector<BridgeCase>& bridgeCases() {
  // Built on the first call and shared by the tests. The host's spelling differs from the helper's
  // in places: acceptNonPersonalizedAd calls acceptNonpersonalizedAd, yet logs its own name with
  // the capital P.
  static const std::vector<BridgeCase> cases = {
      {"getConsentStatus", [](ConsentHelper& h) { h.getConsentStatus(); }, "getConsentStatus", "()I",
       "Call getConsentStatus().", "error getConsentStatus."},
      {"acceptNonPersonalizedAd", [](ConsentHelper& h) { h.acceptNonPersonalizedAd(); },
       "acceptNonpersonalizedAd", "()V", "Call acceptNonPersonalizedAd().", "error acceptNonPersonalizedAd."},
      {"refuseNonPersonalizedAd", [](ConsentHelper& h) { h.refuseNonPersonalizedAd(); },
       "refuseNonpersonalizedAd", "()V", "Call refuseNonPersonalizedAd().", "error refuseNonPersonalizedAd."},
      // Accepting from the settings shares the dialog's host method.
      {"acceptNonpersonalizedAdAtSettings", [](ConsentHelper& h) { h.acceptNonpersonalizedAdAtSettings(); },
       "acceptNonpersonalizedAd", "()V", "Call acceptNonpersonalizedAd().", "error acceptNonpersonalizedAd."},
      {"refuseNonpersonalizedAdAtSettings", [](ConsentHelper& h) { h.refuseNonpersonalizedAdAtSettings(); },
       "refuseNonpersonalizedAdAtStg", "()V", "Call refuseNonpersonalizedAdAtStg().",
       "error refuseNonpersonalizedAdAtStg."},
  };
  return cases;
}

class ConsentHelperTest : public testing_support::GameFixture {
 protected:
  // The helper is a singleton, so it is destroyed here to keep one test's instance out of the
  // next.
  void TearDown() override {
    ConsentHelper::destroyInstance();
    GameFixture::TearDown();
  }
  // The cast is to a reference, so a shared bridge of another type throws std::bad_cast instead of
  // giving a null.
  engine::InProcessJavaBridge& bridge() {
    return dynamic_cast<engine::InProcessJavaBridge&>(*engine::JavaBridge::shared());
  }
};

TEST_F(ConsentHelperTest, EachOperationCallsItsHostMethodOnce) {
  ConsentHelper* helper = ConsentHelper::getInstance();
  ASSERT_NE(helper, nullptr);
  for (const BridgeCase& c : bridgeCases()) {
    SCOPED_TRACE(c.operation);
    // All three records are emptied for each row, so the checks below see one operation's effects
    // alone.
    hostCalls.clear();
    logs.clear();
    bridge().clearCalls();
    c.call(*helper);
    EXPECT_EQ(hostCalls, std::vector<std::string>{c.hostMethod});
    EXPECT_EQ(logs.lines(), std::vector<std::string>{c.callLine});
    // Has to stop the test on failure, because the next lines index the first call.
    ASSERT_EQ(bridge().calls().size(), 1u);
    EXPECT_EQ(bridge().calls()[0].className, tindrakel::hostActivityClass());
    EXPECT_EQ(bridge().calls()[0].signature, c.signature);
  }
}

TEST_F(ConsentHelperTest, StatusIsTheHostsIntegerUnchanged) {
  ConsentHelper* helper = ConsentHelper::getInstance();
  for (int status : {1, 2, 0, 3, -7}) {
    consentStatus = status;
    EXPECT_EQ(helper->getConsentStatus(), status);
  }
}

TEST_F(ConsentHelperTest, AMissingHostMethodIsLoggedAndCallsNothing) {
  ConsentHelper* helper = ConsentHelper::getInstance();
  for (const BridgeCase& c : bridgeCases()) {
    SCOPED_TRACE(c.operation);
    // Two rows share acceptNonpersonalizedAd, so the fourth row removes a method that the second
    // has already taken away.
    bridge().removeMethod(tindrakel::hostActivityClass(), c.hostMethod, c.signature);
    hostCalls.clear();
    logs.clear();
    c.call(*helper);
    EXPECT_TRUE(hostCalls.empty());
    // The call line comes first even though the call fails, so it records the attempt and not a
    // success.
    EXPECT_EQ(logs.lines(), (std::vector<std::string>{c.callLine, c.errorLine}));
  }
  // Unknown, not any of the values the settings scene gives a meaning to.
  consentStatus = 2;
  // The host is set to 2 but its method was removed in the loop, so 0 can only be the helper's own
  // fallback.
  EXPECT_EQ(helper->getConsentStatus(), 0);
}

TEST_F(ConsentHelperTest, IsOneInstanceUntilDestroyed) {
  ConsentHelper* helper = ConsentHelper::getInstance();
  EXPECT_EQ(ConsentHelper::getInstance(), helper);
  ConsentHelper::destroyInstance();
  ConsentHelper::destroyInstance();  // a second time is harmless
  // Compared with null and not with the old pointer, since a new instance may be given the same
  // address.
  EXPECT_NE(ConsentHelper::getInstance(), nullptr);
}

}  // namespace
