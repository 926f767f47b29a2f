// Script lines -> commands, and the lines that are refused.
#include "host/script_reader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using host::CommandKind;
using host::readScriptLine;
using host::ScriptLine;

struct Accepted {
  const char* line;
  CommandKind kind;
  std::string text;
  // A row that gives fewer than five numbers has the rest set to zero, so the comparison also
  // demands that a command leaves its unused places at zero. Only drag fills all five.
  std::array<double, 5> numbers;
};

TEST(ScriptReaderTest, ReadsEveryCommand) {
  // Words are split at blanks and tabs, but text takes the rest of the line after one separating
  // space: "text  two spaces kept" keeps its second space. In the same way "#not a comment" stays
  // part of the text, and a file name may contain a space. A line end of "\r\n" is dropped.
  const Accepted cases[] = {
      {"wait 1.5", CommandKind::Wait, "", {1.5}},
      {"wait 0", CommandKind::Wait, "", {0}},
      {"  wait\t2  ", CommandKind::Wait, "", {2}},
      {"tap headerSprt/topMenu/#0", CommandKind::Tap, "headerSprt/topMenu/#0", {}},
      {"tap #1", CommandKind::Tap, "#1", {}},
      {"tapxy 320 -12.5", CommandKind::TapXY, "", {320, -12.5}},
      {"drag 1 2 3 4 0.5", CommandKind::Drag, "", {1, 2, 3, 4, 0.5}},
      {"key back", CommandKind::KeyBack, "", {}},
      {"key enter", CommandKind::KeyEnter, "", {}},
      {"key delete", CommandKind::KeyDelete, "", {}},
      {"text Super Team", CommandKind::Text, "Super Team", {}},
      {"text  two spaces kept", CommandKind::Text, " two spaces kept", {}},
      {"text a＿b＿c #not a comment", CommandKind::Text, "a＿b＿c #not a comment", {}},
      {"tilt 0.1 -0.2 -0.9", CommandKind::Tilt, "", {0.1, -0.2, -0.9}},
      {"host pause", CommandKind::HostPause, "", {}},
      {"host consent", CommandKind::HostConsent, "", {}},
      {"host purge", CommandKind::HostPurge, "", {}},
      {"background", CommandKind::Background, "", {}},
      {"foreground", CommandKind::Foreground, "", {}},
      {"dump out/title dump.json", CommandKind::Dump, "out/title dump.json", {}},
      {"store store.json", CommandKind::Store, "store.json", {}},
      {"screenshot shot.png\r\n", CommandKind::Screenshot, "shot.png", {}},
      {"expect-scene titleScene", CommandKind::ExpectScene, "titleScene", {}},
  };
  for (const Accepted& c : cases) {
    ScriptLine read = readScriptLine(c.line);
    // Stops at the first line that is refused, since its command would hold nothing worth
    // comparing; the reader's reason is printed with it.
    ASSERT_EQ(read.status, ScriptLine::Status::Command) << c.line << ": " << read.error;
    EXPECT_EQ(read.command.kind, c.kind) << c.line;
    EXPECT_EQ(read.command.text, c.text) << c.line;
    EXPECT_EQ(read.command.numbers, c.numbers) << c.line;
  }
}

TEST(ScriptReaderTest, TiltWithoutZReadsAsADeviceHeldStill) {
  ScriptLine read = readScriptLine("tilt 0.6 0");
  ASSERT_EQ(read.status, ScriptLine::Status::Command);
  // The missing z is filled in so that the whole reading has length 1: 0.6 squared is 0.36, which
  // leaves 0.64, whose root is 0.8. It is negative, the side gravity gives a device that lies face
  // up.
  EXPECT_DOUBLE_EQ(read.command.numbers[2], -0.8);
  // Beyond 1 g in the plane nothing is left for z.
  EXPECT_EQ(readScriptLine("tilt 2 0").command.numbers[2], 0);
}

TEST(ScriptReaderTest, BlankLinesAndCommentsAreNoCommands) {
  // A "#" starts a comment only as the first thing after any leading blanks; the text command
  // above shows that one further on does not.
  for (const char* line : {"", "   ", "\t\r\n", "# tap x", "   # indented comment"})
    EXPECT_EQ(readScriptLine(line).status, ScriptLine::Status::Blank) << line;
}

TEST(ScriptReaderTest, RefusesMistakesWithTheReason) {
  struct Refused {
    const char* line;
    const char* error;
  };
  // The reasons are compared whole. A wrong count of values gets the usage text alone, as "wait 1
  // 2" does, while a word that is no plain number is quoted after it, as in "1s", "nan" and "inf".
  // Commands are case-sensitive, so "Wait" is unknown. The duration of a drag has its own message:
  // 61 is past its limit of 60.
  const Refused cases[] = {
      {"frobnicate", "unknown command \"frobnicate\""},
      {"Wait 1", "unknown command \"Wait\""},
      {"wait", "wait needs S, seconds from 0 to 3600"},
      {"wait -1", "wait needs S, seconds from 0 to 3600"},
      {"wait 3601", "wait needs S, seconds from 0 to 3600 (\"3601\" is not one)"},
      {"wait nan", "wait needs S, seconds from 0 to 3600 (\"nan\" is not one)"},
      {"wait inf", "wait needs S, seconds from 0 to 3600 (\"inf\" is not one)"},
      {"wait 1 2", "wait needs S, seconds from 0 to 3600"},
      {"wait 1s", "wait needs S, seconds from 0 to 3600 (\"1s\" is not one)"},
      {"tap", "tap needs a node PATH"},
      {"tap /", "tap needs a node PATH without an empty name between slashes"},
      {"tap ///", "tap needs a node PATH without an empty name between slashes"},
      {"tap a//b", "tap needs a node PATH without an empty name between slashes"},
      {"tap /a", "tap needs a node PATH without an empty name between slashes"},
      {"tap a/", "tap needs a node PATH without an empty name between slashes"},
      {"tapxy 1", "tapxy needs X Y"},
      {"tapxy 1 +2", "tapxy needs X Y (\"+2\" is not one)"},
      {"drag 1 2 3 4", "drag needs X1 Y1 X2 Y2 S"},
      {"drag 1 2 3 4 61", "drag needs S, seconds from 0 to 60"},
      {"key home", "key needs back, enter or delete"},
      {"key", "key needs back, enter or delete"},
      {"text", "text needs a STRING to type"},
      {"text ", "text needs a STRING to type"},
      {"tilt 1", "tilt needs X Y [Z] in g, each within 16"},
      {"tilt 1 2 3 4", "tilt needs X Y [Z] in g, each within 16"},
      {"tilt 17 0", "tilt needs X Y [Z] in g, each within 16 (\"17\" is not one)"},
      {"host reboot", "host needs pause, consent or purge"},
      {"background now", "background takes nothing after it"},
      {"dump", "dump needs a FILE"},
      {"store  ", "store needs a FILE"},
      {"screenshot", "screenshot needs a FILE"},
      {"expect-scene", "expect-scene needs a NAME"},
  };
  for (const Refused& c : cases) {
    ScriptLine read = readScriptLine(c.line);
    EXPECT_EQ(read.status, ScriptLine::Status::Error) << c.line;
    EXPECT_EQ(read.error, c.error) << c.line;
  }
}

TEST(ScriptReaderTest, FailuresQuoteAtMost200BytesOfTheScriptCutBetweenCharacters) {
  // One byte short of the limit, so that the next character decides whether the cut falls inside
  // it.
  const std::string a199(199, 'a');
  struct Case {
    std::string text;
    // The ellipsis comes on top of the 200 bytes and appears only when something was cut, so a
    // text of exactly 200 bytes comes back unchanged.
    std::string echo;
  };
  // The cut moves back to the start of a character it would split. In the last row 1 + 197 letters
  // make 198 bytes and the emoji takes the next four, so byte 200 falls in its middle and only the
  // 198 letters are kept.
  const Case cases[] = {
      {"short", "short"},
      {std::string(200, 'a'), std::string(200, 'a')},
      {std::string(201, 'a'), std::string(200, 'a') + "…"},
      {a199 + "é" + "z", a199 + "…"},                             // é would straddle byte 200
      {a199 + "x" + "é", a199 + "x" + "…"},                       // é starts right at the cut
      {"a" + a199.substr(2) + "😀x", "a" + a199.substr(2) + "…"},  // a 4-byte character cut after its first 2
  };
  for (const Case& c : cases) {
    // The trace gives the length in bytes, as the texts themselves would flood the output.
    SCOPED_TRACE(c.text.size());
    EXPECT_EQ(host::echoed(c.text), c.echo);
  }
  // A 50 MB word is one short reason, not 50 MB of stderr.
  const std::string word(50 << 20, 'x');
  // The limit holds both for an unknown command and for a bad value, and the closing quotation
  // mark still follows the ellipsis.
  EXPECT_EQ(readScriptLine(word).error, "unknown command \"" + std::string(200, 'x') + "…\"");
  EXPECT_EQ(readScriptLine("wait " + word).error,
            "wait needs S, seconds from 0 to 3600 (\"" + std::string(200, 'x') + "…\" is not one)");
}

TEST(ScriptReaderTest, OddBytesAreRefusedNotMisread) {
  // The length is given because the constructor would otherwise stop at the NUL and leave "wait
  // 1", a valid command. The nine bytes are "wait 1", the NUL, a blank and "2".
  const std::string withNul("wait 1\0 2", 9);
  EXPECT_EQ(readScriptLine(withNul).status, ScriptLine::Status::Error);
  // Bytes that are not valid UTF-8 come back unchanged in the reason when they are within the
  // limit.
  EXPECT_EQ(readScriptLine("\xff\xfe").error, "unknown command \"\xff\xfe\"");
}

}  // namespace
