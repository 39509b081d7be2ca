/*
 * Checks the round trip between UTF-8 and the Shift JIS-style encoding, and that bad input raises
 * EncodingError with the failing byte offset.
 */
#include "common/Sjis.h"

#include <gtest/gtest.h>

namespace lw {
namespace {

TEST(Sjis, RoundTripsTheDayMarksAndText) {
  const std::string marks = "　①②③④⑤⑥⑦⑧⑨⑩超";
  const std::string cp932 = FromUtf8(marks);
  EXPECT_EQ(cp932.substr(0, 4), std::string("\x81\x40\x87\x40", 4));
  // Each mark takes two bytes, so the eleventh character starts at offset 20.
  EXPECT_EQ(cp932.substr(20, 2), "\x87\x49");
  EXPECT_EQ(ToUtf8(cp932), marks);
  EXPECT_EQ(ToUtf8("LW10.CSV"), "LW10.CSV");
}

TEST(Sjis, InvalidBytesNameTheirOffset) {
  try {
    ToUtf8(std::string("ab\x81", 3));  // lead byte without its trail
    FAIL() << "no error";
  } catch (const EncodingError& e) {
    // The offset names the lead byte that has no trail, not the end of the input.
    EXPECT_EQ(e.offset(), 2u);
    EXPECT_NE(std::string(e.what()).find("offset 2"), std::string::npos);
  }
  EXPECT_THROW(ToUtf8(std::string("x\xA0\xFF", 3)), EncodingError);
  EXPECT_THROW(FromUtf8("\xC3"), EncodingError);
}

}  // namespace
}  // namespace lw
