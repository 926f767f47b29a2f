// Sheet text of any shape: a readable sheet or a reason, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/sheet_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Sheet sheet;
  std::string reason;
  engine::readSheet(std::string_view(reinterpret_cast<const char*>(data), size), sheet, reason);
  return 0;
}
