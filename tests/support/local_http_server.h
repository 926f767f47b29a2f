// A small HTTP/1.1 server on 127.0.0.1 for tests of the HTTP client: each
// path answers with a body (at once or late), streams a huge body, trickles a body a few bytes
// a second, stalls until the server stops, redirects, or closes the
// connection without a word. Over plain TCP, or over TLS with a certificate
// the test made.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine_test {

class LocalHttpServer {
 public:
  struct Reply {
    enum class Kind { Body, Late, Huge, Trickle, Stall, Close, Redirect };
    Kind kind = Kind::Body;
    int status = 200;
    std::string body;  // Body, Trickle: the bytes; Redirect: the location
    size_t bytes = 0;  // Huge: how many bytes to stream; Trickle: bytes a second; Late: milliseconds

    static Reply withBody(std::string body, int status = 200) {
      return {Kind::Body, status, std::move(body), 0};
    }
    // Not a byte for `seconds`, then the whole answer.
    static Reply late(std::string body, double seconds) {
      return {Kind::Late, 200, std::move(body), static_cast<size_t>(seconds * 1000)};
    }
    static Reply huge(size_t bytes) { return {Kind::Huge, 200, {}, bytes}; }
    // The head at once, then the body one byte at a time, `perSecond` a second.
    static Reply trickle(std::string body, size_t perSecond) {
      return {Kind::Trickle, 200, std::move(body), perSecond};
    }
    static Reply stall() { return {Kind::Stall, 0, {}, 0}; }
    static Reply close() { return {Kind::Close, 0, {}, 0}; }
    static Reply redirect(std::string location) { return {Kind::Redirect, 302, std::move(location), 0}; }
  };

  // PEM files of the server's certificate and its key.
  struct TlsIdentity {
    std::string certificateFile;
    std::string keyFile;
  };

  // Listens on an ephemeral port at once, over TLS when given an identity;
  // paths without a route answer 404.
  explicit LocalHttpServer(std::optional<TlsIdentity> tls = std::nullopt);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  void route(const std::string& path, Reply reply);
  // "http://127.0.0.1:<port><path>", or https:// over TLS
  std::string url(const std::string& path) const;

  // Request lines received so far, such as "GET /a HTTP/1.1".
  std::vector<std::string> requestLines() const;
  size_t connectionCount() const;
  // True once `count` requests have arrived, false after `seconds`.
  bool waitForRequests(size_t count, double seconds) const;

 private:
  class Stream;
  struct TlsContext;

  void acceptLoop();
  void serve(int connection);
  void answer(Stream& stream, const Reply& reply);

  std::unique_ptr<TlsContext> tls_;
  int listener_ = -1;
  int port_ = 0;
  int wakePipe_[2] = {-1, -1};
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  bool stopping_ = false;
  std::map<std::string, Reply> routes_;
  std::vector<std::string> requestLines_;
  std::vector<int> connections_;
  size_t connectionCount_ = 0;
  std::vector<std::thread> handlers_;
  std::thread acceptor_;
};

}  // namespace engine_test
