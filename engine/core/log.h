// Debug log: one plain line per call, no levels or prefixes. Tests capture
// the lines by installing a sink.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

using LogSink = std::function<void(std::string_view line)>;

// Writes one line to the current sink (standard error by default).
void log(std::string_view line);
// printf-style convenience for lines with values.
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces the sink; an empty function restores standard error.
// Returns the previous sink so a scope can put it back.
LogSink setLogSink(LogSink sink);

}  // namespace engine
