// Decodes picture files on a few worker threads, the latest asked for first
// (what the screen shown now needs comes before what an earlier one asked
// for), so that the main thread never waits for a decode it can do without.
// The main thread hands files in, collects the finished decodes between
// frames, and may claim one it needs at once: a decode under way is waited
// for, one not yet begun is handed back for the caller to do itself. Either
// way the pixels are those of the file, so what the game sees never depends
// on how far the worker got. Where there are no threads (the web build,
// without cross-origin isolation), collect() decodes one queued file on the
// main thread instead, so preloading still spreads over frames.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/image_decoder.h"
#include "engine/core/threads.h"

namespace engine {

class PictureLoader {
 public:
  struct Decoded {
    std::string path;
    DecodedPixels pixels;  // empty when the file could not be decoded
    bool opaque = false;
    std::string error;  // why not, for the main thread to log
  };

  // Decodes with `decoder`, which outlives the loader.
  explicit PictureLoader(ImageDecoder& decoder);
  // Stops the workers once their decodes under way are done.
  ~PictureLoader();
  PictureLoader(const PictureLoader&) = delete;
  PictureLoader& operator=(const PictureLoader&) = delete;

  // Puts the file first in the queue (moving it there when queued already)
  // unless it is under way or done.
  void request(const std::string& fullPath);
  // Moves every finished decode (failures too) into `done`.
  void collect(std::vector<Decoded>& done);
  // The decode of the file, finished or waited for: true with it in
  // `decoded`. False when it was never asked for or had not begun (it is
  // then no longer queued).
  bool claim(const std::string& fullPath, Decoded& decoded);
  // Forgets every request and finished decode; decodes under way are
  // waited for and dropped.
  void cancelAll();
  // Nothing queued, under way or waiting to be collected.
  bool idle();

 private:
  // One worker per spare core, up to three: a screen's first pictures
  // decode side by side, and the main thread keeps a core of its own.
  static unsigned workerCount();
  bool underWay(const std::string& path) const;
  Decoded decode(std::string path);
  void decodeOneOnThisThread();
  void run();

  ImageDecoder& decoder_;
  std::mutex mutex_;
  std::condition_variable wake_;      // the workers: work or stop
  std::condition_variable finished_;  // the main thread: a decode ended, or a worker began
  std::deque<std::string> queue_;
  std::vector<std::string> underWay_;
  std::vector<Decoded> done_;
  uint64_t generation_ = 0;  // bumped by cancelAll: a decode begun before is dropped
  bool stopping_ = false;
  size_t running_ = 0;  // workers that have begun
  std::vector<std::thread> workers_;
};

}  // namespace engine
