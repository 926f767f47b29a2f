/*
 * Passes the vibration length on to the page unchanged.
 */
#include "web/web_device.h"

#include "web/page_interface.h"

namespace web {

void WebDevice::vibrate(int milliseconds) { tk_page_vibrate(milliseconds); }

}  // namespace web
