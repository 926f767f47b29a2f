// The install checked against its catalogue, and every missing or damaged
// file told once, under its path below the assets folder.
#include "engine/platform/asset_faults.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/checksum.h"
#include "engine/platform/engine_services.h"
#include "engine/platform/file_utils.h"
#include "tests/support/picture_files.h"

namespace {

using engine::AssetFaults;

// Works on a temporary install folder with its own catalogue; told_ collects the paths passed to
// the fault listener, in the order they are reported.
class AssetFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::FileUtils::shared().setResourceRoot(dir_.path());
    engine::FileUtils::shared().setSearchPaths({"res", "sounds"});
    listener_ = AssetFaults::shared().addListener(
        [this](const AssetFaults::Fault& fault) { told_.push_back(fault.file); });
  }

  // Installs a file and lists it in the catalogue as installed.
  void install(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(engine_test::writeText(dir_.file(name), bytes));
    char line[64];
    // A catalogue line holds the checksum as eight hex digits, the size and the name, so "a
    // picture" is listed with size 9. The name is added outside the buffer, so its length cannot
    // cut the line short.
    std::snprintf(line, sizeof line, "%08x %zu ", engine::checksumOf(bytes), bytes.size());
    catalogue_ += line + name + "\n";
    // The whole catalogue is rewritten for each file. Changes a test makes to a file afterwards
    // leave its entry as it was, and that difference is the damage to be found.
    ASSERT_TRUE(engine_test::writeText(dir_.file(AssetFaults::kCatalogueFile), catalogue_));
  }

  engine::EngineServices services_;
  engine_test::TempDir dir_;
  std::string catalogue_;
  std::vector<std::string> told_;
  int listener_ = 0;
};

TEST_F(AssetFaultsTest, TheStartCheckFindsMissingWrongSizedAndDamagedFiles) {
  install("res/whole.png", "a picture");
  install("res/gone.png", "a picture");
  install("res/short.png", "a picture");
  install("res/other.png", "a picture");
  install("res2x/unused.png", "a picture");
  install("fonts/font.ttf", "a font");
  install("sounds/flipped.ogg", "a sound");
  std::remove(dir_.file("res/gone.png").c_str());
  std::remove(dir_.file("res2x/unused.png").c_str());
  ASSERT_TRUE(engine_test::writeText(dir_.file("res/short.png"), "a pic"));
  ASSERT_TRUE(
      engine_test::writeText(dir_.file("res/other.png"), "a pictur!"));  // same size: found only when read
  // Seven bytes as before, so only the checksum can give it away.
  ASSERT_TRUE(engine_test::writeText(dir_.file("sounds/flipped.ogg"), "a sounD"));

  AssetFaults& faults = AssetFaults::shared();
  // Folders in the first list are checked for presence and size, those in the second also for
  // content. That gives three faults: other.png keeps its 9 bytes, and res2x is in neither list.
  EXPECT_EQ(faults.checkInstalled({"res"}, {"fonts", "sounds"}), 3u);
  EXPECT_EQ(told_, (std::vector<std::string>{"res/gone.png", "res/short.png", "sounds/flipped.ogg"}));
  EXPECT_EQ(faults.faults()[0].reason, "it is missing");
  EXPECT_EQ(faults.faults()[1].reason, "it has 5 bytes, not 9");
  EXPECT_EQ(faults.faults()[2].reason, "its bytes are not those installed");

  // Read whole when it is used, it is found; a file read whole passes.
  EXPECT_FALSE(faults.verify(dir_.file("res/other.png")));
  EXPECT_TRUE(faults.verify(dir_.file("res/whole.png")));
  EXPECT_TRUE(faults.isFaulty("other.png")) << "a name asked for along the search paths";
  EXPECT_FALSE(faults.isFaulty("whole.png"));

  // Once per file, however often it fails.
  faults.report(dir_.file("res/gone.png"), "it is missing");
  // The short name leads to the same file as the full path, so neither call is told again.
  faults.report("gone.png", "it is missing");
  faults.checkInstalled({"res"}, {"fonts", "sounds"});
  // Three from the start check and other.png from verify.
  EXPECT_EQ(told_.size(), 4u);
  AssetFaults::shared().removeListener(listener_);
  faults.report("sounds/never.ogg", "it is missing");
  EXPECT_EQ(told_.size(), 4u) << "a removed listener hears nothing";
  // The fault is still recorded with no listener left: the four told and this one.
  EXPECT_EQ(faults.faults().size(), 5u);
}

TEST_F(AssetFaultsTest, WithoutACatalogueNothingIsCheckedAtStart) {
  install("res/whole.png", "a picture");
  // install has written a catalogue, so it has to go before the check.
  std::remove(dir_.file(AssetFaults::kCatalogueFile).c_str());
  EXPECT_EQ(AssetFaults::shared().checkInstalled({"res"}, {}), 0u);
  // With no entry to compare against, a file passes.
  EXPECT_TRUE(AssetFaults::shared().verify(dir_.file("res/whole.png")));
  EXPECT_TRUE(told_.empty());
}

}  // namespace
