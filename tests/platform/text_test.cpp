// CP932 narrow literals, the round trip through UTF-8, lead and trail bytes, and the cut at a
// whole character.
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

TEST(Charset, LeadAndTrailBytes) {
  auto lead = [](int b) { return platform::IsSjisLeadByte(static_cast<unsigned char>(b)); };
  auto trail = [](int b) { return platform::IsSjisTrailByte(static_cast<unsigned char>(b)); };
  for (int b : {0x81, 0x9F, 0xE0, 0xFC}) EXPECT_TRUE(lead(b)) << b;
  for (int b : {0x80, 0xA0, 0xB1, 0xDF, 0xFD, int{'s'}}) EXPECT_FALSE(lead(b)) << b;
  for (int b : {0x40, 0x5C, 0x7E, 0x80, 0xA0, 0xFC}) EXPECT_TRUE(trail(b)) << b;
  for (int b : {0x3F, 0x7F, 0xFD, 0x0A}) EXPECT_FALSE(trail(b)) << b;
}

// A cut keeps whole characters only, however far back the bytes of the lead ranges reach (each
// of them may be a second byte too), and a '\' ends a folder only as a character of its own.
TEST(Charset, TheCutAtAWholeCharacter) {
  struct Case {
    std::string text;
    size_t limit, kept;
  } cases[] = {
      {"", 0, 0},
      {"ab", 2, 2},
      {"a\x82", 2, 1},             // a lead byte without its second byte
      {"\x82\xA0", 2, 2},          // あ whole
      {"a\x82\xA0", 2, 1},         // あ cut in half
      {"\x82\x82\x82", 3, 2},      // a character of two lead-range bytes, then a lead byte
      {"\x82\x82\x82\x82", 4, 4},  // two such characters
      {"\x83\x5C\x83", 3, 2},      // ソ, then a lead byte
      {"\xB1\xE0\x40", 2, 1},      // a half-width kana, then a character of the high range cut
      {"ABCDEFGHIJKLMNOPQRS\x82\xA0", 20, 19},
  };
  for (const Case& c : cases) EXPECT_EQ(c.kept, platform::SjisCutLength(c.text, c.limit)) << c.text;

  EXPECT_TRUE(platform::EndsInSeparator("a\\"));
  EXPECT_TRUE(platform::EndsInSeparator("ソ\\"));
  EXPECT_TRUE(platform::EndsInSeparator("\x82\x82\\"));
  EXPECT_TRUE(platform::EndsInSeparator("ソ/"));
  EXPECT_FALSE(platform::EndsInSeparator("ソ"));
  EXPECT_FALSE(platform::EndsInSeparator("\x82\x82\x82\\"));
  EXPECT_FALSE(platform::EndsInSeparator(""));
}

}  // namespace
