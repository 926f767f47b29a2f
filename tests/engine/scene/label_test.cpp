/*
 * Checks how text is measured, wrapped, shrunk, cut and turned into a picture, using real labels
 * set in the test font. Exact glyph sizes depend on the font, so most checks compare one label
 * with another, or with a box, instead of naming pixel values. Measuring happens as soon as a size
 * is asked for, while a picture is made when a frame or getRenderedTexture() needs it. Label keeps
 * class-wide counters of pictures made and bytes measured, which the tests read before and after a
 * step to bound its cost.
 */
#include "engine/scene/label.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_renderer.h"
#include "engine/core/autorelease_pool.h"
#include "engine/platform/engine_services.h"
#include "engine/platform/view.h"
#include "engine/scene/director.h"
#include "tests/support/log_capture.h"
#include "tests/support/picture_files.h"

using namespace engine;

namespace {

class LabelTest : public ::testing::Test {
 protected:
  EngineServices services;  // a fresh engine for each test

  // An empty box, the default, leaves the text unwrapped. A failed creation is reported with
  // EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value, so the
  // null pointer still reaches the caller.
  static Label* make(const std::string& text, float size, Size box = Size()) {
    Label* label = Label::createWithTTF(text, TK_TEST_FONT, size, box);
    EXPECT_NE(label, nullptr);
    return label;
  }
};

TEST_F(LabelTest, MeasuredSizeFollowsTheFontSize) {
  // Starting from 0 makes the first round check that the text has a size at all.
  float lastWidth = 0, lastHeight = 0;
  for (float size : {10.0f, 20.0f, 40.0f, 80.0f}) {
    SCOPED_TRACE(size);
    Label* label = make("Super Team", size);
    EXPECT_GT(label->getTextSize().width, lastWidth);
    EXPECT_GT(label->getTextSize().height, lastHeight);
    EXPECT_EQ(label->getContentSize(), label->getTextSize());
    lastWidth = label->getTextSize().width;
    lastHeight = label->getTextSize().height;
  }
}

// A thickened label measures its grown strokes, wraps by them and draws
// them: more ink in a picture as much larger as the strokes grew.
TEST_F(LabelTest, ThickenedTextIsWiderTallerAndHeavier) {
  // Adds up the fourth byte of each four-byte pixel, so thicker strokes give a larger sum whatever
  // the text colour. A missing picture counts as 0 after the failure is recorded.
  auto ink = [](Label* label) {
    Texture* picture = label->getRenderedTexture();
    EXPECT_NE(picture, nullptr);
    if (!picture) return 0.0;
    double sum = 0;
    const size_t count = static_cast<size_t>(picture->getPixelsWide()) * picture->getPixelsHigh();
    for (size_t i = 0; i < count; ++i) sum += picture->getPixels()[i * 4 + 3];
    return sum;
  };
  for (const char* text : {"Confirm", "エラー", "確認"}) {
    SCOPED_TRACE(text);
    Label* plain = make(text, 50);
    Label* heavy = make(text, 50);
    heavy->setThickening(0.04f);
    EXPECT_EQ(heavy->getThickening(), 0.04f);
    // Thickening is a share of the font size: 0.04 of 50 is 2, added on both sides, which makes 4
    // in width and in height.
    EXPECT_EQ(heavy->getTextSize().width, plain->getTextSize().width + 4);
    EXPECT_EQ(heavy->getTextSize().height, plain->getTextSize().height + 4);
    EXPECT_GT(ink(heavy), ink(plain) * 1.2);
  }
  // In a box just wide enough for the plain words, the heavy ones wrap.
  Label* plain = make("Go Go", 30);
  // This is the exact one-line width, so the plain label still fits its box and any growth of the
  // strokes must force a break.
  const float fits = plain->getTextSize().width;
  Label* heavy = make("Go Go", 30, Size(fits, 0));
  EXPECT_EQ(heavy->getTextSize().height, plain->getTextSize().height);
  heavy->setThickening(0.1f);
  // The factor 1.5 tells a second line from mere stroke growth: at size 30 a thickening of 0.1
  // adds 3 on each side, 6 in all, much less than half a line.
  EXPECT_GT(heavy->getTextSize().height, plain->getTextSize().height * 1.5f);
  // The question is put for the same size and width that the plain text fits, so the answer has to
  // take the thickening into account.
  EXPECT_FALSE(heavy->fitsWidthAt(30, fits));
}

TEST_F(LabelTest, AShrinkToFitLoopEndsAtTheFirstSizeThatFits) {
  struct Case {
    const char* text;
    float start;
    float maxWidth;
    bool fits;  // false: not even size 1 fits, and the loop must still end
  };
  // One text is written in pieces because a hex escape in C++ takes in all hex digits that follow
  // it: a b or c straight after \xBF would become part of the escape.
  const Case cases[] = {
      {"Super Team Tindrakel", 60, 150, true},
      {"チーム・ティンドラケル", 48, 120, true},
      {"a\xEF\xBC\xBF"
       "b\xEF\xBC\xBF"
       "c",
       40, 40, true},
      {"x", 30, 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Label* label = make(c.text, c.start);
    float size = c.start;
    // The start size must be too wide, or the loop would not run and the check at one size larger
    // would prove nothing.
    ASSERT_GT(label->getContentSize().width, c.maxWidth);
    while (label->getContentSize().width > c.maxWidth && size > 1) label->setFontSize(--size);
    if (!c.fits) {
      // Whole steps down from 30 land exactly on 1, where the loop's second condition ends it
      // although the text is still wider than 0.5.
      EXPECT_EQ(size, 1);
      continue;
    }
    EXPECT_GT(size, 1);
    EXPECT_LE(label->getContentSize().width, c.maxWidth);
    // One size larger did not fit: the loop saw every new width at once.
    label->setFontSize(size + 1);
    EXPECT_GT(label->getContentSize().width, c.maxWidth);
  }
}

TEST_F(LabelTest, TextWrapsAtTheBoxWidth) {
  struct Case {
    const char* what;
    const char* text;
    float boxWidth;
  };
  const Case cases[] = {
      {"words", "the quick brown fox jumps over the lazy dog", 120},
      {"Japanese without spaces", "チームの名前を入力してください", 100},
      {"one word longer than the box", "Tindrakeltindrakeltindrakel", 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Label* line = make(c.text, 20);
    // Shows that the text needs more than one line, without which the height check below could not
    // hold.
    ASSERT_GT(line->getTextSize().width, c.boxWidth);

    // Height 0 leaves the box open downwards, so just the width limits the text.
    Label* wrapped = make(c.text, 20, Size(c.boxWidth, 0));
    EXPECT_LE(wrapped->getTextSize().width, c.boxWidth);
    // Half a line more than a single line can only come from at least one break.
    EXPECT_GT(wrapped->getTextSize().height, line->getTextSize().height * 1.5f);
    // A box without height grows with the text; a full box is the label's size.
    EXPECT_EQ(wrapped->getContentSize(), Size(c.boxWidth, wrapped->getTextSize().height));
    Label* boxed = make(c.text, 20, Size(c.boxWidth, 300));
    EXPECT_EQ(boxed->getContentSize(), Size(c.boxWidth, 300));
    // The fixed height changes the label's size but not the wrapping: the text itself measures the
    // same in both boxes.
    EXPECT_EQ(boxed->getTextSize(), wrapped->getTextSize());
  }
}

TEST_F(LabelTest, JapaneseTextMeasuresLikeAnyOther) {
  Label* label = make("ランキング　？＿", 24);
  // The text has eight characters, so four times the font size, 96, is a loose lower limit that
  // still fails if most of them measure as nothing.
  EXPECT_GT(label->getContentSize().width, 24 * 4);
  EXPECT_GT(label->getContentSize().height, 20);
}

TEST_F(LabelTest, InvalidUtf8IsShownNotFatal) {
  // The text with a zero byte is given its length, 3, because a string built from the bare literal
  // would end at that byte. Two others stop in the middle of a character.
  const std::string inputs[] = {"\xFF\xFE",          "Team \xC3",
                                "\xED\xA0\x80 name", std::string("a\0b", 3),
                                "\xF0\x9F\x98",      "\x80\x80\x80\x80"};
  for (const std::string& input : inputs) {
    Label* label = make(input, 20, Size(50, 0));
    // Cleaning the stored string again changes nothing, so the label keeps the cleaned text and
    // not the bytes it was given.
    EXPECT_EQ(sanitizeUtf8(label->getString()), label->getString());
    EXPECT_GT(label->getContentSize().height, 0);
    EXPECT_NE(label->getRenderedTexture(), nullptr);
    // Goes through setString() as well, since the checks above only cover text given at creation.
    label->setString("ok" + input);
    EXPECT_NE(label->getRenderedTexture(), nullptr);
  }
}

TEST_F(LabelTest, TextIsRasterisedOnlyWhenWhatIsShownChanges) {
  View view;
  view.setFrameSize(64, 64);
  view.setDesignResolutionSize(64, 64, ResolutionPolicy::FixedWidth);
  std::unique_ptr<SdlRenderer> renderer = SdlRenderer::createOffscreen(view);
  ASSERT_TRUE(renderer);
  RefPtr<Node> root = Node::create();
  Label* label = make("Ready", 20);
  root->addChild(label);
  // Draws one frame and returns how many pictures it caused. The counter is a running total for
  // the class, hence the difference.
  auto rasterisedByAFrame = [&] {
    uint64_t before = Label::renderCount();
    renderer->beginFrame();
    root->visit(*renderer, Transform{}, 1);
    renderer->endFrame();
    return Label::renderCount() - before;
  };
  EXPECT_EQ(rasterisedByAFrame(), 1u);
  // None of these alters the picture, so the next frame must reuse the one it has. Setting an
  // equal text must not count as a change.
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"a steady frame", [] {}},
      {"the same text again", [&] { label->setString("Ready"); }},
      {"a position", [&] { label->setPosition(10, 10); }},
  };
  for (const auto& [what, change] : steps) {
    change();
    EXPECT_EQ(rasterisedByAFrame(), 0u) << what;
  }
  // The changes pile up on the same label, so each has to differ from what the ones before it
  // left. The shrink loop tries ten sizes, 30 down to 21, and ends away from the 24 set earlier:
  // one picture is due, not ten, because the work waits for the frame.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"a new text", [&] { label->setString("Go!"); }},
      {"a new size", [&] { label->setFontSize(24); }},
      {"a new colour",
       [&] {
         label->setTextColor(Color4B{48, 75, 82, 255});
       }},
      {"a box", [&] { label->setDimensions(60, 40); }},
      {"an alignment", [&] { label->setAlignment(TextHAlignment::Center, TextVAlignment::Center); }},
      {"a thickening", [&] { label->setThickening(0.05f); }},
      {"sizes tried by a shrink loop",
       [&] {
         for (float size = 30; size > 20; --size) label->setFontSize(size);
       }},
  };
  for (const auto& [what, change] : changes) {
    change();
    EXPECT_EQ(rasterisedByAFrame(), 1u) << what;
    // A second frame without a change shows that the new picture was kept.
    EXPECT_EQ(rasterisedByAFrame(), 0u) << what << ", then steady";
  }
}

TEST_F(LabelTest, TextTooLargeForATextureIsMeasuredButNotDrawn) {
  Label* label = make(std::string(4000, 'W'), 60);
  EXPECT_GT(label->getContentSize().width, Texture::kMaxSide);
  // Capturing starts after the measuring, so the single line counted below comes from asking for
  // the picture.
  testing_support::LogCapture log;
  EXPECT_EQ(label->getRenderedTexture(), nullptr);
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(LabelTest, FittingAndCuttingAgreeWithTheWholeTextsWidth) {
  struct Case {
    std::string text;
    float size;
    float width;
  };
  const Case cases[] = {
      {"Super Team", 30, 216},
      {"Super Team", 30, 100},
      {"東京タワー探検隊だよ", 30, 216},
      {"a＿b＿c", 24, 40},
      {"first line\nand a longer second one", 20, 120},
      {std::string(200, 'W'), 12, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " at " + std::to_string(c.size));
    Label* label = make(c.text, c.size);
    // The quick answer must agree with the full measurement, whichever way it falls for the case.
    EXPECT_EQ(label->fitsWidthAt(c.size, c.width), label->getTextSize().width <= c.width);
    const std::string cut = label->textCutToWidth(c.size, c.width);
    ASSERT_TRUE(cut.ends_with("…"));
    EXPECT_LE(make(cut, c.size)->getTextSize().width, c.width);
    // Sizes are in bytes, and the ellipsis takes more than one, so its own size is subtracted
    // instead of 1.
    const std::string shown = cut.substr(0, cut.size() - std::string("…").size());
    // Without a line break find() returns npos and substr() takes the whole text. With one, the
    // cut may only draw on what stands before it.
    const std::string firstLine = c.text.substr(0, c.text.find('\n'));
    ASSERT_TRUE(firstLine.starts_with(shown));
    if (shown.size() < firstLine.size()) {
      // One character more would not have fitted.
      const size_t next = advanceCodePoints(firstLine, shown.size(), 1);
      EXPECT_GT(make(firstLine.substr(0, next) + "…", c.size)->getTextSize().width, c.width);
    }
  }
}

TEST_F(LabelTest, AMillionCharactersCostAboutWhatCanBeShown) {
  const std::string text(1000000, 'W');
  // Taken before the label is made, so the limit at the end covers creation, the width, the fit
  // and the cut together. It is 100000 bytes for a text of 1000000, which rules out even one full
  // pass.
  const uint64_t before = Label::measuredBytes();
  Label* label = make(text, 30);
  EXPECT_GT(label->getTextSize().width, Texture::kMaxSide);
  EXPECT_FALSE(label->fitsWidthAt(1, 216));
  const std::string cut = label->textCutToWidth(1, 216);
  EXPECT_LT(cut.size(), 1000u);
  EXPECT_LT(Label::measuredBytes() - before, 100000u);
}

TEST_F(LabelTest, AMissingFontGivesAnEmptyLabelAndOneLogLine) {
  // Capturing begins before creation, and the last count covers the whole test: neither asking for
  // the picture nor changing the size may report the missing font again.
  testing_support::LogCapture log;
  Label* label = Label::createWithTTF("Ready", "no-such-font.ttf", 20);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(label->getContentSize(), Size());
  EXPECT_EQ(label->getRenderedTexture(), nullptr);
  label->setFontSize(10);
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
