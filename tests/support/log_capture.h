// Collects the debug log's lines for the lifetime of the object.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace testing_support {

// The sink holds this object's address, hence no copies. Nested captures must end in reverse
// order, since each puts back the sink it replaced.
class LogCapture {
 public:
  LogCapture() {
    // The line is copied into a string of its own, as the view need not outlive the call.
    previous_ = engine::setLogSink([this](std::string_view line) { lines_.emplace_back(line); });
  }
  ~LogCapture() { engine::setLogSink(std::move(previous_)); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  // Matches whole lines, not parts of them.
  bool contains(const std::string& line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
  }
  size_t count(const std::string& line) const {
    return static_cast<size_t>(std::count(lines_.begin(), lines_.end(), line));
  }
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  engine::LogSink previous_;
};

}  // namespace testing_support
