// Base64 both ways, URL decoding and encoding, and the Shift-JIS to JIS conversion.
#include "netcore/text_codec.h"

#include <gtest/gtest.h>

namespace {

std::string Bytes(std::initializer_list<unsigned char> b) { return std::string(b.begin(), b.end()); }

TEST(Base64, EncodesGroupsAndPads) {
  // clang-format off
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "YWJj"}, {"a", "YQ=="}, {"ab", "YWI="}, {"", ""}, {"1234", "MTIzNA=="},
      {Bytes({0xFF, 0xFE, 0x00}), "//4="},  // the text ends at its NUL
  };
  // clang-format on
  for (const auto& [in, out] : cases) EXPECT_EQ(CTextCodec::Base64Encode(in), out) << in;
}

TEST(Base64, DecodesWithItsRulesForOddInput) {
  // clang-format off
  const std::pair<std::string, std::string> cases[] = {
      {"YWJj", "abc"},
      {"YQ==", "a"},
      {"YQ", "a"},
      {"Y", ""},       // a single character gives nothing
      {"=YWJ", ""},    // a leading pad ends at once
      {"YWJjYQ", "abca"},
      {"OjEyMzQ=", ":1234"},
      // A line break counts as 63: "Y\n" gives (24 << 2) | (63 >> 4).
      {"Y\nJj", Bytes({0x63, 0xF2, 0x63})},
  };
  // clang-format on
  for (const auto& [in, out] : cases) EXPECT_EQ(CTextCodec::Base64Decode(in), out) << in;
}

TEST(Base64, RoundTripsEveryByte) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(CTextCodec::Base64Decode(CTextCodec::Base64Encode(all)), all);
}

TEST(UrlCodec, Decodes) {
  // clang-format off
  const std::pair<std::string, std::string> cases[] = {
      {"%2f+%41", "/ A"},
      {"%2F%2e", "/."},
      {"a%", "a%"},        // a cut escape at the end is copied
      {"a%4", "a%4"},
      {"%zz", Bytes({static_cast<unsigned char>(('z' * 16 + 'z') & 0xFF)})},
      {"\x83\x73+", "\x83\x73 "},  // a double-byte character passes unchanged
  };
  // clang-format on
  for (const auto& [in, out] : cases) EXPECT_EQ(CTextCodec::UrlDecode(in), out) << in;
}

TEST(UrlCodec, EncodesAndForcesTrailBytes) {
  // clang-format off
  const std::pair<std::string, std::string> cases[] = {
      {"aZ09*-.@_", "aZ09*-.@_"},
      {"a b~/", "a+b%7E%2F"},
      {"\x83\x73", "%83%73"},         // the trail "s" is forced into the percent form
      {"\x82\xA0" "a", "%82%A0a"},    // a trail byte outside the lead ranges clears the mark
      {"\x88\x9F" "a", "%88%9F%61"},  // a trail byte inside them keeps it
  };
  // clang-format on
  for (const auto& [in, out] : cases) EXPECT_EQ(CTextCodec::UrlEncode(in), out) << in;
}

TEST(SjisToJis, ConvertsPairsAndSwitchesModes) {
  // clang-format off
  const std::pair<std::string, std::string> cases[] = {
      {"\x82\xA0", Bytes({0x1B, 0x24, 0x42, 0x24, 0x22, 0x1B, 0x28, 0x42})},
      {"\x83\x41", Bytes({0x1B, 0x24, 0x42, 0x25, 0x22, 0x1B, 0x28, 0x42})},
      {"\x88\x9F", Bytes({0x1B, 0x24, 0x42, 0x30, 0x21, 0x1B, 0x28, 0x42})},
      {"a\x82\xA0\x82\xA0" "b", Bytes({'a', 0x1B, 0x24, 0x42, 0x24, 0x22, 0x24, 0x22, 0x1B, 0x28, 0x42, 'b'})},
      {"a\r\nb\rc\xB1", "a\nb\rc\xB1"},  // only CR LF loses its CR; half-width kana passes
      {"a\x82", "a"},                    // a lead byte at the end is not read past
  };
  // clang-format on
  for (const auto& [in, out] : cases) EXPECT_EQ(CTextCodec::SjisToJis(in), out) << in;
}

}  // namespace
