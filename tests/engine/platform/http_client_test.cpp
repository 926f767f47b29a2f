#include "engine/platform/http_client.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/core/autorelease_pool.h"
#include "engine/core/log.h"
#include "tests/support/local_http_server.h"

extern char** environ;

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine_test::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

struct Outcome {
  bool succeed = false;
  long code = 0;
  std::string body;
  std::string error;
  std::string url;
};

// Frames until nothing is pending, as the main loop would run them.
bool pumpUntilIdle(HttpClient& client, double seconds = 20) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (client.pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
    client.dispatchResponses();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return client.pendingCount() == 0;
}

HttpRequest* makeRequest(const std::string& url, std::optional<Outcome>& into) {
  HttpRequest* request = HttpRequest::create();
  request->setUrl(url);
  request->setResponseCallback([&into](HttpClient*, HttpResponse* response) {
    const auto& body = response->body();
    into = Outcome{response->succeed(), response->responseCode(), std::string(body.begin(), body.end()),
                   response->errorBuffer(), response->request()->url()};
  });
  return request;
}

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override { client.setAllowPlainHttp(true); }
  void TearDown() override {
    client.shutdown();
    engine::AutoreleasePool::current().drain();
  }

  std::optional<Outcome> fetch(const std::string& url) {
    std::optional<Outcome> outcome;
    client.send(makeRequest(url, outcome));
    EXPECT_TRUE(pumpUntilIdle(client));
    return outcome;
  }

  LocalHttpServer server;
  HttpClient client;
};

TEST_F(HttpClientTest, DeliversWhatTheServerAnswered) {
  struct Case {
    const char* path;
    Reply reply;
    bool succeed;
    long code;
    std::string body;
  };
  const std::vector<Case> cases = {
      {"/body", Reply::withBody("<document><newVersion>1.6</newVersion></document>"), true, 200,
       "<document><newVersion>1.6</newVersion></document>"},
      {"/empty", Reply::withBody(""), true, 200, ""},
      {"/binary", Reply::withBody(std::string("a\0b\xff", 4)), true, 200, std::string("a\0b\xff", 4)},
      {"/not-found", Reply::withBody("missing", 404), false, 404, "missing"},
      {"/server-error", Reply::withBody("", 500), false, 500, ""},
      {"/redirect", Reply::redirect("/target"), true, 200, "arrived"},
  };
  server.route("/target", Reply::withBody("arrived"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    server.route(c.path, c.reply);
    std::optional<Outcome> outcome = fetch(server.url(c.path));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->succeed, c.succeed) << outcome->error;
    EXPECT_EQ(outcome->code, c.code);
    EXPECT_EQ(outcome->body, c.body);
    EXPECT_EQ(outcome->url, server.url(c.path));
    EXPECT_EQ(outcome->error.empty(), c.succeed);
  }
}

TEST_F(HttpClientTest, PostReachesTheServerAsPost) {
  server.route("/post", Reply::withBody("ok"));
  std::optional<Outcome> outcome;
  HttpRequest* request = makeRequest(server.url("/post"), outcome);
  request->setMethod(HttpRequest::Method::Post);
  client.send(request);
  ASSERT_TRUE(pumpUntilIdle(client));
  ASSERT_TRUE(outcome && outcome->succeed) << (outcome ? outcome->error : "no answer");
  EXPECT_EQ(server.requestLines(), std::vector<std::string>{"POST /post HTTP/1.1"});
}

TEST_F(HttpClientTest, BodiesOverTheCapFail) {
  struct Case {
    size_t cap;  // 0: the default
    size_t bytes;
    bool succeed;
  };
  const Case cases[] = {
      {1024, 1024, true}, {1024, 1025, false}, {0, 1024 * 1024, true}, {0, 2 * 1024 * 1024, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes, cap " + std::to_string(c.cap));
    HttpClient capped;
    capped.setAllowPlainHttp(true);
    if (c.cap) capped.setMaxBodyBytes(c.cap);
    server.route("/huge", Reply::huge(c.bytes));
    std::optional<Outcome> outcome;
    capped.send(makeRequest(server.url("/huge"), outcome));
    ASSERT_TRUE(pumpUntilIdle(capped));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->succeed, c.succeed) << outcome->error;
    EXPECT_EQ(outcome->body.size(), c.succeed ? c.bytes : 0);
    if (!c.succeed) {
      EXPECT_NE(outcome->error.find("larger than"), std::string::npos) << outcome->error;
    }
  }
}

TEST_F(HttpClientTest, StalledServerFailsAfterTheReadTimeOut) {
  server.route("/stall", Reply::stall());
  client.setTimeoutForRead(1);
  std::optional<Outcome> outcome = fetch(server.url("/stall"));
  ASSERT_TRUE(outcome.has_value());
  EXPECT_FALSE(outcome->succeed);
  EXPECT_EQ(outcome->code, 0);
  EXPECT_FALSE(outcome->error.empty());
}

TEST_F(HttpClientTest, AnAnswerNotCompleteByTheDeadlineFails) {
  struct Case {
    const char* what;
    size_t bytes;  // trickled at 4 a second: the read time-out never fires
    int deadline;
    bool succeed;
  };
  const Case cases[] = {
      {"a trickle that ends within the deadline", 4, 5, true},
      {"a trickle that would take 100 s", 400, 1, false},
  };
  // Longer than the short deadline, so only the deadline can end that one.
  client.setTimeoutForRead(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    client.setTimeoutForTotal(c.deadline);
    server.route("/trickle", Reply::trickle(std::string(c.bytes, 'x'), 4));
    std::optional<Outcome> outcome = fetch(server.url("/trickle"));
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->succeed, c.succeed) << outcome->error;
    EXPECT_EQ(outcome->body.size(), c.succeed ? c.bytes : 0);
    if (!c.succeed) {
      EXPECT_NE(outcome->error.find("timed out"), std::string::npos) << outcome->error;
    }
  }
}

TEST_F(HttpClientTest, ConnectionClosedWithoutAnswerFails) {
  server.route("/close", Reply::close());
  std::optional<Outcome> outcome = fetch(server.url("/close"));
  ASSERT_TRUE(outcome.has_value());
  EXPECT_FALSE(outcome->succeed);
  EXPECT_FALSE(outcome->error.empty());
}

TEST_F(HttpClientTest, PlainHttpIsRefusedUnlessAllowed) {
  server.route("/plain", Reply::withBody("secret"));
  HttpClient strict;
  std::optional<Outcome> outcome;
  strict.send(makeRequest(server.url("/plain"), outcome));
  ASSERT_TRUE(pumpUntilIdle(strict));
  ASSERT_TRUE(outcome.has_value());
  EXPECT_FALSE(outcome->succeed);
  EXPECT_TRUE(outcome->body.empty());
  EXPECT_EQ(server.connectionCount(), 0u);
}

TEST_F(HttpClientTest, RedirectsOnlyToAllowedProtocols) {
  server.route("/hop", Reply::redirect("ftp://127.0.0.1/file"));
  std::optional<Outcome> outcome = fetch(server.url("/hop"));
  ASSERT_TRUE(outcome.has_value());
  EXPECT_FALSE(outcome->succeed);
}

TEST_F(HttpClientTest, RequesterGoneBeforeDeliveryIsSkipped) {
  server.route("/a", Reply::withBody("a"));
  int calls = 0;
  auto owner = std::make_shared<int>(0);
  auto survivor = std::make_shared<int>(0);
  for (const auto* who : {&owner, &survivor}) {
    HttpRequest* request = HttpRequest::create();
    request->setUrl(server.url("/a"));
    request->setOwner(*who);
    std::weak_ptr<int> weak = *who;
    request->setResponseCallback([&calls, weak](HttpClient*, HttpResponse*) {
      ASSERT_FALSE(weak.expired());
      ++*weak.lock();
      ++calls;
    });
    client.send(request);
  }
  owner.reset();
  ASSERT_TRUE(pumpUntilIdle(client));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(*survivor, 1);
}

TEST_F(HttpClientTest, NeverDeliversInTheFrameOfTheSend) {
  server.route("/first", Reply::withBody("1"));
  server.route("/second", Reply::withBody("2"));
  std::optional<Outcome> second;
  bool secondDeliveredDuringFirstsFrame = false;
  std::optional<Outcome> first;
  HttpRequest* request = makeRequest(server.url("/first"), first);
  request->setResponseCallback([&](HttpClient* sender, HttpResponse*) {
    sender->send(makeRequest(server.url("/second"), second));
    // Let the second transfer finish while this frame's dispatch still runs.
    ASSERT_TRUE(server.waitForRequests(2, 10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  });
  client.send(request);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (client.pendingCount() == 1 && std::chrono::steady_clock::now() < deadline) {
    client.dispatchResponses();  // a frame: delivers the first, which sends the second
    if (client.pendingCount() == 1 && server.requestLines().size() == 2) {
      secondDeliveredDuringFirstsFrame = second.has_value();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_FALSE(secondDeliveredDuringFirstsFrame);
  EXPECT_FALSE(second.has_value());
  client.dispatchResponses();  // the next frame
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->body, "2");
}

TEST_F(HttpClientTest, RequestIsHeldUntilDeliveredThenReleased) {
  server.route("/held", Reply::withBody("held"));
  engine::AutoreleasePool::current().drain();
  const int64_t before = engine::liveRefCount();
  std::optional<Outcome> outcome;
  client.send(makeRequest(server.url("/held"), outcome));
  engine::AutoreleasePool::current().drain();  // the creator's reference is gone
  EXPECT_EQ(engine::liveRefCount(), before + 1);
  ASSERT_TRUE(pumpUntilIdle(client));
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->url, server.url("/held"));
  EXPECT_EQ(engine::liveRefCount(), before);
}

TEST_F(HttpClientTest, ShutdownDropsPendingRequestsWithoutCallingBack) {
  server.route("/stall", Reply::stall());
  server.route("/after", Reply::withBody("after"));
  engine::AutoreleasePool::current().drain();
  const int64_t before = engine::liveRefCount();
  std::optional<Outcome> stalled;
  client.send(makeRequest(server.url("/stall"), stalled));
  ASSERT_TRUE(server.waitForRequests(1, 10));
  client.shutdown();
  client.shutdown();
  engine::AutoreleasePool::current().drain();
  EXPECT_EQ(client.pendingCount(), 0u);
  EXPECT_EQ(engine::liveRefCount(), before);
  client.dispatchResponses();
  EXPECT_FALSE(stalled.has_value());

  std::optional<Outcome> after = fetch(server.url("/after"));  // a new worker starts
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->body, "after");
}

TEST_F(HttpClientTest, ManyRequestsAtOnceAllArrive) {
  server.route("/stall", Reply::stall());
  server.route("/quick", Reply::withBody("quick"));
  client.setTimeoutForRead(30);
  std::optional<Outcome> stalled;
  client.send(makeRequest(server.url("/stall"), stalled));  // must not hold up the others
  std::vector<std::optional<Outcome>> quick(8);
  for (auto& outcome : quick) client.send(makeRequest(server.url("/quick"), outcome));
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (client.pendingCount() > 1 && std::chrono::steady_clock::now() < deadline) {
    client.dispatchResponses();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (const auto& outcome : quick) {
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->body, "quick");
  }
  EXPECT_FALSE(stalled.has_value());
}

TEST_F(HttpClientTest, UnreadableAuthorityFileIsRefusedWithALogLine) {
  const std::string notPem =
      (std::filesystem::temp_directory_path() / ("tk-not-pem-" + std::to_string(::getpid()))).string();
  std::ofstream(notPem) << "no certificate in here";
  std::vector<std::string> lines;
  engine::LogSink previous = engine::setLogSink([&](std::string_view line) { lines.emplace_back(line); });
  EXPECT_FALSE(client.setCaFile(notPem + ".missing"));
  EXPECT_FALSE(client.setCaFile(notPem));
  engine::setLogSink(previous);
  std::filesystem::remove(notPem);
  EXPECT_EQ(lines.size(), 2u);
}

// HTTPS against `openssl s_server` with certificates made for the test.
class HttpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("tk-https-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    std::ofstream(dir_ / "v.xml") << "<document/>";
    std::ofstream(dir_ / "ip.cnf") << "subjectAltName=IP:127.0.0.1\n";
    std::ofstream(dir_ / "other.cnf") << "subjectAltName=DNS:other.invalid\n";
    if (!run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
              "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
              "/CN=Tindrakel test CA"}) ||
        !makeServerCertificate("ip") || !makeServerCertificate("other")) {
      GTEST_SKIP() << "openssl cannot make test certificates";
    }
  }

  void TearDown() override {
    stopServer();
    std::filesystem::remove_all(dir_);
  }

  bool run(std::vector<std::string> args, pid_t* keep = nullptr, const char* out = "/dev/null") {
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    if (keep) {
      *keep = pid;
      return true;
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  bool makeServerCertificate(const std::string& name) {
    return run({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                "-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=test server"}) &&
           run({"openssl", "x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                "-CAcreateserial", "-out", name + ".pem", "-days", "2", "-extfile", name + ".cnf"});
  }

  // Serves the test folder over HTTPS; the base address, or empty.
  std::string startServer(const std::string& certificate) {
    std::string log = (dir_ / "server.out").string();
    if (!run({"openssl", "s_server", "-accept", "127.0.0.1:0", "-cert", certificate + ".pem", "-key",
              certificate + ".key", "-WWW"},
             &server_, log.c_str()))
      return {};
    for (int i = 0; i < 1000; ++i) {
      std::ifstream in(log);
      std::string word, address;
      while (in >> word) {
        if (word == "ACCEPT" && in >> address) return "https://" + address;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
  }

  void stopServer() {
    if (server_ <= 0) return;
    ::kill(server_, SIGTERM);
    ::waitpid(server_, nullptr, 0);
    server_ = 0;
  }

  std::optional<Outcome> fetch(HttpClient& client, const std::string& url) {
    std::optional<Outcome> outcome;
    client.send(makeRequest(url, outcome));
    EXPECT_TRUE(pumpUntilIdle(client));
    client.shutdown();
    engine::AutoreleasePool::current().drain();
    return outcome;
  }

  std::filesystem::path dir_;
  pid_t server_ = 0;
};

TEST_F(HttpsTest, ExtraAuthorityIsTrustedAndHostNamesAreChecked) {
  std::string base = startServer("ip");
  ASSERT_FALSE(base.empty());
  HttpClient untrusting;
  std::optional<Outcome> refused = fetch(untrusting, base + "/v.xml");
  ASSERT_TRUE(refused.has_value());
  EXPECT_FALSE(refused->succeed);

  HttpClient trusting;
  ASSERT_TRUE(trusting.setCaFile((dir_ / "ca.pem").string()));
  std::optional<Outcome> accepted = fetch(trusting, base + "/v.xml");
  ASSERT_TRUE(accepted.has_value());
  EXPECT_TRUE(accepted->succeed) << accepted->error;
  EXPECT_EQ(accepted->body, "<document/>");

  stopServer();
  base = startServer("other");  // signed by the trusted authority, for another host
  ASSERT_FALSE(base.empty());
  std::optional<Outcome> wrongHost = fetch(trusting, base + "/v.xml");
  ASSERT_TRUE(wrongHost.has_value());
  EXPECT_FALSE(wrongHost->succeed);
}

}  // namespace

namespace {

// Headless runs whose frames lag the clock still see an answer land after as
// much game time as the transfer took: frames of no game time never deliver
// it, however long they take, and one long enough does.
TEST_F(HttpClientTest, APacedAnswerWaitsForTheGameTimeItTook) {
  server.route("/slow", Reply::trickle("abcd", 8));  // about half a second
  client.setPacedByGameTime(true);
  std::optional<Outcome> outcome;
  client.send(makeRequest(server.url("/slow"), outcome));
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  while (std::chrono::steady_clock::now() < until) {
    client.dispatchResponses(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_FALSE(outcome.has_value());
  client.dispatchResponses(5);
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->body, "abcd");
}

TEST_F(HttpClientTest, HeldUntilTheFirstFrameATransferStartsWithTheFrameAfterIt) {
  server.route("/first", Reply::withBody("first"));
  client.setHoldUntilFirstFrame(true);
  std::optional<Outcome> outcome;
  client.send(makeRequest(server.url("/first"), outcome));
  EXPECT_FALSE(server.waitForRequests(1, 0.3)) << "asked for before the first frame was drawn";
  client.dispatchResponses();  // the first frame
  EXPECT_FALSE(server.waitForRequests(1, 0.3)) << "still within the first frame";
  ASSERT_TRUE(pumpUntilIdle(client));  // from the second frame on
  ASSERT_TRUE(outcome.has_value());
  EXPECT_EQ(outcome->body, "first");
  // Once the first frame has gone, a transfer starts at once.
  server.route("/later", Reply::withBody("later"));
  std::optional<Outcome> later;
  client.send(makeRequest(server.url("/later"), later));
  EXPECT_TRUE(server.waitForRequests(2, 10));
  ASSERT_TRUE(pumpUntilIdle(client));
  ASSERT_TRUE(later.has_value());
}

}  // namespace
