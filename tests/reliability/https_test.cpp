// The version check over real HTTPS: a local `openssl s_server` with
// certificates made for the test, reached through the game's shared HTTP
// client trusting the test authority, as QA runs it with --ca-file.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/http_client.h"
#include "game/net/load_new_version_from_xml_manager.h"
#include "tests/reliability/tls_server.h"
#include "tests/support/game/game_fixture.h"
#include "tests/support/local_http_server.h"

namespace {

using tindrakel::LoadNewVersionFromXmlManager;
using tindrakel::LoadXmlErrorNo;

struct Recorder : tindrakel::LoadNewVersionFromXmlManagerDelegate {
  void loadAndParseXmlFinished(LoadXmlErrorNo error) override { outcomes.push_back(error); }
  std::vector<LoadXmlErrorNo> outcomes;
};

constexpr const char* kDocument = "<document><contents><newVersion>1.6</newVersion></contents></document>";
constexpr const char* kOk = "HTTP/1.0 200 OK\r\nContent-Type: text/xml";

class VersionCheckOverHttpsTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    if (!tls.ready()) GTEST_SKIP() << "openssl cannot make test certificates";
    defaultUrl = LoadNewVersionFromXmlManager::getURL();
    engine::HttpClient& http = engine::HttpClient::shared();
    http.setAllowPlainHttp(false);
    ASSERT_TRUE(http.setCaFile(tls.trustedAuthority().string()));
    LoadNewVersionFromXmlManager::setTimeoutSecondsForTests(10);

    plain.route("/android.xml", engine_test::LocalHttpServer::Reply::withBody(kDocument));
    tls.answer("android.xml", kOk, kDocument);
    const std::string document = kDocument;
    tls.answer("at-cap.xml", kOk, document + std::string(1024 * 1024 - document.size(), ' '));
    tls.answer("huge.xml", kOk, document + std::string(10 * 1024 * 1024, ' '));
    tls.answer("to-http.xml", "HTTP/1.0 302 Found\r\nLocation: " + plain.url("/android.xml"), "");
    tls.answer("to-file.xml", "HTTP/1.0 302 Found\r\nLocation: file:///etc/hostname", "");
    tls.answer("to-https.xml", "HTTP/1.0 302 Found\r\nLocation: /android.xml", "");
  }
  void TearDown() override {
    LoadNewVersionFromXmlManager::destroyInstance();
    if (!defaultUrl.empty()) LoadNewVersionFromXmlManager::setURL(defaultUrl);
    LoadNewVersionFromXmlManager::setTimeoutSecondsForTests(60);
    engine::HttpClient::shared().setTimeoutForTotal(engine::HttpClient::kDefaultTimeoutForTotal);
    engine::HttpClient::shared().shutdown();
    tls.stop();
    GameFixture::TearDown();
  }

  // One check of the version at `url`, with frames run until its outcome.
  std::vector<LoadXmlErrorNo> check(const std::string& url, float& version) {
    LoadNewVersionFromXmlManager::destroyInstance();
    LoadNewVersionFromXmlManager::setURL(url);
    Recorder recorder;
    LoadNewVersionFromXmlManager* manager = LoadNewVersionFromXmlManager::getInstance();
    if (!manager) return {};
    manager->delegate = &recorder;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (recorder.outcomes.empty() && std::chrono::steady_clock::now() < deadline) {
      stepFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stepFrames(3);
    manager->delegate = nullptr;
    version = manager->getNewVersion();
    return recorder.outcomes;
  }

  reliability_test::TlsServer tls;
  engine_test::LocalHttpServer plain;
  std::string defaultUrl;
};

TEST_F(VersionCheckOverHttpsTest, TrustedServerAnswersAndEveryOtherRouteFails) {
  struct Case {
    const char* what;
    const char* authority;  // whose certificate the server shows
    const char* path;
    LoadXmlErrorNo outcome;
    float version;
  };
  const Case cases[] = {
      {"a server the test authority vouches for", "trusted", "/android.xml", LoadXmlErrorNo::NoError, 1.6f},
      {"a redirect that stays on HTTPS", "trusted", "/to-https.xml", LoadXmlErrorNo::NoError, 1.6f},
      {"a certificate of an authority not trusted", "rogue", "/android.xml", LoadXmlErrorNo::LoadFailed,
       0.0f},
      {"a body of 1 MiB, the size cap", "trusted", "/at-cap.xml", LoadXmlErrorNo::NoError, 1.6f},
      {"a 10 MiB body, over the size cap", "trusted", "/huge.xml", LoadXmlErrorNo::LoadFailed, 0.0f},
      {"a redirect to plain HTTP", "trusted", "/to-http.xml", LoadXmlErrorNo::LoadFailed, 0.0f},
      {"a redirect to a local file", "trusted", "/to-file.xml", LoadXmlErrorNo::LoadFailed, 0.0f},
  };
  std::string shown;
  std::string base;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (shown != c.authority) {
      base = tls.start(c.authority);
      shown = c.authority;
    }
    ASSERT_FALSE(base.empty()) << "s_server did not start";
    logs.clear();
    float version = -1;
    EXPECT_EQ(check(base + c.path, version), std::vector<LoadXmlErrorNo>{c.outcome});
    EXPECT_FLOAT_EQ(version, c.version);
    EXPECT_EQ(logs.contains("Failed to load xml."), c.outcome == LoadXmlErrorNo::LoadFailed);
  }
  EXPECT_EQ(plain.connectionCount(), 0u) << "a redirect reached the plain HTTP server";
}

TEST_F(VersionCheckOverHttpsTest, ATricklingServerFailsAtTheDeadline) {
  using Reply = engine_test::LocalHttpServer::Reply;
  engine_test::LocalHttpServer server(engine_test::LocalHttpServer::TlsIdentity{
      tls.serverCertificate("trusted").string(), tls.serverKey("trusted").string()});
  server.route("/android.xml", Reply::withBody(kDocument));
  // 4 bytes a second never trip the read time-out; only the check's
  // deadline (5 s for 2 s time-outs) ends it. The document takes 18 s that
  // way; a whole answer, even a slow TLS handshake on a busy machine, well
  // under the deadline.
  server.route("/trickle.xml", Reply::trickle(kDocument, 4));
  LoadNewVersionFromXmlManager::setTimeoutSecondsForTests(2);
  struct Case {
    const char* path;
    LoadXmlErrorNo outcome;
  };
  for (const Case& c :
       {Case{"/android.xml", LoadXmlErrorNo::NoError}, Case{"/trickle.xml", LoadXmlErrorNo::LoadFailed}}) {
    SCOPED_TRACE(c.path);
    logs.clear();
    float version = -1;
    EXPECT_EQ(check(server.url(c.path), version), std::vector<LoadXmlErrorNo>{c.outcome});
    EXPECT_EQ(logs.contains("Failed to load xml."), c.outcome == LoadXmlErrorNo::LoadFailed);
  }
  EXPECT_EQ(server.requestLines().size(), 2u) << "both requests arrived over TLS";
}

TEST_F(VersionCheckOverHttpsTest, PlainHttpVersionAddressIsRefusedBeforeConnecting) {
  float version = -1;
  EXPECT_EQ(check(plain.url("/android.xml"), version),
            std::vector<LoadXmlErrorNo>{LoadXmlErrorNo::LoadFailed});
  EXPECT_EQ(plain.connectionCount(), 0u);
}

}  // namespace
