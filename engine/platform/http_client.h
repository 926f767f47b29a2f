// Asynchronous HTTP client: one shared client, answers delivered on the main
// thread by dispatchResponses(), never in the frame the request was sent in.
// HTTPS only (unless plain HTTP is allowed for local testing), certificates
// and host names always verified, bodies capped. The transfers run in the
// backend's worker (http_worker.h): libcurl on a thread of its own on the
// desktop, the browser's Fetch API on the web. Every member is for the main
// thread; the worker sees only copies.
#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/create.h"
#include "engine/core/ref.h"
#include "engine/core/ref_ptr.h"

namespace engine {

class HttpClient;
class HttpResponse;
class HttpWorker;
struct HttpJob;

class HttpRequest : public Ref {
 public:
  enum class Method { Get, Post };  // Post sends an empty body
  using ResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;

  // Autoreleased; the client keeps its own reference while it is pending.
  static HttpRequest* create();

  void setUrl(const std::string& url) { url_ = url; }
  const std::string& url() const { return url_; }
  void setMethod(Method method) { method_ = method; }
  Method method() const { return method_; }
  void setTag(const std::string& tag) { tag_ = tag; }
  const std::string& tag() const { return tag_; }
  void setResponseCallback(ResponseCallback callback) { callback_ = std::move(callback); }
  const ResponseCallback& responseCallback() const { return callback_; }
  // Once set, the callback runs only while the owner is alive: a requester
  // destroyed before its answer arrives is skipped safely.
  void setOwner(std::weak_ptr<void> owner);
  bool ownerGone() const;

 private:
  ENGINE_CREATABLE;
  HttpRequest() = default;

  std::string url_;
  Method method_ = Method::Get;
  std::string tag_;
  ResponseCallback callback_;
  std::weak_ptr<void> owner_;
  bool hasOwner_ = false;
};

class HttpResponse : public Ref {
 public:
  HttpRequest* request() const { return request_.get(); }
  // The transfer completed and the server answered with a 2xx status.
  bool succeed() const { return succeed_; }
  // The HTTP status, 0 when no answer came.
  long responseCode() const { return responseCode_; }
  const std::vector<char>& body() const { return body_; }
  // Why the transfer failed; empty on success.
  const std::string& errorBuffer() const { return errorBuffer_; }

 private:
  friend class HttpClient;
  HttpResponse() = default;

  RefPtr<HttpRequest> request_;
  bool succeed_ = false;
  long responseCode_ = 0;
  std::vector<char> body_;
  std::string errorBuffer_;
};

class HttpClient {
 public:
  static HttpClient& shared();

  HttpClient();
  ~HttpClient();  // shuts down
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Queues the request (retained until delivered or dropped); starts the
  // worker on first use. Settings are taken as they are at this call.
  void send(HttpRequest* request);

  // Seconds to establish the connection.
  void setTimeoutForConnect(int seconds) { connectTimeout_ = seconds; }
  int timeoutForConnect() const { return connectTimeout_; }
  // Seconds without a single byte arriving before the transfer fails.
  void setTimeoutForRead(int seconds) { readTimeout_ = seconds; }
  int timeoutForRead() const { return readTimeout_; }
  // Seconds from the start of a transfer to its last byte: an answer not
  // complete by then fails, however steadily its bytes trickle in, so a
  // screen waiting on it never waits longer. The shorter of this and the
  // connect time-out bounds the connection; 0 sets no deadline.
  static constexpr int kDefaultTimeoutForTotal = 20;
  void setTimeoutForTotal(int seconds) { totalTimeout_ = seconds; }
  int timeoutForTotal() const { return totalTimeout_; }
  // Also trusts the certificate authorities in this PEM file, beside the
  // system's. False (with a log line, settings unchanged) when unreadable,
  // and always in a browser, which trusts only its own.
  bool setCaFile(const std::string& path);
  // For local servers in tests and QA only: allows http:// besides https://.
  void setAllowPlainHttp(bool allow) { allowPlainHttp_ = allow; }
  // A body larger than this fails the transfer.
  void setMaxBodyBytes(size_t bytes) { maxBodyBytes_ = bytes; }

  // Once per frame, at the start of a frame of frameSeconds of game time:
  // calls the callbacks of the transfers that have finished and were sent
  // before this call's frame.
  void dispatchResponses(double frameSeconds = 0);
  // When on, an answer is also held back until as much game time has passed
  // since its request as the transfer took in real time, so a run whose
  // frames lag the clock (headless, on a busy machine) still sees it land at
  // the moment of game time a phone would.
  void setPacedByGameTime(bool paced) { pacedByGameTime_ = paced; }
  // When on, transfers asked for before the first frame is drawn start
  // with the frame after it: the worker opens libcurl and its libraries as
  // it starts, which the first frame would otherwise share the machine with.
  void setHoldUntilFirstFrame(bool hold) { holdUntilFirstFrame_ = hold; }
  // Stops the worker and drops every pending request without calling back.
  // Idempotent; a later send() starts a new worker.
  void shutdown();
  // Requests sent and not yet delivered or dropped.
  size_t pendingCount() const { return pending_.size(); }

 private:
  struct Pending {
    RefPtr<HttpRequest> request;
    unsigned long long sentInFrame = 0;
    RefPtr<HttpResponse> response;  // set once the worker has finished it
    double sentAtGameTime = 0;
    std::chrono::steady_clock::time_point sentAt;
    double transferSeconds = 0;  // real time from sending to finishing
  };
  // dispatchResponses begins the second frame once the first is drawn.
  static constexpr unsigned long long kFirstFrameDrawn = 2;
  std::unique_ptr<HttpWorker> worker_;
  std::vector<HttpJob> held_;  // asked for before the first frame was drawn
  bool holdUntilFirstFrame_ = false;
  std::map<unsigned long long, Pending> pending_;  // by transfer id
  unsigned long long nextId_ = 1;
  unsigned long long frame_ = 0;
  double gameTime_ = 0;
  bool pacedByGameTime_ = false;
  int connectTimeout_ = 30;
  int readTimeout_ = 60;
  int totalTimeout_ = kDefaultTimeoutForTotal;
  std::shared_ptr<const std::string> caBundle_;  // system authorities + the extra file
  bool allowPlainHttp_ = false;
  size_t maxBodyBytes_ = 1024 * 1024;
};

}  // namespace engine
