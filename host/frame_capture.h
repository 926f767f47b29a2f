// A screenshot as both hosts take it: the scene drawn once more, read back
// and written as a PNG, the encoding and the write each checked.
#pragma once
#include <string>

namespace engine {
class SdlRenderer;
}

namespace host {

// False with the reason.
bool saveFramePng(engine::SdlRenderer& renderer, const std::string& path, std::string& error);

}  // namespace host
