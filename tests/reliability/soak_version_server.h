// The version server of a soak run, on 127.0.0.1: answers each launch's
// version request from the driver's own thread, while the driver waits for
// that answer, so nothing runs beside the game and nothing piles up from
// launch to launch.
#pragma once
#include <string>

namespace soak {

class VersionServer {
 public:
  // Listens at once; every path but /newer.xml and /same.xml is not found.
  VersionServer();
  ~VersionServer();
  VersionServer(const VersionServer&) = delete;
  VersionServer& operator=(const VersionServer&) = delete;

  bool listening() const { return listener_ >= 0; }
  // "http://127.0.0.1:<port><path>"
  std::string url(const std::string& path) const;
  // Answers a request that is waiting, if any; never blocks.
  void answerWaiting();

 private:
  int listener_ = -1;
  int port_ = 0;
};

}  // namespace soak
