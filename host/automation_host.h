// What the automation drives: a host whose frames it steps, whose input path
// it uses, and whose host calls and life-cycle changes it makes. The
// desktop's host (headless) and the web host are both one, so a script
// gets the same answers from either.
#pragma once
#include <string>

#include "engine/event/acceleration.h"
#include "host/app_hooks.h"
#include "host/host_input.h"

namespace host {

class AutomationHost {
 public:
  virtual ~AutomationHost() = default;

  // One frame of dt seconds with that accelerometer reading.
  virtual void runFrame(float dt, const engine::Acceleration& reading) = 0;
  // The game ended the app (or asked the engine to end).
  virtual bool endRequested() const = 0;
  virtual HostInput& input() = 0;
  virtual AppHooks& hooks() = 0;
  // Background and foreground hooks, each only on a change.
  virtual void enterBackground() = 0;
  virtual void enterForeground() = 0;
  // Draws the current frame and writes it as a PNG of the frame's size.
  virtual bool saveScreenshot(const std::string& path, std::string& error) = 0;
};

}  // namespace host
