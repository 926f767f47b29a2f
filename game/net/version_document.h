// Reading the version document: "document" > "contents" > "newVersion",
// whose text is the latest version number. Pure apart from its one log
// line, so tests and the fuzzer can feed it any body.
#pragma once
#include <string_view>

#include "game/net/load_xml_error_no.h"

namespace tindrakel {

// NoError with `version` set (the text read as atof reads it, narrowed to a
// float); otherwise DataNull (empty body) or ParseFailed, with the reason
// logged in one line and `version` untouched.
LoadXmlErrorNo parseVersionDocument(std::string_view text, float& version);

}  // namespace tindrakel
