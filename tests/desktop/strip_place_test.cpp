// Where the strip of controls goes, and what it says, in both languages.
#include "desktop/strip_place.h"

#include <gtest/gtest.h>

#include <string>

#include "host/controls.h"

namespace {

using desktop::placeStrip;
using desktop::StripPlace;
using Where = StripPlace::Where;

// `shown` is the picture's place in the window, centred, so the free room is split into two equal
// bars. At 1280 wide each side bar is (1280 - 576) / 2 = 352, enough for the strip; at 800 it is
// 112, too narrow. Below, a 1200 high window leaves 88, which holds a text of 60, while 1100
// leaves 38, which does not.
TEST(StripPlaceTest, TheStripTakesTheBarsWhereThereIsRoomElseThePicture) {
  const struct {
    const char* what;
    SDL_Point output;
    SDL_Rect shown;
    int textHeight;
    Where where;
  } cases[] = {
      {"a wide window: the bar beside the picture", {1280, 1024}, {352, 0, 576, 1024}, 60, Where::Beside},
      {"a bar too narrow for it", {800, 1024}, {112, 0, 576, 1024}, 60, Where::InPicture},
      {"a tall window: the bar below", {576, 1200}, {0, 88, 576, 1024}, 60, Where::Below},
      {"a bar below too low for the text", {576, 1100}, {0, 38, 576, 1024}, 60, Where::InPicture},
      {"the picture's own shape: no bars", {405, 720}, {0, 0, 405, 720}, 60, Where::InPicture},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const StripPlace place = placeStrip(c.output, c.shown, c.textHeight);
    EXPECT_EQ(place.where, c.where);
    // A strip laid over the picture overlaps it by design, so the checks below apply only to the
    // bars.
    if (place.where == Where::InPicture) continue;
    // Wholly in the window and clear of the picture.
    SDL_Rect overlap;
    EXPECT_FALSE(SDL_IntersectRect(&place.box, &c.shown, &overlap));
    EXPECT_GE(place.box.x, 0);
    EXPECT_LE(place.box.x + place.box.w, c.output.x);
    EXPECT_LE(place.box.y + place.box.h, c.output.y);
    EXPECT_GT(place.box.w, 0);
  }
}

TEST(ControlsStripTest, SpeaksThePlayersLanguageAndWords) {
  for (engine::LanguageType language : {engine::LanguageType::English, engine::LanguageType::Japanese}) {
    std::string strip;
    // Joined into one text, so a single search covers all items and a failure prints the whole
    // strip.
    for (const std::string& item : host::controlsStrip(language)) strip += item + "\n";
    SCOPED_TRACE(strip);
    // QA's keys and developers' words stay in --help.
    for (const char* word : {"consent", "F2", "finger", "left button"})
      EXPECT_EQ(strip.find(word), std::string::npos);
    if (language == engine::LanguageType::English) {
      EXPECT_NE(strip.find("tap the opposite way to brake"), std::string::npos);
    } else {
      EXPECT_NE(strip.find("ブレーキ"), std::string::npos);
      EXPECT_EQ(strip.find("tilt"), std::string::npos) << "English in the Japanese strip";
    }
  }
  // The full help text still has the F2 key that the strip must leave out.
  EXPECT_NE(host::controlsText("", "\n").find("F2: the host asks for ad consent"), std::string::npos);
}

}  // namespace
