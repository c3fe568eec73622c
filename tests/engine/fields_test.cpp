// Digit fields read from the entry line, packed digits, hex and code bytes, bits, line-end appends.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/fields.h"
#include "model_lines.h"

namespace {

EntryRecord LineOf(const char* text) { return RecordWithLine(text); }
std::string Line(const EntryRecord& r) { return AppendedText(r); }

// ParseByteField yields 255 whenever a field fails: a blank or a letter anywhere, or a value
// outside min..max. So "444" gives 255 with a range of 0..255, and with a range of 188..188. "09"
// gives 255 against 1..8, while "07" gives 7.
TEST(Fields, ParseByteField) {
  struct Case {
    const char* text;
    int n;
    unsigned min, max;
    uint8_t want;
  };
  const Case cases[] = {
      {"188", 3, 188, 188, 188}, {"444", 3, 0, 255, 255}, {"444", 3, 188, 188, 255},
      {"07", 2, 1, 8, 7},        {"09", 2, 1, 8, 255},    {"1 ", 2, 0, 99, 255},  // a blank is invalid
      {" 1", 2, 0, 99, 255},     {"A1", 2, 0, 99, 255},   {"00", 2, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EntryRecord r = LineOf(c.text);
    EXPECT_EQ(ParseByteField(&r, 0, c.n, c.min, c.max), c.want) << c.text;
  }
}

// Each character adds its low nibble as a decimal digit, so the blank in "1 2" counts as 0 and the
// result is 102. "70000" wraps to 4464, which passes 0..65535 but is above 100, so it gives
// kInvalidWord.
TEST(Fields, ParseWordAndLongCountLowNibbles) {
  EntryRecord r = LineOf("1 2");
  EXPECT_EQ(ParseWordField(&r, 0, 3, 0, 999), 102);
  r = LineOf("70000");  // taken modulo 65536
  EXPECT_EQ(ParseWordField(&r, 0, 5, 0, 65535), 70000 - 65536);
  EXPECT_EQ(ParseWordField(&r, 0, 5, 0, 100), kInvalidWord);
  // The upper bound is inclusive: 268435455 passes with itself as max and fails with one less.
  r = LineOf("268435455");
  EXPECT_EQ(ParseLongField(&r, 0, 9, 0, 268435455), 268435455u);
  EXPECT_EQ(ParseLongField(&r, 0, 9, 0, 268435454), kInvalidLong);
}

// A run of digits ending at a blank measures its length: 2 at index 0. A blank at the start
// measures 0. The run "1A2" at index 3 gives 255, and the lone "A" at index 7 measures 1.
TEST(Fields, MeasureAndInspect) {
  EntryRecord r = LineOf("12 1A2 A ");
  EXPECT_EQ(MeasureDigitField(&r, 0), 2);
  EXPECT_EQ(MeasureDigitField(&r, 3), 255);
  EXPECT_EQ(MeasureDigitField(&r, 7), 1);
  EXPECT_EQ(MeasureDigitField(&r, 2), 0);
  // In "000 ", the first three columns are all zero, but the fourth column is a blank, which is
  // not "0", so four columns count as non-zero. From index 3 only the blank follows, so that field
  // counts as blank.
  r = LineOf("000 ");
  EXPECT_FALSE(IsFieldNonZero(&r, 0, 3));
  EXPECT_TRUE(IsFieldNonZero(&r, 0, 4));
  EXPECT_TRUE(IsFieldNonBlank(&r, 2, 2));
  EXPECT_FALSE(IsFieldNonBlank(&r, 3, 2));
  // CountDigits stops at the first non-digit ("12a3" gives 2) and never reads more than n
  // characters.
  EXPECT_EQ(CountDigits("12a3", 4), 2);
  EXPECT_EQ(CountDigits("1234", 3), 3);
}

// The digit '0' maps to nibble 10, not 0, which is why "1230" packs to 0x12, 0x3A below. A '#'
// maps to 0.
TEST(Fields, CharacterConversions) {
  EXPECT_EQ(DigitToNibble('0'), 10);
  EXPECT_EQ(DigitToNibble('7'), 7);
  EXPECT_EQ(DigitToNibble('#'), 0);
  EXPECT_EQ(NibbleToHexChar(9), '9');
  EXPECT_EQ(NibbleToHexChar(10), 'A');
  EXPECT_EQ(NibbleToHexChar(15), 'F');
  EXPECT_EQ(HexCharToNibble('F'), 15);
  EXPECT_EQ(HexCharToNibble('3'), 3);
}

// Digits pack two per byte, high nibble first. CompareDigits answers 0 on a match and 2 on a
// difference.
TEST(Fields, PackedDigits) {
  EntryRecord r = LineOf("1230");
  uint8_t out[2] = {0, 0};
  PackDigits(&r, 4, 0, out);
  EXPECT_EQ(out[0], 0x12);
  EXPECT_EQ(out[1], 0x3A);
  EXPECT_EQ(CompareDigits(&r, 4, 0, out), 0);
  out[1] = 0x3B;
  EXPECT_EQ(CompareDigits(&r, 4, 0, out), 2);

  // With an odd count, the last digit fills only the high nibble of its byte: 0x07 becomes 0x57.
  r = LineOf("105");
  uint8_t odd[2] = {0, 0x07};
  PackDigits(&r, 3, 0, odd);
  EXPECT_EQ(odd[0], 0x1A);
  EXPECT_EQ(odd[1], 0x57);  // low nibble left as it was
  EXPECT_EQ(CompareDigits(&r, 3, 0, odd), 0);

  // The low-first form puts each byte's first digit in the low nibble: "10" gives 0xA1.
  PackDigitsLowFirst(&r, 3, 0, odd);
  EXPECT_EQ(odd[0], 0xA1);
  EXPECT_EQ(odd[1], 0x55);  // last character into the low nibble, high nibble kept
  EXPECT_EQ(CompareDigitsLowFirst(&r, 3, 0, odd), 0);

  // AppendDigits and AppendDigitsLowFirst end at the first zero nibble, so six requested digits of
  // {0x12, 0x30} give "123". BCD treats 0 as the digit '0' and ends at the nibble F: {0x09, 0x1F}
  // gives "091".
  EntryRecord a = LineOf("");
  const uint8_t number[] = {0x12, 0x30};
  AppendDigits(&a, 6, number);
  EXPECT_EQ(Line(a), "123");
  const uint8_t low[] = {0x21, 0x03};
  a = LineOf("");
  AppendDigitsLowFirst(&a, 4, low);
  EXPECT_EQ(Line(a), "123");
  const uint8_t bcd[] = {0x09, 0x1F, 0x55};
  a = LineOf("");
  AppendBcdDigits(&a, 6, bcd);
  EXPECT_EQ(Line(a), "091");
}

// ClearPackedDigits returns 2 when a nibble left in the last touched byte is non-zero, and 0 when
// that byte ends up all zero.
TEST(Fields, ClearAndShiftPackedDigits) {
  uint8_t p[3] = {0x12, 0x34, 0x56};
  EXPECT_EQ(ClearPackedDigits(3, p), 2);  // odd n: high nibble cleared, low kept: not 0
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 0x04);
  uint8_t q[2] = {0x12, 0x30};
  EXPECT_EQ(ClearPackedDigits(3, q), 0);
  EXPECT_EQ(q[1], 0);

  // The shifted store starts at the low nibble of target[0], so 1234 becomes F1 23 4F. The outer
  // nibbles keep their F, and the load reverses the shift.
  const uint8_t number[] = {0x12, 0x34};
  uint8_t target[3] = {0xF0, 0x00, 0x0F};
  StoreNibbleShiftedDigits(4, number, target);
  EXPECT_EQ(target[0], 0xF1);
  EXPECT_EQ(target[1], 0x23);
  EXPECT_EQ(target[2], 0x4F);
  uint8_t back[2] = {0, 0};
  LoadNibbleShiftedDigits(4, target, back);
  EXPECT_EQ(back[0], 0x12);
  EXPECT_EQ(back[1], 0x34);
}

// Hex packing takes '0' as nibble 0, unlike the digit packing above. The odd last nibble keeps the
// low C, giving 0xFC, and the append gives back "A0F".
TEST(Fields, HexAndCodeBytes) {
  EntryRecord r = LineOf("A0F");
  uint8_t h[2] = {0, 0x0C};
  PackHexDigits(&r, 3, 0, h);
  EXPECT_EQ(h[0], 0xA0);
  EXPECT_EQ(h[1], 0xFC);
  EXPECT_EQ(CompareHexDigits(&r, 3, 0, h), 0);
  EntryRecord a = LineOf("");
  AppendHexDigits(&a, 3, h);
  EXPECT_EQ(Line(a), "A0F");

  // A code byte spans two columns, high nibble first. "0#" packs to 0x0B, and appending 0x0B then
  // 0xA9 gives "0#:9".
  r = LineOf("0#");
  uint8_t code = 0;
  PackCodeByte(&r, 0, &code);
  EXPECT_EQ(code, 0x0B);
  EXPECT_EQ(CompareCodeByte(&r, 0, 0x0B), 0);
  EXPECT_EQ(CompareCodeByte(&r, 0, 0x1B), 2);
  a = LineOf("");
  AppendCodeByte(&a, 0x0B);
  AppendCodeByte(&a, 0xA9);
  EXPECT_EQ(Line(a), "0#:9");
}

// Any non-zero value sets the bit: bit 9 is bit 1 of bytes[1], and the value 2 keeps 0x02.
// CompareBitAt answers 2 for bit 8 because that bit is clear.
TEST(Fields, Bits) {
  uint8_t bytes[2] = {0, 0};
  SetBitAt(9, 1, bytes);
  EXPECT_EQ(bytes[1], 0x02);
  SetBitAt(9, 2, bytes);
  EXPECT_EQ(bytes[1], 0x02);
  EXPECT_EQ(CompareBitAt(9, 1, bytes), 0);
  EXPECT_EQ(CompareBitAt(8, 1, bytes), 2);
  SetBitAt(9, 0, bytes);
  EXPECT_EQ(bytes[1], 0);
  uint16_t words[2] = {0, 0};
  SetWordBitAt(17, 1, words);
  EXPECT_EQ(words[1], 0x0002);
  // The word bit 17 appends '1' and the cleared bit 9 appends '0', giving "10".
  EntryRecord a = LineOf("");
  AppendWordBitAt(&a, 17, words);
  AppendBitAt(&a, 9, bytes);
  EXPECT_EQ(Line(a), "10");
}

// Numbers are zero-padded to their width in the given base: 0x2AF at width 4 in base 16 is "02AF",
// and 305 at width 5 is "00305". On a 25-character line, only "12" of "123" fits before the line
// reaches kEntryLineColumns, 27 here.
TEST(Fields, AppendNumbersStopAtLineEnd) {
  EntryRecord a = LineOf("");
  AppendNumber(&a, 0x2AF, 4, 16);
  AppendLongNumber(&a, 305, 5, 10);
  EXPECT_EQ(Line(a), "02AF00305");
  a = LineOf("0123456789012345678901234");  // 25 characters
  AppendNumber(&a, 123, 3, 10);
  EXPECT_EQ(a.length, kEntryLineColumns);
  EXPECT_EQ(std::string(a.line, 27), "012345678901234567890123412");
  EXPECT_EQ(a.line_end, 0);  // the terminator byte stays untouched
}

}  // namespace
