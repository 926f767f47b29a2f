/*
 * Turns property list text into a Sheet. readSheet() finds the frames dictionary and walks its key
 * and value pairs; readFrame() picks one of two layouts for each and checks the ranges, and the
 * texture's name is taken last. The helpers pass on pointers into the parsed document, so what is
 * kept is copied into strings and numbers before the document goes.
 */
#include "engine/render/sheet_reader.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstring>

#include "engine/core/decimal.h"

namespace engine {

namespace {

using tinyxml2::XMLElement;

// Far more frames than any sheet of ours; guards against runaway documents.
constexpr size_t kMaxFrames = 65536;

// Takes null, so that a missing element can be tested without a check of its own.
bool isNamed(const XMLElement* element, const char* name) {
  return element && std::strcmp(element->Name(), name) == 0;
}

// The value element after <key>key</key> in a plist dictionary, or null.
const XMLElement* valueFor(const XMLElement* dict, const char* key) {
  // A plist dictionary is a flat run of keys and values, so the value is the key's next sibling.
  // The first of two equal keys wins, and a key with nothing after it gives null.
  for (const XMLElement* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
    const char* text = k->GetText();
    if (text && std::strcmp(text, key) == 0) return k->NextSiblingElement();
  }
  return nullptr;
}

// Reads exactly `count` numbers from text such as "{{2,4},{30,40}}".
bool parseNumbers(const char* text, float* out, int count) {
  if (!text) return false;
  const char* p = text;
  const char* end = text + std::strlen(text);
  int found = 0;
  while (p < end) {
    // Braces and commas count as mere separators, so "{{2,4},{30,40}}" gives 2, 4, 30, 40; the
    // nesting is not checked.
    if (std::strchr("{}, \t\r\n", *p)) {
      ++p;
      continue;
    }
    // One number too many fails here, before it could be written past the end of out.
    if (found == count) return false;
    float value = 0;
    const char* next = readDecimal(p, end, value);
    if (!next || !std::isfinite(value)) return false;
    out[found++] = value;
    p = next;
  }
  return found == count;
}

// A number stored as <integer>, <real> or <string>.
bool numberFor(const XMLElement* dict, const char* key, float& out) {
  const XMLElement* value = valueFor(dict, key);
  return value && parseNumbers(value->GetText(), &out, 1);
}

// Missing optional values keep their defaults; present but unreadable ones fail.
bool optionalNumbers(const XMLElement* dict, const char* key, float* out, int count) {
  // On failure some of out may already be overwritten, so callers must drop the values when this
  // returns false.
  const XMLElement* value = valueFor(dict, key);
  return !value || parseNumbers(value->GetText(), out, count);
}

bool optionalNumber(const XMLElement* dict, const char* key, float& out) {
  return optionalNumbers(dict, key, &out, 1);
}

// Keys "frame", "offset", "rotated", "sourceSize" with "{...}" strings.
bool readStringFormat(const XMLElement* dict, const XMLElement* frameValue, SheetFrame& frame) {
  float r[4];
  if (!parseNumbers(frameValue->GetText(), r, 4)) return false;
  frame.rect = Rect(r[0], r[1], r[2], r[3]);
  float offset[2] = {0, 0};
  float source[2] = {0, 0};
  if (!optionalNumbers(dict, "offset", offset, 2) || !optionalNumbers(dict, "sourceSize", source, 2))
    return false;
  frame.offset = Vec2(offset[0], offset[1]);
  frame.originalSize = Size(source[0], source[1]);
  // The flag is the element itself, <true/> or <false/>, not a text; a missing key means not
  // rotated.
  frame.rotated = isNamed(valueFor(dict, "rotated"), "true");
  return true;
}

// The oldest layout: plain numbers under x, y, width, height and friends.
bool readNumberFormat(const XMLElement* dict, SheetFrame& frame) {
  float x, y, w, h;
  if (!numberFor(dict, "x", x) || !numberFor(dict, "y", y) || !numberFor(dict, "width", w) ||
      !numberFor(dict, "height", h))
    return false;
  float ox = 0, oy = 0, ow = 0, oh = 0;
  if (!optionalNumber(dict, "offsetX", ox) || !optionalNumber(dict, "offsetY", oy) ||
      !optionalNumber(dict, "originalWidth", ow) || !optionalNumber(dict, "originalHeight", oh))
    return false;
  frame.rect = Rect(x, y, w, h);
  frame.offset = Vec2(ox, oy);
  // A negative original size is taken by its magnitude: -64 becomes 64.
  frame.originalSize = Size(std::abs(ow), std::abs(oh));
  return true;
}

// The presence of "frame" decides the layout. The range checks serve both: the rectangle must
// start at 0 or later and have an area, while an original size of 0 passes and stands for an
// untrimmed picture.
bool readFrame(const XMLElement* dict, SheetFrame& frame) {
  const XMLElement* frameValue = valueFor(dict, "frame");
  bool ok = frameValue ? readStringFormat(dict, frameValue, frame) : readNumberFormat(dict, frame);
  return ok && frame.rect.minX() >= 0 && frame.rect.minY() >= 0 && frame.rect.size.width > 0 &&
         frame.rect.size.height > 0 && frame.originalSize.width >= 0 && frame.originalSize.height >= 0;
}

// The first of the two keys that holds a non-empty string wins; null lets the caller leave the
// name empty.
const char* textureNameIn(const XMLElement* root) {
  const XMLElement* metadata = valueFor(root, "metadata");
  if (!isNamed(metadata, "dict")) return nullptr;
  for (const char* key : {"textureFileName", "realTextureFileName"}) {
    const XMLElement* value = valueFor(metadata, key);
    if (isNamed(value, "string") && value->GetText()) return value->GetText();
  }
  return nullptr;
}

}  // namespace

bool readSheet(std::string_view text, Sheet& sheet, std::string& reason) {
  tinyxml2::XMLDocument document;
  if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
    reason = document.ErrorStr();
    return false;
  }
  const XMLElement* plist = document.RootElement();
  const XMLElement* root = isNamed(plist, "plist") ? plist->FirstChildElement("dict") : nullptr;
  const XMLElement* frames = root ? valueFor(root, "frames") : nullptr;
  if (!isNamed(frames, "dict")) {
    reason = "no frames dictionary";
    return false;
  }
  // Cleared only now, so earlier failures leave the caller's sheet as it was; a failure further
  // down leaves the frames read so far in it.
  sheet = Sheet();
  for (const XMLElement* key = frames->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
    const XMLElement* value = key->NextSiblingElement();
    SheetFrame frame;
    frame.name = key->GetText() ? key->GetText() : "";
    if (frame.name.empty() || !isNamed(value, "dict") || !readFrame(value, frame)) {
      reason = "unreadable frame \"" + frame.name + "\"";
      return false;
    }
    // Checked before adding, so exactly kMaxFrames frames are accepted and one more fails the
    // sheet.
    if (sheet.frames.size() == kMaxFrames) {
      reason = "too many frames";
      return false;
    }
    sheet.frames.push_back(std::move(frame));
  }
  if (const char* name = textureNameIn(root)) sheet.textureName = name;
  return true;
}

}  // namespace engine
