// Tab goes round a screen's buttons in order; the arrows go to the nearest
// button that way, preferring one straight ahead, and stay put at an edge.
#include "desktop/focus_move.h"

#include <gtest/gtest.h>

namespace {

using desktop::FocusStep;
using desktop::moveFocus;

// A dialog's two buttons side by side (0 left, 1 right), and below them a
// column of three (2, 3, 4) under the right one, the top of which (2) is
// a little to the left: design units, y upward.
const std::vector<engine::Rect> kBoxes{
    {100, 800, 200, 80}, {400, 800, 200, 80}, {380, 600, 200, 80}, {420, 400, 200, 80}, {420, 200, 200, 80}};

TEST(FocusMoveTest, TabGoesRoundTheButtonsInOrderAndTheArrowsGoTheNearestWay) {
  struct Case {
    std::optional<size_t> from;
    FocusStep step;
    std::optional<size_t> to;
    const char* what;
  };
  const Case cases[] = {
      {std::nullopt, FocusStep::Next, 0, "the first Tab lands on the first button"},
      {std::nullopt, FocusStep::Previous, 4, "the first Shift+Tab on the last"},
      {1, FocusStep::Next, 2, "Tab goes on in order"},
      {4, FocusStep::Next, 0, "and round from the last"},
      {0, FocusStep::Previous, 4, "Shift+Tab round from the first"},
      {9, FocusStep::Next, 0, "a focus beyond the buttons (they changed) starts again"},
      {0, FocusStep::Right, 1, "right, to the button beside"},
      {1, FocusStep::Left, 0, "and back"},
      {0, FocusStep::Left, 0, "nothing to the left: it stays"},
      {1, FocusStep::Up, 1, "nothing above: it stays"},
      {1, FocusStep::Down, 2, "down, to the nearest below, not the one further straight down"},
      {2, FocusStep::Down, 3, "down the column"},
      {3, FocusStep::Up, 2, "up the column"},
      {2, FocusStep::Up, 1, "up to the button nearly straight above, not the one off to the side"},
      {std::nullopt, FocusStep::Down, 0, "an arrow with nothing focused lands on the first"},
  };
  for (const Case& c : cases) EXPECT_EQ(moveFocus(kBoxes, c.from, c.step), c.to) << c.what;
}

TEST(FocusMoveTest, NoButtonsNoFocus) {
  for (FocusStep step : {FocusStep::Next, FocusStep::Previous, FocusStep::Up, FocusStep::Right})
    EXPECT_EQ(moveFocus({}, 0, step), std::nullopt);
}

}  // namespace
