// What players and broken installs throw at the game: team names of every
// kind pasted into the set-up scene's box, a settings file of garbage,
// sheets that lack frames, sounds that are missing or damaged. Each gives
// its plain behaviour, a log line at most, and never a crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/sdl/sdl_audio_backend.h"
#include "engine/platform/asset_faults.h"
#include "engine/platform/audio_engine.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/http_client.h"
#include "engine/platform/settings_store.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/label.h"
#include "engine/ui/text_field.h"
#include "game/app/damaged_scene.h"
#include "game/app/settings_keys.h"
#include "game/app/tindrakel_manager.h"
#include "game/net/load_new_version_from_xml_manager.h"
#include "game/results/ranking_scene.h"
#include "game/results/results_manager.h"
#include "game/scenes/front/howmany_scene.h"
#include "game/scenes/front/howto_scene.h"
#include "game/scenes/front/menseki_scene.h"
#include "game/scenes/front/settings_scene.h"
#include "game/scenes/front/title_scene.h"
#include "game/session/game_settings_manager.h"
#include "tests/support/game/game_fixture.h"
#include "tests/support/game/results_records.h"

namespace {

namespace fs = std::filesystem;

// The first node below root (root included) that passes the test.
engine::Node* findBelow(engine::Node* root, const std::function<bool(engine::Node*)>& test) {
  // A null root is allowed and finds nothing, so callers can pass the running layer without
  // checking it first.
  if (!root) return nullptr;
  // The node itself is tested before its children, and each child's whole subtree before the next
  // child, so the first match in tree order wins.
  if (test(root)) return root;
  for (engine::Node* child : root->getChildren())
    if (engine::Node* found = findBelow(child, test)) return found;
  return nullptr;
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// A private copy of the generated assets: every file a link to the real
// one, so a test can replace or remove a few without touching the others.
class AssetsCopy {
 public:
  // The process id keeps test programs that run side by side apart. Within one process the path is
  // the same each time, so only one copy may exist at once.
  AssetsCopy() : root_(fs::temp_directory_path() / ("tk-assets-" + std::to_string(::getpid()))) {
    // Clears what an earlier run with the same process id may have left, since creating a link
    // fails when its name is taken.
    fs::remove_all(root_);
    // The walk gives a folder before what is in it, so the parent exists by the time a link is
    // made. TK_TEST_ASSETS has to be an absolute path, because a relative link target would be
    // resolved from the link's own folder.
    for (const auto& entry : fs::recursive_directory_iterator(TK_TEST_ASSETS)) {
      const fs::path target = root_ / fs::relative(entry.path(), TK_TEST_ASSETS);
      if (entry.is_directory())
        fs::create_directories(target);
      else
        fs::create_symlink(entry.path(), target);
    }
  }
  // Removes the links and not the files they point to, so the real assets stay as they are.
  ~AssetsCopy() { fs::remove_all(root_); }

  const fs::path& root() const { return root_; }
  std::string read(const std::string& file) const {
    std::ifstream in(root_ / file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void replace(const std::string& file, const std::string& contents) const {
    // The link has to go first: opening it for writing would follow it and overwrite the real
    // asset.
    fs::remove(root_ / file);
    std::ofstream(root_ / file, std::ios::binary) << contents;
  }
  void remove(const std::string& file) const { fs::remove(root_ / file); }

 private:
  fs::path root_;
};

// The sheet's text without one frame: its key and the dictionary after it.
std::string withoutFrame(const std::string& sheet, const std::string& frame) {
  const size_t key = sheet.find("<key>" + frame + "</key>");
  // A frame the sheet does not have leaves the text unchanged, so a caller that needs the frame
  // gone has to check for it beforehand.
  if (key == std::string::npos) return sheet;
  // The first closing tag after the key ends the frame, provided that its dictionary holds no
  // further one inside.
  const size_t end = sheet.find("</dict>", key);
  // 7 is the length of "</dict>", so the closing tag goes as well and the rest of the sheet stays
  // balanced.
  return sheet.substr(0, key) + sheet.substr(end + 7);
}

class BadInputTest : public testing_support::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The address is held statically and would carry over into later tests of the same process, so
    // it is noted here and put back in TearDown.
    defaultUrl_ = tindrakel::LoadNewVersionFromXmlManager::getURL();
  }
  void TearDown() override {
    tindrakel::LoadNewVersionFromXmlManager::destroyInstance();
    tindrakel::LoadNewVersionFromXmlManager::setURL(defaultUrl_);
    engine::HttpClient::shared().shutdown();
    GameFixture::TearDown();
    fs::remove_all(dataDir());
  }

  // Ends the case's app as the end of the process would, so the next case
  // starts afresh.
  void endApp() {
    // Several tests run the whole app once per case, and the director, the managers and the
    // settings store are shared objects that would otherwise carry one case's state into the next.
    engine::Director::shared().reset();
    tindrakel::LoadNewVersionFromXmlManager::destroyInstance();
    tindrakel::GameSettingsManager::destroyInstance();
    tindrakel::TindrakelManager::destroyInstance();
    engine::SettingsStore::shared().resetForTests();
    // Sheets and pictures, loaded or preloaded, end with the process too.
    engine::SpriteFrameCache::shared().removeAllSpriteFrames();
    // The caches have to be emptied, or the next case could be served pictures loaded from the
    // previous case's altered assets and would not notice its own damage.
    engine::TextureCache::shared().removeAllTextures();
    engine::FileUtils::shared().setSearchPaths({});
    // Back to the real assets, because the copy a case pointed this at is deleted when its pass
    // through the loop ends.
    engine::FileUtils::shared().setResourceRoot(TK_TEST_ASSETS);
  }

  // Frames, in real time, until the version check has its answer.
  void settleVersionCheck() {
    // The answer comes over real time and not game time, so the wait is limited by the steady
    // clock. Reaching the ten seconds is not a failure in itself; the checks after it decide.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (engine::HttpClient::shared().pendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
      // Frames keep running while the request is pending, and the short sleep leaves the network
      // time without spinning.
      stepFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stepFrames(1);
  }

  // Named after the process, so that test programs running at the same time do not touch each
  // other's settings.
  static fs::path dataDir() {
    return fs::temp_directory_path() / ("tk-bad-input-" + std::to_string(::getpid()));
  }

  // Types the text into the set-up scene's box as a player's paste reaches
  // it, ends the editing, and returns what the box then shows.
  std::string pasteTeamName(const std::string& pasted) {
    // Failures come back as texts in brackets, such as "(no box)". They match no expected name, so
    // the caller's comparison fails and shows which step went wrong.
    runScene(tindrakel::HowmanyScene::createScene());
    auto* box = dynamic_cast<engine::TextField*>(
        findBelow(runningLayer(), [](engine::Node* node) { return dynamic_cast<engine::TextField*>(node); }));
    if (!box) return "(no box)";
    tap(box);
    // Typing goes to the focused box, so the tap has to have worked before the old name is deleted
    // and the new one put in.
    if (engine::TextField::focused() != box) return "(box not focused)";
    while (!box->getText().empty()) box->deleteBackward();
    // The whole text goes in at once, as a paste does, and not letter by letter.
    box->insertText(pasted);
    // The editing is ended before the box is read, so the result is the name as the player would
    // leave it.
    box->endEditing();
    return box->getText();
  }

 private:
  std::string defaultUrl_;
};

TEST_F(BadInputTest, PastedTeamNamesAreCleanedCutAndStoredWhole) {
  // What is pasted, and what has to remain of it in the box, the settings, the label and the
  // stored result.
  struct Case {
    const char* what;
    std::string pasted;
    std::string kept;
  };
  const std::string grin = "\xF0\x9F\x98\x80", lowLine = "\xEF\xBC\xBF";
  // The limit of ten counts characters and not bytes: twelve emoji of four bytes each are cut to
  // ten, which is 40 bytes. A typed "_" becomes its wide form, three bytes but one character, so
  // ten of them still fit. The literals are split after the hex escapes because a following "d" or
  // "e" would be read as another hex digit.
  const Case cases[] = {
      {"emoji", grin + "\xF0\x9F\x9A\x80", grin + "\xF0\x9F\x9A\x80"},
      {"control characters",
       "a\tb\nc\x01"
       "d\x7F\xC2\x85"
       "e",
       "abcde"},
      {"invalid UTF-8", "\xFF\xFEok\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80!\xE3\x81", "ok!"},
      {"more than ten characters", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJ"},
      {"more than ten wide characters", "あいうえおかきくけこさし", "あいうえおかきくけこ"},
      {"more than ten emoji", repeated(grin, 12), repeated(grin, 10)},
      {"low lines", "a_b_c", "a" + lowLine + "b" + lowLine + "c"},
      {"ten low lines", "__________", repeated(lowLine, 10)},
      {"printf directives", "%s%n%d", "%s%n%d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startManager();
    // Drops what starting up has logged, so that the count further down covers only the name's way
    // through the game.
    logs.clear();
    EXPECT_EQ(pasteTeamName(c.pasted), c.kept);
    tap(node("#4/howmanyMenu/#0"));  // two players
    tap(node("okMenu/#0"));
    // The empty default makes a key that was not written fail the comparison.
    EXPECT_EQ(engine::SettingsStore::shared().getStringForKey(tindrakel::KEY_TEAM_NAME, ""), c.kept);
    ASSERT_NE(tindrakel::GameSettingsManager::existingInstance(), nullptr);
    EXPECT_EQ(tindrakel::GameSettingsManager::existingInstance()->teamName, c.kept);
    // Looked up after the OK button was tapped, so this is the label of whatever screen is running
    // by then.
    auto* label = dynamic_cast<engine::Label*>(
        findBelow(runningLayer(), [](engine::Node* node) { return node->getName() == "teamNameLabel"; }));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), c.kept);
    // The first line is printed on failure, with a guard for an empty list, because the message is
    // built from it.
    EXPECT_LE(logs.lines().size(), 1u) << (logs.lines().empty() ? "" : logs.lines().front());

    // Stored as a result and read back: still one row of three fields.
    tindrakel::ResultsManager* results = tindrakel::ResultsManager::createResultsManager();
    ASSERT_NE(results, nullptr);
    results->addDataToResults(c.kept, 2, 123);
    // A second manager is made so that the rows come from what was stored and not from the first
    // one's memory.
    tindrakel::ResultsManager* reloaded = tindrakel::ResultsManager::createResultsManager();
    ASSERT_NE(reloaded, nullptr);
    std::vector<tindrakel::ResultsData> rows;
    reloaded->getResultsDataVec(&rows);
    // The table has ten rows whatever was added, and the new result stands in the first one.
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].teamName, c.kept);
    EXPECT_EQ(rows[0].score, 123);

    endApp();
  }
}

TEST_F(BadInputTest, AnEmptyTeamNameAsksForOne) {
  startManager();
  // These bytes are all dropped by the cleaning, so a paste that was not empty still ends as an
  // empty name.
  EXPECT_EQ(pasteTeamName("\x01\x02\xFF"), "");
  tap(node("#4/howmanyMenu/#0"));
  tap(node("okMenu/#0"));
  EXPECT_NE(runningLayer()->getChildByName("inputNameAlert"), nullptr);
  // The refused name must not reach the settings: the default is still stored. Asking with
  // "(unset)" as the fallback tells a stored default from a key that is not there.
  EXPECT_EQ(engine::SettingsStore::shared().getStringForKey(tindrakel::KEY_TEAM_NAME, "(unset)"),
            "Super Team");
}

TEST_F(BadInputTest, ASettingsFileOfGarbageIsSetAsideAndTheGameStartsOnDefaults) {
  // A fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 random(99);
  auto noise = [&random](size_t bytes) {
    std::string text(bytes, '\0');
    for (char& c : text) c = static_cast<char>(random());
    return text;
  };
  // A real store's file with a few values, cut short.
  auto cutStore = [this] {
    // A file of its own beside the real one, so that building it does not touch "settings.sqlite3"
    // or the shared store.
    const fs::path whole = dataDir() / "whole.sqlite3";
    engine::SettingsStore store;
    store.open(whole.string());
    // 400 values of 100 letters are 40,000 bytes of content, enough that half of the file still
    // holds a good beginning and loses much of the rest.
    for (int i = 0; i < 400; ++i) store.setStringForKey("KEY_" + std::to_string(i), std::string(100, 'x'));
    // Flushed and closed before the file is read, so that the bytes on disk are complete.
    store.flush();
    store.close();
    std::ifstream in(whole, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.substr(0, bytes.size() / 2);
  };
  struct Case {
    const char* what;
    // A function and not the bytes themselves, because cutStore writes into the data folder, which
    // the loop empties and creates anew before each case.
    std::function<std::string()> bytes;
  };
  // The length of 16 keeps the NUL that belongs to the database header; without it the string
  // would end before it. With 8176 bytes of noise the file comes to 8192 bytes.
  const Case cases[] = {
      {"random bytes", [&] { return noise(4096); }},
      {"a database header then noise", [&] { return std::string("SQLite format 3\0", 16) + noise(8176); }},
      {"a settings file cut in half", cutStore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // An emptied folder also means that the file set aside is numbered 1 in each case.
    fs::remove_all(dataDir());
    fs::create_directories(dataDir());
    const fs::path file = dataDir() / "settings.sqlite3";
    const std::string garbage = c.bytes();
    std::ofstream(file, std::ios::binary) << garbage;

    logs.clear();
    // Opening succeeds although the file is unusable, since the store moves it away and goes on
    // with a fresh one. That costs exactly one log line.
    EXPECT_TRUE(engine::SettingsStore::shared().open(file.string()));
    EXPECT_EQ(logs.lines().size(), 1u);
    std::ifstream aside(dataDir() / "settings.sqlite3.damaged-1", std::ios::binary);
    // The file set aside has to match byte for byte, so that nothing of the player's old data is
    // altered.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>()),
              garbage);

    startManager();
    const engine::SettingsStore& store = engine::SettingsStore::shared();
    // Each fallback differs from the expected default, so a key that was not written shows up as a
    // failure: an empty name, sound off, level 0.
    EXPECT_EQ(store.getStringForKey(tindrakel::KEY_TEAM_NAME, ""), "Super Team");
    EXPECT_TRUE(store.getBoolForKey(tindrakel::KEY_SOUND_ON_FLAG, false));
    EXPECT_EQ(store.getIntegerForKey(tindrakel::KEY_GAME_LEVEL, 0), 2);
    for (int row = 0; row < 10; ++row)
      EXPECT_EQ(testing_support::storedResultsRecord(row), tindrakel::EMPTY_RESULTS_RECORD);
    runScene(tindrakel::TitleScene::createScene());
    EXPECT_EQ(runningLayer()->getName(), "titleScene");

    endApp();
  }
}

TEST_F(BadInputTest, SheetsWithoutTheirFramesLogAndNeverCrash) {
  struct Case {
    const char* what;
    // The scene is created through a function because it may only be built once the altered assets
    // are in place and the manager runs.
    std::function<engine::Scene*()> scene;
    const char* sheet;
    const char* frame;  // null: the sheet loses every frame
  };
  const Case cases[] = {
      {"disclaimer without its agree button", tindrakel::MensekiScene::createScene, "menseki_sprites.plist",
       "00menseki_agreebtn.png"},
      {"title without its how-to button", tindrakel::TitleScene::createScene, "title_sprites.plist",
       "01title_howtobtn.png"},
      {"set-up without the name box", tindrakel::HowmanyScene::createScene, "howmany_sprites.plist",
       "02howmany_edit.png"},
      {"set-up without the shared buttons", tindrakel::HowmanyScene::createScene, "tools_sprites.plist",
       nullptr},
      {"how-to without its sheet's frames", tindrakel::HowtoScene::createScene, "howto_sprites.plist",
       nullptr},
      {"settings without its sheet's frames", tindrakel::SettingsScene::createScene, "settings_sprites.plist",
       nullptr},
      {"ranking without its sheet's frames", tindrakel::RankingScene::createScene, "results_sprites.plist",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AssetsCopy assets;
    const std::string sheet = std::string("res/") + c.sheet;
    const std::string text = assets.read(sheet);
    const size_t frames = text.find("<key>frames</key>");
    ASSERT_NE(frames, std::string::npos);
    if (c.frame) {
      // Checked first because withoutFrame returns the sheet unchanged when it finds nothing, and
      // the case would then test an intact sheet.
      ASSERT_NE(text.find(c.frame), std::string::npos);
      assets.replace(sheet, withoutFrame(text, c.frame));
    } else {
      // Everything from the frames' opening tag up to the metadata key is replaced by an empty
      // dictionary. The sheet stays readable and keeps its metadata, but names no frames.
      const size_t open = text.find("<dict>", frames);
      const size_t metadata = text.find("<key>metadata</key>");
      ASSERT_NE(metadata, std::string::npos);
      assets.replace(sheet, text.substr(0, open) + "<dict></dict>\n" + text.substr(metadata));
    }
    // Set before the manager starts, so that whatever it loads at start-up already comes from the
    // altered copy.
    engine::FileUtils::shared().setResourceRoot(assets.root().string());
    // Refused at once: the disclaimer builds its views on the answer.
    tindrakel::LoadNewVersionFromXmlManager::setURL("https://127.0.0.1:9/android.xml");
    startManager();
    logs.clear();

    engine::Scene* scene = c.scene();
    ASSERT_NE(scene, nullptr);
    runScene(scene);
    settleVersionCheck();
    step(1);
    // The tap and the back key need not lead anywhere; what counts is that a screen without its
    // pictures survives them.
    tapAt({320, 480});
    step(0.6);
    pressBack();
    step(1);
    // With a named frame the log has to name that frame. For a sheet without frames any log line
    // will do, because which frame is asked for first depends on the scene.
    EXPECT_TRUE(logs.contains("SpriteFrameCache: no frame named " + std::string(c.frame ? c.frame : "")) ||
                (!c.frame && !logs.lines().empty()));

    endApp();
  }
}

// An empty sheet picture used to leave a black screen that the back key
// could not leave; now the screen gives way to the title, and the file is
// told once.
TEST_F(BadInputTest, AScreenThatCannotBeBuiltGivesWayToTheTitle) {
  AssetsCopy assets;
  // The picture is there but has no bytes, so it can be found and still not be decoded.
  assets.replace("res/howmany_sprites.png", "");
  engine::FileUtils::shared().setResourceRoot(assets.root().string());
  startManager();
  runScene(tindrakel::TitleScene::createScene());
  // The second attempt starts from the title the first one fell back to. It shows that the title
  // still works and that a repeated failure adds no second fault.
  for (int attempt = 0; attempt < 2; ++attempt) {
    tap(node("containerLayer/playMenu/#0"));
    step(1);
    ASSERT_NE(runningLayer(), nullptr) << "never a scene without its layer";
    EXPECT_EQ(runningLayer()->getName(), "titleScene");
  }
  const auto& faults = engine::AssetFaults::shared().faults();
  ASSERT_EQ(faults.size(), 1u) << "told once however often it fails";
  EXPECT_EQ(faults[0].file, "res/howmany_sprites.png");
  // A scene that lost its layer is never shown.
  EXPECT_EQ(tindrakel::workingScene(engine::Scene::create())->getLayer()->getName(), "titleScene");
  pressBack();
  EXPECT_EQ(device.endRequests, 1) << "the title's back key still ends the app";
  endApp();
}

TEST_F(BadInputTest, AMissingOrDamagedSoundIsSilentAndTheButtonStillWorks) {
  struct Case {
    const char* what;
    bool damaged;  // false: the file is missing
    // Counted over three plays of the sound in each case, so a line per play would give 3 instead
    // of 1.
    size_t lines;  // what the real mixer may say about it, once
  };
  const Case cases[] = {{"missing", false, 0}, {"damaged", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AssetsCopy assets;
    if (c.damaged)
      assets.replace("sounds/button41.ogg", "OggS but not really a sound");
    else
      assets.remove("sounds/button41.ogg");
    engine::FileUtils::shared().setResourceRoot(assets.root().string());
    // The real mixer is put in before the manager starts, because the damage has to be met by the
    // code that decodes sounds.
    engine::AudioEngine::setBackend(std::make_unique<engine::SdlAudioBackend>());
    startManager();
    runScene(tindrakel::TitleScene::createScene());
    // Cleared after the scene is up, so only what playing the sound causes is counted.
    logs.clear();

    tindrakel::TindrakelManager::getInstance()->playSound("button41");
    tindrakel::TindrakelManager::getInstance()->playSound("button41");
    tap(node("containerLayer/playMenu/#0"));  // its click is the same sound
    step(1);
    // The tap has to lead on to the next scene even though its click cannot be heard.
    EXPECT_EQ(runningLayer()->getName(), "howmanyScene");
    size_t soundLines = 0;
    // Adds one for each line that names the sound. Other lines are left out, as the real mixer may
    // have more to say on a machine without sound.
    for (const std::string& line : logs.lines()) soundLines += line.find("button41") != std::string::npos;
    EXPECT_EQ(soundLines, c.lines);

    endApp();
    // The app is ended first, then the audio, and only then is the backend taken away, so nothing
    // plays through it while it goes. Later tests do not inherit the real mixer.
    engine::AudioEngine::end();
    engine::AudioEngine::setBackend(nullptr);
  }
}

}  // namespace
