// The dump writer: escaping, numbers, nesting; read back by a strict reader.
#include "host/json_writer.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/desktop/json_value.h"

namespace {

using e2e::JsonReader;
using host::JsonWriter;

std::string asString(std::string_view text) {
  JsonWriter json;
  json.string(text);
  return json.text();
}

std::string asNumber(double value) {
  JsonWriter json;
  json.number(value);
  return json.text();
}

TEST(JsonWriterTest, EscapesWhatJsonCannotHoldLiterally) {
  EXPECT_EQ(asString("plain"), "\"plain\"\n");
  EXPECT_EQ(asString("a\"b\\c"), "\"a\\\"b\\\\c\"\n");
  EXPECT_EQ(asString("tab\tline\nret\r"), "\"tab\\tline\\nret\\r\"\n");
  EXPECT_EQ(asString(std::string("\x01\x1f\x7f", 3)), "\"\\u0001\\u001f\\u007f\"\n");
  EXPECT_EQ(asString(std::string("nul\0end", 7)), "\"nul\\u0000end\"\n");
  EXPECT_EQ(asString("チーム＿名 🎉"), "\"チーム＿名 🎉\"\n");
}

TEST(JsonWriterTest, InvalidUtf8BecomesTheReplacementCharacter) {
  const char* broken[] = {"\xff",    "\xc3", "\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                          "\xe3\x81"};
  for (const char* bytes : broken) {
    std::string written = asString(bytes);
    EXPECT_NE(written.find("\\ufffd"), std::string::npos) << written;
    EXPECT_TRUE(JsonReader::parse(written)) << written;
  }
  EXPECT_EQ(asString("a\xffz"), "\"a\\ufffdz\"\n");
}

TEST(JsonWriterTest, NumbersInTheirShortestExactForm) {
  EXPECT_EQ(asNumber(0), "0\n");
  EXPECT_EQ(asNumber(-0.0), "0\n");
  EXPECT_EQ(asNumber(640), "640\n");
  EXPECT_EQ(asNumber(0.1f), "0.1\n");  // a float prints as the float it is
  EXPECT_EQ(asNumber(0.1), "0.1\n");
  EXPECT_EQ(asNumber(1137.7778f), "1137.7778\n");
  EXPECT_EQ(asNumber(1e300), "1e+300\n");
  EXPECT_EQ(asNumber(std::numeric_limits<double>::quiet_NaN()), "null\n");
  EXPECT_EQ(asNumber(std::numeric_limits<double>::infinity()), "null\n");
  for (double value : {1e300, 0.1, -12.25, 3e-9}) EXPECT_TRUE(JsonReader::parse(asNumber(value))) << value;
}

TEST(JsonWriterTest, NestsObjectsAndArraysIndented) {
  JsonWriter json;
  json.beginObject();
  json.key("scene");
  json.string("titleScene");
  json.key("list");
  json.beginArray();
  json.integer(1);
  json.boolean(false);
  json.null();
  json.beginObject();
  json.endObject();
  json.beginArray();
  json.endArray();
  json.endArray();
  json.endObject();
  EXPECT_EQ(json.text(),
            "{\n  \"scene\": \"titleScene\",\n  \"list\": [\n    1,\n    false,\n    null,\n    {},\n    "
            "[]\n  ]\n}\n");
  std::optional<e2e::JsonValue> read = JsonReader::parse(json.text());
  ASSERT_TRUE(read);
  EXPECT_EQ((*read)["list"].array().size(), 5u);
}

}  // namespace
