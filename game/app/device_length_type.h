// The screen's aspect class; every layout reads it.
#pragma once
#include <cstdint>

namespace tindrakel {

enum class DeviceLengthType : int32_t {
  Unset = 0,      // only until start-up has measured the screen
  ExtraLong = 1,  // height / width of 2.0 or more
  Long = 2,       // from 1.5 up to 2.0
  Short = 3,      // below 1.5: the design resolution is fitted by height
};

}  // namespace tindrakel
