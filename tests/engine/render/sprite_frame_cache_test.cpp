/*
 * Checks how sprite sheets are loaded into SpriteFrameCache, looked up, refused and removed, and
 * how the frames then size sprites and keep textures loaded. The helpers compose property-list
 * text from frame and metadata fragments; the fixture supplies a temporary folder with a small
 * PNG, and the tests write sheets there, load them and compare names, rectangles, offsets and
 * texture paths. Apart from one local cache, the tests work on the shared cache objects, so what
 * one load leaves behind is still there for the next step of the same test. Where a refusal must
 * report itself, the log is captured and its line count is part of the expectation.
 */
#include "engine/render/sprite_frame_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/autorelease_pool.h"
#include "engine/platform/engine_services.h"
#include "engine/platform/file_utils.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/sprite.h"
#include "tests/support/log_capture.h"
#include "tests/support/picture_files.h"

using namespace engine;
using engine_test::Patch;
using engine_test::TempDir;

namespace {

constexpr engine_test::Rgba kRed{255, 0, 0, 255};
constexpr engine_test::Rgba kGreen{0, 255, 0, 255};
constexpr engine_test::Rgba kBlue{0, 0, 255, 255};
constexpr engine_test::Rgba kYellow{255, 255, 0, 255};

// Both arguments are ready-made runs of key and value elements, pasted in unescaped. An empty
// metadata string still gives a metadata dictionary, just one without a texture name, which is how
// a sheet that names no texture is made.
std::string plist(const std::string& frames, const std::string& metadata) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\"><dict><key>frames</key><dict>" +
         frames + "</dict><key>metadata</key><dict>" + metadata + "</dict></dict></plist>\n";
}

// The format value stays 2 even when the frames are written by numberFrame, so the loader is
// expected to read plain-number frames under it as well.
std::string textureNamed(const std::string& name) {
  return "<key>format</key><integer>2</integer><key>textureFileName</key><string>" + name + "</string>";
}

// One frame as the current sheet tools write it.
std::string stringFrame(const std::string& name, const std::string& rect, bool rotated,
                        const std::string& offset, const std::string& sourceSize) {
  // The rectangle, offset and size go in as raw text and not as numbers, so that the refusal cases
  // can pass malformed values such as "{{0,0},{8}}" through the same helper.
  return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
         "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
         (rotated ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>" + sourceSize +
         "</string></dict>";
}

// The same in the oldest layout, with plain numbers.
std::string numberFrame(const std::string& name, int x, int y, int w, int h, float ox, float oy, int ow,
                        int oh) {
  // Builds one key and its typed value. std::to_string writes a float with six decimals, so an
  // offset of -2 reaches the sheet as "-2.000000" inside a real element.
  auto entry = [](const char* key, const std::string& type, const std::string& value) {
    return std::string("<key>") + key + "</key><" + type + ">" + value + "</" + type + ">";
  };
  return "<key>" + name + "</key><dict>" + entry("x", "integer", std::to_string(x)) +
         entry("y", "integer", std::to_string(y)) + entry("width", "integer", std::to_string(w)) +
         entry("height", "integer", std::to_string(h)) + entry("offsetX", "real", std::to_string(ox)) +
         entry("offsetY", "real", std::to_string(oy)) +
         entry("originalWidth", "integer", std::to_string(ow)) +
         entry("originalHeight", "integer", std::to_string(oh)) + "</dict>";
}

// A 32x16 sheet: "red" 8x8 at the origin; "turned", 4 wide and 8 high with a
// green top and a blue bottom, stored turned clockwise at (8, 0); "trimmed",
// a 16x16 picture of which only an 8x8 yellow square off-centre was kept.
std::string standardFrames() {
  // The rectangle of a rotated frame gives its upright size, not the area it fills in the sheet:
  // "turned" is written as 4x8 at (8, 0) but covers x 8 to 16 and y 0 to 4. These numbers must
  // stay in step with the patches in writeSheetPicture and with the ExpectedFrame values.
  return stringFrame("red.png", "{{0,0},{8,8}}", false, "{0,0}", "{8,8}") +
         stringFrame("turned.png", "{{8,0},{4,8}}", true, "{0,0}", "{4,8}") +
         stringFrame("trimmed.png", "{{16,0},{8,8}}", false, "{2,-2}", "{16,16}");
}

bool writeSheetPicture(const std::string& path) {
  // Turning clockwise moves the top of a picture to the right and its bottom to the left. The
  // green top of "turned" therefore lies at x 12 to 16, and the blue bottom at x 8 to 12.
  return engine_test::writePng(
      path, 32, 16, {{0, 0, 8, 8, kRed}, {8, 0, 4, 4, kBlue}, {12, 0, 4, 4, kGreen}, {16, 0, 8, 8, kYellow}});
}

class SpriteSheetTest : public ::testing::Test {
 protected:
  // The search paths are emptied so that a bare file name resolves against the temporary folder
  // alone. The default sheet picture is written here because the tests' sheets refer to it by
  // name; a test that needs another layout moves the root or adds paths afterwards.
  void SetUp() override {
    FileUtils::shared().setResourceRoot(dir_.path());
    FileUtils::shared().setSearchPaths({});
    ASSERT_TRUE(writeSheetPicture(dir_.file("sheet.png")));
  }
  EngineServices services_;  // a fresh engine for each test

  // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. The full
  // path is returned so that tests can load, query and remove the sheet by the same string.
  std::string writeSheet(const std::string& name, const std::string& text) {
    std::string path = dir_.file(name);
    EXPECT_TRUE(engine_test::writeText(path, text));
    return path;
  }

  TempDir dir_;
};

// What a loaded frame must report. The rectangle is in sheet pixels with the upright size, the
// offset is that of the trimmed part's centre with y up, and originalSize is the size before
// trimming.
struct ExpectedFrame {
  const char* name;
  Rect rect;
  bool rotated;
  Vec2 offset;
  Size originalSize;
};

// Runs the same expectations over both sheet layouts, so a frame must come out identical whichever
// way its numbers were written.
TEST_F(SpriteSheetTest, FramesKeepTheirPlaceRotationTrimAndTexture) {
  const ExpectedFrame red{"red.png", Rect(0, 0, 8, 8), false, Vec2(0, 0), Size(8, 8)};
  const ExpectedFrame turned{"turned.png", Rect(8, 0, 4, 8), true, Vec2(0, 0), Size(4, 8)};
  const ExpectedFrame trimmed{"trimmed.png", Rect(16, 0, 8, 8), false, Vec2(2, -2), Size(16, 16)};
  struct Layout {
    const char* sheet;
    std::string frames;
    std::vector<ExpectedFrame> expected;
  };
  // numberFrame writes no rotation entry, so "turned" appears in the first layout alone, and
  // frames from the second are expected to be unrotated.
  const Layout layouts[] = {
      {"current.plist", standardFrames(), {red, turned, trimmed}},
      {"numbers.plist",
       numberFrame("red.png", 0, 0, 8, 8, 0, 0, 8, 8) +
           numberFrame("trimmed.png", 16, 0, 8, 8, 2, -2, 16, 16),
       {red, trimmed}},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.sheet);
    SpriteFrameCache& cache = SpriteFrameCache::shared();
    // Both layouts define "red.png" and "trimmed.png". Without clearing the cache, frames left by
    // the first layout could satisfy the lookups meant for the second.
    cache.removeAllSpriteFrames();
    ASSERT_TRUE(cache.addSpriteFramesWithFile(
        writeSheet(layout.sheet, plist(layout.frames, textureNamed("sheet.png")))));
    for (const ExpectedFrame& want : layout.expected) {
      SCOPED_TRACE(want.name);
      SpriteFrame* frame = cache.getSpriteFrameByName(want.name);
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(frame->getName(), want.name);
      EXPECT_EQ(frame->getRect(), want.rect);
      EXPECT_EQ(frame->isRotated(), want.rotated);
      EXPECT_EQ(frame->getOffset(), want.offset);
      EXPECT_EQ(frame->getOriginalSize(), want.originalSize);
      ASSERT_NE(frame->getTexture(), nullptr);
      // The sheet gives a bare file name, but the texture must report the resolved path in the
      // temporary folder.
      EXPECT_EQ(frame->getTexture()->getPath(), dir_.file("sheet.png"));
      // A sprite is as big as the untrimmed picture.
      Sprite* sprite = Sprite::createWithSpriteFrameName(want.name);
      ASSERT_NE(sprite, nullptr);
      EXPECT_EQ(sprite->getContentSize(), want.originalSize);
      EXPECT_EQ(sprite->getSpriteFrameName(), want.name);
    }
  }
}

TEST_F(SpriteSheetTest, TrimmedPixelsSitWhereTheOffsetPutsThem) {
  // The margin is (16 - 8) / 2 = 4 on each side when centred. The x offset of 2 is added, giving 4
  // + 2 = 6 from the left; the y offset of -2 is subtracted because rectangles count downwards,
  // giving 4 - (-2) = 6 from the top.
  ASSERT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile(
      writeSheet("sheet.plist", plist(standardFrames(), textureNamed("sheet.png")))));
  // 16x16 original, 8x8 kept, its centre 2 right and 2 down (offsets are y up):
  // the kept square starts 6 from the left and 6 from the top.
  EXPECT_EQ(SpriteFrameCache::shared().getSpriteFrameByName("trimmed.png")->getTrimmedRect(),
            Rect(6, 6, 8, 8));
}

TEST_F(SpriteSheetTest, TheTextureIsFoundBesideTheSheet) {
  // A decoy of the same name where the search would look first.
  ASSERT_TRUE(engine_test::writePng(dir_.file("art/sheet.png"), 4, 4, {}));
  ASSERT_TRUE(writeSheetPicture(dir_.file("sub/sheet.png")));
  writeSheet("sub/named.plist", plist(standardFrames(), textureNamed("sheet.png")));
  // The empty metadata leaves the texture to be derived from the sheet's own name, here
  // "unnamed.png" in the same folder.
  writeSheet("sub/unnamed.plist", plist(standardFrames(), ""));
  ASSERT_TRUE(writeSheetPicture(dir_.file("sub/unnamed.png")));
  // "art" comes first, so looking up "sheet.png" through the search paths would reach the 4x4
  // decoy. "sub" has to be listed too, because the sheets are loaded by bare name below.
  FileUtils::shared().setSearchPaths({"art", "sub"});

  SpriteFrameCache& cache = SpriteFrameCache::shared();
  ASSERT_TRUE(cache.addSpriteFramesWithFile("named.plist"));
  // The path tells which of the three files named "sheet.png" was taken: the one in the root, the
  // decoy in "art" or the one beside the sheet.
  EXPECT_EQ(cache.getSpriteFrameByName("red.png")->getTexture()->getPath(), dir_.file("sub/sheet.png"));
  // A sheet that names no texture uses its own name with ".png".
  ASSERT_TRUE(cache.addSpriteFramesWithFile("unnamed.plist"));
  EXPECT_EQ(cache.getSpriteFrameByName("red.png")->getTexture()->getPath(), dir_.file("sub/unnamed.png"));
}

TEST_F(SpriteSheetTest, AMissingFrameIsNullWithOneLogLine) {
  ASSERT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile(
      writeSheet("sheet.plist", plist(standardFrames(), textureNamed("sheet.png")))));
  // The capture starts after the sheet has loaded, so the count covers just the failed lookup. It
  // is checked before the sprite calls below, which ask for the missing name again.
  testing_support::LogCapture log;
  EXPECT_EQ(SpriteFrameCache::shared().getSpriteFrameByName("blue.png"), nullptr);
  EXPECT_EQ(log.lines().size(), 1u);
  // A sprite keeps its frame when asked for one that does not exist.
  Sprite* sprite = Sprite::createWithSpriteFrameName("red.png");
  ASSERT_NE(sprite, nullptr);
  sprite->setSpriteFrame("blue.png");
  EXPECT_EQ(sprite->getSpriteFrameName(), "red.png");
  EXPECT_EQ(Sprite::createWithSpriteFrameName("blue.png"), nullptr);
}

TEST_F(SpriteSheetTest, AnUnreadableSheetIsRefusedWholeWithOneLogLine) {
  std::string deep;
  // The tags are balanced, so depth is the point of this text: a parser that recursed once per
  // level without a limit could exhaust the stack on 100000 levels.
  for (int i = 0; i < 100000; ++i) deep += "<dict>";
  for (int i = 0; i < 100000; ++i) deep += "</dict>";
  std::string good = plist(standardFrames(), textureNamed("sheet.png"));
  struct Case {
    const char* what;
    std::string text;
  };
  // Each text breaks one thing. The replace call swaps the first 13 characters of an empty
  // dictionary, which belong to the frames entry, for an array. "far.png" ends at 30 + 8 = 38 in a
  // sheet 32 wide, and it follows three good frames that must be dropped with it. "tall.png" would
  // fit upright, 28 + 2 = 30, but turned it is 8 wide and ends at 36.
  const Case cases[] = {
      {"cut short", good.substr(0, good.size() / 2)},
      {"not XML", "\x89PNG\r\n\x1a\n binary"},
      {"empty", ""},
      {"not a plist", "<html><body>frames</body></html>"},
      {"frames not a dictionary", plist("", "").replace(plist("", "").find("<dict></dict>"), 13, "<array/>")},
      {"rectangle missing a number",
       plist(stringFrame("a.png", "{{0,0},{8}}", false, "{0,0}", "{8,8}"), textureNamed("sheet.png"))},
      {"rectangle not numbers",
       plist(stringFrame("a.png", "{{0,0},{eight,8}}", false, "{0,0}", "{8,8}"), textureNamed("sheet.png"))},
      {"offset unreadable",
       plist(stringFrame("a.png", "{{0,0},{8,8}}", false, "{0,nan}", "{8,8}"), textureNamed("sheet.png"))},
      {"empty rectangle",
       plist(stringFrame("a.png", "{{0,0},{0,8}}", false, "{0,0}", "{8,8}"), textureNamed("sheet.png"))},
      {"frame outside the texture",
       plist(standardFrames() + stringFrame("far.png", "{{30,0},{8,8}}", false, "{0,0}", "{8,8}"),
             textureNamed("sheet.png"))},
      {"rotated frame outside the texture",
       plist(stringFrame("tall.png", "{{28,0},{2,8}}", true, "{0,0}", "{2,8}"), textureNamed("sheet.png"))},
      {"texture missing", plist(standardFrames(), textureNamed("nowhere.png"))},
      {"texture not a picture", plist(standardFrames(), textureNamed("broken.png"))},
      {"nested far too deep", "<plist><dict><key>frames</key>" + deep + "</dict></plist>"},
  };
  ASSERT_TRUE(engine_test::writeText(dir_.file("broken.png"), "not a picture"));
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new name for each case ties the isSheetLoaded check to this text and keeps an earlier
    // refusal out of the result.
    std::string name = "bad" + std::to_string(++serial) + ".plist";
    testing_support::LogCapture log;
    EXPECT_FALSE(SpriteFrameCache::shared().addSpriteFramesWithFile(writeSheet(name, c.text)));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(SpriteFrameCache::shared().isSheetLoaded(dir_.file(name)));
    // Zero frames shows that loading is all or nothing: good frames read before the bad part must
    // not stay behind.
    EXPECT_EQ(SpriteFrameCache::shared().frameCount(), 0u);
  }
}

TEST_F(SpriteSheetTest, ATextureNamedOutsideTheAssetsFolderIsRefusedWithOneLogLine) {
  // The assets are a folder of their own; a real picture lies beside it.
  const std::string assets = dir_.file("assets");
  ASSERT_TRUE(std::filesystem::create_directory(assets));
  ASSERT_TRUE(writeSheetPicture(assets + "/sheet.png"));
  // Moves the root from the temporary folder into its "assets" subfolder. The sheet.png written by
  // SetUp now lies just outside it, so the first three names point at a picture that does exist.
  FileUtils::shared().setResourceRoot(assets);
  const std::string outside = dir_.file("sheet.png");
  for (const std::string& name : {std::string("../sheet.png"), outside, std::string("inner/../../sheet.png"),
                                  std::string("../../../../../../../../etc/passwd")}) {
    SCOPED_TRACE(name);
    const std::string sheet = assets + "/outside.plist";
    ASSERT_TRUE(engine_test::writeText(sheet, plist(standardFrames(), textureNamed(name))));
    // A cache of its own for each name, since the same sheet path is rewritten on every pass and
    // nothing remembered from the previous text may answer for it.
    SpriteFrameCache cache;
    testing_support::LogCapture log;
    EXPECT_FALSE(cache.addSpriteFramesWithFile(sheet));
    // Asking for the texture's file applies the same folder rule as loading and answers with an
    // empty string. That is the second look, and it logs its own line.
    EXPECT_EQ(cache.textureFileOfSheet(sheet), "");
    ASSERT_EQ(log.lines().size(), 2u) << "one line for each look";
    EXPECT_NE(log.lines()[0].find("lies outside the assets folder"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(cache.frameCount(), 0u);
  }
  // A name that only passes through a folder and back stays inside.
  const std::string sheet = assets + "/inside.plist";
  ASSERT_TRUE(std::filesystem::create_directory(assets + "/inner"));
  ASSERT_TRUE(engine_test::writeText(sheet, plist(standardFrames(), textureNamed("inner/../sheet.png"))));
  EXPECT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile(sheet));
}

TEST_F(SpriteSheetTest, AHugeOrMissingSheetFileIsRefusedWithOneLogLine) {
  std::string huge = plist(standardFrames(), textureNamed("sheet.png"));
  // Adds 9 MiB of spaces after the closing tag. Trailing white space is allowed in XML, so the
  // sheet stays well formed and its size is the reason for the refusal.
  huge.append(9u << 20, ' ');
  const std::string files[] = {writeSheet("huge.plist", huge), "absent.plist"};
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    testing_support::LogCapture log;
    EXPECT_FALSE(SpriteFrameCache::shared().addSpriteFramesWithFile(file));
    EXPECT_EQ(log.lines().size(), 1u);
  }
  testing_support::LogCapture log;
  // The size rule also holds for text handed over directly, not just for files read from disk.
  EXPECT_FALSE(SpriteFrameCache::shared().addSpriteFramesWithText(huge, "huge.plist"));
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(SpriteSheetTest, RemovingASheetRemovesExactlyTheFramesItStillOwns) {
  SpriteFrameCache& cache = SpriteFrameCache::shared();
  std::string first = writeSheet("first.plist", plist(standardFrames(), textureNamed("sheet.png")));
  // The second picture is 8x8, just large enough for the 8x8 "red.png" that the second sheet
  // defines.
  ASSERT_TRUE(engine_test::writePng(dir_.file("second.png"), 8, 8, {{0, 0, 8, 8, kBlue}}));
  // The second sheet brings a frame of its own and takes over "red.png".
  std::string second =
      writeSheet("second.plist", plist(stringFrame("red.png", "{{0,0},{8,8}}", false, "{0,0}", "{8,8}") +
                                           stringFrame("own.png", "{{0,0},{4,4}}", false, "{0,0}", "{4,4}"),
                                       textureNamed("second.png")));
  ASSERT_TRUE(cache.addSpriteFramesWithFile(first));
  ASSERT_TRUE(cache.addSpriteFramesWithFile(second));
  EXPECT_EQ(cache.getSpriteFrameByName("red.png")->getTexture()->getPath(), dir_.file("second.png"));

  // The loop below asks for frames that are gone, and such lookups log. The capture takes those
  // lines in; their number is not checked here.
  testing_support::LogCapture quiet;
  cache.removeSpriteFramesFromFile(first);
  EXPECT_FALSE(cache.isSheetLoaded(first));
  EXPECT_TRUE(cache.isSheetLoaded(second));
  // A name belongs to the sheet that defined it last. Removing the first sheet takes "turned.png"
  // and "trimmed.png", but "red.png" stays because the second sheet has taken it over.
  const std::pair<const char*, bool> afterFirst[] = {
      {"red.png", true}, {"own.png", true}, {"turned.png", false}, {"trimmed.png", false}};
  for (const auto& [name, present] : afterFirst)
    EXPECT_EQ(cache.getSpriteFrameByName(name) != nullptr, present) << name;

  cache.removeSpriteFramesFromFile(second);
  for (const char* name : {"red.png", "own.png"})
    EXPECT_EQ(cache.getSpriteFrameByName(name), nullptr) << name;
  // Loaded again, the first sheet is whole again.
  ASSERT_TRUE(cache.addSpriteFramesWithFile(first));
  EXPECT_NE(cache.getSpriteFrameByName("turned.png"), nullptr);
}

TEST_F(SpriteSheetTest, UnusedTexturesAreDroppedAndUsedOnesKept) {
  ASSERT_TRUE(engine_test::writePng(dir_.file("held.png"), 4, 4, {{0, 0, 4, 4, kGreen}}));
  ASSERT_TRUE(engine_test::writePng(dir_.file("loose.png"), 4, 4, {{0, 0, 4, 4, kBlue}}));
  std::string sheet = writeSheet("sheet.plist", plist(standardFrames(), textureNamed("sheet.png")));
  TextureCache& textures = TextureCache::shared();
  SpriteFrameCache& frames = SpriteFrameCache::shared();

  // The RefPtr keeps the sprite alive past the pool drain below, and the sprite in turn keeps
  // "held.png" in use.
  RefPtr<Sprite> holder = Sprite::create("held.png");
  ASSERT_TRUE(holder);
  // A plain pointer holds no reference, so once the pool is drained nothing keeps this texture. It
  // must not be used after removeUnusedTextures.
  Texture* loose = textures.addImage("loose.png");
  ASSERT_NE(loose, nullptr);
  // The same file by another spelling is the same texture.
  EXPECT_EQ(textures.addImage(dir_.file("loose.png")), loose);
  ASSERT_TRUE(frames.addSpriteFramesWithFile(sheet));
  // Objects made above may still be referenced by the autorelease pool. Draining it first leaves
  // the real holders, the sprite and the sheet, to decide what counts as unused.
  AutoreleasePool::current().drain();

  textures.removeUnusedTextures();
  EXPECT_NE(textures.getTextureForKey("held.png"), nullptr);
  EXPECT_NE(textures.getTextureForKey("sheet.png"), nullptr) << "a loaded sheet uses its texture";
  EXPECT_EQ(textures.getTextureForKey("loose.png"), nullptr);

  // Once the sheet and the sprite have gone, their textures go too.
  frames.removeSpriteFramesFromFile(sheet);
  // With the sheet's frames already removed, letting go of the sprite ends the last hold this test
  // has on "held.png"; the next sweep must then drop both textures.
  holder.reset();
  textures.removeUnusedTextures();
  EXPECT_EQ(textures.getTextureForKey("held.png"), nullptr);
  EXPECT_EQ(textures.getTextureForKey("sheet.png"), nullptr);
}

TEST_F(SpriteSheetTest, PictureFilesAndCutsSizeTheSprite) {
  ASSERT_TRUE(engine_test::writePng(dir_.file("header.png"), 40, 10, {}));
  Sprite* header = Sprite::create("header.png");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->getFileName(), "header.png");
  EXPECT_EQ(header->getSpriteFrameName(), "");
  EXPECT_EQ(header->getContentSize(), Size(40, 10));
  // Keep the right-hand 30 units at full height.
  header->setTextureRect(Rect(10, 0, 30, 10));
  EXPECT_EQ(header->getContentSize(), Size(30, 10));

  ASSERT_TRUE(SpriteFrameCache::shared().addSpriteFramesWithFile(
      writeSheet("sheet.plist", plist(standardFrames(), textureNamed("sheet.png")))));
  // A new frame is shown whole.
  header->setSpriteFrame("trimmed.png");
  // The texture rectangle of a framed sprite is counted in the untrimmed 16x16 picture, not in the
  // sheet, where the kept part is 8x8 at (16, 0). The earlier cut at x 10 must not carry over.
  EXPECT_EQ(header->getTextureRect(), Rect(0, 0, 16, 16));
  EXPECT_EQ(header->getContentSize(), Size(16, 16));
  // The sprite now shows a frame, so the name of the picture file it was created from is cleared.
  EXPECT_EQ(header->getFileName(), "");

  testing_support::LogCapture log;
  EXPECT_EQ(Sprite::create("absent.png"), nullptr);
  EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
