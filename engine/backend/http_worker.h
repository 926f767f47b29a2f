// The backend side of the HTTP client: runs transfers and hands back their
// results. Only plain copies cross between the client and its worker, so a
// worker on another thread never touches a reference-counted object.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/http_client.h"

namespace engine {

struct HttpJob {
  unsigned long long id = 0;
  std::string url;
  HttpRequest::Method method = HttpRequest::Method::Get;
  int connectTimeout = 0;                       // seconds until the server answers
  int readTimeout = 0;                          // seconds without a byte of the body
  int totalTimeout = 0;                         // seconds until the last byte; 0: no deadline
  std::shared_ptr<const std::string> caBundle;  // null: the system's authorities
  bool allowPlainHttp = false;
  size_t maxBodyBytes = 0;
};

struct HttpResult {
  unsigned long long id = 0;
  bool succeed = false;  // completed with a 2xx status
  long code = 0;         // the status, 0 when no answer came
  std::vector<char> body;
  std::string error;  // why it failed; empty on success
};

class HttpWorker {
 public:
  virtual ~HttpWorker() = default;  // drops every unfinished transfer
  virtual void submit(HttpJob job) = 0;
  // The results finished since the last call, without allocating when none.
  virtual std::vector<HttpResult> takeFinished() = 0;
};

// The backend's worker, made on the client's first send.
std::unique_ptr<HttpWorker> makeHttpWorker();

}  // namespace engine
