/*
 * Draws small scenes with the SDL renderer and checks the pixels that come out, offscreen and in
 * windows of the dummy video driver. The fixture makes a 64x64 renderer and a sheet texture;
 * drawFrame() visits a tree between beginFrame() and endFrame() and reads the pixels back, and
 * at() or expectSamples() look at them in design units. Later tests compare whole frames with
 * those of a second renderer that repaints everything or starts fresh, and count the pixels drawn
 * or the pictures decoded.
 */
#include "engine/backend/sdl/sdl_renderer.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/autorelease_pool.h"
#include "engine/platform/engine_services.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/view.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/director.h"
#include "engine/scene/label.h"
#include "engine/scene/layer.h"
#include "engine/scene/nine_slice_sprite.h"
#include "engine/scene/sprite.h"
#include "tests/support/log_capture.h"
#include "tests/support/picture_files.h"

using namespace engine;
using engine_test::Rgba;
using engine_test::TempDir;

namespace {

constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kYellow{255, 255, 0, 255};

// Alpha is not compared. The tolerance takes up rounding in the blending, where half of 255 may
// come out as 127 or 128.
bool near(const Rgba& a, const Rgba& b, int tolerance = 2) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

std::string describe(const Rgba& c) {
  return "rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// A point in design units (y up) and the colour expected there.
struct Sample {
  int x, y;
  Rgba color;
};

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FileUtils::shared().setResourceRoot(dir_.path());
    FileUtils::shared().setSearchPaths({});
    // Frame and design size are equal, so one design unit is one pixel and samples can be given as
    // plain pixel positions. The view gets its sizes before the renderer is made from it.
    view_.setFrameSize(64, 64);
    view_.setDesignResolutionSize(64, 64, ResolutionPolicy::FixedWidth);
    renderer_ = SdlRenderer::createOffscreen(view_);
    ASSERT_TRUE(renderer_);
    // The sheet picture: red 8x8; a 4x8 picture with a green top and blue
    // bottom stored turned clockwise; an 8x8 yellow square.
    ASSERT_TRUE(engine_test::writePng(
        dir_.file("sheet.png"), 32, 16,
        {{0, 0, 8, 8, kRed}, {8, 0, 4, 4, kBlue}, {12, 0, 4, 4, kGreen}, {16, 0, 8, 8, kYellow}}));
    sheet_ = TextureCache::shared().addImage("sheet.png");
    ASSERT_NE(sheet_, nullptr);
  }
  // The renderer goes while the view, the textures and the engine services still exist. A test may
  // have dropped it already; resetting an empty pointer does nothing.
  void TearDown() override { renderer_.reset(); }

  EngineServices services_;  // a fresh engine for each test

  // Draws one frame of the tree and keeps its pixels.
  void drawFrame(Node* root) {
    renderer_->beginFrame();
    // The tree starts from an identity transform and full opacity, so what a node shows comes from
    // the tree alone.
    root->visit(*renderer_, Transform{}, 1);
    renderer_->endFrame();
    // A failed assertion here leaves only this helper; the calling test goes on with the old
    // pixels.
    ASSERT_TRUE(renderer_->readPixels(pixels_, width_, height_));
  }

  // Rows are stored from the top while y counts up, so y = 0 is the last row. In a 64x64 frame (8,
  // 8) is row 55 and starts at byte (55 * 64 + 8) * 4 = 14112. The point is not checked, so it
  // must lie inside a frame already drawn.
  Rgba at(int x, int y) const {
    size_t i =
        (static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return Rgba{pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
  }

  void expectSamples(const std::vector<Sample>& samples) const {
    for (const Sample& s : samples) {
      Rgba seen = at(s.x, s.y);
      EXPECT_TRUE(near(seen, s.color))
          << "at (" << s.x << ", " << s.y << "): " << describe(seen) << ", expected " << describe(s.color);
    }
  }

  TempDir dir_;
  View view_;
  std::unique_ptr<SdlRenderer> renderer_;
  // A plain pointer that keeps nothing alive: once the cache has been emptied it must not be used.
  Texture* sheet_ = nullptr;
  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
};

TEST_F(RendererTest, ColourLayersBlendAndOpacityCascadesToChildren) {
  RefPtr<Node> root = Node::create();
  root->addChild(LayerColor::create(Color4B{255, 0, 0, 255}, 64, 64));
  Node* faded = Node::create();
  // Set on the parent, so the child can fade only through the cascade. White at 128 of 255 brings
  // green and blue from 0 to 128, and red stays 255.
  faded->setOpacity(128);
  LayerColor* white = LayerColor::create(Color4B{255, 255, 255, 255}, 32, 32);
  white->setPosition(32, 32);
  faded->addChild(white);
  root->addChild(faded);
  // Here the colour carries the alpha itself: red keeps 255 * 127 / 255 = 127 and blue reaches
  // 128.
  LayerColor* glass = LayerColor::create(Color4B{0, 0, 255, 128}, 16, 16);
  root->addChild(glass);
  LayerColor* hidden = LayerColor::create(Color4B{0, 255, 0, 255}, 16, 16);
  hidden->setPosition(0, 32);
  // The layer is opaque green and added last, so it would show at (8, 40) if hidden nodes were
  // drawn.
  hidden->setVisible(false);
  root->addChild(hidden);
  drawFrame(root);
  expectSamples({
      {10, 50, kRed},
      {48, 48, Rgba{255, 128, 128, 255}},  // white at half opacity over red
      {8, 8, Rgba{127, 0, 128, 255}},      // half-transparent blue over red
      {8, 40, kRed},                       // hidden
  });
}

TEST_F(RendererTest, SpritesDrawTheirFramesUprightTrimmedAndCut) {
  ASSERT_TRUE(engine_test::writePng(
      dir_.file("bands.png"), 32, 8,
      {{0, 0, 8, 8, kRed}, {8, 0, 8, 8, kGreen}, {16, 0, 8, 8, kBlue}, {24, 0, 8, 8, kYellow}}));
  RefPtr<SpriteFrame> red = SpriteFrame::create(sheet_, Rect(0, 0, 8, 8));
  // The rectangle gives the upright size, 4x8, though the sheet holds the picture lying down, 8
  // wide and 4 high from x = 8. Turned clockwise, its top lies to the right, where the green is.
  RefPtr<SpriteFrame> turned = SpriteFrame::create(sheet_, Rect(8, 0, 4, 8), true, Vec2(), Size(4, 8));
  // The 8x8 picture sits in a 16x16 original with its centre moved by (2, -2), from (8, 8) to (10,
  // 6). It covers x 6 to 14 and y 2 to 10, and at twice the size x 12 to 28 and y 4 to 20.
  RefPtr<SpriteFrame> trimmed =
      SpriteFrame::create(sheet_, Rect(16, 0, 8, 8), false, Vec2(2, -2), Size(16, 16));
  struct Case {
    const char* what;
    // Makes the node when its case runs, not when the table is built. It may return a parent with
    // the sprite below it.
    std::function<Node*()> make;
    std::vector<Sample> samples;
  };
  const Case cases[] = {
      {"a rotated frame, 4x larger: green top, blue bottom",
       [&] {
         Sprite* s = Sprite::createWithSpriteFrame(turned);
         s->setPosition(8, 8);
         // 4x8 becomes 16x32 from (8, 8): x 8 to 24, y 8 to 40, with the colours meeting at y =
         // 24.
         s->setScale(4);
         return s;
       },
       {{12, 28, kGreen},
        {20, 36, kGreen},
        {12, 12, kBlue},
        {20, 20, kBlue},
        {30, 20, kBlack},
        {16, 42, kBlack}}},
      {"the top half of a rotated frame",
       [&] {
         Sprite* s = Sprite::createWithSpriteFrame(turned);
         // The rectangle counts in the upright picture, from its top: it takes the green half
         // although that lies sideways in the sheet. The sprite shrinks with it to 4x4, so at four
         // times the size y = 20 is already outside.
         s->setTextureRect(Rect(0, 0, 4, 4));
         s->setScale(4);
         return s;
       },
       {{2, 2, kGreen}, {14, 14, kGreen}, {8, 20, kBlack}}},
      {"a trimmed frame, twice as large, keeps its place in the original",
       [&] {
         Sprite* s = Sprite::createWithSpriteFrame(trimmed);
         s->setScale(2);
         return s;
       },
       {{13, 5, kYellow},
        {27, 19, kYellow},
        {10, 12, kBlack},
        {20, 22, kBlack},
        {20, 2, kBlack},
        {30, 12, kBlack}}},
      {"the right half of a picture file",
       [&] {
         Sprite* s = Sprite::create("bands.png");
         // Takes the blue and yellow bands. At twice the size they fill 32x16, and the colours
         // change at x = 16.
         s->setTextureRect(Rect(16, 0, 16, 8));
         s->setScale(2);
         return s;
       },
       {{4, 4, kBlue},
        {12, 12, kBlue},
        {20, 4, kYellow},
        {28, 12, kYellow},
        {34, 4, kBlack},
        {4, 17, kBlack}}},
      {"centred on its anchor",
       [&] {
         Sprite* s = Sprite::createWithSpriteFrame(red);
         // The 16x16 result reaches 8 units to each side of (32, 32), so pixel 39 is the last one
         // lit in a row.
         s->setAnchorPoint(Vec2(0.5f, 0.5f));
         s->setPosition(32, 32);
         s->setScale(2);
         return s;
       },
       {{24, 24, kRed}, {39, 39, kRed}, {22, 32, kBlack}, {41, 32, kBlack}, {32, 41, kBlack}}},
      {"faded by its opacity",
       [&] {
         Sprite* s = Sprite::createWithSpriteFrame(red);
         s->setOpacity(128);
         return s;
       },
       {{4, 4, Rgba{128, 0, 0, 255}}}},
      {"an opaque picture faded by its parent",
       [&] {
         Sprite* s = Sprite::create("bands.png");
         Node* parent = Node::create();
         // The next case draws the same file at full opacity, so a fade that stuck to the texture
         // would show there. The two cases must stay in this order.
         parent->setOpacity(128);
         parent->addChild(s);
         return parent;
       },
       {{4, 4, Rgba{128, 0, 0, 255}}, {12, 4, Rgba{0, 128, 0, 255}}}},
      {"the same picture at full opacity again",
       [&] { return Sprite::create("bands.png"); },
       {{4, 4, kRed}, {12, 4, kGreen}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RefPtr<Node> root = Node::create();
    Node* made = c.make();
    ASSERT_NE(made, nullptr);
    root->addChild(made);
    drawFrame(root);
    expectSamples(c.samples);
  }
}

TEST_F(RendererTest, NineSliceStretchesTheMiddleAndKeepsTheCorners) {
  ASSERT_TRUE(engine_test::writePng(dir_.file("panel.png"), 12, 12,
                                    {{0, 0, 12, 12, kWhite},
                                     {0, 0, 4, 4, kRed},
                                     {8, 0, 4, 4, kGreen},
                                     {0, 8, 4, 4, kBlue},
                                     {8, 8, 4, 4, kYellow}}));
  Texture* panel = TextureCache::shared().addImage("panel.png");
  ASSERT_NE(panel, nullptr);
  struct Case {
    Size size;
    std::vector<Sample> samples;
  };
  const Case cases[] = {
      // 48x32 at (8, 8): corners stay 4 units square.
      {Size(48, 32),
       {{9, 38, kRed},
        {11, 36, kRed},
        {54, 38, kGreen},
        {9, 9, kBlue},
        {54, 9, kYellow},
        {13, 38, kWhite},
        {32, 24, kWhite},
        {51, 9, kWhite},
        {58, 24, kBlack}}},
      // Smaller than the corners together: they share the room.
      {Size(6, 6), {{8, 13, kRed}, {13, 13, kGreen}, {8, 8, kBlue}, {13, 8, kYellow}, {15, 10, kBlack}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.width);
    RefPtr<Node> root = Node::create();
    // The second rectangle is the middle part that stretches; in a 12x12 picture it leaves a
    // border of 4 on each side, as wide as the coloured corners.
    NineSliceSprite* nine = NineSliceSprite::createWithSpriteFrame(
        SpriteFrame::create(panel, Rect(0, 0, 12, 12)), Rect(4, 4, 4, 4));
    ASSERT_NE(nine, nullptr);
    // At 48x32 the middle grows from 4x4 to 40x24. At 6x6 two corners side by side would need 8,
    // more than there is, so they have to shrink.
    nine->setPreferredSize(c.size);
    nine->setPosition(8, 8);
    root->addChild(nine);
    drawFrame(root);
    expectSamples(c.samples);
  }
}

// A node that clips its children to its box, as a scroll view does.
class ClipNode : public Node {
 public:
  static ClipNode* create(const Rect& box) {
    auto* node = new ClipNode();
    node->setPosition(box.origin);
    node->setContentSize(box.size);
    // Hands the reference from new to the pool, so the caller must add the node to a parent or
    // hold it before the pool drains.
    node->autorelease();
    return node;
  }

 protected:
  void visitChildren(Renderer& renderer, const Transform& toWorld, float alpha) override {
    // Two opposite corners of the box are enough to find the clip, as long as the transform only
    // moves the node or scales it by positive factors; a turned box would not fit such a
    // rectangle.
    Vec2 a = toWorld.apply(Vec2());
    Vec2 b = toWorld.apply(Vec2(getContentSize().width, getContentSize().height));
    renderer.pushClip(Rect(a.x, a.y, b.x - a.x, b.y - a.y));
    Node::visitChildren(renderer, toWorld, alpha);
    // Each push needs its pop after the children, otherwise siblings visited later would be
    // clipped as well.
    renderer.popClip();
  }
};

TEST_F(RendererTest, ClipsNestByIntersection) {
  RefPtr<Node> root = Node::create();
  ClipNode* left = ClipNode::create(Rect(0, 0, 32, 64));
  root->addChild(left);
  // Inside the left half: a clip that reaches right gives only their overlap.
  ClipNode* overlap = ClipNode::create(Rect(16, 0, 48, 32));
  left->addChild(overlap);
  LayerColor* fill = LayerColor::create(Color4B{255, 255, 255, 255}, 64, 64);
  // -16 undoes the offset of the clip node, so the layer covers the whole frame and only the clips
  // limit it: x 16 to 32 and y 0 to 32 remain.
  fill->setPosition(-16, 0);
  overlap->addChild(fill);
  // Clips that do not meet show nothing, textures included.
  ClipNode* corner = ClipNode::create(Rect(0, 48, 8, 8));
  left->addChild(corner);
  ClipNode* apart = ClipNode::create(Rect(16, 0, 8, 8));
  // The outer clip ends at x = 8 and this one starts at x = 16, so their overlap is empty.
  corner->addChild(apart);
  Sprite* hiddenSprite = Sprite::createWithSpriteFrame(SpriteFrame::create(sheet_, Rect(0, 0, 8, 8)));
  // The position undoes the offsets of both clip nodes, and the scale makes the sprite 64x64.
  // Drawn after the white layer, it would turn the whole frame red if an empty clip were taken for
  // no clip.
  hiddenSprite->setPosition(-16, -48);
  hiddenSprite->setScale(8);
  apart->addChild(hiddenSprite);
  // After the clips are popped, drawing reaches the whole frame again.
  LayerColor* after = LayerColor::create(Color4B{0, 0, 255, 255}, 8, 8);
  after->setPosition(56, 56);
  root->addChild(after);
  drawFrame(root);
  expectSamples({{24, 16, kWhite},
                 {17, 1, kWhite},
                 {31, 31, kWhite},
                 {8, 16, kBlack},
                 {40, 16, kBlack},
                 {24, 40, kBlack},
                 {4, 52, kBlack},
                 {20, 4, kWhite},
                 {60, 60, kBlue}});
}

TEST_F(RendererTest, DesignUnitsAreScaledAndFlippedIntoFramePixels) {
  View view;
  view.setFrameSize(128, 192);
  // The width is kept, so 192 pixels of height make 96 units, not the 64 given here; that is why a
  // rectangle at y = 88 touches the top.
  view.setDesignResolutionSize(64, 64, ResolutionPolicy::FixedWidth);  // 2 pixels a unit
  std::unique_ptr<SdlRenderer> renderer = SdlRenderer::createOffscreen(view);
  ASSERT_TRUE(renderer);
  renderer->beginFrame();
  // 16x8 units at the bottom left are 32x16 pixels: columns 0 to 31, rows 176 to 191.
  renderer->fillRect(Rect(0, 0, 16, 8), Color4B{255, 255, 255, 255}, 1);
  renderer->fillRect(Rect(32, 88, 32, 8), Color4B{255, 0, 0, 255}, 1);
  renderer->endFrame();
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  ASSERT_TRUE(renderer->readPixels(pixels, width, height));
  ASSERT_EQ(width, 128);
  ASSERT_EQ(height, 192);
  // White and red both have 255 in the red channel, so this one byte tells either rectangle from
  // the black around it.
  auto red = [&](int x, int y) {
    return pixels[(static_cast<size_t>(y) * 128 + static_cast<size_t>(x)) * 4];
  };
  // Pixel rows count down from the top.
  const struct {
    int x, y;
    bool lit;
  } cases[] = {{0, 191, true}, {31, 176, true}, {32, 191, false}, {0, 175, false},
               {64, 0, true},  {127, 15, true}, {63, 0, false},   {64, 16, false}};
  for (const auto& c : cases) EXPECT_EQ(red(c.x, c.y) == 255, c.lit) << c.x << ", " << c.y;
}

TEST_F(RendererTest, LabelsDrawInTheirColourWhereTheirAlignmentPutsThem) {
  // Three different channel values, so that swapped channels would show.
  const Rgba sun{255, 201, 74, 255};
  struct Case {
    TextHAlignment h;
    TextVAlignment v;
  };
  const Case cases[] = {{TextHAlignment::Left, TextVAlignment::Top},
                        {TextHAlignment::Center, TextVAlignment::Center},
                        {TextHAlignment::Right, TextVAlignment::Bottom}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.h));
    RefPtr<Node> root = Node::create();
    // A 60x48 box at (2, 8).
    Label* label = Label::createWithTTF("HH", TK_TEST_FONT, 16, Size(60, 48), c.h, c.v);
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B{sun.r, sun.g, sun.b, 255});
    label->setPosition(2, 8);
    root->addChild(label);
    drawFrame(root);
    // The bounds start inside out and close in on the ink; maxX stays -1 when there is none, which
    // the assertion after the loops relies on.
    int minX = 64, maxX = -1, minY = 64, maxY = -1;
    Rgba strongest = kBlack;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        Rgba p = at(x, y);
        // Leaves out the background and the faintest edge pixels.
        if (p.r < 40) continue;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y),
        maxY = std::max(maxY, y);
        // Edge pixels are blended with black, so the strongest red is found where a letter covers
        // its pixel best, and that one has the text colour.
        if (p.r > strongest.r) strongest = p;
      }
    }
    ASSERT_GE(maxX, 0) << "no ink";
    EXPECT_TRUE(near(strongest, sun, 6)) << describe(strongest);
    // Ink stays in the box, against the side the alignment names.
    EXPECT_GE(minX, 2);
    // The box is 60x48 from (2, 8), so its last column is 61 and its last row 55.
    EXPECT_LE(maxX, 61);
    EXPECT_GE(minY, 8);
    EXPECT_LE(maxY, 55);
    const Size text = label->getTextSize();
    switch (c.h) {
      case TextHAlignment::Left:
        EXPECT_LT(minX, 2 + 4);
        break;
      case TextHAlignment::Center:
        EXPECT_NEAR((minX + maxX) / 2.0, 32, 3);
        break;
      case TextHAlignment::Right:
        EXPECT_GT(maxX, 61 - 4);
        break;
    }
    switch (c.v) {
      case TextVAlignment::Top:
        // Text height includes room above and below the letters, so the ink need not touch the
        // edge. It is enough that its lowest row lies within one text height of the top.
        EXPECT_GT(minY, 55 - text.height);
        break;
      case TextVAlignment::Center:
        EXPECT_NEAR((minY + maxY) / 2.0, 32, 4);
        break;
      case TextVAlignment::Bottom:
        EXPECT_LT(maxY, 8 + text.height);
        break;
    }
  }
}

TEST_F(RendererTest, SavePngWritesTheFrameAsDrawn) {
  RefPtr<Node> root = Node::create();
  LayerColor* corner = LayerColor::create(Color4B{0, 255, 0, 255}, 16, 16);
  corner->setPosition(48, 0);
  root->addChild(corner);
  drawFrame(root);
  std::string path = dir_.file("frame.png");
  ASSERT_TRUE(renderer_->savePng(path));
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr);
  // The loader may choose another pixel format; converting to RGBA32 makes the bytes come as r, g,
  // b, a on any platform. This gives a new surface, so both have to be freed.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, 64);
  EXPECT_EQ(rgba->h, 64);
  auto pixel = [&](int x, int row) {
    // Rows are pitch bytes apart, which may be more than 4 * width.
    const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + row * rgba->pitch + x * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(pixel(56, 60), kGreen);  // bottom-right corner, top-down rows
  EXPECT_EQ(pixel(8, 8), kBlack);
  SDL_FreeSurface(rgba);
  // Capturing starts after the save that worked, so the one line belongs to the failure.
  testing_support::LogCapture log;
  EXPECT_FALSE(renderer_->savePng(dir_.path() + "/no-such-folder/frame.png"));
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(RendererTest, AWindowShowsTheFrameAndCanStillReadItBack) {
  // The dummy driver gives windows without a display. The hint is read when the video subsystem
  // starts, so it has to come first.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // A window smaller than the frame, as on a desktop screen: the frame keeps its size.
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 32, 48, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    testing_support::LogCapture log;  // the dummy display has no accelerated renderer
    // The renderer lives in this inner block so that it is gone before its window is destroyed.
    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::createForWindow(window, view_);
    ASSERT_TRUE(renderer);
    renderer->beginFrame();
    renderer->fillRect(Rect(0, 0, 32, 64), Color4B{0, 0, 255, 255}, 1);
    renderer->endFrame();
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(renderer->readPixels(pixels, width, height));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 64);
    // Byte 2 is the blue of the first pixel in the top row; the next check reads the same channel
    // at x = 40.
    EXPECT_EQ(pixels[2], 255) << "left half blue";
    EXPECT_EQ(pixels[(40 * 4) + 2], 0) << "right half black";
    EXPECT_TRUE(renderer->presentedLastFrame());
    // The same frame again: nothing drawn, the window not presented again.
    renderer->beginFrame();
    renderer->fillRect(Rect(0, 0, 32, 64), Color4B{0, 0, 255, 255}, 1);
    renderer->endFrame();
    EXPECT_EQ(renderer->pixelsDrawn(), 0u);
    EXPECT_FALSE(renderer->presentedLastFrame());
    ASSERT_TRUE(renderer->readPixels(pixels, width, height));
    EXPECT_EQ(pixels[2], 255) << "still blue";
    // Uncovered or resized (a full-screen change), the same frame is
    // repainted whole and shown again.
    for (Uint8 what : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED}) {
      // The event is pushed for this window and not polled here; the next frame has to repaint all
      // the same.
      SDL_Event event{};
      event.type = SDL_WINDOWEVENT;
      event.window.windowID = SDL_GetWindowID(window);
      event.window.event = what;
      SDL_PushEvent(&event);
      renderer->beginFrame();
      renderer->fillRect(Rect(0, 0, 32, 64), Color4B{0, 0, 255, 255}, 1);
      renderer->endFrame();
      // The count is in pixels of the 64x64 frame, not of the 32x48 window.
      EXPECT_EQ(renderer->pixelsDrawn(), 64u * 64u) << int{what};
      EXPECT_TRUE(renderer->presentedLastFrame()) << int{what};
      // Removes what is still queued, so that the second kind of event is tested by itself.
      SDL_FlushEvent(SDL_WINDOWEVENT);
    }
  }
  // Window, video subsystem and hint are undone in the reverse order, so later tests do not
  // inherit the dummy driver.
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

// Each frame repaints only where it changed, and shows the same pixels as a
// frame repainted whole: a scaled sprite moved, another faded, a turned one
// went, and nothing at all.
TEST_F(RendererTest, FramesRepaintOnlyWhatChangedAndShowWhatAWholeFrameShows) {
  // The reference: it draws the same tree but repaints everything, so a difference comes from what
  // the other renderer left out.
  std::unique_ptr<SdlRenderer> whole = SdlRenderer::createOffscreen(view_);
  ASSERT_TRUE(whole);
  whole->setRepaintWhole(true);
  RefPtr<Node> root = Node::create();
  root->addChild(LayerColor::create(Color4B{40, 80, 120, 255}, 64, 64));
  Sprite* moving = Sprite::createWithSpriteFrame(SpriteFrame::create(sheet_, Rect(16, 0, 8, 8)));
  // 1.5 times 8 is 12 pixels, but a later step moves the sprite to (13.3, 21.7). Its edges then
  // fall between pixels, and the repainted area must include those it covers in part.
  moving->setScale(1.5f);
  root->addChild(moving);
  Sprite* fading = Sprite::createWithSpriteFrame(SpriteFrame::create(sheet_, Rect(0, 0, 8, 8)));
  fading->setPosition(48, 48);
  root->addChild(fading);
  Sprite* turned =
      Sprite::createWithSpriteFrame(SpriteFrame::create(sheet_, Rect(8, 0, 4, 8), true, Vec2(), Size(4, 8)));
  turned->setPosition(40, 8);
  root->addChild(turned);
  // The changes add up: each step starts from the tree the last one left, so their order matters.
  struct Step {
    const char* what;
    std::function<void()> change;
    bool anythingDrawn;
  };
  const Step steps[] = {
      {"the first frame", [] {}, true},
      {"the same again", [] {}, false},
      {"a scaled sprite moved", [&] { moving->setPosition(13.3f, 21.7f); }, true},
      {"a sprite faded", [&] { fading->setOpacity(100); }, true},
      {"a turned sprite went", [&] { turned->setVisible(false); }, true},
      {"nothing", [] {}, false},
  };
  std::vector<uint8_t> expected;
  int width = 0, height = 0;
  for (const Step& step : steps) {
    step.change();
    drawFrame(root);
    whole->beginFrame();
    root->visit(*whole, Transform{}, 1);
    whole->endFrame();
    ASSERT_TRUE(whole->readPixels(expected, width, height));
    EXPECT_TRUE(pixels_ == expected) << step.what << ": the frame differs from one repainted whole";
    EXPECT_EQ(renderer_->pixelsDrawn() > 0, step.anythingDrawn) << step.what;
    // The first step may paint all 4096 pixels, hence the limit of 4097; a later change must stay
    // below half, 2048. The first step is told by its address. For the steps without a change the
    // check above already demands 0.
    EXPECT_LT(renderer_->pixelsDrawn(),
              step.anythingDrawn && &step != &steps[0] ? 64u * 64u / 2 : 64u * 64u + 1)
        << step.what << ": repainted more than the change";
  }
}

// A window drawn in software keeps each frame on its own surface: at 1:1
// (filling it, or letterboxed in a wider one) the frame is drawn straight
// there, else into a frame of its own; either way it reads back what an
// offscreen frame repainted whole shows, pixel for pixel.
TEST_F(RendererTest, AWindowAtAnySizeShowsWhatAWholeFrameShows) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  std::unique_ptr<SdlRenderer> whole = SdlRenderer::createOffscreen(view_);
  ASSERT_TRUE(whole);
  whole->setRepaintWhole(true);
  RefPtr<Node> root = Node::create();
  root->addChild(LayerColor::create(Color4B{40, 80, 120, 255}, 64, 64));
  Sprite* moving = Sprite::createWithSpriteFrame(SpriteFrame::create(sheet_, Rect(16, 0, 8, 8)));
  moving->setScale(1.5f);
  root->addChild(moving);
  Sprite* fading = Sprite::createWithSpriteFrame(SpriteFrame::create(sheet_, Rect(0, 0, 8, 8)));
  fading->setPosition(48, 48);
  root->addChild(fading);
  // A translucent strip over the other nodes: where it is repainted, the layers below must be
  // repainted first, or it would be blended twice.
  root->addChild(LayerColor::create(Color4B{255, 255, 255, 90}, 20, 64));
  // Applied in order to the same tree. The empty ones repeat the frame before them.
  const std::function<void()> changes[] = {
      [] {}, [&] { moving->setPosition(13.3f, 21.7f); }, [&] { fading->setOpacity(100); },
      [] {}, [&] { moving->setPosition(40, 30); },
  };
  struct Case {
    int width, height;
    bool straight;
  };
  // The first three windows have room for the 64x64 frame at 1:1; 32x48 is too small, so there the
  // frame is shown scaled.
  for (const Case& c : {Case{64, 64, true}, Case{96, 64, true}, Case{64, 100, true}, Case{32, 48, false}}) {
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, c.width, c.height, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
      testing_support::LogCapture log;  // the dummy display has no accelerated renderer
      std::unique_ptr<SdlRenderer> shown = SdlRenderer::createForWindow(window, view_);
      ASSERT_TRUE(shown) << what;
      // Undoes what the changes did for the window before, so that each window starts from the
      // same scene.
      moving->setPosition(0, 0);
      fading->setOpacity(255);
      for (const auto& change : changes) {
        change();
        for (SdlRenderer* renderer : {shown.get(), whole.get()}) {
          renderer->beginFrame();
          root->visit(*renderer, Transform{}, 1);
          renderer->endFrame();
        }
        std::vector<uint8_t> expected, seen;
        int width = 0, height = 0;
        ASSERT_TRUE(whole->readPixels(expected, width, height));
        ASSERT_TRUE(shown->readPixels(seen, width, height)) << what;
        EXPECT_EQ(width, 64);
        EXPECT_EQ(height, 64);
        EXPECT_TRUE(seen == expected) << what << ", frame " << (&change - changes);
      }
      const SDL_Rect at = shown->shownInWindow();
      // straight is seen from the outside: the frame takes up exactly 64x64 in the window.
      EXPECT_EQ(at.w == 64 && at.h == 64, c.straight) << what;
      if (c.straight) {
        // The bars left and right are equal: a 96 wide window shows the frame from x = 16.
        EXPECT_EQ(at.x, (c.width - 64) / 2) << what;
      }
    }
    SDL_DestroyWindow(window);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

TEST_F(RendererTest, APictureDrawnAtOneSizeLetsItsPixelsGoAndDrawsAsAFreshRendererWould) {
  // Quarters of four colours, so that scaling blends them where they meet.
  ASSERT_TRUE(engine_test::writePng(
      dir_.file("quarters.png"), 20, 20,
      {{0, 0, 10, 10, kRed}, {10, 0, 10, 10, kGreen}, {0, 10, 10, 10, kBlue}, {10, 10, 10, 10, kYellow}}));
  Texture* picture = TextureCache::shared().addImage("quarters.png");
  ASSERT_NE(picture, nullptr);
  // Loaded past the cache, so it is a second texture of the same file. What the tested renderer
  // does with the pixels of the first cannot affect the expected picture.
  RefPtr<Texture> twin = Texture::createFromFile(FileUtils::shared().fullPathForFilename("quarters.png"));
  ASSERT_TRUE(twin);
  // The same scene on a picture of its own, drawn by a renderer of its own.
  auto sceneOf = [](Texture* texture, Sprite*& sprite) {
    RefPtr<Node> root = Node::create();
    sprite = Sprite::createWithSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 20, 20)));
    sprite->setPosition(30, 30);
    root->addChild(sprite);
    return root;
  };
  Sprite* drawn = nullptr;
  Sprite* fresh = nullptr;
  RefPtr<Node> root = sceneOf(picture, drawn);
  RefPtr<Node> freshRoot = sceneOf(twin, fresh);
  struct Step {
    const char* what;
    // Only the last of these frames is compared; the others give the renderer time to settle on
    // one size.
    int frames;
    float scale;
    uint8_t opacity;
    // The count runs on through the steps: the 1 in the last row is the decode of the row before,
    // so going back to the first size costs none.
    uint64_t decodesWhileDrawing;  // by the end of the step
  };
  const Step steps[] = {
      {"drawn at one size until it settles", 90, 1.7f, 255, 0},
      {"faded at that size: the copy in the other format comes from the one kept", 3, 1.7f, 128, 0},
      {"opaque again", 3, 1.7f, 255, 0},
      {"at a new size: decoded again", 3, 2.3f, 255, 1},
      {"and at the first size again", 3, 1.7f, 255, 1},
  };
  for (const Step& step : steps) {
    for (Sprite* sprite : {drawn, fresh}) {
      // From (30, 30) the 20 pixel picture reaches 64 at scale 1.7, just the edge of the frame,
      // and 76 at 2.3, where the frame cuts it.
      sprite->setScale(step.scale);
      sprite->setOpacity(step.opacity);
    }
    for (int frame = 0; frame < step.frames; ++frame) drawFrame(root);
    // Made anew in each step, so it has no scaled copies from earlier sizes.
    std::unique_ptr<SdlRenderer> other = SdlRenderer::createOffscreen(view_);
    ASSERT_TRUE(other);
    other->beginFrame();
    freshRoot->visit(*other, Transform{}, 1);
    other->endFrame();
    std::vector<uint8_t> expected;
    int width = 0, height = 0;
    ASSERT_TRUE(other->readPixels(expected, width, height));
    EXPECT_TRUE(pixels_ == expected) << step.what << ": the frame differs from a fresh renderer's";
    EXPECT_EQ(renderer_->decodesWhileDrawing(), step.decodesWhileDrawing) << step.what;
  }
}

// A window resized between 1:1 and a smaller size switches between drawing
// straight into it and drawing into a frame of its own shown scaled; either
// way the window shows the frame where it belongs.
TEST_F(RendererTest, AResizedWindowShowsTheFrameWhereItBelongs) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 96, 64, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  {
    testing_support::LogCapture log;  // the dummy display has no accelerated renderer
    std::unique_ptr<SdlRenderer> renderer = SdlRenderer::createForWindow(window, view_);
    ASSERT_TRUE(renderer);
    // The window's own pixel at a point of the frame (y down from the frame's top).
    auto shownAt = [&](int x, int y) {
      // Fetched at each call, because SDL makes the old surface invalid when the window is
      // resized.
      SDL_Surface* surface = SDL_GetWindowSurface(window);
      const SDL_Rect& at = renderer->shownInWindow();
      // Scales the point from the 64x64 frame to the rectangle it is shown in. In a 96x64 window
      // that starts at x = 16, so x = 56 is read at 72; shown 32 wide, it would lie 28 columns in.
      const int wx = at.x + x * at.w / 64, wy = at.y + y * at.h / 64;
      Uint32 pixel = 0;
      // Copies four bytes, so it needs a window surface of 32 bits a pixel; SDL_GetRGB then sorts
      // out the order of the channels.
      std::memcpy(&pixel, static_cast<const uint8_t*>(surface->pixels) + wy * surface->pitch + wx * 4, 4);
      Rgba seen{0, 0, 0, 255};
      SDL_GetRGB(pixel, surface->format, &seen.r, &seen.g, &seen.b);
      return seen;
    };
    struct Step {
      int width, height;
    };
    // The sizes go from 1:1 to scaled, back to 1:1, and on to another 1:1 size with the bars in
    // the other direction, so both switches are passed.
    for (const Step& step : {Step{96, 64}, Step{32, 48}, Step{96, 64}, Step{64, 80}}) {
      SDL_SetWindowSize(window, step.width, step.height);
      renderer->beginFrame();
      // Blue on the left half of the frame, red on the right.
      renderer->fillRect(Rect(0, 0, 32, 64), Color4B{0, 0, 255, 255}, 1);
      renderer->fillRect(Rect(32, 0, 32, 64), Color4B{255, 0, 0, 255}, 1);
      renderer->endFrame();
      const std::string what = std::to_string(step.width) + "x" + std::to_string(step.height);
      EXPECT_TRUE(near(shownAt(8, 32), kBlue)) << what << ": " << describe(shownAt(8, 32));
      EXPECT_TRUE(near(shownAt(56, 32), kRed)) << what << ": " << describe(shownAt(56, 32));
      // The draws are the same at each size, so after the first it is the resize that makes the
      // frame be presented again.
      EXPECT_TRUE(renderer->presentedLastFrame()) << what;
    }
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

TEST_F(RendererTest, TexturesAndRenderersMayGoInEitherOrder) {
  RefPtr<Node> root = Node::create();
  Sprite* sprite = Sprite::createWithSpriteFrame(SpriteFrame::create(sheet_, Rect(16, 0, 8, 8)));
  sprite->setScale(4);
  root->addChild(sprite);
  std::unique_ptr<SdlRenderer> other = SdlRenderer::createOffscreen(view_);
  ASSERT_TRUE(other);
  // Draws whatever root holds at the time of the call, since it is captured by reference, and
  // reports a failed read as false.
  auto yellowIn = [&](SdlRenderer& renderer) {
    renderer.beginFrame();
    root->visit(renderer, Transform{}, 1);
    renderer.endFrame();
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    if (!renderer.readPixels(pixels, width, height)) return false;
    // Column 16 of the 16th row from the bottom, well inside the sprite, which covers 32x32 from
    // the lower left corner.
    size_t i = (static_cast<size_t>(height - 16) * static_cast<size_t>(width) + 16) * 4;
    return near(Rgba{pixels[i], pixels[i + 1], pixels[i + 2], 255}, kYellow);
  };
  // Each renderer draws the shared texture, in turn and again.
  EXPECT_TRUE(yellowIn(*renderer_));
  EXPECT_TRUE(yellowIn(*other));
  EXPECT_TRUE(yellowIn(*renderer_));
  // A renderer that goes first takes its copies with it...
  renderer_.reset();
  EXPECT_TRUE(yellowIn(*other));
  // ...and a texture that goes first takes its copy from the renderer.
  root = nullptr;
  sheet_ = nullptr;
  // The tree has been let go; draining the pool drops references still waiting there, and then the
  // cache gives up its own. The texture should end here while the other renderer lives.
  AutoreleasePool::current().drain();
  TextureCache::shared().removeAllTextures();
  RefPtr<Node> fresh = Node::create();
  fresh->addChild(LayerColor::create(Color4B{255, 255, 0, 255}, 64, 64));
  root = fresh;
  // The yellow now comes from a plain layer, so this shows that the renderer still draws after
  // losing the texture.
  EXPECT_TRUE(yellowIn(*other));
}

}  // namespace
