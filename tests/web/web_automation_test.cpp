// The page-side answers of the web automation that need no browser: the
// base64 of a screenshot's data URL and the answer to a command.
#include "web/web_automation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Base64Test, EncodesAsRfc4648Says) {
  struct Case {
    std::string bytes, encoded;
  };
  // The test vectors of RFC 4648, section 10, and bytes of every value.
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\0\0", 3), "AAAA"},
      {std::string("\0", 1), "AA=="},
      {"\xff\xff\xff", "////"},
      {"\xfb\xef\xbe", "++++"},
      {"\xff", "/w=="},
      {"\x89PNG\r\n\x1a\n", "iVBORw0KGgo="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoded);
    EXPECT_EQ(web::base64(c.bytes), c.encoded);
  }
}

TEST(Base64Test, EveryByteValueRoundTripsThroughTheAlphabet) {
  std::string bytes;
  for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  const std::string encoded = web::base64(bytes);
  ASSERT_EQ(encoded.size(), (bytes.size() + 2) / 3 * 4);
  // Decoding by the alphabet gives the bytes back.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string decoded;
  unsigned group = 0;
  int bits = 0;
  for (char digit : encoded) {
    if (digit == '=') break;
    const size_t value = alphabet.find(digit);
    ASSERT_NE(value, std::string::npos) << digit;
    group = group << 6 | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      decoded += static_cast<char>((group >> bits) & 0xff);
    }
  }
  EXPECT_EQ(decoded, bytes);
}

TEST(AnswerTest, NoReasonIsOkAndAReasonIsAnError) {
  EXPECT_EQ(web::answerOf(""), "ok");
  EXPECT_EQ(web::answerOf("no such node"), "error: no such node");
}

}  // namespace
