// The window's tilt controls:
// - arrow keys or WASD: a held key tilts its axis from the moment it went
//   down to the moment it came up, as SDL timed them, so a press moves the
//   ball the same at any frame rate; a tap nudges, a hold leans further
//   (host::keyTiltAfter), Shift makes it fine;
// - the mouse as a tilt table: the pointer's offset from the play area's
//   centre is the tilt, past a dead zone round the centre, while the right
//   button is held or the table is on;
// - a gamepad's left stick, or its motion sensor.
// The first control in use decides the reading; with none the phone lies flat.
#pragma once
#include <SDL.h>

#include <array>
#include <cstddef>

#include "engine/event/acceleration.h"
#include "host/tilt_shape.h"

namespace desktop {

// How far from the play area's centre the tilt table stays level, as a
// share of half the area (the window draws this ring).
inline constexpr double kTableDeadZone = 0.1;

class TiltInput {
 public:
  TiltInput() = default;
  ~TiltInput();
  TiltInput(const TiltInput&) = delete;
  TiltInput& operator=(const TiltInput&) = delete;

  // Tilt keys going down and up (letters only while no text is typed), the
  // pointer leaving and entering the window, gamepads arriving and leaving.
  void handleEvent(const SDL_Event& event);
  // Every key counts as released from now on (the window lost the keyboard).
  void releaseKeys();
  // The mouse tilts without a button held.
  void setTableOn(bool on) { tableOn_ = on; }
  bool tableOn() const { return tableOn_; }
  // The table tilts now: on, or the right button held.
  bool tableActive() const;

  // What gave the last reading, and that reading.
  enum class Source { None, Keys, Table, Stick, Sensor };
  Source lastSource() const { return source_; }
  const engine::Acceleration& lastReading() const { return last_; }
  // A gamepad's motion sensor can tilt the phone as a phone's would.
  bool hasMotionSensor() const { return padHasAccel_; }

  // A frame drawn at `ticks` (SDL_GetTicks time): its samples fall between
  // the last frame's ticks and these.
  void startFrame(Uint32 ticks);
  // The reading of the sample `fraction` (0 < fraction <= 1) of the way
  // through the frame: key changes up to that moment count. `window` and
  // `playArea` (window units, top-left origin) place the pointer on the table.
  engine::Acceleration readingAt(double fraction, SDL_Window* window, const SDL_FRect& playArea);

 private:
  struct KeyChange {
    Uint32 ticks;
    unsigned key;  // bit of held_
    bool down;
  };

  void openPad(int deviceIndex);
  void closePad();
  void recordKey(const SDL_KeyboardEvent& event);
  // Applies the key changes up to `ticks`.
  void catchUp(Uint32 ticks);
  // The held keys' tilt at the moment `ticks`.
  host::Tilt2 keyTilt(Uint32 ticks) const;
  bool pointerReading(SDL_Window* window, const SDL_FRect& playArea, host::Tilt2& out) const;
  bool stickReading(host::Tilt2& out) const;
  bool sensorReading(host::Reading& out) const;

  // Changes SDL reported but a sample has not reached yet, oldest first.
  std::array<KeyChange, 64> changes_{};
  size_t changeCount_ = 0;
  unsigned held_ = 0;                // one bit per tilt key
  std::array<Uint32, 32> downAt_{};  // when each held key went down
  Source source_ = Source::None;
  engine::Acceleration last_;
  Uint32 frameStart_ = 0, frameEnd_ = 0;
  bool started_ = false;
  bool tableOn_ = false;
  bool pointerInside_ = true;
  SDL_GameController* pad_ = nullptr;
  SDL_JoystickID padId_ = -1;
  bool padHasAccel_ = false;
};

}  // namespace desktop
