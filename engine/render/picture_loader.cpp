#include "engine/render/picture_loader.h"

#include <algorithm>
#include <utility>

namespace engine {

PictureLoader::PictureLoader(ImageDecoder& decoder) : decoder_(decoder) {
  // Started with the engine rather than at the first request: a thread
  // started while another thread loads a library (the HTTP worker opens
  // libcurl as a screen's first frame asks for the version) waits for that
  // load to end, which held up that frame by up to 10 ms.
  if (!kHasThreads) return;
  for (unsigned i = workerCount(); i > 0; --i) workers_.emplace_back(&PictureLoader::run, this);
  // The loader is made once its workers run: a process forked while a
  // thread was still being set up could find a lock of that set-up held
  // forever.
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [&] { return running_ == workers_.size(); });
}

PictureLoader::~PictureLoader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

unsigned PictureLoader::workerCount() { return std::clamp(spareCores(), 1u, 3u); }

bool PictureLoader::underWay(const std::string& path) const {
  return std::find(underWay_.begin(), underWay_.end(), path) != underWay_.end();
}

void PictureLoader::request(const std::string& fullPath) {
  std::lock_guard<std::mutex> lock(mutex_);
  const bool known = underWay(fullPath) || std::any_of(done_.begin(), done_.end(),
                                                       [&](const Decoded& d) { return d.path == fullPath; });
  if (known) return;
  if (auto queued = std::find(queue_.begin(), queue_.end(), fullPath); queued != queue_.end())
    queue_.erase(queued);
  queue_.push_front(fullPath);
  if (!kHasThreads) return;  // decoded by collect(), one a frame
  wake_.notify_one();
}

void PictureLoader::collect(std::vector<Decoded>& done) {
  if (!kHasThreads) decodeOneOnThisThread();
  std::lock_guard<std::mutex> lock(mutex_);
  for (Decoded& decoded : done_) done.push_back(std::move(decoded));
  done_.clear();
}

bool PictureLoader::claim(const std::string& fullPath, Decoded& decoded) {
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [&] { return !underWay(fullPath); });
  auto finished =
      std::find_if(done_.begin(), done_.end(), [&](const Decoded& d) { return d.path == fullPath; });
  if (finished != done_.end()) {
    decoded = std::move(*finished);
    done_.erase(finished);
    return true;
  }
  auto queued = std::find(queue_.begin(), queue_.end(), fullPath);
  if (queued != queue_.end()) queue_.erase(queued);
  return false;
}

void PictureLoader::cancelAll() {
  std::vector<Decoded> dropped;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    queue_.clear();
    ++generation_;
    finished_.wait(lock, [&] { return underWay_.empty(); });
    dropped.swap(done_);
  }
}

bool PictureLoader::idle() {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.empty() && underWay_.empty() && done_.empty();
}

PictureLoader::Decoded PictureLoader::decode(std::string path) {
  Decoded decoded;
  decoded.path = std::move(path);
  decoded.pixels = decoder_.decode(decoded.path, decoded.error);
  decoded.opaque = !decoded.pixels.empty() && decoded.pixels.isOpaque();
  return decoded;
}

void PictureLoader::decodeOneOnThisThread() {
  std::string path;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty()) return;
    path = std::move(queue_.front());
    queue_.pop_front();
  }
  Decoded decoded = decode(std::move(path));
  std::lock_guard<std::mutex> lock(mutex_);
  done_.push_back(std::move(decoded));
}

void PictureLoader::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  ++running_;
  finished_.notify_all();
  while (true) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    std::string path = std::move(queue_.front());
    queue_.pop_front();
    underWay_.push_back(path);
    const uint64_t generation = generation_;
    lock.unlock();
    Decoded decoded = decode(path);
    lock.lock();
    if (generation == generation_) {
      done_.push_back(std::move(decoded));
    } else {
      // Cancelled while under way: freed (outside the lock) before the
      // canceller hears the decode ended, so its memory is back by then.
      lock.unlock();
      decoded = Decoded();
      lock.lock();
    }
    underWay_.erase(std::find(underWay_.begin(), underWay_.end(), path));
    finished_.notify_all();
  }
}

}  // namespace engine
