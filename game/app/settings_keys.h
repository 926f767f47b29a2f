// The names under which the game keeps its settings, its launch mark and
// its results in the engine's key-value store, with the defaults more than
// one part of the game falls back to.
#pragma once

namespace tindrakel {

// Written at every launch; 0 (or missing) means the app has never run.
inline constexpr const char* KEY_LAUNCH_TIME = "KEY_LAUNCH_TIME";
// The host may count launches here; the game only reads it.
inline constexpr const char* KEY_LAUNCH_COUNT = "KEY_LAUNCH_COUNT";
inline constexpr const char* KEY_TEAM_NAME = "KEY_TEAM_NAME";
inline constexpr const char* KEY_GAME_LEVEL = "KEY_GAME_LEVEL";
inline constexpr const char* KEY_SOUND_ON_FLAG = "KEY_SOUND_ON_FLAG";
// The last head-count; written by the team set-up, never read.
inline constexpr const char* TEAM_PLAYERS_KEY = "TEAM_PLAYERS_KEY";
// Formatted with the row 0 ... 9.
inline constexpr const char* KEY_RESULTS_FORMAT = "KEY_RESULTS_%d";

// Written at the first launch, and read wherever no team name is stored yet.
inline constexpr const char* DEFAULT_TEAM_NAME = "Super Team";

}  // namespace tindrakel
