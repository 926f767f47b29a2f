// libcurl side of the HTTP client. The worker drives one curl multi handle,
// so any number of transfers run at once and shutdown() wakes it at once,
// even while a server stalls. Only plain copies cross between the threads:
// the worker never touches a reference-counted object.
#include "engine/platform/http_client.h"

#include <curl/curl.h>

#include <condition_variable>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/create.h"
#include "engine/platform/engine_services.h"

namespace engine {
namespace {

struct Job {
  unsigned long long id = 0;
  std::string url;
  HttpRequest::Method method = HttpRequest::Method::Get;
  int connectTimeout = 0;
  int readTimeout = 0;
  int totalTimeout = 0;
  std::shared_ptr<const std::string> caBundle;
  bool allowPlainHttp = false;
  size_t maxBodyBytes = 0;
};

struct Result {
  unsigned long long id = 0;
  bool succeed = false;
  long code = 0;
  std::vector<char> body;
  std::string error;
};

struct Transfer {
  Job job;
  CURL* easy = nullptr;
  std::vector<char> body;
  bool overCap = false;
  char error[CURL_ERROR_SIZE] = {};
};

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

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

bool configure(Transfer& transfer) {
  CURL* easy = transfer.easy;
  const Job& job = transfer.job;
  const char* protocols = job.allowPlainHttp ? "http,https" : "https";
  bool ok = curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str()) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols) == CURLE_OK &&
            curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols) == CURLE_OK;
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(job.connectTimeout));
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(job.readTimeout));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(job.totalTimeout));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  if (job.method == HttpRequest::Method::Post) {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
  }
  if (job.caBundle) {
    curl_blob blob{const_cast<char*>(job.caBundle->data()), job.caBundle->size(), CURL_BLOB_NOCOPY};
    ok = ok && curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob) == CURLE_OK;
  }
  return ok;
}

Result finish(Transfer& transfer, CURLcode code) {
  Result result;
  result.id = transfer.job.id;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &result.code);
  if (code != CURLE_OK) {
    if (transfer.overCap) {
      result.error = "response body larger than " + std::to_string(transfer.job.maxBodyBytes) + " bytes";
    } else {
      result.error = transfer.error[0] ? transfer.error : curl_easy_strerror(code);
    }
    return result;
  }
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
  initCurlOnce();
  std::string path;
  if (CURL* easy = curl_easy_init()) {
    char* found = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &found) == CURLE_OK && found) path = found;
    curl_easy_cleanup(easy);
  }
  return path;
}

}  // namespace

class HttpClient::Worker {
 public:
  Worker() {
    initCurlOnce();
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { run(); });
  }

  ~Worker() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake();
    thread_.join();
    if (multi_) curl_multi_cleanup(multi_);
  }

  void submit(Job job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queued_.push_back(std::move(job));
    }
    wake();
  }

  std::vector<Result> takeFinished() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(finished_, {});
  }

 private:
  // Idle, the worker sleeps on the condition variable; with transfers under
  // way it sleeps in curl_multi_poll, which wake() interrupts.
  void wake() {
    changed_.notify_one();
    if (multi_) curl_multi_wakeup(multi_);
  }

  void run() {
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    while (true) {
      std::deque<Job> jobs;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (active.empty()) changed_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        if (stopping_) break;
        jobs.swap(queued_);
      }
      for (Job& job : jobs) start(std::move(job), active);
      if (active.empty()) continue;
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        CURLcode code = message->data.result;
        auto found = active.find(easy);
        publish(finish(*found->second, code));
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
        active.erase(found);
      }
      if (!active.empty()) curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    for (auto& [easy, transfer] : active) {
      curl_multi_remove_handle(multi_, easy);
      curl_easy_cleanup(easy);
    }
  }

  void start(Job job, std::map<CURL*, std::unique_ptr<Transfer>>& active) {
    auto transfer = std::make_unique<Transfer>();
    transfer->job = std::move(job);
    transfer->easy = curl_easy_init();
    if (!multi_ || !transfer->easy || !configure(*transfer) ||
        curl_multi_add_handle(multi_, transfer->easy) != CURLM_OK) {
      Result result;
      result.id = transfer->job.id;
      result.error = "cannot start the transfer of " + transfer->job.url;
      if (transfer->easy) curl_easy_cleanup(transfer->easy);
      publish(std::move(result));
      return;
    }
    active.emplace(transfer->easy, std::move(transfer));
  }

  void publish(Result result) {
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.push_back(std::move(result));
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> queued_;
  std::vector<Result> finished_;
  bool stopping_ = false;
  CURLM* multi_ = nullptr;
  std::thread thread_;
};

HttpRequest* HttpRequest::create() {
  return engine::create<HttpRequest>();
}

void HttpRequest::setOwner(std::weak_ptr<void> owner) {
  owner_ = std::move(owner);
  hasOwner_ = true;
}

bool HttpRequest::ownerGone() const { return hasOwner_ && owner_.expired(); }

HttpClient& HttpClient::shared() { return EngineServices::current().http(); }

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() { shutdown(); }

bool HttpClient::setCaFile(const std::string& path) {
  std::string extra = readFile(path);
  if (extra.find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
    logf("Cannot read certificate authorities from %s.", path.c_str());
    return false;
  }
  std::string systemFile = systemCaFile();
  std::string bundle = systemFile.empty() ? std::string() : readFile(systemFile);
  if (bundle.empty()) logf("No system certificate authorities found; trusting only %s.", path.c_str());
  bundle += "\n" + extra;
  caBundle_ = std::make_shared<const std::string>(std::move(bundle));
  return true;
}

void HttpClient::send(HttpRequest* request) {
  if (!request) return;
  if (!worker_) worker_ = std::make_unique<Worker>();
  unsigned long long id = nextId_++;
  pending_[id] = Pending{request, frame_, nullptr};
  Job job;
  job.id = id;
  job.url = request->url();
  job.method = request->method();
  job.connectTimeout = connectTimeout_;
  job.readTimeout = readTimeout_;
  job.totalTimeout = totalTimeout_;
  job.caBundle = caBundle_;
  job.allowPlainHttp = allowPlainHttp_;
  job.maxBodyBytes = maxBodyBytes_;
  worker_->submit(std::move(job));
}

void HttpClient::dispatchResponses() {
  ++frame_;
  if (!worker_) return;
  for (Result& result : worker_->takeFinished()) {
    auto found = pending_.find(result.id);
    if (found == pending_.end()) continue;
    auto* response = new HttpResponse();
    response->request_ = found->second.request;
    response->succeed_ = result.succeed;
    response->responseCode_ = result.code;
    response->body_ = std::move(result.body);
    response->errorBuffer_ = std::move(result.error);
    found->second.response = response;
    response->release();  // now held by the pending entry
  }

  // Callbacks may send (new entries, this frame's, so not due) or shut down
  // (entries gone), so pick the due ones first and look each up again.
  std::vector<unsigned long long> due;
  for (const auto& [id, entry] : pending_) {
    if (entry.response && entry.sentInFrame < frame_) due.push_back(id);
  }
  for (unsigned long long id : due) {
    auto found = pending_.find(id);
    if (found == pending_.end()) continue;
    Pending entry = std::move(found->second);
    pending_.erase(found);
    if (entry.request->ownerGone()) continue;
    // A copy: the callback may replace the request's callback while it runs.
    HttpRequest::ResponseCallback callback = entry.request->responseCallback();
    if (callback) callback(this, entry.response.get());
  }
}

void HttpClient::shutdown() {
  worker_.reset();
  pending_.clear();
}

}  // namespace engine
