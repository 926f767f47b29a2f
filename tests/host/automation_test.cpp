// The automation over a scene of engine parts: every command, through the
// headless host, checked in the dumps and screenshots it writes.
#include <SDL_image.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "engine/platform/device.h"
#include "engine/platform/settings_store.h"
#include "engine/scene/director.h"
#include "tests/support/desktop/headless_host.h"

namespace e2e {
namespace {

using ::testing::HasSubstr;

// Runs commands against a demo scene through the headless host. An empty string from run means
// success, and other answers are the reason for the failure. Effects are read back from a new
// dump, above all from the status label, which counts taps and toggles and names the last key.
class AutomationTest : public HeadlessHostTest {};

TEST_F(AutomationTest, DumpDescribesTheShownSceneWithTheKeysEachNodeHas) {
  JsonValue scene = dump();
  EXPECT_EQ(scene["scene"].string(), "demoLayer");
  EXPECT_EQ(scene["frame"]["width"].number(), 720);
  EXPECT_EQ(scene["frame"]["height"].number(), 1280);
  EXPECT_EQ(scene["window"]["width"].number(), 640);
  // The design is 640 wide and its height follows the frame: 1280 × 640 / 720 is about 1137.78.
  // The fraction has no exact decimal form, hence the tolerance.
  EXPECT_NEAR(scene["window"]["height"].number(), 1280 * 640 / 720.0, 1e-3);
  EXPECT_EQ(scene["tree"]["type"].string(), "Scene");
  EXPECT_EQ(scene["tree"]["children"][0]["type"].string(), "Camera");

  const JsonValue* title = find(scene, "titleSprt");
  ASSERT_TRUE(title);
  EXPECT_EQ((*title)["type"].string(), "Sprite");
  EXPECT_EQ((*title)["frame"].string(), "01title_title.png");
  EXPECT_EQ((*title)["worldX"].number(), 40);
  EXPECT_EQ((*title)["worldY"].number(), 760);
  EXPECT_TRUE((*title)["visible"].boolean());
  EXPECT_EQ((*title)["opacity"].number(), 255);
  // Keys that do not apply to a node are left out instead of being written empty, so a reader can
  // tell a missing property from an empty one.
  for (const char* absent : {"text", "fontSize", "enabled", "selectedIndex", "file"})
    EXPECT_FALSE(title->has(absent));

  const JsonValue* label = find(scene, "statusLabel");
  ASSERT_TRUE(label);
  EXPECT_EQ((*label)["type"].string(), "Label");
  EXPECT_EQ((*label)["fontSize"].number(), 28);
  EXPECT_EQ((*label)["text"].string(), "taps 0, toggle 0, key none, typed ");
  EXPECT_FALSE(label->has("frame"));
  EXPECT_FALSE(label->has("enabled"));

  const JsonValue* button = find(scene, "demoMenu/playBtn");
  ASSERT_TRUE(button);
  EXPECT_EQ((*button)["type"].string(), "MenuItemSprite");
  EXPECT_TRUE((*button)["enabled"].boolean());
  EXPECT_FALSE(button->has("selectedIndex"));
  EXPECT_EQ((*find(scene, "demoMenu/soundToggle"))["selectedIndex"].number(), 0);

  const JsonValue* field = find(scene, "nameField");
  ASSERT_TRUE(field);
  EXPECT_EQ((*field)["type"].string(), "TextField");
  EXPECT_EQ((*field)["text"].string(), "");
  EXPECT_TRUE((*field)["enabled"].boolean());
  EXPECT_FALSE((*find(scene, "hiddenSprt"))["visible"].boolean());
}

TEST_F(AutomationTest, TapPressesAtTheCentreOfTheNodeAndTapxyAtADesignPoint) {
  EXPECT_EQ(run("tap demoMenu/playBtn"), "");
  EXPECT_EQ(run("tap demoMenu/soundToggle"), "");
  JsonValue scene = dump();
  EXPECT_EQ((*find(scene, "statusLabel"))["text"].string(), "taps 1, toggle 1, key none, typed ");
  EXPECT_EQ((*find(scene, "demoMenu/soundToggle"))["selectedIndex"].number(), 1);

  const JsonValue& toggle = *find(scene, "demoMenu/soundToggle");
  // World positions are the lower left corner, so half the size is added to reach the centre. The
  // tap should then flip the toggle from 1 back to 0, just as tapping by name would.
  double x = toggle["worldX"].number() + toggle["width"].number() / 2;
  double y = toggle["worldY"].number() + toggle["height"].number() / 2;
  EXPECT_EQ(run("tapxy " + std::to_string(x) + " " + std::to_string(y)), "");
  EXPECT_EQ((*find(dump(), "demoMenu/soundToggle"))["selectedIndex"].number(), 0);
  // Beside every button: nothing is pressed.
  EXPECT_EQ(run("tapxy 600 20"), "");
  EXPECT_EQ(text("statusLabel"), "taps 1, toggle 0, key none, typed ");
}

TEST_F(AutomationTest, DuringASlideTheInSceneIsShownAndInputWaits) {
  ASSERT_EQ(run("tap demoMenu/playBtn"), "");
  // The slide starts with this command, and the checks below depend on it still being under way:
  // no wait comes before them.
  ASSERT_EQ(run("tap demoMenu/playBtn"), "");  // the second tap slides the next scene in
  EXPECT_EQ(run("expect-scene secondLayer"), "");
  EXPECT_EQ(dump()["scene"].string(), "secondLayer");
  EXPECT_THAT(run("tapxy 100 100"), HasSubstr("input is off while a scene slides in"));
  // Long enough for the slide to finish, after which the same tap is accepted.
  EXPECT_EQ(run("wait 0.5"), "");
  EXPECT_EQ(run("tapxy 100 100"), "");
  EXPECT_EQ(run("expect-scene demoLayer"), "the shown scene is \"secondLayer\", not \"demoLayer\"");
}

TEST_F(AutomationTest, APathThatDoesNotResolveNamesThePathAndTheLastNameFound) {
  struct Case {
    const char* path;
    const char* reason;
  };
  // Names are looked up step by step, and "#" with a number picks a child by its index. The
  // message quotes the part of the path that was found, so a wrong step can be told from a wrong
  // start. A node that exists but is hidden gets a different reason, which names the invisible
  // ancestor or the node itself.
  const Case cases[] = {
      {"demoMenu/nope", "no node \"demoMenu/nope\": the last one found, \"demoMenu\", has no child \"nope\""},
      {"nope/playBtn", "no node \"nope/playBtn\": the layer \"demoLayer\" has no child \"nope\""},
      {"demoMenu/#7", "no node \"demoMenu/#7\": the last one found, \"demoMenu\", has no child \"#7\""},
      {"demoMenu/playBtn/#0/#0",
       "no node \"demoMenu/playBtn/#0/#0\": the last one found, \"demoMenu/playBtn/#0\", "
       "has no child \"#0\""},
      {"hiddenSprt/innerSprt", "node \"hiddenSprt/innerSprt\" is hidden: \"hiddenSprt\" is not visible"},
      {"demoMenu/playBtn/#1", "node \"demoMenu/playBtn/#1\" is hidden: an unnamed Sprite is not visible"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(std::string("tap ") + c.path), c.reason) << c.path;
}

TEST_F(AutomationTest, TiltIsDeliveredAtEveryFrameUntilChanged) {
  EXPECT_EQ(run("wait 0.02"), "");
  EXPECT_EQ(text("tiltLabel"), "0.00 0.00 -1.00");  // lying flat until told otherwise
  EXPECT_EQ(run("tilt 0.5 -0.25"), "");
  EXPECT_EQ(run("wait 0.02"), "");
  // With two values the third is worked out for a total length of 1: -sqrt(1 - 0.25 - 0.0625) is
  // about -0.83. With three values, as below, they are taken as given.
  EXPECT_EQ(text("tiltLabel"), "0.50 -0.25 -0.83");
  EXPECT_EQ(run("tilt 0.1 0.2 0.3"), "");
  EXPECT_EQ(run("wait 0"), "");  // no frame: nothing delivered yet
  EXPECT_EQ(text("tiltLabel"), "0.50 -0.25 -0.83");
  // Just over a sixtieth of a second (0.0167), so one frame runs and delivers the new tilt.
  EXPECT_EQ(run("wait 0.017"), "");
  EXPECT_EQ(text("tiltLabel"), "0.10 0.20 0.30");
}

TEST_F(AutomationTest, TextGoesIntoTheFocusedFieldAndEnterEndsEditing) {
  EXPECT_EQ(run("text abc"), "no text field is focused (tap one first)");
  ASSERT_EQ(run("tap nameField"), "");
  // Quotes, backslashes and full-width characters survive the dump's escaping.
  EXPECT_EQ(run("text a\"b\\c＿d e"), "");
  EXPECT_EQ(text("nameField"), "a\"b\\c＿d e");
  // Deleting takes whole characters, however many bytes they have.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(run("key delete"), "");
  // The four deletions take "e", the space, "d" and the full-width underscore. That last one is
  // three bytes in UTF-8, so removing single bytes would have left a broken character.
  EXPECT_EQ(text("nameField"), "a\"b\\c");
  EXPECT_EQ(run("key enter"), "");
  EXPECT_EQ(text("statusLabel"), "taps 0, toggle 0, key enter, typed a\"b\\c");
  // Enter took the focus away, so deleting and typing fail in the same way as before the field was
  // tapped.
  EXPECT_EQ(run("key delete"), "no text field is focused (tap one first)");
  EXPECT_EQ(run("text more"), "no text field is focused (tap one first)");
}

TEST_F(AutomationTest, KeyBackReachesTheKeyListeners) {
  EXPECT_EQ(run("key back"), "");
  EXPECT_EQ(text("statusLabel"), "taps 0, toggle 0, key back, typed ");
}

TEST_F(AutomationTest, DragScrollsTheListWithTheFinger) {
  // Reads the height of the list's first child, its moving content, from a new dump at each call.
  auto contentY = [this] { return (*find(dump(), "listScroll"))["children"][0]["y"].number(); };
  double before = contentY();
  EXPECT_EQ(run("drag 150 200 150 320 0.3"), "");
  EXPECT_EQ(run("wait 1"), "");
  // The finger moves 120 units up. Half of that is enough to pass, so the test does not depend on
  // exactly how the list starts or settles.
  EXPECT_GT(contentY(), before + 60);
}

TEST_F(AutomationTest, HostCommandsReachTheApplicationOnceEach) {
  EXPECT_EQ(run("host pause"), "");
  EXPECT_EQ(run("host consent"), "");
  EXPECT_EQ(run("host purge"), "");
  EXPECT_EQ(hooks.pauses, 1);
  EXPECT_EQ(hooks.consentRequests, 1);
  EXPECT_EQ(hooks.purges, 1);

  // Going to the background twice, and later to the foreground twice, must reach the application
  // once each: a repeated command changes no state and so calls no hook.
  EXPECT_EQ(run("background"), "");
  EXPECT_EQ(run("background"), "");
  EXPECT_FALSE(engine::Director::shared().isAnimating());
  EXPECT_EQ(run("foreground"), "");
  EXPECT_EQ(run("foreground"), "");
  EXPECT_TRUE(engine::Director::shared().isAnimating());
  EXPECT_EQ(hooks.backgrounds, 1);
  EXPECT_EQ(hooks.foregrounds, 1);
}

TEST_F(AutomationTest, ScreenshotIsAPngOfTheFrameShowingTheScene) {
  std::filesystem::path file = root() / "shot.png";
  ASSERT_EQ(run("screenshot " + file.string()), "");
  SDL_Surface* picture = IMG_Load(file.c_str());
  ASSERT_TRUE(picture) << IMG_GetError();
  // Loaded pictures may come in different pixel layouts. Converting fixes the byte order to red,
  // green, blue, alpha, which the checks of corner[0] to corner[2] need. The result is a new
  // surface, so the loaded one can be freed at once.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(picture);
  ASSERT_TRUE(rgba);
  EXPECT_EQ(rgba->w, 720);
  EXPECT_EQ(rgba->h, 1280);
  // The layer's paper colour in an empty corner (design 620, 1100 -> pixels).
  const auto* pixels = static_cast<const uint8_t*>(rgba->pixels);
  // Rows count down from the top while design heights count up. With 720 / 640 = 1.125 pixels to a
  // unit, x 620 lands near column 700, and 1100 of 1137.78 lands about 42 rows from the top. The
  // row offset uses the pitch, since a row may be padded beyond its pixels.
  const uint8_t* corner = pixels + 40 * rgba->pitch + 700 * 4;
  EXPECT_EQ(corner[0], 246);
  EXPECT_EQ(corner[1], 235);
  EXPECT_EQ(corner[2], 217);
  SDL_FreeSurface(rgba);
}

TEST_F(AutomationTest, StoreWritesEveryKeyWithItsType) {
  engine::SettingsStore& store = engine::SettingsStore::shared();
  store.setIntegerForKey("LEVEL", 3);
  store.setBoolForKey("SOUND", false);
  store.setStringForKey("TEAM \"A\"", "a＿b\n");
  // The values must be on file before the command runs, or it would report them as unsaved.
  store.flush();
  std::filesystem::path file = root() / "store.json";
  ASSERT_EQ(run("store " + file.string()), "");
  std::optional<JsonValue> stored = JsonReader::parse(readFile(file));
  ASSERT_TRUE(stored) << readFile(file);
  EXPECT_EQ((*stored)["LEVEL"].number(), 3);
  EXPECT_FALSE((*stored)["SOUND"].boolean());
  EXPECT_EQ((*stored)["TEAM \"A\""].string(), "a＿b\n");
}

TEST_F(AutomationTest, StoreNamesTheValuesThatNeverReachedTheFile) {
  engine::SettingsStore& store = engine::SettingsStore::shared();
  store.setIntegerForKey("SAVED", 1);
  store.flush();
  store.close();  // from now on no file holds what is written
  store.setStringForKey("KEY_RESULTS_0", "Team_003_000042");
  store.setBoolForKey("KEY_SOUND_ON_FLAG", false);
  store.flush();
  std::filesystem::path file = root() / "store.json";
  // The command fails but still writes its output, so a script notices the loss and the values can
  // be examined. "SAVED" was flushed before the store was closed, so it is not among the names.
  EXPECT_EQ(
      run("store " + file.string()),
      "the settings file does not hold \"KEY_RESULTS_0\", \"KEY_SOUND_ON_FLAG\": they could not be saved "
      "(listed under \"unsaved\")");
  std::optional<JsonValue> stored = JsonReader::parse(readFile(file));
  ASSERT_TRUE(stored) << readFile(file);
  EXPECT_EQ((*stored)["KEY_RESULTS_0"].string(), "Team_003_000042");
  EXPECT_EQ((*stored)["SAVED"].number(), 1);
  const JsonValue& unsaved = (*stored)["unsaved"];
  ASSERT_EQ(unsaved.array().size(), 2u);
  EXPECT_EQ(unsaved[size_t{0}].string(), "KEY_RESULTS_0");
  EXPECT_EQ(unsaved[size_t{1}].string(), "KEY_SOUND_ON_FLAG");
}

TEST_F(AutomationTest, EveryFileWrittenThatCannotBeIsAFailureWithItsReason) {
  std::ofstream(root() / "plain-file") << "not a folder";
  const struct {
    std::string path;
    int error;
  } targets[] = {
      {"/dev/full", ENOSPC},  // opens, then every write fails
      {(root() / "missing" / "out").string(), ENOENT},
      {(root() / "plain-file" / "out").string(), ENOTDIR},
      {root().string(), EISDIR},
  };
  for (const char* command : {"dump", "store", "screenshot"}) {
    // All three commands are tried on each target, so they have to share one wording and pass on
    // the system's own reason. The cases cover a full device, a missing folder, a file used as a
    // folder, and a folder used as a file.
    for (const auto& target : targets) {
      SCOPED_TRACE(std::string(command) + " " + target.path);
      EXPECT_EQ(run(std::string(command) + " " + target.path),
                "cannot write " + target.path + ": " + std::strerror(target.error));
    }
  }
}

TEST_F(AutomationTest, AScriptFileIsReadWholeBeforeItRuns) {
  std::filesystem::path shot = root() / "never.png";
  std::filesystem::path script = root() / "bad.tks";
  std::ofstream(script) << "# a comment\n\nscreenshot " << shot.string() << "\nfrobnicate 1\n";
  std::ostringstream errors;
  EXPECT_EQ(host::runScriptFile(*host, script.string(), errors), host::kExitFailure);
  EXPECT_EQ(errors.str(), "4: frobnicate 1: unknown command \"frobnicate\"\n");
  EXPECT_FALSE(std::filesystem::exists(shot));
}

TEST_F(AutomationTest, AScriptFileStopsAtTheFirstFailingCommand) {
  std::filesystem::path script = root() / "fails.tks";
  // Also covers a Windows line ending and spaces around a command; the message below shows the
  // second line with both trimmed.
  std::ofstream(script) << "tap demoMenu/playBtn\r\n  tap demoMenu/nothing  \nkey back\n";
  std::ostringstream errors;
  EXPECT_EQ(host::runScriptFile(*host, script.string(), errors), host::kExitFailure);
  EXPECT_EQ(
      errors.str(),
      "2: tap demoMenu/nothing: no node \"demoMenu/nothing\": the last one found, \"demoMenu\", has no child "
      "\"nothing\"\n");
  // One tap and no key: the first command took effect and the third was never run.
  EXPECT_EQ(text("statusLabel"), "taps 1, toggle 0, key none, typed ");
}

TEST_F(AutomationTest, AHugeLineIsQuotedShortInItsFailure) {
  // 1 << 20 is 1,048,576 characters. Quoting them in full would repeat a megabyte three times in
  // one message.
  const std::string path(1 << 20, 'n');  // a megabyte of path
  std::filesystem::path script = root() / "huge.tks";
  std::ofstream(script) << "tap " << path << "\n";
  std::ostringstream errors;
  EXPECT_EQ(host::runScriptFile(*host, script.string(), errors), host::kExitFailure);
  const std::string cut = host::echoed(path);
  // The whole command and the path are shortened separately, so the expected text is built with
  // the same helper and does not depend on where it cuts.
  EXPECT_EQ(errors.str(), "1: " + host::echoed("tap " + path) + ": no node \"" + cut +
                              "\": the layer \"demoLayer\" has no child \"" + cut + "\"\n");
}

TEST_F(AutomationTest, StandardInputAnswersEveryLineInTurn) {
  // Seven lines in, seven answers out. Blank lines and comments are answered with "ok" too, so a
  // program driving the host can pair each line it sends with one reply.
  std::istringstream in("expect-scene demoLayer\n\n# a comment\n   \nbogus\ntap nowhere\nwait 0.1\n");
  std::ostringstream out;
  // Unlike a script file, a stream goes on after a failure and its exit status stays good; the
  // errors are in the answers.
  EXPECT_EQ(host::runScriptStream(*host, in, out), host::kExitOk);
  EXPECT_EQ(out.str(),
            "ok\nok\nok\nok\nerror: unknown command \"bogus\"\n"
            "error: no node \"nowhere\": the layer \"demoLayer\" has no child \"nowhere\"\nok\n");
}

TEST_F(AutomationTest, EndingTheAppBeforeTheLastCommandFailsTheScript) {
  // Makes the back key end the application, as a game might. The listener is tied to the running
  // scene.
  engine::Director::shared().getEventDispatcher().addEventListenerWithSceneGraphPriority(
      [] {
        engine::KeyboardListener* listener = engine::KeyboardListener::create();
        listener->onKeyReleased = [](engine::KeyCode) { engine::Device::endApplication(); };
        return listener;
      }(),
      engine::Director::shared().getRunningScene());
  const struct {
    const char* script;
    int status;
    const char* errors;
  } cases[] = {
      {"wait 0.1\nkey back\nexpect-scene somewhereElse\n", host::kExitFailure,
       "2: key back: the game ended the app; the rest of the script did not run\n"},
      {"wait 0.1\nkey back\n# nothing after it but a comment\n\n", host::kExitOk, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // The end request from the previous case is still set and would stop this script early.
    engine::Device::setEndRequested(false);
    std::filesystem::path script = root() / "ends.tks";
    std::ofstream(script) << c.script;
    std::ostringstream errors;
    EXPECT_EQ(host::runScriptFile(*host, script.string(), errors), c.status);
    EXPECT_EQ(errors.str(), c.errors);
  }
}

// Opens its own host instead of using the fixture, because the frame size must be in the options
// before the host is opened.
TEST(HeadlessFrameTest, TheFrameSizeGivesTheScreenshotSize) {
  engine_test::TempDir dir;
  auto root = [&dir] { return std::filesystem::path(dir.path()); };
  host::Options options = headlessOptions(root() / "data");
  options.frameWidth = 360;
  options.frameHeight = 500;
  DemoHooks hooks;
  // The variable has the same name as the namespace. Names such as host::Automation below still
  // work, because a lookup before "::" passes over variables.
  desktop::DesktopHost host(options, hooks);
  std::string error;
  ASSERT_EQ(host.open(error), desktop::DesktopHost::OpenResult::Started) << error;
  host::Automation automation(host);
  std::filesystem::path file = root() / "small.png";
  // The command is filled in by hand, which skips the parser and hands the automation exactly one
  // screenshot to take.
  host::ScriptCommand shot;
  shot.kind = host::CommandKind::Screenshot;
  shot.text = file.string();
  ASSERT_EQ(automation.run(shot), "");
  SDL_Surface* picture = IMG_Load(file.c_str());
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->w, 360);
  EXPECT_EQ(picture->h, 500);
  SDL_FreeSurface(picture);
  // Fitted by width: 640 design units across, the height following the frame.
  EXPECT_NEAR(engine::Director::shared().getWinSize().height, 500 * 640 / 360.0, 1e-3);
}

}  // namespace
}  // namespace e2e
