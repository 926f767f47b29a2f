// The browser side of the HTTP client: each transfer is a fetch() run by
// http_fetch.js. The browser runs it on its own, without a thread of ours;
// its result waits in the page until the client's next dispatch collects it,
// so nothing calls into the program from a network callback.
#include "engine/platform/http_client.h"

#include <emscripten.h>

#include <string>
#include <vector>

#include "engine/backend/http_worker.h"
#include "engine/core/log.h"

extern "C" {
// http_fetch.js. Transfers are keyed by their worker, so two clients never
// see each other's results.
void tk_http_start(const void* worker, double id, const char* url, int post, int connectSeconds,
                   int readSeconds, int totalSeconds, double maxBodyBytes, int allowPlainHttp);
// The oldest finished transfer of the worker: 1 and its sizes, or 0.
int tk_http_peek(const void* worker, double* id, int* status, int* succeed, int* bodyBytes, int* errorBytes);
// Copies the peeked result out (error with its terminating zero) and forgets it.
void tk_http_take(const void* worker, char* body, char* error);
// Aborts every transfer of the worker and forgets its results.
void tk_http_drop(const void* worker);
}

namespace engine {
namespace {

class FetchWorker : public HttpWorker {
 public:
  ~FetchWorker() override { tk_http_drop(this); }

  void submit(HttpJob job) override {
    // The browser checks certificates against its own authorities only.
    tk_http_start(this, static_cast<double>(job.id), job.url.c_str(), job.method == HttpRequest::Method::Post,
                  job.connectTimeout, job.readTimeout, job.totalTimeout,
                  static_cast<double>(job.maxBodyBytes), job.allowPlainHttp);
  }

  std::vector<HttpResult> takeFinished() override {
    std::vector<HttpResult> results;
    double id = 0;
    int status = 0, succeed = 0, bodyBytes = 0, errorBytes = 0;
    while (tk_http_peek(this, &id, &status, &succeed, &bodyBytes, &errorBytes)) {
      HttpResult& result = results.emplace_back();
      result.id = static_cast<unsigned long long>(id);
      result.code = status;
      result.succeed = succeed != 0;
      result.body.resize(static_cast<size_t>(bodyBytes));
      std::string error(static_cast<size_t>(errorBytes) + 1, '\0');
      tk_http_take(this, result.body.data(), error.data());
      error.resize(static_cast<size_t>(errorBytes));
      result.error = std::move(error);
    }
    return results;
  }
};

}  // namespace

std::unique_ptr<HttpWorker> makeHttpWorker() { return std::make_unique<FetchWorker>(); }

bool HttpClient::setCaFile(const std::string& path) {
  logf("Cannot trust the certificate authorities in %s: the browser trusts only its own.", path.c_str());
  return false;
}

}  // namespace engine
