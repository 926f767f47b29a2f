/*
 * Turns a number into three frame names and either builds a row of sprites from them or changes
 * the pictures of an existing row. Both ways go through placeNames, so entry i stands for the same
 * decimal place in each.
 */
#include "game/scenes/play/digit_row.h"

#include <cstdio>

namespace tindrakel {
namespace {

std::array<std::string, 3> placeNames(const SeparateDigit& digits, Scale scale) {
  return {digits.getOrder100ImgName(scale), digits.getOrder10ImgName(scale), digits.getOrder1ImgName(scale)};
}

}  // namespace

DigitNames digitNames(const char* format, int first) {
  DigitNames names;
  for (int i = 0; i < 3; ++i) {
    char buffer[64];
    // format must take exactly one int; a name longer than 63 characters is cut.
    std::snprintf(buffer, sizeof buffer, format, first + i);
    names[static_cast<size_t>(i)] = buffer;
  }
  return names;
}

DigitRow addDigitRow(engine::Node* parent, int number, Scale scale, engine::Vec2 first, float gap,
                     const DigitNames& names) {
  DigitRow row;
  const std::array<std::string, 3> frames = placeNames(SeparateDigit(number), scale);
  engine::Vec2 position = first;
  for (size_t i = 0; i < row.size(); ++i) {
    engine::Sprite* digit = engine::Sprite::createWithSpriteFrameName(frames[i]);
    if (!digit) break;
    digit->setAnchorPoint({0, 0});
    digit->setPosition(position);
    parent->addChild(digit, 0, names[i]);
    row[i] = digit;
    position.x += digit->getContentSize().width + gap;
  }
  return row;
}

void showDigits(const DigitRow& row, int number, Scale scale) {
  const std::array<std::string, 3> frames = placeNames(SeparateDigit(number), scale);
  for (size_t i = 0; i < row.size(); ++i) {
    // Skips the null entries of a row that ended early. Positions stay as addDigitRow set them,
    // whatever the new picture's width.
    if (row[i]) row[i]->setSpriteFrame(frames[i]);
  }
}

}  // namespace tindrakel
