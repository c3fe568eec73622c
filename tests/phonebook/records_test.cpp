// Phone-book records: number packing, name filters, entries by layout, listing rows, port indexes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "phonebook/listing_rows.h"
#include "phonebook/number_index.h"
#include "phonebook/records.h"
#include "phonebook_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a zero-filled text buffer and copies at most kNumberChars characters into it, so longer
// input is cut and every byte after the text is NUL. The packer then ends the number at that NUL.
Bytes Pack(const std::string& text) {
  char buf[kNumberTextBytes] = {};
  std::memcpy(buf, text.data(), std::min<size_t>(text.size(), kNumberChars));
  Bytes packed(kPackedNumberBytes);
  PackNumberText(buf, packed.data());
  return packed;
}

// The 'x' fill shows that the decoder writes its own NUL at kNumberChars, even after a full
// 24-character number, instead of relying on earlier buffer contents.
std::string Decode(const Bytes& packed) {
  char text[kNumberTextBytes];
  std::memset(text, 'x', sizeof text);
  DecodeNumberNibbles(packed.data(), text);
  EXPECT_EQ(text[kNumberChars], '\0');
  return text;
}

// Two characters go in each packed byte, with the first in the low nibble. NumberCharCode('0') is
// 10, so "03" packs to 0x3A. A full 24 characters fill all 12 bytes.
TEST(NumberCodec, PacksAndDecodesTable) {
  struct Case {
    std::string text;
    Bytes packed;
    std::string decoded;
  };
  // clang-format off
  const Case cases[] = {
      {"03-1234*5#P", {0x3A, 0x1E, 0x32, 0xB4, 0xC5, 0x0D, 0, 0, 0, 0, 0, 0}, "03-1234*5#P"},
      {"M", {0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "M"},
      {"", Bytes(12, 0), ""},
      // The number ends at the first character that is not a dial character.
      {"12A34", {0x21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "12"},
      {"12 34", {0x21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "12"},
      {"A123", Bytes(12, 0), ""},
      {" 5", Bytes(12, 0), ""},
      {"123456789012345678901234", {0x21, 0x43, 0x65, 0x87, 0xA9, 0x21, 0x43, 0x65, 0x87, 0xA9, 0x21, 0x43},
       "123456789012345678901234"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Each row is checked both ways: the text packs to the bytes, and the bytes decode to the
    // expected text, which stops at the first zero nibble.
    EXPECT_EQ(Pack(c.text), c.packed) << c.text;
    EXPECT_EQ(Decode(c.packed), c.decoded) << c.text;
  }
}

// The low-nibble functions ignore the high nibble, so 0x3D decodes as 'P' and 0x30 as a blank. A
// character that is not a dial character, such as lowercase 'm', codes as 0. The High variants
// read and write the upper nibble instead.
TEST(NumberCodec, CodeCharsBothNibbles) {
  EXPECT_EQ(NumberCharCode('0'), 10);
  EXPECT_EQ(NumberCharCode('*'), 11);
  EXPECT_EQ(NumberCharCode('M'), 15);
  EXPECT_EQ(NumberCharCode('m'), 0);
  EXPECT_EQ(NumberCharCodeHigh('#'), 0xC0);
  EXPECT_EQ(NumberCodeChar(0x3D), 'P');
  EXPECT_EQ(NumberCodeChar(0x30), ' ');
  EXPECT_EQ(NumberCodeCharHigh(0xE1), '-');
}

// The result is 0 for equal, 1 when a sorts after b, and 2 when a sorts before b. The rows with
// '#', '*', '9', 'M' and 'P' show that the order is not the numeric order of the nibble codes.
// Trailing blanks count as characters, so "0312    " sorts after "0312".
TEST(NumberCodec, CompareOrdersByDialCharacters) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  };
  const Case cases[] = {
      {"0312", "0312", 0}, {"0312", "0311", 1}, {"0311", "0312", 2}, {"031", "0312", 2},
      {"#", "*", 2},       {"9", "M", 2},       {"P", "M", 1},       {"0312    ", "0312", 1},
  };
  for (const Case& c : cases) {
    // The buffers are zeroed at full width, so the bytes after each copied string are NUL.
    char a[kNumberTextBytes] = {}, b[kNumberTextBytes] = {};
    std::strcpy(a, c.a);
    std::strcpy(b, c.b);
    EXPECT_EQ(CompareNumberText(a, b), c.result) << c.a << " vs " << c.b;
  }
}

TEST(NameFilters, KanjiAndKanaTable) {
  struct Case {
    std::string in;
    bool kana;
    std::string out;
  };
  // clang-format off
  const Case cases[] = {
      {"表示", false, "表示"},                   // trail byte 0x5C stays
      {"ソフト", false, "ソフト"},
      {"A<B>C", false, "A B C"},
      {"a,b\"c\\d", false, "a b c d"},
      {"ｶﾄｳ", true, "ｶﾄｳ"},                     // half-width katakana stay
      {"ｶ山ﾄ", true, "ｶ  ﾄ"},                   // a double-byte character becomes two blanks
      {"ｱ,ｲ<ｳ", true, "ｱ ｲ ｳ"},
      // Control bytes go in both names.
      {"ab~\x7f", true, "ab~ "},
      {"ｽｽﾞｷ\tﾊﾅｺ\x01", true, "ｽｽﾞｷ ﾊﾅｺ "},
      {"鈴木\t花子\x1F\x7F", false, "鈴木 花子  "},
      // A byte is a second byte only when it can be one: a separator after any byte is blanked,
      // and so is a first byte without its second. 0x80, 0xA0 and 0xFD-0xFF are no character.
      {"XYZ\xFE<本社>", false, "XYZ  本社 "},
      {"A\x80\"B\xA0\xFD\xFF", false, "A  B   "},
      {"\x82,\x9F\x7F\xE0", false, "     "},
      {"÷あ\x88\xFC", false, "÷あ\x88\xFC"},      // 0x80, 0xA0 and 0xFC as second bytes stay
      {"ｱ\x80" "1\xE0\x40ｲ\xFDｳ\x81", true, "ｱ 1  ｲ ｳ "},  // one blank a byte that starts no pair
  };
  // clang-format on
  for (const Case& c : cases) {
    // The zero fill gives every input a terminator inside the field before the filter rewrites it
    // in place.
    char name[kNameFieldBytes] = {};
    std::memcpy(name, c.in.data(), c.in.size());
    if (c.kana) FilterKanaName(name);
    else FilterKanjiName(name);
    EXPECT_EQ(std::string(name), c.out) << c.in;
  }
  // Confirms that the source literal really holds a 0x5C second byte. Without it, the first row
  // would not test that case.
  EXPECT_EQ(static_cast<uint8_t>(std::string("表")[1]), 0x5C);
}

// The field is prefilled with 0xEE so the test proves that CopyNameField itself writes the NUL at
// index 20. The 25-character input is cut to its first 20 bytes.
TEST(NameFilters, CopyCutsAtTwentyAndBlanksCommas) {
  uint8_t field[kNameFieldBytes];
  std::memset(field, 0xEE, sizeof field);
  CopyNameField(field, "a,b");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(field)), "a b");
  EXPECT_EQ(field[20], 0);
  CopyNameField(field, "0123456789012345678901234");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 20), "01234567890123456789");
  EXPECT_EQ(field[20], 0);
}

// The 600 common records are 71 bytes apart. After the reset, each has only its group byte set, to
// 1. From 42600, which is 600 × 71, up to 133480 lies the personal area: 64 blocks of 1420 bytes,
// all zero.
TEST_F(PhoneBookTest, ResetLeavesEmptyRecordsWithGroupOne) {
  const uint8_t* area = PhoneBookArea();
  for (int e = 0; e < 600; ++e)
    for (int b = 0; b < kRecordSize; ++b) ASSERT_EQ(area[71 * e + b], b == kGroupOffset ? 1 : 0) << e << ":" << b;
  for (int b = 42600; b < 133480; ++b) ASSERT_EQ(area[b], 0) << b;
}

// A load returns the filtered names. The kana filter turns 山 into two blanks, and the kanji filter
// blanks '<'.
TEST_F(PhoneBookTest, StoreAndLoadCommonEntryThroughBuffers) {
  std::strcpy(NumberEditBuffer, "0312");
  std::strcpy(KanaEditBuffer, "ｱ山");
  std::strcpy(KanjiEditBuffer, "山<田");
  GroupEditChar = '3';
  ASSERT_EQ(StoreCommonEntry(5), 1);
  ASSERT_EQ(LoadCommonEntry(5), 1);
  EXPECT_STREQ(NumberEditBuffer, "0312");
  EXPECT_STREQ(KanaEditBuffer, "ｱ  ");
  EXPECT_STREQ(KanjiEditBuffer, "山 田");
  EXPECT_EQ(GroupEditChar, '3');
  // Slot 600 of the number index reads 6 after entry 5 is stored. After entry 7 is stored, it
  // reads 8.
  EXPECT_EQ(NumberIndexSlot(600), 6);

  // An empty number frees the entry, keeps the group and leaves the number index.
  NumberEditBuffer[0] = '\0';
  GroupEditChar = '2';
  ASSERT_EQ(StoreCommonEntry(5), 1);
  // A first byte of 0 marks the entry as free. The group byte still takes the new group character
  // as its digit value, here 2.
  EXPECT_EQ(CommonRecordIn(PhoneBookArea(), 5)[0], 0);
  EXPECT_EQ(CommonRecordIn(PhoneBookArea(), 5)[kGroupOffset], 2);
  EXPECT_EQ(NumberIndexSlot(600), 0);

  // Common entries run from 0 to 599, so 600 is refused.
  EXPECT_EQ(StoreCommonEntry(600), 0);
  EXPECT_EQ(LoadCommonEntry(-1), 0);
  EXPECT_EQ(GroupEditChar, '1');  // a refused load leaves cleared buffers
  EXPECT_EQ(NumberEditBuffer[0], '\0');
}

// Positions 101 to 108 map to blocks 0 to 7, and positions 109 to 152 map to blocks 20 to 63.
// Anything else gives -1.
TEST_F(PhoneBookTest, MyEntriesByPositionAndNumber) {
  struct Case {
    int position;
    int block;
  };
  // clang-format off
  const Case blocks[] = {{101, 0}, {108, 7}, {109, 20}, {112, 23}, {152, 63},
                         {153, -1}, {100, -1}, {0, -1}, {-5, -1}};
  // clang-format on
  for (const Case& c : blocks) EXPECT_EQ(PersonalBlockIndex(c.position), c.block) << c.position;

  std::strcpy(NumberEditBuffer, "999");
  ASSERT_EQ(StoreMyEntry(109, 981), 1);
  // Number 981 is record 1 of position 109's block 20, at 42600 + 20 × 1420 + 1 × 71. "999" packs
  // to 0x99 in its first byte.
  EXPECT_EQ(PhoneBookArea()[42600 + 20 * 1420 + 71], 0x99);
  for (auto [p, n] : {std::pair{100, 980}, {113, 980}, {101, 979}, {101, 1000}})
    EXPECT_EQ(StoreMyEntry(p, n), 0) << p << "/" << n;
  ASSERT_EQ(LoadMyEntry(109, 981), 1);
  EXPECT_STREQ(NumberEditBuffer, "999");
  EXPECT_EQ(GroupEditChar, '0');
}

// The limit depends on the book and the layout. The common book gets 600 entries and position 105
// gets 20. A capacity type of 0 gives 80. A capacity type of 2 fails the count, keeps the old
// limit, and also refuses the store.
TEST_F(PhoneBookTest, CountFreeEntriesByLayout) {
  ASSERT_EQ(CountFreeEntries(0), 1);
  EXPECT_EQ(EntryLimit, 600u);
  ASSERT_EQ(CountFreeEntries(105), 1);
  EXPECT_EQ(EntryLimit, 20u);
  ImageArea(kAreaCapacityType)[0] = 0;
  CountFreeEntries(0);
  EXPECT_EQ(EntryLimit, 80u);
  ImageArea(kAreaCapacityType)[0] = 2;
  EXPECT_EQ(CountFreeEntries(0), 0);
  EXPECT_EQ(EntryLimit, 80u);
  EXPECT_EQ(StoreCommonEntry(0), 0);
}

// Each row holds the entry number in three digits at 0, the number at 16 for 24 bytes, the kana
// name at 48, the kanji name at 72 and the group at 96. A blank first byte ends the list.
TEST_F(PhoneBookTest, ListingRowsOfBothBooks) {
  std::strcpy(NumberEditBuffer, "123456789012345678901234");
  std::strcpy(KanaEditBuffer, "ｱｲ");
  KanjiEditBuffer[0] = '\0';
  GroupEditChar = '4';
  StoreCommonEntry(599);
  ASSERT_EQ(BuildCommonBookRows(0), 1);
  EXPECT_EQ(std::string(ListingRows[0], 3), "000");
  const char* row = ListingRows[599];
  EXPECT_EQ(std::string(row, 3), "599");
  EXPECT_EQ(std::string(row + 16, 24), "123456789012345678901234");
  EXPECT_EQ(row[40], ' ');  // a full number has no NUL after it
  EXPECT_EQ(std::string(row + 48, 3), std::string("ｱｲ") + '\0');
  EXPECT_EQ(row[72], '\0');
  EXPECT_EQ(row[96], '4');
  EXPECT_EQ(ListingRows[600][0], ' ');
  EXPECT_EQ(BuildCommonBookRows(600), 0);

  ASSERT_EQ(BuildMyBookRows(101, 980), 1);
  EXPECT_EQ(std::string(ListingRows[0], 12), "101     0980");
  // The personal list has 20 rows per position for positions 101 to 112, 240 rows in all. Position
  // 112 with number 999 is row (112 − 101) × 20 + 19 = 239.
  EXPECT_EQ(std::string(ListingRows[239], 12), "112     0999");
  EXPECT_EQ(ListingRows[240][0], ' ');
  EXPECT_EQ(BuildMyBookRows(113, 980), 0);
  EXPECT_EQ(BuildMyBookRows(101, 979), 0);
}

// Rows written from the book, then read back after a reset, bring back the number and group of
// each entry.
TEST_F(PhoneBookTest, ListingRowsReadBack) {
  std::strcpy(NumberEditBuffer, "0312");
  std::strcpy(KanaEditBuffer, "ﾀﾅｶ");
  GroupEditChar = '2';
  StoreCommonEntry(7);
  BuildCommonBookRows(0);
  ResetCommonPhoneBook(1);
  ASSERT_EQ(ReadCommonBookRows(0), 1);
  EXPECT_EQ(ImageNumber(7), "0312");
  EXPECT_EQ(CommonRecordIn(PhoneBookArea(), 7)[kGroupOffset], 2);
  EXPECT_EQ(NumberIndexSlot(600), 8);
  // Changing row 7's entry number to "097" breaks the expected sequence, so the read fails.
  ListingRows[7][1] = '9';  // out of sequence
  EXPECT_EQ(ReadCommonBookRows(0), 0);
}

// ClearCapacityArea zeroes area 167 through byte 1279 and area 125 through byte 4, but leaves byte
// 5.
TEST_F(PhoneBookTest, CapacityClearsAndOutOfRangeCodes) {
  ImageArea(167)[1279] = 9;
  ImageArea(125)[4] = 9;
  ImageArea(125)[5] = 9;
  ClearCapacityArea();
  EXPECT_EQ(ImageArea(167)[1279], 0);
  EXPECT_EQ(ImageArea(125)[4], 0);
  EXPECT_EQ(ImageArea(125)[5], 9);

  DestinationRecord(1)[4] = 0xF1;
  DestinationRecord(1)[5] = 0x23;
  DestinationRecord(1)[6] = 0xE9;  // below 240: kept
  CodeSlotRecord(144)[2] = 0xF0;
  CodeSlotRecord(144)[3] = 0x01;
  CodeSlotRecord(60)[0] = 0x12;
  // A code byte of 240 or more is cleared together with the byte after it. Each destination page
  // where something was cleared gets the flag value 255.
  ClearOutOfRangeCodes();
  EXPECT_EQ(DestinationRecord(1)[4], 0);
  EXPECT_EQ(DestinationRecord(1)[5], 0);
  EXPECT_EQ(DestinationRecord(1)[6], 0xE9);
  EXPECT_EQ(CodeSlotRecord(144)[2], 0);
  EXPECT_EQ(CodeSlotRecord(144)[3], 0);
  EXPECT_EQ(CodeSlotRecord(60)[0], 0x12);
  EXPECT_EQ(PageChangedFlags()[0], 255);  // destination 1
  EXPECT_EQ(PageChangedFlags()[1], 0);    // destination 60 had nothing to clear
  EXPECT_EQ(PageChangedFlags()[2], 255);  // destination 144
}

// Position 0 gives 255, while 100 and 173 lie outside the mapped range and give 0.
TEST(PortIndex, PositionsTable) {
  struct Case {
    int position;
    int index;
  };
  // clang-format off
  const Case cases[] = {{0, 255},   {101, 1},  {108, 8},  {109, 17}, {124, 32}, {125, 13},
                        {129, 105}, {136, 12}, {137, 109}, {172, 120}, {100, 0}, {173, 0}};
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(PositionToPortIndex(c.position), c.index) << c.position;
  // The three hex digits "109" spell position 109 and give the same 17 as the table.
  EXPECT_EQ(HexDigitsToPortIndex('1', '0', '9'), 17);
  EXPECT_EQ(HexDigitsToPortIndex('0', '0', '0'), 0);  // 255 is not a port index
  EXPECT_EQ(HexDigitsToPortIndex('1', 'A', '1'), 1);  // a digit of 10 or more counts as 0
  // ParseDecimalPrefix reads at most four leading digits and stops at the first non-digit, so a
  // leading blank gives 0.
  EXPECT_EQ(ParseDecimalPrefix("0599x"), 599);
  EXPECT_EQ(ParseDecimalPrefix("12345"), 1234);
  EXPECT_EQ(ParseDecimalPrefix(" 1"), 0);
}

}  // namespace
