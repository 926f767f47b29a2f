// Key codes the game reacts to. The device's back key has code 6.
#pragma once

namespace engine {

enum class KeyCode : int {
  None = 0,
  Back = 6,
  Enter = 35,
  Backspace = 36,
};

}  // namespace engine
