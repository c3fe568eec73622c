// The Shift-JIS search, replace and item helpers: a match starts only on a character boundary,
// so the second byte of a double-byte character never matches.
#include "platform/sjis_text.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

using platform::SjisFind;
using platform::SjisItems;
using platform::SjisReplaceAll;

TEST(SjisText, SearchesStepOverDoubleByteCharacters) {
  // "ピ" is 83 73: its second byte is no "s".
  EXPECT_EQ(SjisFind("\x83\x73s", "s"), 2u);
  EXPECT_EQ(SjisFind("\x83\x73", "s"), std::string_view::npos);
  EXPECT_EQ(SjisReplaceAll("a\x83\x73s", "s", "#"), "a\x83\x73#");
  EXPECT_EQ(SjisItems(" 1 ,\n\n,\x83\x73 ", ','), (std::vector<std::string_view>{"1", "\x83\x73"}));
  EXPECT_EQ(SjisItems("", ','), std::vector<std::string_view>{});
  // A lead byte before a byte that cannot be a second byte stands alone: the separator after it
  // still ends its item.
  EXPECT_EQ(SjisItems("\x82,\x82\x60", ','), (std::vector<std::string_view>{"\x82", "\x82\x60"}));
}

// The exchange converters' separators and line ends, replaced around double-byte characters.
TEST(SjisText, ReplaceNeverMatchesATrailByte) {
  EXPECT_EQ(SjisReplaceAll("s\x83\x73s", "s", ","), ",\x83\x73,");
  EXPECT_EQ(SjisReplaceAll("a_\x81_b", "_", ","), "a,\x81_b");  // 81 5F is one character
  EXPECT_EQ(SjisReplaceAll("\xB1s", "s", ","), "\xB1,");        // half-width kana is one byte
  EXPECT_EQ(SjisReplaceAll(",\n\n\n\n", "\n\n", "\r\n"), ",\r\n\r\n");
  EXPECT_EQ(SjisReplaceAll("x\x83", "s", ","), "x\x83");              // a cut lead byte at the end
  EXPECT_EQ(SjisReplaceAll("\x83\n\n", "\n\n", "\r\n"), "\x83\r\n");  // a stray one before a line end
}

}  // namespace
