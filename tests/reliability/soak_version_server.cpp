#include "tests/reliability/soak_version_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string_view>

namespace soak {
namespace {

std::string versionDocument(const char* version) {
  return std::string("<document><contents><newVersion>") + version + "</newVersion></contents></document>";
}

std::string answerFor(std::string_view request) {
  std::string body = "not found";
  const char* status = "404 Not Found";
  if (request.starts_with("GET /newer.xml ")) body = versionDocument("9.9"), status = "200 OK";
  if (request.starts_with("GET /same.xml ")) body = versionDocument("1.5"), status = "200 OK";
  return std::string("HTTP/1.1 ") + status + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// Reads up to the end of the request's head (the client sends no body).
std::string readHead(int connection) {
  std::string request;
  char buffer[1024];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
    pollfd ready{connection, POLLIN, 0};
    if (::poll(&ready, 1, 2000) <= 0) break;
    const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    request.append(buffer, static_cast<size_t>(got));
  }
  return request;
}

}  // namespace

VersionServer::VersionServer() {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, 8) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listener >= 0) ::close(listener);
    return;
  }
  listener_ = listener;
  port_ = ntohs(address.sin_port);
}

VersionServer::~VersionServer() {
  if (listener_ >= 0) ::close(listener_);
}

std::string VersionServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void VersionServer::answerWaiting() {
  pollfd waiting{listener_, POLLIN, 0};
  if (listener_ < 0 || ::poll(&waiting, 1, 0) <= 0) return;
  const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (connection < 0) return;
  const std::string answer = answerFor(readHead(connection));
  size_t sent = 0;
  while (sent < answer.size()) {
    const ssize_t wrote = ::send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
    if (wrote <= 0) break;
    sent += static_cast<size_t>(wrote);
  }
  ::close(connection);
}

}  // namespace soak
