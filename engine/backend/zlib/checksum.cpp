// zlib's CRC-32, the fastest at hand (libpng brings zlib on every platform).
#include "engine/core/checksum.h"

#include <zlib.h>

#include <algorithm>

namespace engine {

uint32_t checksumOf(std::string_view bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const auto* data = reinterpret_cast<const Bytef*>(bytes.data());
  for (size_t at = 0; at < bytes.size();) {
    const auto chunk = static_cast<uInt>(std::min<size_t>(bytes.size() - at, 1u << 30));
    crc = crc32(crc, data + at, chunk);
    at += chunk;
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace engine
