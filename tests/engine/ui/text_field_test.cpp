/*
 * Runs a text field inside a live scene and checks what it keeps, reports and draws. The fixture
 * adds a large button first and the box after it, so a tap the box does not take can reach the
 * button. The button and a recording delegate append to one shared list of strings, which lets a
 * test compare the order of edits, callbacks and button actions in a single assertion. Text goes
 * in through setText, or through insertText and deleteBackward once a tap or beginEditing has
 * given the box focus. The last test draws the box into a renderer that only keeps filled
 * rectangles.
 */
#include "engine/ui/text_field.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/backend/renderer.h"
#include "engine/scene/director.h"
#include "engine/ui/menu.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/ui_test_support.h"

using namespace engine;

namespace {

struct RecordingDelegate : TextFieldDelegate {
  // The log is held by reference, so the vector must outlive the delegate.
  explicit RecordingDelegate(std::vector<std::string>& log) : events(log) {}
  void editBoxEditingDidBegin(TextField*) override { events.push_back("began"); }
  // The text is read from the box during the callback, so the entry also proves what the box held
  // at that moment.
  void editBoxEditingDidEnd(TextField* box) override { events.push_back("ended " + box->getText()); }
  void editBoxTextChanged(TextField*, const std::string& text) override {
    events.push_back("changed " + text);
  }
  void editBoxReturn(TextField* box) override { events.push_back("return " + box->getText()); }
  std::vector<std::string>& events;
};

const Color3B kInk{33, 52, 57};
const Color3B kHint{53, 72, 77};

// A ten-character team-name box of 240 x 40 at (100, 500).
class TextFieldTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    scene = Scene::create();
    Director::shared().runWithScene(scene);
    // Its callback leaves "below" in the list, the sign that a tap got past the box.
    below = Menu::create({MenuItemSprite::create(ui_test::plainSprite(640, 900), nullptr, nullptr,
                                                 [this](Ref*) { events.push_back("below"); })});
    scene->addChild(below);
    field = TextField::create(Size(240, 40), nullptr);
    field->setFont(TK_TEST_FONT, 26);
    field->setPlaceholderFont(TK_TEST_FONT, 26);
    field->setFontColor(kInk);
    field->setPlaceholderFontColor(kHint);
    field->setPlaceHolder("Enter team name.");
    field->setMaxLength(10);
    field->setPosition(100, 500);
    field->setDelegate(&delegate);
    scene->addChild(field);
  }
  // The delegate is a member of this fixture while the field sits in the scene, so it is detached
  // before the engine is torn down and the field keeps no pointer into the fixture.
  void TearDown() override {
    field->setDelegate(nullptr);
    EngineFixture::TearDown();
  }
  // The centre of the box: 100 + 240 / 2 = 220 and 500 + 40 / 2 = 520.
  void tapField() { tapAt({220, 520}); }

  Scene* scene = nullptr;
  Menu* below = nullptr;
  TextField* field = nullptr;
  std::vector<std::string> events;
  // Declared after events, because members are built in order and the delegate binds a reference
  // to that list.
  RecordingDelegate delegate{events};
};

TEST_F(TextFieldTest, TypedTextIsCleanedAndKeptWithinTenCodePoints) {
  // One code point in four bytes, so ten of them fill the limit of ten with 40 bytes; a limit
  // counted in bytes would fail the emoji case.
  const std::string grin = "\xF0\x9F\x98\x80";
  std::string tenGrins;
  for (int i = 0; i < 10; ++i) tenGrins += grin;
  struct Case {
    const char* what;
    std::vector<std::string> typed;
    std::string text;
  };
  // In the multi-byte case nine letters leave room for one more, so 日 goes in whole and 本 is
  // refused. Literals are split after escapes such as \xFF because a hex escape would otherwise
  // swallow a following letter like b.
  const Case cases[] = {
      {"the eleventh code point is refused", {"abcdefghij", "k"}, "abcdefghij"},
      {"a paste is cut at the limit", {"abcdefghijkl"}, "abcdefghij"},
      {"a multi-byte character is never cut", {"abcdefghi", "日本"}, "abcdefghi日"},
      {"an emoji counts as one", {tenGrins, grin}, tenGrins},
      {"invalid UTF-8 is dropped",
       {"a\xFF"
        "b\xC0\xAF"
        "c\xED\xA0\x80"
        "d\xE6\x97"},
       "abcd"},
      {"control characters are dropped",
       {"a\nb\tc\x7F"
        "d\xC2\x85"
        "e"},
       "abcde"},
      {"full-width characters are kept", {"a＿b＿c"}, "a＿b＿c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties what the previous case left; the tap that follows is needed because insertText does
    // nothing without focus.
    field->setText("");
    tapField();
    for (const std::string& piece : c.typed) field->insertText(piece);
    EXPECT_EQ(field->getText(), c.text);
    field->endEditing();
  }
}

TEST_F(TextFieldTest, DeleteBackwardRemovesOneWholeCodePoint) {
  struct Case {
    std::string before;
    std::string after;
  };
  const Case cases[] = {
      {"ab", "a"}, {"a日", "a"}, {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"é", ""},   {"", ""},
  };
  // One tap serves all the cases, since setText replaces the text without ending the editing. The
  // last case deletes from an empty box, which must stay empty.
  tapField();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    field->setText(c.before);
    field->deleteBackward();
    EXPECT_EQ(field->getText(), c.after);
  }
}

TEST_F(TextFieldTest, TheDelegateHearsBeganChangedEndedThenReturn) {
  EXPECT_EQ(TextField::focused(), nullptr);
  tapField();
  EXPECT_TRUE(field->isEditing());
  EXPECT_EQ(TextField::focused(), field);
  field->insertText("ab");
  field->deleteBackward();
  // Enter ends the editing from the keyboard, and the delegate gets "ended" before "return".
  Director::shared().getEventDispatcher().dispatchKeyReleased(KeyCode::Enter);
  // A change reports the whole text after the edit, not the piece typed: deleting from "ab" gives
  // "changed a".
  EXPECT_EQ(events, (std::vector<std::string>{"began", "changed ab", "changed a", "ended a", "return a"}));
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(TextField::focused(), nullptr);
  // Typing without focus changes nothing.
  field->insertText("zz");
  EXPECT_EQ(field->getText(), "a");
}

TEST_F(TextFieldTest, EditingEndsWithATapElsewhereOrWhenDisabled) {
  tapField();
  tapAt({50, 50});  // no button there: the box itself sees the tap go by
  // Nothing was typed, hence the bare space after "ended" and "return". The button's entry comes
  // last, so the box has finished before the same tap takes effect elsewhere.
  EXPECT_EQ(events, (std::vector<std::string>{"began", "ended ", "return ", "below"}));

  events.clear();
  tapField();
  // No tap is involved here, so the same two closing callbacks arrive without a "below".
  field->setEnabled(false);
  EXPECT_EQ(events, (std::vector<std::string>{"began", "ended ", "return "}));
  EXPECT_FALSE(field->isEditing());
}

TEST_F(TextFieldTest, AButtonTappedWhileEditingActsAfterTheBoxReturns) {
  auto* ok = MenuItemSprite::create(ui_test::plainSprite(80, 40), nullptr, nullptr,
                                    [this](Ref*) { events.push_back("ok " + field->getText()); });
  ok->setPosition(100, 100);
  scene->addChild(Menu::create({ok}));  // drawn over the box: its menu hears taps first
  tapField();
  field->insertText("Team");
  tapAt({120, 110});
  EXPECT_EQ(events,
            (std::vector<std::string>{"began", "changed Team", "ended Team", "return Team", "ok Team"}));
}

TEST_F(TextFieldTest, ADisabledBoxIgnoresTapsAndLetsThemThrough) {
  field->setEnabled(false);
  tapField();
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(events, (std::vector<std::string>{"below"}));
}

TEST_F(TextFieldTest, TheLabelShowsThePlaceholderOrTheTextInTheirColours) {
  Label* label = field->getLabel();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), "Enter team name.");
  EXPECT_EQ(label->getTextColor(), (Color4B{kHint.r, kHint.g, kHint.b, 255}));
  EXPECT_GT(label->getContentSize().width, 0);

  field->setText("Super Team with a long name");
  // The label is fetched again after setText, so the test does not depend on one label object
  // serving both placeholder and text.
  label = field->getLabel();
  // Ten code points, counting the space, so setText obeys the same limit as typing.
  EXPECT_EQ(label->getString(), "Super Team");
  EXPECT_EQ(label->getTextColor(), (Color4B{kInk.r, kInk.g, kInk.b, 255}));
  // Left aligned after the padding, centred in the box's height.
  EXPECT_EQ(label->getPositionX(), 6);
  EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::Center);
  EXPECT_EQ(label->getContentSize().height, 40);

  // A text wider than the box shows its start, where a reader begins; while
  // it is edited, its end, where the caret is; its start again after.
  field->setText("ＷＷＷＷＷＷＷＷＷＷ");
  label = field->getLabel();
  EXPECT_EQ(label->getPositionX(), 6);
  field->beginEditing();
  EXPECT_LT(label->getPositionX(), 6);
  // The right edge rests against the right padding, at 234. A label 260 wide, for example, would
  // stand at x = 234 - 260 = -26.
  EXPECT_FLOAT_EQ(label->getPositionX() + label->getContentSize().width, 240 - 6);
  field->endEditing();
  EXPECT_EQ(label->getPositionX(), 6);
}

// Records the rectangles a node fills.
class FillRecorder : public Renderer {
 public:
  void beginFrame() override {}
  void endFrame() override {}
  void drawTexture(Texture&, const Rect&, const Rect&, float, bool) override {}
  // Textures and clips are ignored by the other overrides, so only solid fills reach the list.
  void fillRect(const Rect& destination, const Color4B& color, float) override {
    fills.push_back({destination, color});
  }
  void pushClip(const Rect&) override {}
  void popClip() override {}
  struct Fill {
    Rect box;
    Color4B color;
  };
  std::vector<Fill> fills;
};

// While editing, a caret blinks after the text (shown again at once when
// the text changes) and a ring marks the box; neither otherwise.
TEST_F(TextFieldTest, EditingShowsABlinkingCaretAtTheTextsEndAndARing) {
  field->setText("Team");
  // Draws the box once into a fresh recorder and sorts the fills by colour: ink is a caret,
  // anything else belongs to the ring. Without a caret the x stays 0, which is why an idle box
  // compares equal to {0, 0, 0.0f}.
  auto drawn = [&] {
    FillRecorder recorder;
    field->visit(recorder, Transform{}, 1.0f);
    int carets = 0, rings = 0;
    float caretX = 0;
    for (const FillRecorder::Fill& fill : recorder.fills) {
      if (fill.color == Color4B{kInk.r, kInk.g, kInk.b, 255}) {
        ++carets;
        caretX = fill.box.minX();
        EXPECT_GE(fill.box.size.width, 2);
        EXPECT_FLOAT_EQ(fill.box.size.height, 24);
      } else {
        ++rings;
      }
    }
    return std::tuple{carets, rings, caretX};
  };
  EXPECT_EQ(drawn(), (std::tuple{0, 0, 0.0f}));
  field->beginEditing();
  const Label* label = field->getLabel();
  auto [carets, rings, x] = drawn();
  EXPECT_EQ(carets, 1);
  EXPECT_EQ(rings, 4);
  // The caret stands one unit after the label, in scene coordinates. With a label at 6 and 60 wide
  // it would be 100 + 6 + 60 + 1 = 167.
  EXPECT_FLOAT_EQ(x, 100 + label->getPositionX() + label->getContentSize().width + 1);
  step(0.7);  // the blink's dark part
  EXPECT_EQ(std::get<0>(drawn()), 0);
  EXPECT_EQ(std::get<1>(drawn()), 4);
  // No time passes between this and the next drawing, so the caret can only be back because the
  // edit restarted its blink.
  field->insertText("s");
  EXPECT_EQ(std::get<0>(drawn()), 1);
  field->endEditing();
  EXPECT_EQ(drawn(), (std::tuple{0, 0, 0.0f}));
}

}  // namespace
