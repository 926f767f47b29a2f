/*
 * Runs an HTTP or HTTPS server on the loopback address with its own threads. One thread accepts
 * connections and starts a handler thread for each; a handler reads one request head, records its
 * first line, looks up the reply by path and plays it out through a stream that hides whether TLS
 * is in use. Routes, recorded lines, connections and the stop flag are shared under one mutex, and
 * one condition variable announces both new requests and the stop. The destructor sets the flag,
 * wakes the waiting threads and joins them before it closes the listener and the pipe.
 */
#include "tests/support/local_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <stdexcept>

namespace engine_test {

// Owns the context from before the certificate is loaded, so a constructor that throws still frees
// it; SSL_CTX_free accepts null.
struct LocalHttpServer::TlsContext {
  SSL_CTX* context = nullptr;
  ~TlsContext() { SSL_CTX_free(context); }
};

// One accepted connection, read and written in the clear or through TLS.
class LocalHttpServer::Stream {
 public:
  // The TLS handshake runs here, on the handler's thread, so a slow client does not hold up the
  // accept loop. A plain connection counts as open at once.
  Stream(int connection, SSL_CTX* tls) : connection_(connection) {
    if (!tls) return;
    ssl_ = SSL_new(tls);
    open_ = ssl_ && SSL_set_fd(ssl_, connection) == 1 && SSL_accept(ssl_) == 1;
  }
  // Frees only the TLS state: SSL_set_fd does not take ownership of the descriptor, which serve
  // closes.
  ~Stream() { SSL_free(ssl_); }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  bool open() const { return open_; }

  long receive(char* buffer, size_t size) {
    if (!ssl_) return ::recv(connection_, buffer, size, 0);
    return SSL_read(ssl_, buffer, static_cast<int>(size));
  }

  // One call may take only part of the data, so this loops until all of it is sent. False means
  // the connection failed, and the streaming replies stop on it.
  bool sendAll(const char* data, size_t size) {
    while (size > 0) {
      long sent = ssl_ ? SSL_write(ssl_, data, static_cast<int>(size))
                       : ::send(connection_, data, size, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      data += sent;
      size -= static_cast<size_t>(sent);
    }
    return true;
  }

 private:
  int connection_;
  SSL* ssl_ = nullptr;
  bool open_ = true;
};

namespace {

// Each line in extra must end in its own CRLF, because the last CRLF here is the blank line that
// ends the head.
std::string head(int status, size_t length, const std::string& extra = {}) {
  return "HTTP/1.1 " + std::to_string(status) + " Test\r\nContent-Length: " + std::to_string(length) +
         "\r\nConnection: close\r\n" + extra + "\r\n";
}

}  // namespace

LocalHttpServer::LocalHttpServer(std::optional<TlsIdentity> tls) {
  if (tls) {
    // OpenSSL writes to the socket without MSG_NOSIGNAL: a client that hangs
    // up mid-answer must end that answer, not the test program.
    std::signal(SIGPIPE, SIG_IGN);
    tls_ = std::make_unique<TlsContext>();
    tls_->context = SSL_CTX_new(TLS_server_method());
    if (!tls_->context ||
        SSL_CTX_use_certificate_chain_file(tls_->context, tls->certificateFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(tls_->context, tls->keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
      throw std::runtime_error("cannot load the local HTTPS server's certificate");
    }
  }
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays zero, so bind lets the system choose one; getsockname then writes the chosen
  // port back into this address.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 16) != 0 ||
      ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(wakePipe_, O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot start the local HTTP server");
  }
  port_ = ntohs(address.sin_port);
  // Started last, because the loop uses the listener and the wake pipe at once, and a constructor
  // that throws with a running thread would end the program.
  acceptor_ = std::thread([this] { acceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // Unblocks handlers waiting in a read or write. The descriptors are only shut down here; each
    // handler still closes its own.
    for (int connection : connections_) ::shutdown(connection, SHUT_RDWR);
  }
  changed_.notify_all();
  char wake = 0;
  (void)!::write(wakePipe_[1], &wake, 1);
  // The acceptor is the only thread that adds handlers, so once it is joined the list can be
  // walked without the lock.
  acceptor_.join();
  for (std::thread& handler : handlers_) handler.join();
  ::close(listener_);
  ::close(wakePipe_[0]);
  ::close(wakePipe_[1]);
}

void LocalHttpServer::route(const std::string& path, Reply reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = std::move(reply);
}

std::string LocalHttpServer::url(const std::string& path) const {
  return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_) + path;
}

std::vector<std::string> LocalHttpServer::requestLines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requestLines_;
}

size_t LocalHttpServer::connectionCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return connectionCount_;
}

// Counts from the server's start, not from this call, so a count already reached returns at once.
// A connection that ends before sending anything also adds an entry, an empty line.
bool LocalHttpServer::waitForRequests(size_t count, double seconds) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                           [&] { return requestLines_.size() >= count; });
}

void LocalHttpServer::acceptLoop() {
  pollfd fds[2] = {{listener_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
  // Waits without a timeout; the byte the destructor writes to the pipe ends the loop.
  while (::poll(fds, 2, -1) >= 0 && !(fds[1].revents & POLLIN)) {
    if (!(fds[0].revents & POLLIN)) continue;
    int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    // A connection accepted just before the stop missed the destructor's shutdown pass, so it must
    // not get a handler that could block the join.
    if (stopping_) {
      ::close(connection);
      break;
    }
    connections_.push_back(connection);
    ++connectionCount_;
    handlers_.emplace_back([this, connection] { serve(connection); });
  }
}

void LocalHttpServer::serve(int connection) {
  Stream stream(connection, tls_ ? tls_->context : nullptr);
  std::string request;
  char buffer[4096];
  // The head may arrive in pieces, so the search covers everything read so far. A request body is
  // not waited for.
  while (stream.open() && request.find("\r\n\r\n") == std::string::npos) {
    long received = stream.receive(buffer, sizeof buffer);
    if (received <= 0) break;
    request.append(buffer, static_cast<size_t>(received));
  }
  std::string line = request.substr(0, request.find("\r\n"));
  // In "GET /a HTTP/1.1" the first space is at 3, so the path starts at 4 and runs to the space at
  // 6. Without a space, npos + 1 wraps to 0 and the whole line is the path.
  size_t pathStart = line.find(' ') + 1;
  std::string path = line.substr(pathStart, line.find(' ', pathStart) - pathStart);

  Reply reply = Reply::withBody("not found", 404);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requestLines_.push_back(line);
    // The reply is copied, so the answer can run without the lock while route replaces the entry.
    if (auto found = routes_.find(path); found != routes_.end()) reply = found->second;
  }
  // Announced before the answer, so a test can wait for a request whose reply stalls.
  changed_.notify_all();
  if (stream.open()) answer(stream, reply);

  // Erasing and closing under one lock keeps the destructor from shutting down a number that the
  // system has already given to another descriptor.
  std::lock_guard<std::mutex> lock(mutex_);
  connections_.erase(std::find(connections_.begin(), connections_.end(), connection));
  ::close(connection);
}

void LocalHttpServer::answer(Stream& stream, const Reply& reply) {
  switch (reply.kind) {
    case Reply::Kind::Body: {
      std::string message = head(reply.status, reply.body.size()) + reply.body;
      stream.sendAll(message.data(), message.size());
      break;
    }
    case Reply::Kind::Late: {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // True means the server is stopping, and the reply is dropped; false means the delay has
        // passed.
        if (changed_.wait_for(lock, std::chrono::milliseconds(reply.bytes), [this] { return stopping_; }))
          break;
      }
      std::string message = head(reply.status, reply.body.size()) + reply.body;
      stream.sendAll(message.data(), message.size());
      break;
    }
    case Reply::Kind::Redirect: {
      std::string message = head(reply.status, 0, "Location: " + reply.body + "\r\n");
      stream.sendAll(message.data(), message.size());
      break;
    }
    case Reply::Kind::Huge: {
      std::string message = head(200, reply.bytes);
      // The same 64 KiB chunk is sent again and again, so the body is never held whole. 100000
      // bytes go out as 65536 and then 34464.
      const std::string chunk(64 * 1024, 'x');
      bool open = stream.sendAll(message.data(), message.size());
      for (size_t left = reply.bytes; open && left > 0;) {
        size_t size = std::min(left, chunk.size());
        open = stream.sendAll(chunk.data(), size);
        left -= size;
      }
      break;
    }
    case Reply::Kind::Trickle: {
      std::string message = head(200, reply.body.size());
      // 10 bytes a second gives a pause of 100000 microseconds; a rate of 0 is raised to 1 to
      // avoid dividing by zero.
      const auto pause = std::chrono::microseconds(1000000 / std::max<size_t>(1, reply.bytes));
      bool open = stream.sendAll(message.data(), message.size());
      for (size_t at = 0; open && at < reply.body.size(); ++at) {
        {
          std::unique_lock<std::mutex> lock(mutex_);
          if (changed_.wait_for(lock, pause, [this] { return stopping_; })) break;
        }
        open = stream.sendAll(&reply.body[at], 1);
      }
      break;
    }
    case Reply::Kind::Stall: {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return stopping_; });
      break;
    }
    case Reply::Kind::Close:
      break;
  }
}

}  // namespace engine_test
