/*
 * Drives the game from script commands, taken from a file that is parsed whole before anything
 * runs or from a stream that is answered line by line. run hands each command to carryOut, which
 * sends input or calls to the host and steps frames where the game has to react. Results are
 * strings: empty means success, anything else is the reason for the failure. The tilt is kept
 * between commands and passed to each frame, so it holds until the next Tilt command.
 */
#include "host/automation.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>
#include <string_view>
#include <vector>

#include "engine/platform/asset_faults.h"
#include "engine/platform/http_client.h"
#include "engine/scene/director.h"
#include "engine/scene/node_path.h"
#include "engine/scene/scene.h"
#include "host/file_writing.h"
#include "host/frame_clock.h"
#include "host/node_dump.h"
#include "host/options.h"

namespace host {
namespace {

// Rounds to the nearest frame at 60 a second: 0.5 s gives 30 frames, while 0.008 s (0.48 of a
// frame) gives none.
int framesFor(double seconds) { return static_cast<int>(std::lround(seconds * 60)); }

// The step of `path` right after the part that resolved.
std::string_view stepAfter(std::string_view path, std::string_view resolved) {
  // A resolved part with n slashes has n + 1 steps, an empty one has none. For the path "a/b/c"
  // with "a/b" resolved, steps is 2, so the loop passes over "a" and "b" and returns "c".
  size_t steps =
      resolved.empty() ? 0 : static_cast<size_t>(std::count(resolved.begin(), resolved.end(), '/')) + 1;
  size_t seen = 0;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (seen++ == steps) return step;
  }
  return {};
}

std::string describeNode(const engine::Node& node) {
  return node.getName().empty() ? std::string("an unnamed ") + node.typeName() : quoted(node.getName());
}

constexpr const char* kNoFocusedField = "no text field is focused (tap one first)";

// True means that the caller must give up and return the reason. Taps and drags ask this first;
// keys and text do not.
bool inputIsOff(std::string& reason) {
  if (engine::Director::shared().getEventDispatcher().isEnabled()) return false;
  reason = "input is off while a scene slides in; wait for the slide (0.5 s) to end";
  return true;
}

}  // namespace

engine::Node* findVisibleNode(const std::string& path, std::string& reason) {
  engine::Node* layer = shownLayer();
  if (!layer) {
    reason = "no scene with a layer is shown";
    return nullptr;
  }
  std::string resolved;
  engine::Node* node = engine::findNodeByPath(layer, path, &resolved);
  if (!node) {
    // resolved holds the part of the path that was found, which lets the message name the exact
    // step that failed.
    std::string_view missing = stepAfter(path, resolved);
    reason = "no node " + quoted(path) + ": " +
             (resolved.empty() ? "the layer " + quoted(layer->getName())
                               : "the last one found, " + quoted(resolved) + ",") +
             " has no child " + quoted(missing);
    return nullptr;
  }
  // A node inside a hidden parent is not on the screen either, so the whole chain up to the root
  // has to be visible.
  for (const engine::Node* step = node; step; step = step->getParent()) {
    if (!step->isVisible()) {
      reason = "node " + quoted(path) + " is hidden: " + describeNode(*step) + " is not visible";
      return nullptr;
    }
  }
  return node;
}

// Runs fewer frames than asked when the game requests its end on the way. With no network answer
// pending, the frames follow each other without any wait.
void Automation::stepFrames(int frames) {
  for (int i = 0; i < frames && !host_.endRequested(); ++i) {
    // While an answer from the network is awaited, game time keeps to the
    // clock, so the answer arrives after as much game time as on a phone.
    if (engine::HttpClient::shared().pendingCount() > 0) sleepUntil(lastFrame_ + kFrameDuration);
    // Taken after the sleep, so the next wait is measured from the real start of this frame.
    lastFrame_ = std::chrono::steady_clock::now();
    host_.runFrame(kFrameSeconds, tilt_);
  }
}

std::string Automation::tapAt(engine::Vec2 point) {
  std::string reason;
  if (inputIsOff(reason)) return reason;
  host_.input().touchBegan(point);
  host_.input().touchEnded(point);
  stepFrames(1);
  return {};
}

// Moves the touch in equal steps, one per frame, and gives the lift a frame of its own. Over 4
// frames the moves reach 1/4, 2/4, 3/4 and 4/4 of the way.
std::string Automation::drag(engine::Vec2 from, engine::Vec2 to, double seconds) {
  std::string reason;
  if (inputIsOff(reason)) return reason;
  HostInput& input = host_.input();
  input.touchBegan(from);
  // At least one frame, so that a drag of 0 s still moves to its end point and the division below
  // never has a zero divisor.
  const int frames = std::max(1, framesFor(seconds));
  for (int i = 1; i <= frames; ++i) {
    input.touchMoved(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
    stepFrames(1);
  }
  input.touchEnded(to);
  stepFrames(1);
  return {};
}

std::string Automation::tapNode(const std::string& path) {
  std::string reason;
  // Asked before the search, so that during a slide the reason given is the slide and not a node
  // that cannot be found yet.
  if (inputIsOff(reason)) return reason;
  engine::Node* node = findVisibleNode(path, reason);
  if (!node) return reason;
  const engine::Size& size = node->getContentSize();
  // The middle in the node's own coordinates, (100, 40) for a size of 200 × 80, is converted
  // because touches are given in world coordinates.
  return tapAt(node->convertToWorldSpace({size.width / 2, size.height / 2}));
}

std::string Automation::pressKey(engine::KeyCode code) {
  host_.input().keyPressed(code);
  host_.input().keyReleased(code);
  stepFrames(1);
  return {};
}

std::string Automation::typeText(const std::string& text) {
  if (!host_.input().typeText(text)) return kNoFocusedField;
  stepFrames(1);
  return {};
}

std::string Automation::deleteBackward() {
  if (!host_.input().deleteBackward()) return kNoFocusedField;
  stepFrames(1);
  return {};
}

std::string Automation::expectScene(const std::string& name) const {
  const engine::Node* layer = shownLayer();
  if (!layer) return "no scene with a layer is shown, not " + quoted(name);
  if (layer->getName() != name)
    return "the shown scene is " + quoted(layer->getName()) + ", not " + quoted(name);
  return {};
}

std::string faultLine(const engine::AssetFaults::Fault& fault) {
  return "the asset file " + fault.file + " is missing or damaged (" + fault.reason +
         "); the game must be reinstalled";
}

// Returns the faults added since the last call, joined by "; ". faultsSeen_ is the index of the
// first one not yet reported: with 3 faults and faultsSeen_ at 1, the second and third are
// returned and it ends at 3. This relies on the list only growing.
std::string Automation::newFaults() {
  const std::vector<engine::AssetFaults::Fault>& faults = engine::AssetFaults::shared().faults();
  std::string reason;
  for (; faultsSeen_ < faults.size(); ++faultsSeen_)
    reason += (reason.empty() ? "" : "; ") + faultLine(faults[faultsSeen_]);
  return reason;
}

std::string Automation::run(const ScriptCommand& command) {
  std::string reason = carryOut(command);
  // Asked after failed commands too, so a fault is charged to the first command that finishes
  // after it appeared. The command's own reason is then dropped.
  if (std::string faults = newFaults(); !faults.empty()) return faults;
  return reason;
}

std::string Automation::carryOut(const ScriptCommand& command) {
  // The parsed line must bring as many numbers as its kind uses: one for Wait, two for TapXY,
  // three for Tilt and five for Drag.
  const auto& n = command.numbers;
  std::string reason;
  switch (command.kind) {
    case CommandKind::Wait:
      stepFrames(framesFor(n[0]));
      return {};
    case CommandKind::Tap:
      return tapNode(command.text);
    case CommandKind::TapXY:
      return tapAt({static_cast<float>(n[0]), static_cast<float>(n[1])});
    case CommandKind::Drag:
      return drag({static_cast<float>(n[0]), static_cast<float>(n[1])},
                  {static_cast<float>(n[2]), static_cast<float>(n[3])}, n[4]);
    case CommandKind::KeyBack:
      return pressKey(engine::KeyCode::Back);
    case CommandKind::KeyEnter:
      return pressKey(engine::KeyCode::Enter);
    case CommandKind::KeyDelete:
      return deleteBackward();
    case CommandKind::Text:
      return typeText(command.text);
    case CommandKind::Tilt:
      // No frame runs here; the new tilt takes effect with the next command that steps frames.
      tilt_.x = n[0];
      tilt_.y = n[1];
      tilt_.z = n[2];
      return {};
    case CommandKind::HostPause:
      host_.hooks().pause();
      break;
    case CommandKind::HostConsent:
      host_.hooks().askConsent();
      break;
    case CommandKind::HostPurge:
      host_.hooks().purgeTextures();
      break;
    case CommandKind::Background:
      host_.enterBackground();
      break;
    case CommandKind::Foreground:
      host_.enterForeground();
      break;
    case CommandKind::Dump:
      writeFile(command.text, sceneJson(), reason);
      return reason;
    case CommandKind::Store:
      if (!writeFile(command.text, storeJson(), reason)) return reason;
      // Writing the file is not enough: the command succeeds only if unsavedReason has nothing to
      // report either.
      return unsavedReason();
    case CommandKind::Screenshot:
      host_.saveScreenshot(command.text, reason);
      return reason;
    case CommandKind::ExpectScene:
      return expectScene(command.text);
  }
  // Reached by the cases that break, which gives the game one frame to act on the host's call. The
  // cases that return have stepped their own frames or only set or read something.
  stepFrames(1);
  return {};
}

int runScriptFile(AutomationHost& host, const std::string& path, std::ostream& errors) {
  std::ifstream file(path);
  if (!file) {
    errors << "tindrakel: cannot read the script " << path << ": " << std::strerror(errno) << "\n";
    return kExitFailure;
  }
  struct Numbered {
    int line;
    std::string echo;  // the line as a failure quotes it
    ScriptCommand command;
  };
  std::vector<Numbered> commands;
  std::string text;
  for (int number = 1; std::getline(file, text); ++number) {
    ScriptLine line = readScriptLine(text);
    if (line.status == ScriptLine::Status::Error) {
      errors << number << ": " << echoed(trimmedLine(text)) << ": " << line.error << "\n";
      return kExitFailure;
    }
    if (line.status == ScriptLine::Status::Command)
      commands.push_back({number, echoed(trimmedLine(text)), std::move(line.command)});
  }

  // One object serves the whole script, because the tilt and the count of reported faults carry
  // over from command to command.
  Automation automation(host);
  for (const Numbered& step : commands) {
    if (std::string reason = automation.run(step.command); !reason.empty()) {
      errors << step.line << ": " << step.echo << ": " << reason << "\n";
      return kExitFailure;
    }
    if (host.endRequested()) {
      // The steps are references into the vector, so comparing addresses finds the last one. A
      // game that ends during the last command has skipped nothing, and the script passes.
      if (&step == &commands.back()) break;
      // Checks that never ran must not pass for checks that did.
      errors << step.line << ": " << step.echo
             << ": the game ended the app; the rest of the script did not run\n";
      return kExitFailure;
    }
  }
  return kExitOk;
}

// Unlike in a script file, a failed line does not stop the run: the error is the answer to that
// line, and the exit code is kExitOk whatever the answers were.
int runScriptStream(AutomationHost& host, std::istream& in, std::ostream& out) {
  Automation automation(host);
  std::string text;
  // The end is tested before reading, so that the loop does not block on another line once the
  // game has ended.
  while (!host.endRequested() && std::getline(in, text)) {
    // Every line is answered, a blank or a comment too, so a driver that
    // reads one answer per line sent never waits for one that is not coming.
    ScriptLine line = readScriptLine(text);
    std::string reason;
    if (line.status == ScriptLine::Status::Error) reason = line.error;
    if (line.status == ScriptLine::Status::Command) reason = automation.run(line.command);
    if (reason.empty())
      out << "ok\n";
    else
      out << "error: " << reason << "\n";
    // Sent at once, as a driver that waits for this answer before its next line would otherwise
    // hang while the text sat in the buffer.
    out.flush();
  }
  return kExitOk;
}

}  // namespace host
