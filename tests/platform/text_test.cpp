// CP932 narrow literals, the round trip through UTF-8, and lead bytes.
#include "platform/text.h"

#include <gtest/gtest.h>

namespace {

std::string Bytes(std::initializer_list<unsigned char> b) { return std::string(b.begin(), b.end()); }

TEST(Charset, NarrowLiteralsAreCp932) {
  EXPECT_EQ(std::string("エラー"), Bytes({0x83, 0x47, 0x83, 0x89, 0x81, 0x5B}));
  // "ソ" keeps its 0x5C trail byte.
  EXPECT_EQ(std::string("ソ"), Bytes({0x83, 0x5C}));
}

TEST(Charset, RoundTripsThroughUtf8) {
  struct Case {
    std::string cp932;
    const char* utf8;
  };
  const Case cases[] = {
      {Bytes({0x81, 0x60}), "\xEF\xBD\x9E"},  // FULLWIDTH TILDE, not WAVE DASH
      {Bytes({0x87, 0x40}), "\xE2\x91\xA0"},  // CIRCLED DIGIT ONE
      {Bytes({0x83, 0x73}), "\xE3\x83\x94"},  // PI
      {Bytes({0xB1}), "\xEF\xBD\xB1"},        // half-width A
      {"abc", "abc"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::Cp932ToUtf8(c.cp932), c.utf8);
    EXPECT_EQ(platform::Utf8ToCp932(c.utf8), c.cp932);
  }
}

TEST(Charset, LeadBytes) {
  EXPECT_TRUE(platform::IsSjisLeadByte(0x81));
  EXPECT_TRUE(platform::IsSjisLeadByte(0x9F));
  EXPECT_TRUE(platform::IsSjisLeadByte(0xE0));
  EXPECT_TRUE(platform::IsSjisLeadByte(0xFC));
  EXPECT_FALSE(platform::IsSjisLeadByte(0x80));
  EXPECT_FALSE(platform::IsSjisLeadByte(0xA0));
  EXPECT_FALSE(platform::IsSjisLeadByte(0xB1));
  EXPECT_FALSE(platform::IsSjisLeadByte('s'));
}

}  // namespace
