// Any body the version server might send: the version, or one of the
// document failures with exactly one log line, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "fuzz/fuzz_check.h"
#include "game/net/version_document.h"

namespace {

int linesLogged = 0;

// The lines are counted, not printed: a run writes millions.
bool countLogLines() {
  engine::setLogSink([](std::string_view) { ++linesLogged; });
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool counting = countLogLines();
  (void)counting;
  linesLogged = 0;
  const float untouched = -12.5f;
  float version = untouched;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const tindrakel::LoadXmlErrorNo outcome = tindrakel::parseVersionDocument(body, version);

  using tindrakel::LoadXmlErrorNo;
  fuzz::require(outcome == LoadXmlErrorNo::NoError || outcome == LoadXmlErrorNo::DataNull ||
                    outcome == LoadXmlErrorNo::ParseFailed,
                "a document is read, empty or unreadable; a transfer failure is not the parser's");
  fuzz::require((outcome == LoadXmlErrorNo::DataNull) == body.empty(), "only an empty body is DataNull");
  fuzz::require(linesLogged == (outcome == LoadXmlErrorNo::NoError ? 0 : 1), "one log line per failure");
  if (outcome != LoadXmlErrorNo::NoError) fuzz::require(version == untouched, "a failure leaves the version");
  return 0;
}
