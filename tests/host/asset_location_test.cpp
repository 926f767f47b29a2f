// Where the program looks for its assets: beside an installed program
// first, wherever its tree is, then the build's own folder.
#include "host/asset_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/picture_files.h"

namespace {

namespace fs = std::filesystem;

TEST(AssetLocationTest, InstalledAssetsBesideTheProgramComeBeforeTheBuildsOwn) {
  struct Layout {
    const char* what;
    std::vector<const char*> folders;  // made below a fresh root
    std::vector<const char*> files;
    const char* bin;    // the program's folder
    const char* build;  // the build's assets; empty: a build without the fallback
    const char* expected;
  };
  const std::vector<Layout> layouts = {
      {"installed",
       {"usr/bin", "usr/share/tindrakel", "build/assets"},
       {},
       "usr/bin",
       "build/assets",
       "usr/share/tindrakel"},
      {"installed, then moved",
       {"opt/game/bin", "opt/game/share/tindrakel"},
       {},
       "opt/game/bin",
       "build/assets",
       "opt/game/share/tindrakel"},
      {"a developer build",
       {"build/desktop", "build/assets"},
       {},
       "build/desktop",
       "build/assets",
       "build/assets"},
      {"a file where the folder belongs",
       {"usr/bin", "usr/share", "build/assets"},
       {"usr/share/tindrakel"},
       "usr/bin",
       "build/assets",
       "build/assets"},
      {"nothing anywhere: the installed place is named",
       {"usr/bin"},
       {},
       "usr/bin",
       "build/assets",
       "usr/share/tindrakel"},
      {"no fallback: only the installed place",
       {"usr/bin", "build/assets"},
       {},
       "usr/bin",
       "",
       "usr/share/tindrakel"},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.what);
    engine_test::TempDir dir;
    const fs::path root = dir.path();
    for (const char* folder : layout.folders) fs::create_directories(root / folder);
    for (const char* file : layout.files) std::ofstream(root / file) << "not a folder";
    const std::string build = *layout.build ? (root / layout.build).string() : "";
    // SDL's base path ends in a slash.
    EXPECT_EQ(host::findAssetsDir((root / layout.bin).string() + "/", "../share/tindrakel", build),
              (root / layout.expected).string());
  }
}

TEST(AssetLocationTest, TheRunningProgramsFolderIsKnown) {
  const std::string folder = host::executableDir();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(fs::exists(fs::path(folder) / "host_tests")) << folder;
}

}  // namespace
