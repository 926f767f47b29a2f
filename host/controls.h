// The window's controls, listed once for --help and for the strip the
// window shows (F1).
#pragma once
#include <string>

namespace host {

struct Control {
  const char* keys;
  const char* brief;  // a word or two, for the strip
  const char* what;   // a sentence, for --help
};

inline constexpr Control kControls[] = {
    {"arrow keys or WASD", "tilt",
     "tilt the phone about 20 degrees while held; released, it lies level at once"},
    {"F4", "sway", "the hand-over's sway of the phone on or off (kept for the next run)"},
    {"F3 or right button", "tilt table",
     "the tilt table: the pointer's offset from the play area's centre is the tilt (F3: on or off)"},
    {"left button", "finger", "a finger"},
    {"mouse wheel", "scroll", "scrolls the list under the pointer"},
    {"Return", "OK", "presses the ringed button (agree, Play!, OK, next, done; a question's safe answer); ends typing"},
    {"2-9, 0, 1", "players", "choose the head-count on the set-up (0: 10, 1: 11)"},
    {"Escape", "back", "the phone's back key (Backspace only deletes while typing)"},
    {"F11 or Alt+Return", "full screen", "full screen on or off"},
    {"F2", "consent", "the host asks for ad consent"},
    {"F1", "this list", "shows or hides the list of controls"},
};

// Every control as "INDENT keys: what", each followed by `end`.
std::string controlsText(const std::string& indent, const std::string& end);
// Every control as "keys: brief", joined by `separator`.
std::string controlsBrief(const std::string& separator);

}  // namespace host
