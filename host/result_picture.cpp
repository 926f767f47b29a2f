/*
 * Lays out a finished game's card on an in-memory RGBA canvas and hands the pixels to encodePng.
 * The height is worked out from the number of missions before anything is drawn, so the rows
 * written later must add up to the same sum. Frame and paper go down first, and the text is
 * blended over them. One flag gathers the outcome of the writes, and a font failure returns its
 * reason before encoding starts. The version for the shown result first fetches the card and the
 * font path, and stops with a reason when either is lacking.
 */
#include "host/result_picture.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/backend/text_rasteriser.h"
#include "engine/platform/file_utils.h"
#include "game/app/constants.h"
#include "host/app_hooks.h"
#include "host/png_encoding.h"

namespace host {
namespace {

struct Colour {
  uint8_t r, g, b;
};

// The result screen's own colours: its paper, its frame, its headings and its coral.
constexpr Colour kPaper{255, 248, 236};
constexpr Colour kFrame{48, 74, 80};
constexpr Colour kHeading{255, 200, 69};
constexpr Colour kInk{48, 74, 80};
constexpr Colour kCoral{240, 100, 78};

constexpr int kWidth = 1080;
constexpr int kMargin = 80;
// Captions start at kMargin and values here, which leaves a value 1080 - 80 - 470 = 530 pixels.
constexpr int kValueX = 470;
constexpr int kHeaderHeight = 270;
constexpr int kRow = 84;
constexpr int kMissionRow = 62;
constexpr int kScoreRow = 170;
constexpr int kBottom = 70;
constexpr int kTextSize = 52;
constexpr int kMissionTextSize = 44;
constexpr int kCaptionSize = 38;
constexpr int kScoreSize = 128;

// The pixels start as zero bytes, so they are transparent until drawn on; blend makes each pixel
// it touches opaque.
class Canvas {
 public:
  Canvas(int width, int height)
      : width_(width), height_(height), rgba_(static_cast<size_t>(width) * height * 4) {}

  // The loops are cut to the canvas, so a rectangle may hang over an edge, and one with no width
  // or height draws nothing.
  void fill(int x, int y, int w, int h, Colour c) {
    for (int row = std::max(0, y); row < std::min(height_, y + h); ++row)
      for (int col = std::max(0, x); col < std::min(width_, x + w); ++col) blend(col, row, c, 255);
  }

  // The line's coverage laid over the canvas with its top-left corner at (x, y).
  void text(const engine::LineCoverage& line, int x, int y, Colour c) {
    for (int row = 0; row < line.height; ++row)
      for (int col = 0; col < line.width; ++col)
        blend(x + col, y + row, c, line.alpha[static_cast<size_t>(row) * line.width + col]);
  }

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& rgba() const { return rgba_; }

 private:
  void blend(int x, int y, Colour c, int alpha) {
    // Text is not cut to the canvas beforehand, so this test is what keeps an overlong line from
    // writing outside rgba_.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha == 0) return;
    uint8_t* pixel = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
    const auto mix = [alpha](uint8_t under, uint8_t over) {
      // The 127 rounds to the nearest value: 48 over 255 at alpha 128 gives (32385 + 6144 + 127) /
      // 255 = 151. At alpha 255 the new colour comes out exactly.
      return static_cast<uint8_t>((under * (255 - alpha) + over * alpha + 127) / 255);
    };
    pixel[0] = mix(pixel[0], c.r);
    pixel[1] = mix(pixel[1], c.g);
    pixel[2] = mix(pixel[2], c.b);
    pixel[3] = 255;
  }

  int width_;
  int height_;
  std::vector<uint8_t> rgba_;
};

// Writes lines in the font at any size, each shrunk to the room it has.
class Writer {
 public:
  // Keeps a reference to the canvas, which must outlive the writer.
  Writer(Canvas& canvas, std::string fontPath)
      : canvas_(canvas), fontPath_(std::move(fontPath)), rasteriser_(engine::makePlatformTextRasteriser()) {}

  // Left-aligned at x and centred in the box from y down `box` pixels, at
  // most `room` wide; false when the font fails.
  bool write(const std::string& line, int size, int x, int y, int box, int room, Colour c) {
    // An empty value counts as written before the font is opened, so a team without a name cannot
    // fail the card.
    if (line.empty()) return true;
    std::unique_ptr<engine::FontFace> face = open(size);
    if (!face) return false;
    const int width = face->measure(line);
    // Scales the size by the room over the measured width: a score at 128 that measures 1000 in a
    // room of 530 is reopened at 128 * 530 / 1000 = 67. The size stops at 8, so an extremely long
    // line can still overrun. Reopening may fail too, hence the second test of face.
    if (width > room) face = open(std::max(8, size * room / width));
    engine::LineCoverage coverage;
    if (!face || !face->render(line, coverage)) return false;
    canvas_.text(coverage, x, y + (box - coverage.height) / 2, c);
    return true;
  }

  bool centred(const std::string& line, int size, int y, int box, Colour c) {
    std::unique_ptr<engine::FontFace> face = open(size);
    if (!face) return false;
    const int room = canvas_.width() - 2 * kMargin;
    const int width = std::min(face->measure(line), room);
    return write(line, size, (canvas_.width() - width) / 2, y, box, room, c);
  }

 private:
  std::unique_ptr<engine::FontFace> open(int size) {
    return rasteriser_ ? rasteriser_->open(fontPath_, size) : nullptr;
  }

  Canvas& canvas_;
  std::string fontPath_;
  std::unique_ptr<engine::TextRasteriser> rasteriser_;
};

}  // namespace

bool drawResultCard(const ResultCard& card, const std::string& fontPath, std::string& png,
                    std::string& reason) {
  const int missionRows = static_cast<int>(card.missions.size());
  // Must match what the rows below add to y. Three kRow are the team, the players and the time
  // left; with three missions the sum is 270 + 40 + 252 + 186 + 170 + 70 = 988.
  const int height =
      kHeaderHeight + kMargin / 2 + 3 * kRow + std::max(1, missionRows) * kMissionRow + kScoreRow + kBottom;
  Canvas canvas(kWidth, height);
  canvas.fill(0, 0, kWidth, height, kFrame);
  // Leaves 40 pixels of the frame colour showing at the left, the right and the bottom.
  canvas.fill(kMargin / 2, kHeaderHeight, kWidth - kMargin, height - kHeaderHeight - kMargin / 2, kPaper);
  Writer writer(canvas, fontPath);
  const int valueRoom = kWidth - kMargin - kValueX;
  const int captionRoom = kValueX - kMargin - 20;
  bool drawn = writer.centred("Tindrakel", 104, 30, 140, kPaper) &&
               writer.centred("RESULT  結果", 54, 160, 80, kHeading);

  // The captions are in both languages, as the result screen's are.
  int y = kHeaderHeight + kMargin / 2;
  // Writes one row at y and moves y down by its height. After a failed write the && skips the
  // later ones, so drawn stays false to the end.
  const auto row = [&](const char* caption, const std::string& value, int size, int rowHeight, Colour c) {
    if (caption)
      drawn = drawn && writer.write(caption, kCaptionSize, kMargin, y, rowHeight, captionRoom, kInk);
    drawn = drawn && writer.write(value, size, kValueX, y, rowHeight, valueRoom, c);
    y += rowHeight;
  };
  char players[16];
  // Pads to three digits, so 7 shows as 007; larger numbers keep their digits, and 16 bytes hold
  // any 32-bit int.
  std::snprintf(players, sizeof players, "%03d", card.players);
  row("Team  チーム", card.team, kTextSize, kRow, kInk);
  row("Players  人数", players, kTextSize, kRow, kInk);
  // Keeps the gap that max(1, missionRows) reserved in the height, so the rows below stay in
  // place.
  if (card.missions.empty()) y += kMissionRow;
  for (int i = 0; i < missionRows; ++i)
    row(i == 0 ? "Missions  ミッション" : nullptr, card.missions[static_cast<size_t>(i)], kMissionTextSize,
        kMissionRow, kInk);
  row("Time left  残り時間", card.timeLeft, kTextSize, kRow, kInk);
  char score[16];
  std::snprintf(score, sizeof score, "%06d", static_cast<int>(card.score));
  row("Score  スコア", score, kScoreSize, kScoreRow, kCoral);
  if (!drawn) {
    // A missing rasteriser also ends here, because open then gives no face.
    reason = "the result picture's font cannot be used: " + fontPath;
    return false;
  }
  return encodePng(canvas.rgba(), canvas.width(), canvas.height(), png, reason);
}

bool shownResultPicture(const AppHooks& hooks, std::string& png, std::string& reason) {
  const std::optional<ResultCard> card = hooks.shownResult();
  if (!card) {
    reason = "the result screen is not shown";
    return false;
  }
  const std::string font = engine::FileUtils::shared().fullPathForFilename(tindrakel::FONT_FILE_NAME);
  if (font.empty()) {
    reason = std::string("no font file ") + tindrakel::FONT_FILE_NAME;
    return false;
  }
  return drawResultCard(*card, font, png, reason);
}

}  // namespace host
