// The backend-independent side of the HTTP client: requests, the pending
// list and the delivery of answers on the main thread.
#include "engine/platform/http_client.h"

#include <utility>

#include "engine/backend/http_worker.h"
#include "engine/core/create.h"
#include "engine/platform/engine_services.h"

namespace engine {

HttpRequest* HttpRequest::create() { return engine::create<HttpRequest>(); }

void HttpRequest::setOwner(std::weak_ptr<void> owner) {
  owner_ = std::move(owner);
  hasOwner_ = true;
}

bool HttpRequest::ownerGone() const { return hasOwner_ && owner_.expired(); }

HttpClient& HttpClient::shared() { return EngineServices::current().http(); }

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::send(HttpRequest* request) {
  if (!request) return;
  unsigned long long id = nextId_++;
  pending_[id] = Pending{request, frame_, nullptr, gameTime_, std::chrono::steady_clock::now(), 0};
  HttpJob job;
  job.id = id;
  job.url = request->url();
  job.method = request->method();
  job.connectTimeout = connectTimeout_;
  job.readTimeout = readTimeout_;
  job.totalTimeout = totalTimeout_;
  job.caBundle = caBundle_;
  job.allowPlainHttp = allowPlainHttp_;
  job.maxBodyBytes = maxBodyBytes_;
  if (holdUntilFirstFrame_ && frame_ < kFirstFrameDrawn) {
    held_.push_back(std::move(job));
    return;
  }
  if (!worker_) worker_ = makeHttpWorker();
  worker_->submit(std::move(job));
}

void HttpClient::dispatchResponses(double frameSeconds) {
  ++frame_;
  gameTime_ += frameSeconds;
  if (frame_ >= kFirstFrameDrawn && !held_.empty()) {
    if (!worker_) worker_ = makeHttpWorker();
    for (HttpJob& job : held_) worker_->submit(std::move(job));
    held_.clear();
  }
  if (!worker_) return;
  for (HttpResult& result : worker_->takeFinished()) {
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
    found->second.transferSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - found->second.sentAt).count();
  }

  // Callbacks may send (new entries, this frame's, so not due) or shut down
  // (entries gone), so pick the due ones first and look each up again.
  std::vector<unsigned long long> due;
  for (const auto& [id, entry] : pending_) {
    const bool late = pacedByGameTime_ && gameTime_ - entry.sentAtGameTime < entry.transferSeconds;
    if (entry.response && entry.sentInFrame < frame_ && !late) due.push_back(id);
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
  held_.clear();
  worker_.reset();
  pending_.clear();
}

}  // namespace engine
