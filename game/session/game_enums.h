// The enumerations of a game session.
#pragma once
#include <cstdint>

namespace tindrakel {

// Which hand holds the device; pictures and captions are indexed by value − 1.
enum class HandNum : int32_t { None = 0, Left = 1, Right = 2 };

// The part of the body the device must travel around or under.
enum class GoByNum : int32_t {
  None = 0,
  LeftNeck = 1,
  RightNeck = 2,
  UnderLeftArm = 3,
  UnderRightArm = 4,
  LeftWaist = 5,
  RightWaist = 6,
  UnderLeftLeg = 7,
  UnderRightLeg = 8,
};

// The outcome of one mission.
enum class GameResult : int32_t { NotPlayed = 0, Completed = 1, Failed = 2, TimeOver = 3 };

}  // namespace tindrakel
