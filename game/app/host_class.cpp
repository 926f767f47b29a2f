/*
 * Turns the TK_HOST_CLASS build macro into a function others can call.
 */
#include "game/app/host_class.h"

namespace tindrakel {

const char* hostActivityClass() { return TK_HOST_CLASS; }

}  // namespace tindrakel
