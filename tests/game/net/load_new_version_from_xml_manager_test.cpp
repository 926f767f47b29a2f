#include "game/net/load_new_version_from_xml_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/http_client.h"
#include "tests/support/game/game_fixture.h"
#include "tests/support/local_http_server.h"

namespace {

using engine_test::LocalHttpServer;
using Reply = LocalHttpServer::Reply;
using tindrakel::LoadNewVersionFromXmlManager;
using tindrakel::LoadXmlErrorNo;

struct Recorder : tindrakel::LoadNewVersionFromXmlManagerDelegate {
  void loadAndParseXmlFinished(LoadXmlErrorNo error) override { outcomes.push_back(error); }
  std::vector<LoadXmlErrorNo> outcomes;
};

// The manager's own log lines: a successful check writes none of them.
const std::vector<std::string> kManagerLines = {"Failed to load xml.",
                                                "Loaded xml data is null.",
                                                "Failed to parse xml.",
                                                "Failed to find the xml's root.",
                                                "Failed to find the xml'S contents.",
                                                "Failed to find the xml's newVersion."};

std::string versionDocument(const std::string& newVersion) {
  return "<document><contents><newVersion>" + newVersion + "</newVersion></contents></document>";
}

class VersionCheckTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    defaultUrl = LoadNewVersionFromXmlManager::getURL();
    engine::HttpClient::shared().setAllowPlainHttp(true);
    LoadNewVersionFromXmlManager::setURL(server.url("/android.xml"));
  }
  void TearDown() override {
    LoadNewVersionFromXmlManager::destroyInstance();
    LoadNewVersionFromXmlManager::setURL(defaultUrl);
    LoadNewVersionFromXmlManager::setTimeoutSecondsForTests(60);
    engine::HttpClient::shared().setAllowPlainHttp(false);
    engine::HttpClient::shared().setTimeoutForTotal(engine::HttpClient::kDefaultTimeoutForTotal);
    GameFixture::TearDown();
  }

  LoadNewVersionFromXmlManager* startCheck() {
    LoadNewVersionFromXmlManager* manager = LoadNewVersionFromXmlManager::getInstance();
    if (manager) manager->delegate = &recorder;
    return manager;
  }

  // Frames, as the main loop runs them, until the outcome arrives.
  bool waitForOutcome(double seconds = 20) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (recorder.outcomes.empty() && std::chrono::steady_clock::now() < deadline) {
      stepFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return !recorder.outcomes.empty();
  }

  size_t managerLineCount() const {
    size_t count = 0;
    for (const std::string& line : kManagerLines) count += logs.count(line);
    return count;
  }

  LocalHttpServer server;
  Recorder recorder;
  std::string defaultUrl;
};

TEST_F(VersionCheckTest, AsksTheMakersServerOverHttps) {
  const std::string& url = defaultUrl;
  EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
  const std::string path = "/app/jp/vorlex/Tindrakel/android.xml";
  ASSERT_GT(url.size(), path.size() + 8);
  EXPECT_EQ(url.substr(url.size() - path.size()), path);
}

struct DocumentCase {
  const char* what;
  std::string body;
  LoadXmlErrorNo outcome;
  float version;
  const char* line;  // the one line logged, or null
};

void PrintTo(const DocumentCase& c, std::ostream* out) { *out << c.what; }

class VersionDocumentTest : public VersionCheckTest, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(VersionDocumentTest, ReadsTheVersionOrReportsWhyNot) {
  const DocumentCase& c = GetParam();
  server.route("/android.xml", Reply::withBody(c.body));
  LoadNewVersionFromXmlManager* manager = startCheck();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(recorder.outcomes.empty());  // never in the frame of the request
  ASSERT_TRUE(waitForOutcome());
  stepFrames(3);
  EXPECT_EQ(recorder.outcomes, std::vector<LoadXmlErrorNo>{c.outcome});
  EXPECT_FLOAT_EQ(manager->getNewVersion(), c.version);
  if (c.line) {
    EXPECT_EQ(logs.count(c.line), 1u);
    EXPECT_EQ(managerLineCount(), 1u);
  } else {
    EXPECT_EQ(managerLineCount(), 0u);
  }
}

const char* const kRoot = "Failed to find the xml's root.";
const char* const kContents = "Failed to find the xml'S contents.";
const char* const kParse = "Failed to parse xml.";

INSTANTIATE_TEST_SUITE_P(
    Bodies, VersionDocumentTest,
    ::testing::Values(
        DocumentCase{"newer", versionDocument("1.6"), LoadXmlErrorNo::NoError, 1.6f, nullptr},
        DocumentCase{"letters only", versionDocument("abc"), LoadXmlErrorNo::NoError, 0.0f, nullptr},
        DocumentCase{"leading blanks", versionDocument("  2.0"), LoadXmlErrorNo::NoError, 2.0f, nullptr},
        DocumentCase{"trailing letters", versionDocument("1.6abc"), LoadXmlErrorNo::NoError, 1.6f, nullptr},
        DocumentCase{"character reference", versionDocument("&#49;.7"), LoadXmlErrorNo::NoError, 1.7f,
                     nullptr},
        DocumentCase{"everything else ignored",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- latest -->\n<document lang=\"ja\">\n"
                     "  <meta/>\n  <contents>\n    <oldVersion>1.0</oldVersion>\n"
                     "    <newVersion note=\"x\">1.8</newVersion>\n    <newVersion>9.9</newVersion>\n"
                     "  </contents>\n</document>\n",
                     LoadXmlErrorNo::NoError, 1.8f, nullptr},
        DocumentCase{"empty body", "", LoadXmlErrorNo::DataNull, 0.0f, "Loaded xml data is null."},
        DocumentCase{"white space only", " \n\t  \r\n", LoadXmlErrorNo::ParseFailed, 0.0f, kParse},
        DocumentCase{"not well-formed", "<document><contents>", LoadXmlErrorNo::ParseFailed, 0.0f, kParse},
        DocumentCase{"wrong root", "<doc><contents><newVersion>1.6</newVersion></contents></doc>",
                     LoadXmlErrorNo::ParseFailed, 0.0f, kRoot},
        DocumentCase{"no contents", "<document><newVersion>1.6</newVersion></document>",
                     LoadXmlErrorNo::ParseFailed, 0.0f, kContents},
        DocumentCase{"no newVersion", "<document><contents><version>1.6</version></contents></document>",
                     LoadXmlErrorNo::ParseFailed, 0.0f, "Failed to find the xml's newVersion."},
        DocumentCase{"empty newVersion", versionDocument(""), LoadXmlErrorNo::ParseFailed, 0.0f, kContents},
        DocumentCase{"newVersion opening with an element", versionDocument("<b>1</b>1.6"),
                     LoadXmlErrorNo::ParseFailed, 0.0f, kContents}));

TEST_F(VersionCheckTest, AnErrorStatusIsAFailedLoad) {
  server.route("/android.xml", Reply::withBody(versionDocument("1.6"), 404));
  LoadNewVersionFromXmlManager* manager = startCheck();
  ASSERT_TRUE(waitForOutcome());
  EXPECT_EQ(recorder.outcomes, std::vector<LoadXmlErrorNo>{LoadXmlErrorNo::LoadFailed});
  EXPECT_EQ(manager->getNewVersion(), 0.0f);
  EXPECT_TRUE(logs.contains("Failed to load xml."));
}

TEST_F(VersionCheckTest, AConnectionClosedWithoutAnswerIsAFailedLoad) {
  server.route("/android.xml", Reply::close());
  startCheck();
  ASSERT_TRUE(waitForOutcome());
  EXPECT_EQ(recorder.outcomes, std::vector<LoadXmlErrorNo>{LoadXmlErrorNo::LoadFailed});
}

TEST_F(VersionCheckTest, AServerThatNeverAnswersFailsAfterTheTimeOut) {
  LoadNewVersionFromXmlManager::setTimeoutSecondsForTests(1);
  server.route("/android.xml", Reply::stall());
  startCheck();
  ASSERT_TRUE(server.waitForRequests(1, 10));
  ASSERT_TRUE(waitForOutcome(15));
  EXPECT_EQ(recorder.outcomes, std::vector<LoadXmlErrorNo>{LoadXmlErrorNo::LoadFailed});
  EXPECT_TRUE(logs.contains("Failed to load xml."));
}

TEST_F(VersionCheckTest, TheCheckSetsItsOwnTimeOutsAndADeadlineLongerThanBoth) {
  server.route("/android.xml", Reply::withBody(versionDocument("1.6")));
  engine::HttpClient::shared().setTimeoutForTotal(engine::HttpClient::kDefaultTimeoutForTotal);
  startCheck();
  const engine::HttpClient& client = engine::HttpClient::shared();
  EXPECT_EQ(client.timeoutForConnect(), 60);
  EXPECT_EQ(client.timeoutForRead(), 60);
  EXPECT_EQ(client.timeoutForTotal(), 130);
  EXPECT_GT(client.timeoutForTotal(), client.timeoutForConnect() + client.timeoutForRead());
  ASSERT_TRUE(waitForOutcome());
}

// A server that keeps the player waiting, but within the time-outs, is
// heard. Every clock is shrunk by `scale`, the client's own default
// deadline too, so that the test takes seconds, not minutes.
TEST_F(VersionCheckTest, ALateAnswerWithinTheTimeOutsStillCounts) {
  const struct {
    double realSeconds;  // how late the answer is on the real clock
    int scale;
  } cases[] = {{25, 6}, {59, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.realSeconds) + " s");
    const int timeout = LoadNewVersionFromXmlManager::kTimeoutSeconds / c.scale;
    LoadNewVersionFromXmlManager::setTimeoutSecondsForTests(timeout);
    engine::HttpClient::shared().setTimeoutForTotal(engine::HttpClient::kDefaultTimeoutForTotal / c.scale);
    server.route("/android.xml", Reply::late(versionDocument("1.6"), c.realSeconds / c.scale));
    recorder.outcomes.clear();
    LoadNewVersionFromXmlManager* manager = startCheck();
    EXPECT_EQ(engine::HttpClient::shared().timeoutForTotal(),
              LoadNewVersionFromXmlManager::deadlineSecondsFor(timeout));
    ASSERT_TRUE(waitForOutcome(3.0 * timeout));
    EXPECT_EQ(recorder.outcomes, std::vector<LoadXmlErrorNo>{LoadXmlErrorNo::NoError});
    EXPECT_FLOAT_EQ(manager->getNewVersion(), 1.6f);
    LoadNewVersionFromXmlManager::destroyInstance();
  }
  EXPECT_FALSE(logs.contains("Failed to load xml."));
}

TEST_F(VersionCheckTest, AServerThatTricklesFailsAtTheDeadline) {
  // 4 bytes a second never trip the read time-out; only the deadline, here
  // 3 s for 1 s time-outs, ends it.
  LoadNewVersionFromXmlManager::setTimeoutSecondsForTests(1);
  server.route("/android.xml", Reply::trickle(versionDocument("1.6"), 4));
  LoadNewVersionFromXmlManager* manager = startCheck();
  ASSERT_TRUE(waitForOutcome(15));
  EXPECT_EQ(recorder.outcomes, std::vector<LoadXmlErrorNo>{LoadXmlErrorNo::LoadFailed});
  EXPECT_EQ(manager->getNewVersion(), 0.0f);
  EXPECT_TRUE(logs.contains("Failed to load xml."));
}

TEST_F(VersionCheckTest, PlainHttpIsRefusedOutsideTests) {
  engine::HttpClient::shared().setAllowPlainHttp(false);
  server.route("/android.xml", Reply::withBody(versionDocument("1.6")));
  startCheck();
  ASSERT_TRUE(waitForOutcome());
  EXPECT_EQ(recorder.outcomes, std::vector<LoadXmlErrorNo>{LoadXmlErrorNo::LoadFailed});
  EXPECT_EQ(server.requestLines().size(), 0u);
}

TEST_F(VersionCheckTest, OneInstanceSendsOneRequest) {
  server.route("/android.xml", Reply::withBody(versionDocument("1.6")));
  LoadNewVersionFromXmlManager* manager = startCheck();
  EXPECT_EQ(LoadNewVersionFromXmlManager::getInstance(), manager);
  ASSERT_TRUE(waitForOutcome());
  EXPECT_EQ(LoadNewVersionFromXmlManager::getInstance(), manager);
  stepFrames(10);
  EXPECT_EQ(server.requestLines(), std::vector<std::string>{"GET /android.xml HTTP/1.1"});
  EXPECT_EQ(recorder.outcomes.size(), 1u);
}

TEST_F(VersionCheckTest, WithoutADelegateTheOutcomeIsOnlyLogged) {
  server.route("/android.xml", Reply::withBody(""));
  LoadNewVersionFromXmlManager::getInstance();
  ASSERT_TRUE(server.waitForRequests(1, 10));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!logs.contains("Loaded xml data is null.") && std::chrono::steady_clock::now() < deadline)
    stepFrames(1);
  EXPECT_TRUE(logs.contains("Loaded xml data is null."));
}

TEST_F(VersionCheckTest, ALateAnswerAfterDestroyReachesNobody) {
  server.route("/android.xml", Reply::withBody(versionDocument("1.6")));
  startCheck();
  LoadNewVersionFromXmlManager::destroyInstance();  // before any frame could deliver
  ASSERT_TRUE(server.waitForRequests(1, 10));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (engine::HttpClient::shared().pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
    stepFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(engine::HttpClient::shared().pendingCount(), 0u);
  EXPECT_TRUE(recorder.outcomes.empty());
  EXPECT_EQ(managerLineCount(), 0u);

  // A new check is a new request.
  startCheck();
  ASSERT_TRUE(waitForOutcome());
  EXPECT_EQ(recorder.outcomes, std::vector<LoadXmlErrorNo>{LoadXmlErrorNo::NoError});
  EXPECT_EQ(server.requestLines().size(), 2u);
}

}  // namespace
