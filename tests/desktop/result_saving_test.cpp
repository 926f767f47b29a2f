// The result picture saved where a freedesktop player keeps pictures: the
// folder the user-dirs file names (or ~/Pictures), a real PNG of the card
// written there under a name that never replaces an earlier one, and a
// reason, not a crash, where the folder cannot be made.
#include "desktop/result_saving.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "host/result_picture.h"
#include "tests/support/picture_files.h"
#include "tests/support/scoped_environment.h"

namespace {

void writeText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

host::ResultCard elevenPlayers() {
  host::ResultCard card{"ひよこ組", 11, {}, "212s / 300s", 1560};
  for (const char* line :
       {"001 COMPLETED", "002 FAILED", "003 COMPLETED", "004 TIMEOVER", "005 COMPLETED", "006 COMPLETED",
        "007 COMPLETED", "008 COMPLETED", "009 COMPLETED", "010 COMPLETED"})
    card.missions.emplace_back(line);
  return card;
}

TEST(PicturesFolderTest, FollowsTheUserDirsFileElseHomePictures) {
  const struct {
    const char* what;
    const char* userDirs;  // the file's text under the config folder; null: no file
    bool configSet;        // XDG_CONFIG_HOME set (else ~/.config is read)
    const char* expected;  // under the test's folder
  } cases[] = {
      {"$HOME in the file", "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", true,
       "home/Bilder"},
      {"~/.config when XDG_CONFIG_HOME is unset", "XDG_PICTURES_DIR=\"$HOME/Images\"\n", false,
       "home/Images"},
      {"no file", nullptr, true, "home/Pictures"},
      {"a file without the pictures line", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", true, "home/Pictures"},
      {"a relative value is ignored", "XDG_PICTURES_DIR=\"Pics\"\n", true, "home/Pictures"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine_test::TempDir dir;
    const std::filesystem::path base = dir.path();
    const std::filesystem::path home = base / "home";
    const std::filesystem::path config = c.configSet ? base / "config" : home / ".config";
    if (c.userDirs) writeText(config / "user-dirs.dirs", c.userDirs);
    testing_support::ScopedEnvironment environment;
    environment.set("HOME", home.string());
    environment.set("XDG_CONFIG_HOME",
                    c.configSet ? std::optional<std::string>(config.string()) : std::nullopt);
    EXPECT_EQ(desktop::picturesFolder(), (base / c.expected).string());
  }
  // An absolute folder in the file is taken as it is.
  engine_test::TempDir dir;
  const std::filesystem::path base = dir.path();
  writeText(base / "config/user-dirs.dirs", "XDG_PICTURES_DIR=\"" + (base / "shots").string() + "\"\n");
  testing_support::ScopedEnvironment environment;
  environment.set("HOME", (base / "home").string());
  environment.set("XDG_CONFIG_HOME", (base / "config").string());
  EXPECT_EQ(desktop::picturesFolder(), (base / "shots").string());
}

TEST(ResultSavingTest, WritesARealPngIntoAFolderItMakesAndNeverReplacesOne) {
  std::string png, reason;
  ASSERT_TRUE(host::drawResultCard(elevenPlayers(), TK_TEST_FONT, png, reason)) << reason;
  engine_test::TempDir dir;
  const std::filesystem::path base = dir.path();
  const std::string folder = (base / "not/yet/there").string();

  const std::string first = desktop::savePicture(folder, png, reason);
  ASSERT_FALSE(first.empty()) << reason;
  const std::string second = desktop::savePicture(folder, png, reason);
  ASSERT_FALSE(second.empty()) << reason;
  EXPECT_NE(first, second);
  EXPECT_EQ(std::filesystem::path(first).parent_path().string(), folder);
  EXPECT_TRUE(std::filesystem::path(first).filename().string().starts_with("tindrakel-result-"));

  for (const std::string& path : {first, second}) {
    SDL_Surface* picture = IMG_Load(path.c_str());
    ASSERT_TRUE(picture) << path << ": " << IMG_GetError();
    EXPECT_EQ(picture->w, 1080);
    EXPECT_GT(picture->h, 1080) << "ten missions make a tall card";
    SDL_FreeSurface(picture);
  }
}

TEST(ResultSavingTest, AFolderThatCannotBeMadeGivesTheReason) {
  // A file where a folder should be: refused even to root, which tests run as.
  engine_test::TempDir dir;
  const std::filesystem::path base = dir.path();
  writeText(base / "plain-file", "not a folder");
  for (const std::string& folder : {(base / "plain-file").string(), (base / "plain-file/pics").string()}) {
    SCOPED_TRACE(folder);
    std::string reason;
    EXPECT_EQ(desktop::savePicture(folder, "png bytes", reason), "");
    EXPECT_NE(reason.find("cannot make the folder " + folder), std::string::npos) << reason;
    EXPECT_NE(reason.find("Not a directory"), std::string::npos) << reason;
  }
  std::string reason;
  EXPECT_EQ(desktop::savePicture("", "png bytes", reason), "");
  EXPECT_NE(reason.find("no pictures folder"), std::string::npos) << reason;
}

}  // namespace
