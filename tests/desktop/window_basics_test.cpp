// What a desktop program is expected to offer, in a real window on SDL's
// dummy video driver: a minimum size, the game's icon, its place and size
// (and full screen) kept between runs in a file beside the settings, the
// strip of controls (F1) that a fresh install shows, and a settings folder
// that cannot be used said once.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "desktop/window_icon.h"
#include "desktop/window_placement.h"
#include "tests/support/desktop/window_fixture.h"

namespace e2e {
namespace {

using desktop::WindowPlacement;

using WindowBasicsTest = WindowFixture;

TEST_F(WindowBasicsTest, TheWindowCannotShrinkBelowAReadableFrame) {
  int width = 0, height = 0;
  SDL_GetWindowMinimumSize(host->window(), &width, &height);
  EXPECT_EQ(width, 270);
  EXPECT_EQ(height, 480);
}

TEST_F(WindowBasicsTest, PlaceSizeAndFullScreenAreKeptForTheNextRun) {
  SDL_SetWindowPosition(host->window(), 30, 40);
  SDL_SetWindowSize(host->window(), 400, 700);
  pushWindowEvent(SDL_WINDOWEVENT_MOVED);  // as the window manager says it
  runLoopFor(0.1);
  openHost();
  int x = 0, y = 0, width = 0, height = 0;
  SDL_GetWindowPosition(host->window(), &x, &y);
  SDL_GetWindowSize(host->window(), &width, &height);
  EXPECT_EQ((std::vector<int>{x, y, width, height}), (std::vector<int>{30, 40, 400, 700}));
  EXPECT_FALSE(host->isFullscreen());

  pushKey(SDLK_F11);
  runLoopFor(0.1);
  openHost();
  EXPECT_TRUE(host->isFullscreen());
  // The plain window's place is what is kept, not the full screen's.
  std::optional<WindowPlacement> kept = desktop::readPlacement(desktop::placementFile(options.dataDir));
  ASSERT_TRUE(kept);
  EXPECT_EQ((std::vector<int>{kept->x, kept->y, kept->width, kept->height}),
            (std::vector<int>{30, 40, 400, 700}));
  EXPECT_TRUE(kept->fullscreen);
  // Out of full screen, the window is back where it was, and kept so.
  pushKey(SDLK_F11);
  runLoopFor(0.1);
  openHost();
  SDL_GetWindowPosition(host->window(), &x, &y);
  SDL_GetWindowSize(host->window(), &width, &height);
  EXPECT_EQ((std::vector<int>{x, y, width, height}), (std::vector<int>{30, 40, 400, 700}));
  EXPECT_FALSE(host->isFullscreen());
  // Beside the settings file, not in the game's store.
  EXPECT_EQ(std::filesystem::path(desktop::placementFile(options.dataDir)).parent_path(),
            std::filesystem::path(options.dataDir));
}

// Reads the frame the window showed last.
std::vector<uint8_t> shownFrame(desktop::DesktopHost& host) {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  EXPECT_TRUE(host.renderer()->readPixels(rgba, width, height));
  return rgba;
}

TEST_F(WindowBasicsTest, AFreshInstallShowsTheControlsAndF1ShowsAndHidesThem) {
  // A window of the picture's shape has no bars: the strip lies over the
  // bottom of the picture, where the header's timer and home button are not.
  // Bottom left of the frame: its dark band, else the demo's paper colour.
  auto bottomLeftIsPaper = [&] {
    const std::vector<uint8_t> frame = shownFrame(*host);
    const size_t lastRow = frame.size() - static_cast<size_t>(host->renderer()->frameWidth()) * 4;
    return frame.size() >= 4 && frame[lastRow] == 246 && frame[lastRow + 1] == 235 &&
           frame[lastRow + 2] == 217;
  };
  auto topLeftIsPaper = [&] {
    const std::vector<uint8_t> frame = shownFrame(*host);
    return frame.size() >= 4 && frame[0] == 246 && frame[1] == 235 && frame[2] == 217;
  };
  ASSERT_TRUE(host->controls());
  EXPECT_TRUE(host->firstRun());
  EXPECT_TRUE(host->controls()->isShown());
  runLoopFor(0.1);
  EXPECT_EQ(host->controls()->lastPlace(), desktop::StripPlace::Where::InPicture);
  EXPECT_FALSE(bottomLeftIsPaper());
  EXPECT_TRUE(topLeftIsPaper());
  // Screenshots draw the scene alone.
  std::string error;
  ASSERT_TRUE(host->saveScreenshot((root() / "shot.png").string(), error)) << error;
  EXPECT_TRUE(bottomLeftIsPaper());

  pushKey(SDLK_F1);
  runLoopFor(0.1);
  EXPECT_FALSE(host->controls()->isShown());
  EXPECT_TRUE(bottomLeftIsPaper());
  pushKey(SDLK_F1);
  runLoopFor(0.1);
  EXPECT_TRUE(host->controls()->isShown());
  EXPECT_FALSE(bottomLeftIsPaper());

  openHost();  // the next run: not a fresh install
  EXPECT_FALSE(host->firstRun());
  EXPECT_FALSE(host->controls()->isShown());
}

TEST(WindowIconTest, TheIconIsTheRoundBallOfTheSharpestSheet) {
  std::string reason;
  SDL_Surface* icon = desktop::loadWindowIcon(TK_TEST_ASSETS, reason);
  ASSERT_TRUE(icon) << reason;
  EXPECT_EQ(icon->w, 104);
  EXPECT_EQ(icon->h, 104);
  ASSERT_EQ(icon->format->format, SDL_PIXELFORMAT_RGBA32);
  auto alpha = [&](int x, int y) {
    return static_cast<const uint8_t*>(icon->pixels)[y * icon->pitch + x * 4 + 3];
  };
  EXPECT_EQ(alpha(52, 52), 255);  // the ball
  EXPECT_EQ(alpha(1, 1), 0);      // round: the corners are clear
  SDL_FreeSurface(icon);

  EXPECT_FALSE(desktop::loadWindowIcon("/nonexistent", reason));
  EXPECT_NE(reason.find("ball_b.png"), std::string::npos) << reason;
}

TEST(WindowPlacementTest, TheFileHoldsThePlacementOrIsIgnored) {
  engine_test::TempDir dir;
  const std::string file = desktop::placementFile(dir.path());
  EXPECT_FALSE(desktop::readPlacement(file)) << "no file yet";
  std::string reason;
  ASSERT_TRUE(desktop::writePlacement(file, {-20, 35, 500, 900, true}, reason)) << reason;
  std::optional<WindowPlacement> read = desktop::readPlacement(file);
  ASSERT_TRUE(read);
  EXPECT_EQ((std::vector<int>{read->x, read->y, read->width, read->height}),
            (std::vector<int>{-20, 35, 500, 900}));
  EXPECT_TRUE(read->fullscreen);
  EXPECT_FALSE(std::filesystem::exists(file + ".new"));

  for (const char* text : {"", "tindrakel window\nx 1\ny 2\nwidth 3\n",
                           "tindrakel window\nx 1\ny 2\nwidth 0\n"
                           "height 5\nfullscreen 0\n",
                           "tindrakel window\nx a\ny 2\nwidth 3\nheight 4\nfullscreen 0\n",
                           "something else\nx 1\ny 2\nwidth 3\nheight 4\nfullscreen 0\n",
                           // Out of range before anything is computed from them.
                           "tindrakel window\nx -9223372036854775808\ny 2\nwidth 3\nheight 4\nfullscreen 0\n",
                           "tindrakel window\nx 1\ny 9223372036854775807\nwidth 3\nheight 4\nfullscreen 0\n",
                           "tindrakel window\nx 1\ny 2\nwidth 100001\nheight 4\nfullscreen 0\n",
                           "tindrakel window\nx 1\ny 2\nwidth 3\nheight -100001\nfullscreen 0\n"}) {
    std::ofstream(file, std::ios::trunc) << text;
    EXPECT_FALSE(desktop::readPlacement(file)) << text;
  }
  EXPECT_FALSE(desktop::writePlacement(dir.path() + "/missing/window.txt", {0, 0, 1, 1, false}, reason));
  EXPECT_NE(reason.find("No such file or directory"), std::string::npos) << reason;
}

TEST(WindowPlacementTest, AKeptPlaceIsFittedToTodaysDisplays) {
  const SDL_Point minimum{270, 480};
  const std::vector<SDL_Rect> two = {{0, 0, 1920, 1050}, {1920, 0, 1280, 1000}};
  struct Case {
    const char* what;
    WindowPlacement kept;
    std::vector<SDL_Rect> displays;
    SDL_Rect fitted;
  };
  const Case cases[] = {
      {"on the first display, as it was", {100, 50, 405, 720}, two, {100, 50, 405, 720}},
      {"on the second display, as it was", {2000, 100, 405, 720}, two, {2000, 100, 405, 720}},
      {"its display is gone: centred on the first",
       {2000, 100, 405, 720},
       {{0, 0, 1920, 1050}},
       {757, 165, 405, 720}},
      {"smaller than the minimum: grown", {100, 50, 100, 100}, two, {100, 50, 270, 480}},
      {"taller than its display: cut to it and moved onto it",
       {100, 500, 405, 2000},
       two,
       {100, 0, 405, 1050}},
      {"hanging off the right edge: moved in",
       {1700, 50, 405, 720},
       {{0, 0, 1920, 1050}},
       {1515, 50, 405, 720}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SDL_Rect got = desktop::fitPlacement(c.kept, minimum, c.displays);
    EXPECT_EQ((std::vector<int>{got.x, got.y, got.w, got.h}),
              (std::vector<int>{c.fitted.x, c.fitted.y, c.fitted.w, c.fitted.h}));
  }
}

TEST(WindowPlacementTest, TheSmallestWindowHasTheFramesShape) {
  EXPECT_EQ(desktop::minimumWindowSize(720, 1280).x, 270);
  EXPECT_EQ(desktop::minimumWindowSize(1536, 2048).x, 360);
  EXPECT_EQ(desktop::minimumWindowSize(320, 400).y, 400);  // a frame smaller than that is its own minimum
}

}  // namespace
}  // namespace e2e
