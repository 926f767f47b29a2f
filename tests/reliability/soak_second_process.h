// The soak's second copy of the game: now and then another real process
// (store_results) stores a result on the settings file the game is using.
// Its results score above anything a game can reach, so they are the top
// rows of the table, newest first, and stay there: a write of the game's
// that lost one would have stored a stale table over it.
#pragma once
#include <string>
#include <utility>

namespace soak {

class SecondProcess {
 public:
  explicit SecondProcess(std::string settingsFile) : settingsFile_(std::move(settingsFile)) {}

  // Runs one copy to its end, storing the next result; empty when it
  // stored it, else why not.
  std::string storeNext();
  // Empty when the table, as the game reads it now, starts with every
  // result this copy stored that still ranks in the ten; else what is wrong.
  std::string missingResult() const;
  int stored() const { return stored_; }

 private:
  std::string settingsFile_;
  int stored_ = 0;
};

}  // namespace soak
