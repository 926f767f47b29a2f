// The QA interface: script commands carried out on a headless host, one
// frame of 1/60 s at a time, through the same input path as the window.
// Frames run as fast as they can be drawn, except while an HTTP answer is
// awaited: then they keep to real time, as a phone's would.
#pragma once
#include <chrono>
#include <iosfwd>
#include <string>

#include "engine/event/acceleration.h"
#include "engine/math/geometry.h"
#include "engine/platform/asset_faults.h"
#include "host/automation_host.h"
#include "host/script_reader.h"

namespace engine {
class Node;
}

namespace host {

inline constexpr float kFrameSeconds = 1.0f / 60;
inline constexpr std::chrono::microseconds kFrameDuration{16667};

class Automation {
 public:
  explicit Automation(AutomationHost& host) : host_(host) {}

  // Carries the command out, with the frames it takes (input is followed by
  // one frame, so its effect is drawn); empty when it succeeded, else why
  // not. An asset file found missing or damaged meanwhile fails it.
  std::string run(const ScriptCommand& command);

  void stepFrames(int frames);

 private:
  std::string carryOut(const ScriptCommand& command);
  std::string tapAt(engine::Vec2 point);
  std::string drag(engine::Vec2 from, engine::Vec2 to, double seconds);
  std::string tapNode(const std::string& path);
  std::string pressKey(engine::KeyCode code);
  std::string typeText(const std::string& text);
  std::string deleteBackward();
  std::string expectScene(const std::string& name) const;

  // The asset files found missing or damaged while the command ran (or,
  // for the first command, while the game started), as its failure.
  std::string newFaults();

  AutomationHost& host_;
  size_t faultsSeen_ = 0;
  engine::Acceleration tilt_{0, 0, -1, 0};
  std::chrono::steady_clock::time_point lastFrame_;
};

// How a missing or damaged asset file is told: on standard error, and as
// the failure of the command during which it was found.
std::string faultLine(const engine::AssetFaults::Fault& fault);

// The node at PATH below the shown scene's layer, visible with all its
// ancestors; null with the reason otherwise (naming the path and how far it
// resolved).
engine::Node* findVisibleNode(const std::string& path, std::string& reason);

// Runs every command of the script file (all lines are read first, so a
// mistake on any line stops the run before it starts). Failures are written
// to `errors` as "LINE: COMMAND: REASON". Returns the exit status.
int runScriptFile(AutomationHost& host, const std::string& path, std::ostream& errors);
// Reads commands one at a time and answers each on `out` with "ok" or
// "error: REASON" once it has taken effect. Ends with 0 at end of input.
int runScriptStream(AutomationHost& host, std::istream& in, std::ostream& out);

}  // namespace host
