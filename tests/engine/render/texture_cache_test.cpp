// Pictures decoded ahead on the worker: they join the cache between frames,
// a picture needed at once is never waited for longer than its own decode,
// and what is built is the same however far the worker got.
#include "engine/render/texture_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/backend/image_decoder.h"
#include "engine/backend/renderer.h"
#include "engine/core/autorelease_pool.h"
#include "engine/platform/engine_services.h"
#include "engine/platform/file_utils.h"
#include "engine/scene/director.h"
#include "tests/support/log_capture.h"
#include "tests/support/picture_files.h"

using namespace engine;
using engine_test::Rgba;

namespace {

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kClear{0, 0, 0, 0};

// A PNG that claims width x height: its signature, header and a few bytes
// that are no pixels, each chunk with its true CRC.
std::string pngHeaderOnly(uint32_t width, uint32_t height) {
  // Works bit by bit without a table. The subtraction gives a mask of all ones when the lowest bit
  // is set and zero otherwise, so the polynomial is applied just for a 1 shifted out.
  auto crc32 = [](const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
      crc ^= byte;
      for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
  };
  auto bigEndian = [](uint32_t value) {
    return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                       static_cast<char>(value >> 8), static_cast<char>(value)};
  };
  // In a PNG chunk the length counts the data alone, while the checksum covers the type and the
  // data. IEND therefore has length 0 but still carries a checksum over its four type letters.
  auto chunk = [&](const std::string& type, const std::string& data) {
    return bigEndian(static_cast<uint32_t>(data.size())) + type + data + bigEndian(crc32(type + data));
  };
  // The length 5 is passed explicitly because the text contains zero bytes, and a string built
  // from the bare literal would stop at the first of them.
  const std::string header = bigEndian(width) + bigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", "no pixels") +
         chunk("IEND", "");
}

// Counts what the cache hands it between frames.
class PreparingRenderer : public Renderer {
 public:
  void beginFrame() override {}
  void endFrame() override {}
  void drawTexture(Texture&, const Rect&, const Rect&, float, bool) override {}
  void fillRect(const Rect&, const Color4B&, float) override {}
  void pushClip(const Rect&) override {}
  void popClip() override {}
  // Records the path of each texture handed over, in order, so a test can tell how many were
  // prepared during a single update. The drawing calls do nothing.
  void prepare(Texture& texture) override { prepared.push_back(texture.getPath()); }
  std::vector<std::string> prepared;
};

class TextureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileUtils::shared().setResourceRoot(dir_.path());
    FileUtils::shared().setSearchPaths({});
  }
  // Returns the bare name, not the path, so tests ask for the picture through the resource root as
  // a game would. The default colour covers the whole picture and is opaque.
  std::string picture(const std::string& name, int width = 8, int height = 8, Rgba color = kRed) {
    EXPECT_TRUE(engine_test::writePng(dir_.file(name), width, height, {{0, 0, width, height, color}}));
    return name;
  }
  // Updates between frames until nothing is on its way (the worker takes real time).
  static void updateUntilLoaded(Renderer* renderer = nullptr) {
    // The deadline turns a stuck worker into a failed test instead of an endless loop. The loop
    // updates at least once, even when nothing is loading. A failed ASSERT leaves this helper
    // alone; the calling test carries on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
      TextureCache::shared().update(renderer);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (TextureCache::shared().isLoading() && std::chrono::steady_clock::now() < deadline);
    ASSERT_FALSE(TextureCache::shared().isLoading());
  }

  // Members are destroyed in reverse order of declaration, so the engine goes before the folder
  // its pictures are read from.
  engine_test::TempDir dir_;
  engine::EngineServices services_;  // a fresh engine for each test
};

TEST_F(TextureCacheTest, APictureDecodedAheadJoinsTheCacheBetweenFramesWithTheSamePixels) {
  TextureCache& textures = TextureCache::shared();
  const std::string name = picture("ahead.png", 6, 4);
  // The counts are read before the request and compared as differences, so the checks do not
  // depend on where the counters start.
  const uint64_t decodes = textures.decodeCount();
  const uint64_t decodesOnMain = textures.mainThreadDecodeCount();
  std::vector<Texture*> heard;
  textures.addImageAsync(name, [&](Texture* texture) { heard.push_back(texture); });
  EXPECT_TRUE(heard.empty());  // never under the call
  updateUntilLoaded();
  ASSERT_EQ(heard.size(), 1u);
  ASSERT_NE(heard[0], nullptr);
  EXPECT_EQ(textures.addImage(name), heard[0]);
  EXPECT_EQ(textures.decodeCount() - decodes, 1u);
  // An unchanged main-thread count shows that the one decode ran on the worker, and that the
  // addImage call above was answered from the cache.
  EXPECT_EQ(textures.mainThreadDecodeCount(), decodesOnMain);

  // Decodes the file a second time, apart from the cache, to have pixels to compare with. It comes
  // after the counts have been checked, so it cannot disturb them.
  Texture* again = Texture::createFromFile(FileUtils::shared().fullPathForFilename(name));
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(heard[0]->getPixelsWide(), 6);
  EXPECT_EQ(std::memcmp(heard[0]->getPixels(), again->getPixels(), again->getByteSize()), 0);
  EXPECT_EQ(heard[0]->isOpaque(), true);

  // Cached already: told at once.
  Texture* atOnce = nullptr;
  // For a cached picture the callback runs inside the call, so code that starts a load must be
  // ready to be told before addImageAsync returns.
  textures.addImageAsync(name, [&](Texture* texture) { atOnce = texture; });
  EXPECT_EQ(atOnce, heard[0]);
}

TEST_F(TextureCacheTest, APictureNeededBeforeItsDecodeEndedIsDecodedOnceAndTheCallerToldNextFrame) {
  TextureCache& textures = TextureCache::shared();
  std::vector<std::string> names;
  // Twelve pictures of 400x400 give the worker a queue that it is unlikely to finish before the
  // addImage calls below.
  for (int i = 0; i < 12; ++i) names.push_back(picture("queued" + std::to_string(i) + ".png", 400, 400));
  std::vector<Texture*> heard(names.size(), nullptr);
  const uint64_t decodes = textures.decodeCount();
  for (size_t i = 0; i < names.size(); ++i)
    textures.addImageAsync(names[i], [&heard, i](Texture* texture) { heard[i] = texture; });
  // The latest asked for goes first: the first was surely not begun, the
  // last may be under way or done.
  Texture* first = textures.addImage(names.front());
  Texture* last = textures.addImage(names.back());
  ASSERT_NE(last, nullptr);
  ASSERT_NE(first, nullptr);
  // addImage has already returned this texture, yet the callback of the earlier request still
  // waits for the next update.
  EXPECT_EQ(heard.front(), nullptr);  // told between frames, not at once
  updateUntilLoaded();
  EXPECT_EQ(heard.back(), last);
  EXPECT_EQ(heard.front(), first);
  // One decode per picture: asking for a queued picture at once must take over its pending decode,
  // not add a second one.
  EXPECT_EQ(textures.decodeCount() - decodes, names.size());
  EXPECT_EQ(textures.textureCount(), names.size());
  for (Texture* texture : heard) EXPECT_NE(texture, nullptr);
}

TEST_F(TextureCacheTest, FilesThatCannotBeLoadedAreReportedOnTheMainThreadWithNull) {
  ASSERT_TRUE(engine_test::writeText(dir_.file("broken.png"), "not a picture"));
  TextureCache& textures = TextureCache::shared();
  testing_support::LogCapture log;
  // A made-up address that is never dereferenced. It differs from null, so a null afterwards
  // proves that the callback ran.
  Texture* missing = reinterpret_cast<Texture*>(1);
  textures.addImageAsync("missing.png", [&](Texture* texture) { missing = texture; });
  EXPECT_EQ(missing, nullptr);  // not found: at once
  EXPECT_EQ(log.lines().size(), 1u);

  Texture* broken = reinterpret_cast<Texture*>(1);
  textures.addImageAsync("broken.png", [&](Texture* texture) { broken = texture; });
  EXPECT_EQ(log.lines().size(), 1u);  // the worker logs nothing itself
  updateUntilLoaded();
  EXPECT_EQ(broken, nullptr);
  // The second line appears during an update, when the worker's failure is taken in on the main
  // thread.
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(textures.textureCount(), 0u);
}

TEST_F(TextureCacheTest, PicturesTooLargeForATextureOrTheBudgetAreRefusedFromTheirHeader) {
  // The budget is 4096 x 4096 = 16777216 pixels. 4097 x 4096 is 4096 pixels over it, while 16384 x
  // 1024 meets it exactly and keeps to the longest side allowed, so neither limit refuses it.
  const struct {
    uint32_t width, height;
    bool tooLarge;
  } cases[] = {
      {20000, 20000, true},  // past the texture's side
      {16385, 1, true},     {1, 16385, true},
      {16384, 16384, true},                       // a texture's side, past the pixel budget
      {4097, 4096, true},   {4096, 4096, false},  // the budget itself: only the missing pixels fail it
      {16384, 1024, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const std::string file = dir_.file("claims.png");
    // The stream is a temporary, closed at the end of this statement, so the header is on disk
    // before the decoder opens it. The same file is overwritten for each case.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << pngHeaderOnly(c.width, c.height);
    std::string error;
    // Calls the decoder directly, because the cache remembers failures and all cases share one
    // file name. Decoding fails in each case; the message tells a refusal by size from missing
    // pixels.
    EXPECT_TRUE(ImageDecoder::shared().decode(file, error).empty());
    EXPECT_EQ(error.find("is larger than a picture may be") != std::string::npos, c.tooLarge) << error;
  }
  EXPECT_EQ(kMaxPicturePixels, 4096u * 4096u);
}

TEST_F(TextureCacheTest, APictureThatFailedIsNotDecodedNorLoggedAgain) {
  ASSERT_TRUE(engine_test::writeText(dir_.file("broken.png"), "not a picture"));
  std::ofstream(dir_.file("huge.png"), std::ios::binary) << pngHeaderOnly(20000, 20000);
  TextureCache& textures = TextureCache::shared();
  // The two files fail in different ways, one because it is no picture and the other by the size
  // in its header, and both failures must be remembered.
  for (const char* name : {"broken.png", "huge.png"}) {
    SCOPED_TRACE(name);
    testing_support::LogCapture log;
    const uint64_t decodes = textures.decodeCount();
    for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(textures.addImage(name), nullptr);
    int heard = 0;
    textures.addImageAsync(name, [&](Texture* texture) { heard += texture == nullptr; });
    EXPECT_EQ(heard, 1) << "told at once";
    EXPECT_FALSE(textures.isLoading());
    // Six requests, five direct and one ahead, cost a single decode and a single log line.
    EXPECT_EQ(textures.decodeCount() - decodes, 1u);
    EXPECT_EQ(log.lines().size(), 1u);
  }
  // Failed ahead on the worker: remembered the same way.
  ASSERT_TRUE(engine_test::writeText(dir_.file("ahead.png"), "not a picture either"));
  // A null callback is allowed: the picture is loaded ahead and nobody is told.
  textures.addImageAsync("ahead.png", nullptr);
  updateUntilLoaded();
  const uint64_t decodes = textures.decodeCount();
  EXPECT_EQ(textures.addImage("ahead.png"), nullptr);
  EXPECT_EQ(textures.decodeCount(), decodes);
}

TEST_F(TextureCacheTest, UploadsBetweenFramesKeepToTheFramesBudget) {
  TextureCache& textures = TextureCache::shared();
  // 1448 x 1448 x 4 bytes: a frame's budget of 8 MiB takes one.
  const int side = 1448;
  for (int i = 0; i < 5; ++i)
    textures.addImageAsync(picture("big" + std::to_string(i) + ".png", side, side, kClear), nullptr);
  // Decoded, not yet taken in.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  PreparingRenderer renderer;
  std::vector<size_t> perFrame;
  while (textures.isLoading() && std::chrono::steady_clock::now() < deadline) {
    const size_t before = renderer.prepared.size();
    textures.update(&renderer);
    // Updates that prepared nothing, because the worker was still busy, are left out; the list
    // holds the uploads of the others.
    if (renderer.prepared.size() > before) perFrame.push_back(renderer.prepared.size() - before);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(renderer.prepared.size(), 5u);
  const size_t bytes = static_cast<size_t>(side) * side * 4;
  // The larger of the two values is the limit, so the check would still accept a single picture
  // bigger than the whole budget. Here the budget itself is the larger.
  for (size_t uploads : perFrame)
    EXPECT_LE(uploads * bytes, std::max(bytes, TextureCache::kUploadBytesPerFrame));
}

TEST_F(TextureCacheTest, ForgettingEveryTextureAlsoForgetsTheDecodesToCome) {
  TextureCache& textures = TextureCache::shared();
  int heard = 0;
  for (int i = 0; i < 6; ++i)
    textures.addImageAsync(picture("forgotten" + std::to_string(i) + ".png", 300, 300),
                           [&](Texture*) { ++heard; });
  textures.removeAllTextures();
  EXPECT_FALSE(textures.isLoading());
  // A decode already under way when the textures were forgotten may still finish. Twenty updates
  // with pauses give its result time to arrive, and it must neither call back nor add a texture.
  for (int i = 0; i < 20; ++i) {
    textures.update(nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(textures.textureCount(), 0u);
  // Asked for again, each is decoded again.
  textures.addImageAsync("forgotten0.png", [&](Texture*) { ++heard; });
  updateUntilLoaded();
  // One call in total: the new request was answered, and the six forgotten callbacks stayed
  // silent.
  EXPECT_EQ(heard, 1);
}

TEST_F(TextureCacheTest, PicturesOutOfReachLetGoAndAreDecodedAheadAgainWithTheSamePixels) {
  TextureCache& textures = TextureCache::shared();
  struct Case {
    const char* file;
    bool inReach;
    bool heldByIdleFrame;  // as a loaded sheet's frames hold its texture
    bool heldElsewhere;    // as a sprite on screen holds its picture
    bool staysKnown;
    bool staysDecoded;
  };
  // "sheet.png" and "shown.png" differ in one thing, a hold beyond the idle frame's, and that
  // alone keeps the pixels of "shown.png". "reached.png" keeps its pixels by being in reach.
  // "loose.png" has neither a hold nor reach and is forgotten altogether.
  const Case cases[] = {
      {"loose.png", false, false, false, false, false},
      {"sheet.png", false, true, false, true, false},
      {"reached.png", true, true, false, true, true},
      {"shown.png", false, true, true, true, true},
  };
  std::vector<RefPtr<Texture>> idleFrames;  // stand for the sheet frames' holds
  std::vector<RefPtr<Texture>> onScreen;
  // Tells the cache how many of a texture's references come from idle frames. The count of 1 set
  // below matches the one RefPtr stored in idleFrames.
  std::unordered_map<const Texture*, size_t> idleHolds;
  std::vector<std::string> inReach;
  std::vector<Texture*> made;
  for (const Case& each : cases) {
    Texture* texture = textures.addImage(picture(each.file, 6, 6));
    ASSERT_NE(texture, nullptr);
    made.push_back(texture);
    if (each.heldByIdleFrame) {
      idleFrames.emplace_back(texture);
      idleHolds[texture] = 1;
    }
    if (each.heldElsewhere) onScreen.emplace_back(texture);
    if (each.inReach) inReach.push_back(each.file);
  }
  // The pool may still refer to the new textures. Those references are not in idleHolds, so
  // without the drain they could pass for holds elsewhere.
  AutoreleasePool::current().drain();
  textures.letGoOfAllBut(inReach, idleHolds);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& each = cases[i];
    EXPECT_EQ(textures.getTextureForKey(each.file) != nullptr, each.staysKnown) << each.file;
    // The plain pointer in made is followed just for textures that stay known, since "loose.png"
    // may already be destroyed.
    if (each.staysKnown) {
      EXPECT_EQ(made[i]->isResident(), each.staysDecoded) << each.file;
    }
  }

  // Asked for ahead, the picture let go is decoded on the worker into the
  // same texture, with the pixels of the file.
  Texture* sheet = made[1];
  const uint64_t decodes = textures.decodeCount();
  const uint64_t decodesOnMain = textures.mainThreadDecodeCount();
  Texture* heard = nullptr;
  textures.addImageAsync("sheet.png", [&](Texture* texture) { heard = texture; });
  updateUntilLoaded();
  // The reload fills the existing object, so frames and sprites that kept a pointer to the texture
  // see its pixels again without being told.
  EXPECT_EQ(heard, sheet);
  EXPECT_TRUE(sheet->isResident());
  EXPECT_EQ(textures.decodeCount() - decodes, 1u);
  EXPECT_EQ(textures.mainThreadDecodeCount(), decodesOnMain);
  RefPtr<Texture> again = Texture::createFromFile(FileUtils::shared().fullPathForFilename("sheet.png"));
  ASSERT_TRUE(again);
  ASSERT_NE(sheet->getPixels(), nullptr);
  EXPECT_EQ(std::memcmp(sheet->getPixels(), again->getPixels(), again->getByteSize()), 0);
}

}  // namespace
