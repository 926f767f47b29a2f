/*
 * Compares the draws recorded for two frames and checks which rectangles have to be repainted.
 * picture() builds a draw from a serial, a place and an opacity; a test hands compare() the lists
 * before and now with the frame, then reads areas(). Most expectations are exact rectangles, while
 * the last two tests leave room for more than one right answer.
 */
#include "engine/backend/sdl/frame_damage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::FrameDamage;
using engine::RecordedDraw;

namespace {

constexpr SDL_Rect kFrame{0, 0, 1000, 1000};

// A picture (by serial) drawn at a place, clipped to the frame.
RecordedDraw picture(uint64_t serial, SDL_Rect target, Uint8 alpha = 255) {
  RecordedDraw draw;
  draw.serial = serial;
  // The source has the size of the target, so these draws are not scaled.
  draw.from = SDL_Rect{0, 0, target.w, target.h};
  draw.target = target;
  draw.alpha = alpha;
  draw.clip = kFrame;
  // bounds is the part of the target inside the frame. The target itself stays uncut.
  SDL_IntersectRect(&target, &kFrame, &draw.bounds);
  return draw;
}

const RecordedDraw kBackground = picture(1, kFrame);
const RecordedDraw kBall = picture(2, {100, 100, 50, 50});
// The same serial 10 pixels further right: x 100 to 150 and 110 to 160 join into one area 60 wide,
// as the table below expects.
const RecordedDraw kBallMoved = picture(2, {110, 100, 50, 50});
const RecordedDraw kButton = picture(3, {700, 900, 200, 80});
const RecordedDraw kLabel = picture(4, {400, 40, 100, 30});

// Turns areas into text, so that a failed comparison prints the rectangles. The order counts: the
// expected areas must be listed as areas() gives them.
std::string describe(const std::vector<SDL_Rect>& areas) {
  std::string text;
  for (const SDL_Rect& r : areas)
    text += "[" + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
            std::to_string(r.h) + "]";
  return text;
}

// One row of the table: two frames and the areas expected between them, none when nothing changed.
struct Case {
  const char* what;
  std::vector<RecordedDraw> before;
  std::vector<RecordedDraw> now;
  std::vector<SDL_Rect> areas;
};

TEST(FrameDamageTest, RepaintsTheOldAndNewPlacesOfWhatChangedOnly) {
  const Case cases[] = {
      {"nothing changed", {kBackground, kBall, kButton}, {kBackground, kBall, kButton}, {}},
      {"a moved picture: its old and new places, as one",
       {kBackground, kBall, kButton},
       {kBackground, kBallMoved, kButton},
       {{100, 100, 60, 50}}},
      {"one that appears", {kBackground, kButton}, {kBackground, kBall, kButton}, {{100, 100, 50, 50}}},
      {"one that goes", {kBackground, kBall, kButton}, {kBackground, kButton}, {{100, 100, 50, 50}}},
      {"one that fades",
       {kBackground, kBall},
       {kBackground, picture(2, {100, 100, 50, 50}, 128)},
       {{100, 100, 50, 50}}},
      {"a new picture in the same place",
       {kBackground, kBall},
       {kBackground, picture(9, {100, 100, 50, 50})},
       {{100, 100, 50, 50}}},
      {"two apart stay apart",
       {kBackground, kBall, kButton, kLabel},
       {kBackground, kBallMoved, kButton, picture(5, {400, 40, 100, 30})},
       {{100, 100, 60, 50}, {400, 40, 100, 30}}},
      {"the background changed: the whole frame",
       {kBackground, kBall},
       {picture(7, kFrame), kBall},
       {kFrame}},
  };
  for (const Case& c : cases) {
    FrameDamage damage;
    damage.compare(c.before, c.now, kFrame);
    EXPECT_EQ(describe(damage.areas()), describe(c.areas)) << c.what;
  }
}

TEST(FrameDamageTest, DrawsThatSwapTheirOrderRepaintOneOfThem) {
  FrameDamage damage;
  damage.compare({kBackground, kBall, kButton}, {kBackground, kButton, kBall}, kFrame);
  const std::string areas = describe(damage.areas());
  // Either draw can be taken as the one that stayed while the other went and came back. The two do
  // not overlap, so repainting one is enough.
  EXPECT_TRUE(areas == describe({kBall.bounds}) || areas == describe({kButton.bounds})) << areas;
}

TEST(FrameDamageTest, ManyChangesMergeIntoAFewAreasThatStillCoverThem) {
  std::vector<RecordedDraw> before{kBackground}, now{kBackground};
  std::vector<SDL_Rect> changed;
  for (int i = 0; i < 10; ++i) {
    // Five columns 190 apart in two rows 400 apart, so that no two places touch: i = 7 gives (380,
    // 400).
    const SDL_Rect place{(i % 5) * 190, (i / 5) * 400, 20, 20};
    now.push_back(picture(100 + static_cast<uint64_t>(i), place));
    changed.push_back(place);
  }
  FrameDamage damage;
  damage.compare(before, now, kFrame);
  EXPECT_LE(damage.areas().size(), FrameDamage::kMaxAreas);
  for (const SDL_Rect& place : changed) {
    bool covered = false;
    for (const SDL_Rect& area : damage.areas()) {
      SDL_Rect both;
      // A place counts as covered when its overlap with a single area is the place itself; being
      // split between two areas would not do.
      covered = covered || (SDL_IntersectRect(&area, &place, &both) && SDL_RectEquals(&both, &place));
    }
    EXPECT_TRUE(covered) << describe({place}) << " not in " << describe(damage.areas());
  }
}

}  // namespace
