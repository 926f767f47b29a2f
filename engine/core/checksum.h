// The CRC-32 (as zlib and PNG compute it) of some bytes: the checksum the
// asset catalogue keeps for every file.
#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

uint32_t checksumOf(std::string_view bytes);

}  // namespace engine
