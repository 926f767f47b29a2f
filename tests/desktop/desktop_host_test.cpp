// The window's first size: the frame fitted to the screen.
#include "desktop/desktop_host.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowSizeTest, TheFrameShrinksToFitTheScreenKeepingItsShape) {
  SDL_Point same = desktop::fittedWindowSize(720, 1280, 2560, 1600);
  EXPECT_EQ(same.x, 720);
  EXPECT_EQ(same.y, 1280);
  SDL_Point small = desktop::fittedWindowSize(720, 1280, 1920, 1040);  // a 1080p screen with a panel
  EXPECT_EQ(small.y, 936);
  EXPECT_EQ(small.x, 527);
  SDL_Point unknown = desktop::fittedWindowSize(720, 1280, 0, 0);
  EXPECT_EQ(unknown.x, 720);
}

}  // namespace
