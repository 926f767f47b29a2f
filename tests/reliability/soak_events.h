// The soak's random events: what a restless crowd does to a phone. Each
// event is drawn from the seed and the screen as it is now (the buttons
// that can be tapped), then carried out through the automation, the same
// path as a script's commands and a player's fingers. About one event in
// eight is a team's step toward the result, so that games are played to their end
// among the chaos: random input alone reached the result screen for a few
// events in 20,000.
#pragma once
#include <string>
#include <utility>

#include "desktop/desktop_host.h"
#include "host/automation.h"
#include "tests/reliability/soak_random.h"

namespace soak {

class EventSource {
 public:
  // Screenshots, now and then, go to screenshotPath.
  EventSource(uint64_t seed, std::string screenshotPath)
      : random_(seed), screenshotPath_(std::move(screenshotPath)) {}

  // Draws the next event and carries it out; returns what it was, for the
  // failure report. The game may refuse an event (no field focused, input
  // off during a slide): that is the game's answer, not a failure.
  std::string runNext(desktop::DesktopHost& host, host::Automation& automation);

 private:
  std::string tapButton(host::Automation& automation);
  std::string tapPoint(host::Automation& automation);
  std::string tapTextField(host::Automation& automation);
  std::string typeText(host::Automation& automation);
  std::string tilt(host::Automation& automation);
  std::string wait(host::Automation& automation);
  std::string drag(host::Automation& automation);
  std::string hideAndShow(desktop::DesktopHost& host, host::Automation& automation);
  std::string playOn(host::Automation& automation);
  // Taps button `index` of the shown button holder of that name.
  std::string tapButtonIn(host::Automation& automation, const std::string& menuName, size_t index);

  Random random_;
  std::string screenshotPath_;
};

}  // namespace soak
