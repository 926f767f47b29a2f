// libcurl side of the HTTP client. The worker drives one curl multi handle
// on a thread of its own, so any number of transfers run at once and
// shutdown() wakes it at once, even while a server stalls.
#include "engine/platform/http_client.h"

#include <condition_variable>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/backend/curl/curl_library.h"
#include "engine/backend/http_worker.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// One request under way, with the buffers its transfer fills. It must stay at one address until
// its handle is cleaned up, because the handle keeps pointers to it and to its error text.
struct Transfer {
  HttpJob job;
  CURL* easy = nullptr;
  std::vector<char> body;
  bool overCap = false;
  char error[CURL_ERROR_SIZE] = {};
};

// Called by libcurl for each piece of the body. With a cap of 100 and 90 bytes held, a piece of 20
// is refused whole; a body of exactly 100 passes.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  size_t bytes = size * count;
  if (transfer->body.size() + bytes > transfer->job.maxBodyBytes) {
    transfer->overCap = true;
    return 0;  // anything but `bytes` fails the transfer
  }
  transfer->body.insert(transfer->body.end(), data, data + bytes);
  return bytes;
}

bool configure(const CurlLibrary& curl, Transfer& transfer) {
  CURL* easy = transfer.easy;
  const HttpJob& job = transfer.job;
  // Redirects get the same limit as the first URL, so an https request is not led to plain http
  // unless the job allows it.
  const char* protocols = job.allowPlainHttp ? "http,https" : "https";
  bool ok = curl.easySetopt(easy, CURLOPT_URL, job.url.c_str()) == CURLE_OK &&
            curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, protocols) == CURLE_OK &&
            curl.easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols) == CURLE_OK;
  curl.easySetopt(easy, CURLOPT_PRIVATE, &transfer);
  curl.easySetopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
  // Transfers run off the main thread, where libcurl must not use signals for its timeouts.
  curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl.easySetopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl.easySetopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(job.connectTimeout));
  // Together these two end a stalled transfer: less than 1 byte a second for readTimeout seconds.
  curl.easySetopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl.easySetopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(job.readTimeout));
  curl.easySetopt(easy, CURLOPT_TIMEOUT, static_cast<long>(job.totalTimeout));
  curl.easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl.easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, onBody);
  curl.easySetopt(easy, CURLOPT_WRITEDATA, &transfer);
  if (job.method == HttpRequest::Method::Post) {
    curl.easySetopt(easy, CURLOPT_POSTFIELDS, "");
    curl.easySetopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
  }
  if (job.caBundle) {
    // Not copied: the handle reads the string held by the job, so the Transfer has to outlive the
    // handle.
    curl_blob blob{const_cast<char*>(job.caBundle->data()), job.caBundle->size(), CURL_BLOB_NOCOPY};
    ok = ok && curl.easySetopt(easy, CURLOPT_CAINFO_BLOB, &blob) == CURLE_OK;
  }
  return ok;
}

// Turns a finished transfer into a result. It needs the handle still open for the status code, and
// on success moves the body out of the Transfer.
HttpResult finish(const CurlLibrary& curl, Transfer& transfer, CURLcode code) {
  HttpResult result;
  result.id = transfer.job.id;
  curl.easyGetinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &result.code);
  if (code != CURLE_OK) {
    // libcurl would report only a failed write here, so the flag supplies the real cause.
    if (transfer.overCap) {
      result.error = "response body larger than " + std::to_string(transfer.job.maxBodyBytes) + " bytes";
    } else {
      result.error = transfer.error[0] ? transfer.error : curl.easyStrerror(code);
    }
    return result;
  }
  // The body is kept whatever the status: a 404 delivers its page with succeed false and an error
  // text.
  result.body = std::move(transfer.body);
  result.succeed = result.code >= 200 && result.code < 300;
  if (!result.succeed) result.error = "HTTP status " + std::to_string(result.code);
  return result;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Where this libcurl finds the system's certificate authorities by default.
std::string systemCaFile() {
  const CurlLibrary* curl = curlLibrary();
  std::string path;
  if (CURL* easy = curl ? curl->easyInit() : nullptr) {
    char* found = nullptr;
    if (curl->easyGetinfo(easy, CURLINFO_CAINFO, &found) == CURLE_OK && found) path = found;
    curl->easyCleanup(easy);
  }
  return path;
}

// Other threads hand over jobs and collect results under the mutex; the transfers themselves
// belong to the thread in run(). A job goes from queued_ through run()'s active map to finished_.
class CurlWorker : public HttpWorker {
 public:
  CurlWorker() : thread_([this] { run(); }) {}

  ~CurlWorker() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake();
    thread_.join();
  }

  void submit(HttpJob job) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queued_.push_back(std::move(job));
    }
    wake();
  }

  std::vector<HttpResult> takeFinished() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(finished_, {});
  }

 private:
  // Idle, the worker sleeps on the condition variable; with transfers under
  // way it sleeps in curl_multi_poll, which wake() interrupts.
  void wake() {
    changed_.notify_one();
    // Held across the wakeup so that run() cannot clean up the handle meanwhile. A wakeup sent
    // before the worker polls is not lost: it ends the next poll.
    std::lock_guard<std::mutex> lock(mutex_);
    if (multi_) curl_->multiWakeup(multi_);
  }

  void run() {
    // libcurl is opened here rather than by the first request, so the
    // thread that asks (the main one) does not wait for it to load.
    const CurlLibrary* curl = curlLibrary();
    CURLM* multi = curl ? curl->multiInit() : nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      curl_ = curl;
      multi_ = multi;
    }
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    while (true) {
      std::deque<HttpJob> jobs;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (active.empty()) changed_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        // Leaving here drops queued jobs and running transfers without publishing results for
        // them.
        if (stopping_) break;
        jobs.swap(queued_);
      }
      for (HttpJob& job : jobs) start(std::move(job), active);
      if (active.empty()) continue;
      int running = 0;
      curl_->multiPerform(multi_, &running);
      int left = 0;
      while (CURLMsg* message = curl_->multiInfoRead(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Copied out first, as removing the handle invalidates the message.
        CURL* easy = message->easy_handle;
        CURLcode code = message->data.result;
        auto found = active.find(easy);
        // The order matters: finish() reads the open handle, and the Transfer goes last because
        // the handle points into it.
        publish(finish(*curl_, *found->second, code));
        curl_->multiRemoveHandle(multi_, easy);
        curl_->easyCleanup(easy);
        active.erase(found);
      }
      if (!active.empty()) curl_->multiPoll(multi_, nullptr, 0, 1000, nullptr);
    }
    for (auto& [easy, transfer] : active) {
      curl_->multiRemoveHandle(multi_, easy);
      curl_->easyCleanup(easy);
    }
    {
      // Cleared under the mutex before the cleanup, so a late wake() finds null rather than a
      // freed handle.
      std::lock_guard<std::mutex> lock(mutex_);
      multi_ = nullptr;
    }
    if (multi) curl->multiCleanup(multi);
  }

  void start(HttpJob job, std::map<CURL*, std::unique_ptr<Transfer>>& active) {
    auto transfer = std::make_unique<Transfer>();
    transfer->job = std::move(job);
    // Without libcurl, multi_ is null and easy stays null, so the test below stops before it uses
    // curl_ and the job fails with a result.
    if (multi_) transfer->easy = curl_->easyInit();
    if (!transfer->easy || !configure(*curl_, *transfer) ||
        curl_->multiAddHandle(multi_, transfer->easy) != CURLM_OK) {
      HttpResult result;
      result.id = transfer->job.id;
      result.error = "cannot start the transfer of " + transfer->job.url;
      if (transfer->easy) curl_->easyCleanup(transfer->easy);
      publish(std::move(result));
      return;
    }
    active.emplace(transfer->easy, std::move(transfer));
  }

  void publish(HttpResult result) {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.push_back(std::move(result));
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<HttpJob> queued_;
  std::vector<HttpResult> finished_;
  bool stopping_ = false;
  // Set by the worker as it starts; null: libcurl could not be opened, so
  // every transfer fails. Read by other threads only under the mutex.
  const CurlLibrary* curl_ = nullptr;
  CURLM* multi_ = nullptr;
  // Declared last, so the members run() uses exist before the thread starts.
  std::thread thread_;
};

}  // namespace

std::unique_ptr<HttpWorker> makeHttpWorker() { return std::make_unique<CurlWorker>(); }

// Builds a bundle of the system's authorities plus those in the file, since the bundle replaces
// libcurl's default file. A file without a PEM certificate leaves the current bundle as it was.
bool HttpClient::setCaFile(const std::string& path) {
  std::string extra = readFile(path);
  if (extra.find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
    logf("Cannot read certificate authorities from %s.", path.c_str());
    return false;
  }
  std::string systemFile = systemCaFile();
  std::string bundle = systemFile.empty() ? std::string() : readFile(systemFile);
  if (bundle.empty()) logf("No system certificate authorities found; trusting only %s.", path.c_str());
  // The line break keeps a system file with no final newline from running into the first
  // certificate added.
  bundle += "\n" + extra;
  caBundle_ = std::make_shared<const std::string>(std::move(bundle));
  return true;
}

}  // namespace engine
