// The outcome of the latest-version check.
#pragma once
#include <cstdint>

namespace tindrakel {

enum class LoadXmlErrorNo : int32_t {
  NoError = 0,      // newVersion holds the number
  LoadFailed = 1,   // no response, or the transfer failed
  DataNull = 2,     // the body is empty
  ParseFailed = 3,  // not well-formed, or an element or its text is missing
};

}  // namespace tindrakel
