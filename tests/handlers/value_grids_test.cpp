// Value grids, number records, range flags and the sub-dispatch by variant (slots 131-139).
#include <gtest/gtest.h>

#include "engine/bit_fields.h"
#include "engine/change_marks.h"
#include "engine/image.h"
#include "engine/regions.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

// As in the other fixtures, each test gets a new object, and any reset of the image comes from
// HandlerTest.
class ValueGrids : public HandlerTest {};

// Records count from 1 and are 20 bytes each, so record n starts at 20 * (n - 1). Record53 and
// Record54 follow the same rule with 16 and 12 bytes.
uint8_t* Record57(int n) { return ImageArea(57) + 20 * (n - 1); }
uint8_t* Record53(int n) { return ImageArea(53) + 16 * (n - 1); }
uint8_t* Record54(int n) { return ImageArea(54) + 12 * (n - 1); }
// Unlike the helpers above, n counts from 0: Sixteen(1) starts 16 bytes into SixteenByteRecords.
uint8_t* Sixteen(int n) { return SixteenByteRecords + 16 * n; }
uint8_t* Area130() { return ImageArea(130); }

// Code 9317 reads and writes a 16-bit word for entries 01 to 64 and items 1 to 3. Values 001 and
// 999 are refused, and entry 00 writes the same word into all 64 records but takes only 000.
TEST_F(ValueGrids, GridOfEntries) {
  // Each record gets a distinct item-2 word of 300 + n, so record 1 first shows 301, and the loop
  // after the lines can prove that entry 00 cleared every one.
  for (int n = 1; n <= 64; ++n) StoreWord(static_cast<uint16_t>(300 + n), Record57(n) + 10);
  // clang-format off
  ExpectLines({
      {"*9317012#", "9317=01,2-301c"}, {"*9317002#", "--P"}, {"*9317652#", "--P"}, {"*9317014#", "--P"},
      {"*9317002200#", "--P"},  // entry 00 takes only 000
      {"*9317051001#", "--P"}, {"*9317051999#", "--P"}, {"*9317002000#", "9317=00,2-000P"},
      {"*9317643998#", "9317=64,3-998P"}, {"*9317643#", "9317=64,3-998c"}, {"*9317052000#", "9317=05,2-000P"},
  });
  // clang-format on
  for (int n = 1; n <= 64; ++n) EXPECT_EQ(LoadWord(Record57(n) + 10), 0) << n;
  // Item 3 of record 64 sits two bytes after item 2, at offset 12.
  EXPECT_EQ(LoadWord(Record57(64) + 12), 998);

  // *9315: block 1 only, rows 1..13
  // clang-format off
  ExpectLines({
      {"*93151133500#", "9315=1,13,3-500P"}, {"*93151133#", "9315=1,13,3-500c"},
      {"*93151141100#", "--P"}, {"*93152011100#", "--P"}, {"*93151014100#", "--P"}, {"*93151004#", "--P"},
      {"*93151011001#", "--P"}, {"*93151011999#", "--P"}, {"*93151011002#", "9315=1,01,1-002P"},
  });
  // clang-format on
  EXPECT_EQ(LoadWord(ImageArea(32) + 12 * 13 + 4), 500);
  // Both stored words fit 12 * row + 2 * (item - 1) in area 32: row 13, item 3 is at 160, and row
  // 1, item 1 is at 12.
  EXPECT_EQ(LoadWord(ImageArea(32) + 12), 2);
}

// Code 9316 keeps a value and a number per record. A value without a number is refused, 000 with
// no number clears both, and entry 00 is taken only to clear. A line without the final # shows no
// c or P.
TEST_F(ValueGrids, NumberRecords) {
  // Record 5 gets nonzero bytes 0 and 1 so the later 000 entry can be seen clearing them, and
  // record 7 gets 8 so its overwrite is visible.
  Record57(5)[0] = 9;
  Record57(5)[1] = 0x12;
  Record57(7)[0] = 8;
  // clang-format off
  ExpectLines({
      {"*931605200#", "--P"},  // a value needs a number
      {"*931605000#", "9316=05-000,P"}, {"*931605#", "9316=05-000,c"},
      {"*9316072550312345678#", "9316=07-255,0312345678P"}, {"*931607#", "9316=07-255,0312345678c"},
      {"*9316082561#", "--P"}, {"*9316650001#", "--P"}, {"*931600#", "--P"},
      {"*9316091231234567890120", "9316=09-123,123456789012"}, {"*931609123123456789012#", "9316=09-123,123456789012P"},
      {"*931600000123#", "--P"},  // entry 00 clears only
  });
  // clang-format on
  EXPECT_EQ(Record57(5)[0], 0);
  EXPECT_EQ(Record57(5)[1], 0);
  // The value 255 lands in byte 0, and the number begins in byte 1.
  EXPECT_EQ(Record57(7)[0], 255);
  EXPECT_EQ(Record57(7)[1], 0xA3);
  // Entry 00 with 000 clears bytes 0 to 6 of all 64 records.
  ExpectLines({{"*931600000#", "9316=00-000,P"}, {"*931607#", "9316=07-000,c"}});
  for (int n = 1; n <= 64; ++n) {
    for (int b = 0; b <= 6; ++b) EXPECT_EQ(Record57(n)[b], 0) << n << " " << b;
  }
}

// Codes 042, 043 and 678 each keep a nibble of records 1 to 8 in area 53, for a single record or a
// range. The following are refused: a one-digit end, value 9, record 9, a reversed range and a
// missing value.
TEST_F(ValueGrids, NibblesOfTheEightRecords) {
  // The preset high nibble 7 is what 043 shows for record 3, and 042 then writes 8 into the low
  // nibble, giving 0x78.
  Record53(3)[10] = 0x70;
  // clang-format off
  ExpectLines({
      {"*04201##", "042=01,-2c"}, {"*043010#5#", "--P"},  // a one-digit last entry
      {"*04202059#", "--P"}, {"*04209#1#", "--P"}, {"*04205021#", "--P"}, {"*0420108#", "--P"},
      {"*042030581#", "042=03,05-8P"}, {"*04203##", "042=03,-8c"}, {"*04303##", "043=03,-7c"},
      {"*043#", "043="},
      {"*04304#4#", "043=04,-4P"}, {"*67808#6#", "678=08,-6P"}, {"*67808##", "678=08,-6c"},
  });
  // clang-format on
  EXPECT_EQ(Record53(3)[10], 0x78);
  // 043 writes the high nibble of byte 10, and 678 writes the high nibble of byte 9.
  EXPECT_EQ(Record53(4)[10] >> 4, 4);
  EXPECT_EQ(Record53(8)[9] >> 4, 6);
  // With variant 4 the row names no target, so both lines are refused.
  PutRow("9300", FieldsRow(kSlotEightEntryNibble, 0x21, {0x22, 0x02, 0x11}, 4));
  ExpectLines({{"*930001#1#", "--P"}, {"*930001##", "--P"}});
}

// Code 090 keeps a port code in byte 1 of records 1 to 8, and only one record may hold a code:
// storing 101 in record 3 clears it from record 6. Codes 107 and 137 are refused, and record 00 is
// taken only with 000.
TEST_F(ValueGrids, PortCodeUniqueAmongTheEightRecords) {
  // clang-format off
  ExpectLines({
      {"*09006101#", "090=06-101P"}, {"*09003101#", "090=03-101P"}, {"*09003#", "090=03-101c"},
      {"*09006#", "090=06-000c"},  // the port moved
      {"*09009101#", "--P"}, {"*09001107#", "--P"}, {"*09001137#", "--P"}, {"*09000101#", "--P"},
      {"*09000#", "--P"}, {"*09001112#", "090=01-112P"},
  });
  // clang-format on
  EXPECT_EQ(Record53(3)[1], 1);
  // Code 101 is stored as 1 and code 112 as 36, the same ports DestinationFlagsOverAPortRange
  // reached for these codes.
  EXPECT_EQ(Record53(1)[1], 36);
  ExpectLines({{"*09000000#", "090=00-000P"}});
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(Record53(n)[1], 0) << n;
}

// Codes 321, 359 and 9291 write bit 7, bit 0 and bit 1 of byte 7 in records 1 to 24. Records 25
// and 00, value 2 and a range with no value are refused, and a line without # stays pending.
TEST_F(ValueGrids, FlagsOverTheTwentyFourRecords) {
  // clang-format off
  ExpectLines({
      {"*32102241#", "321=02,24-1P"}, {"*35924#1#", "359=24,-1P"}, {"*929101#1#", "9291=01,-1P"},
      {"*32101##", "321=01,-0c"}, {"*32124##", "321=24,-1c"}, {"*32125#1#", "--P"}, {"*32100#1#", "--P"},
      {"*32102#2#", "--P"}, {"*3210224#", "--P"}, {"*321240#", "321=24,0-"},
      {"*32103#0#", "321=03,-0P"},
  });
  // clang-format on
  for (int n = 1; n <= 24; ++n) {
    // The range 02 to 24 set bit 7, and record 3's later entry of 0 cleared it again.
    EXPECT_EQ(Record54(n)[7] & 0x80, n >= 2 && n != 3 ? 0x80 : 0) << n;
    EXPECT_EQ(Record54(n)[7] & 0x01, n == 24 ? 0x01 : 0) << n;
  }
  // 9291 for record 1 set only bit 1 there.
  EXPECT_EQ(Record54(1)[7] & 0x02, 0x02);
  // variant 2 is byte 11; a row without a mask or variant has no target
  PutRow("9300", FieldsRow(kSlotRangeFlag, 0x21, {0x22, 0x02, 0x11}, 2, 0, 0x10));
  PutRow("9301", FieldsRow(kSlotRangeFlag, 0x21, {0x22, 0x02, 0x11}, 1, 0, 0x00));
  PutRow("9302", FieldsRow(kSlotRangeFlag, 0x21, {0x22, 0x02, 0x11}, 3, 0, 0x01));
  ExpectLines({{"*930005#1#", "9300=05,-1P"}, {"*930105#1#", "--P"}, {"*930205#1#", "--P"}, {"*930205##", "--P"}});
  EXPECT_EQ(Record54(5)[11], 0x10);
}

// Code 9524 keeps three values per port in the area-130 byte at port - 39: the first in the low
// nibble, the second in bit 4 and the third in bit 5. So 3,1,0 gives 0x13 and 5,1,1 gives 0x35,
// while a first value of 6 and a second value of 2 are refused.
TEST_F(ValueGrids, ExtensionAttributes) {
  // clang-format off
  ExpectLines({
      {"*95241371403,1,0", "9524=137,140-3,1,0"}, {"*9524137140310#", "9524=137,140-3,1,0P"},
      {"*9524140##", "9524=140,-3,1,0c"}, {"*9524141##", "9524=141,-5,0,0c"},
      {"*9524101#310#", "--P"}, {"*9524000#310#", "--P"}, {"*9524140137310#", "--P"},
      {"*9524137#610#", "--P"}, {"*9524137#320#", "--P"}, {"*9524137140#", "--P"},
      {"*9524148#511#", "9524=148,-5,1,1P"},
  });
  // clang-format on
  for (int port : {65, 66, 67, 68}) EXPECT_EQ(Area130()[port - 39], 0x13) << port;
  EXPECT_EQ(Area130()[100 - 39], 0x35);
  Area130()[73 - 39] = 0xFF;  // a store clears the other bits
  ExpectLines({{"*9524141#200#", "9524=141,-2,0,0P"}});
  // Storing 2,0,0 for port 73 gives 0x02, so none of the preset 0xFF survives.
  EXPECT_EQ(Area130()[73 - 39], 0x02);
}

// Code 9525 gives each entry a pair, with the first value up to 31 and the second up to 7. Only
// one record may hold a pair, and a record that loses its pair falls back to 31,7. Entries 04 and
// 00 are refused.
TEST_F(ValueGrids, UniquePairsAndRows) {
  // clang-format off
  ExpectLines({
      {"*952501#", "9525=01-00,1c"},  // factory default: record n holds (n / 8, n % 8)
      {"*952501053#", "9525=01-05,3P"}, {"*952502053#", "9525=02-05,3P"},
      {"*952501#", "9525=01-31,7c"}, {"*952502#", "9525=02-05,3c"},
      {"*952504053#", "--P"}, {"*952500053#", "--P"}, {"*952501323#", "--P"}, {"*952501058#", "--P"},
  });
  // clang-format on
  Sixteen(9)[12] = 5;
  Sixteen(9)[13] = 0xA3;
  ExpectLines({{"*952503053#", "9525=03-05,3P"}});
  // The first value of a pair lives in byte 12 and the second in the low nibble of byte 13.
  EXPECT_EQ(Sixteen(9)[12], 31);
  EXPECT_EQ(Sixteen(9)[13], 0xA7);  // the high nibble stays
  // Record 2 lost 05,3 to record 3 and fell back to 31.
  EXPECT_EQ(Sixteen(2)[12], 31);

  // *9526: a value appears once in a row; position 00 clears the row
  // clang-format off
  ExpectLines({
      {"*95260101#", "9526=01,01-01c"}, {"*9526010508#", "9526=01,05-08P"}, {"*9526010108#", "9526=01,01-08P"},
      {"*95260105#", "9526=01,05-00c"}, {"*9526010100#", "9526=01,01-00P"}, {"*9526010200#", "9526=01,02-00P"},
      {"*9526011309#", "--P"}, {"*9526010109#", "--P"}, {"*9526040101#", "--P"}, {"*9526010001#", "--P"},
      {"*95260100#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(Sixteen(1)[0], 0);
  // Byte 2 of row 1, which no line entered, still holds 3.
  EXPECT_EQ(Sixteen(1)[2], 3);
  // Position 00 with value 00 clears the twelve bytes of row 3.
  ExpectLines({{"*9526030000#", "9526=03,00-00P"}});
  for (int i = 0; i < 12; ++i) EXPECT_EQ(Sixteen(3)[i], 0) << i;
  EXPECT_EQ(Sixteen(3)[12], 5);  // the pair after the row stays

  // *9528: byte 14 of records 1..3
  // clang-format off
  ExpectLines({
      {"*952801#", "9528=01,-"}, {"*9528010307#", "9528=01,03-07P"}, {"*952802##", "9528=02,-07c"},
      {"*952801#08#", "--P"}, {"*952801#00#", "--P"}, {"*95280301#01#", "--P"}, {"*952804#01#", "--P"},
      {"*95280102##", "--P"},
  });
  // clang-format on
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(Sixteen(n)[14], 7) << n;
  // Record 4 lies outside the range 01 to 03 and keeps 1.
  EXPECT_EQ(Sixteen(4)[14], 1);
}

// The twelve words at Area130() + 2k are cleared first. Code 9527 keeps one code per entry 01 to
// 12, only one entry may hold 700, and 000 clears an entry.
TEST_F(ValueGrids, AllowedFeatureCodes) {
  for (int k = 1; k <= 12; ++k) StoreWord(0, Area130() + 2 * k);
  // clang-format off
  ExpectLines({
      {"*952705700#", "9527=05-700P"}, {"*952702700#", "9527=02-700P"}, {"*952705#", "9527=05-000c"},
      {"*952702#", "9527=02-700c"}, {"*952703701#", "--P"}, {"*952713700#", "--P"}, {"*952700700#", "--P"},
      {"*952712998#", "9527=12-998P"}, {"*952703000#", "9527=03-000P"}, {"*952712#", "9527=12-998c"},
  });
  // clang-format on
  StoreWord(998, Area130() + 2 * 4);
  ExpectLines({{"*952709000#", "9527=09-000P"}, {"*952704#", "9527=04-998c"}});  // 000 removes nothing
  // Entry 2 sits at Area130() + 4 and entry 5 at + 10, so entry k is the word at 2k.
  EXPECT_EQ(LoadWord(Area130() + 4), 700);
  EXPECT_EQ(LoadWord(Area130() + 10), 0);
}

// Code 9529 sets bit 0 of byte 13 in PortRecord16 over a code range, and code 138 later clears
// port 66. Code 101 and value 2 are refused.
TEST_F(ValueGrids, PortRecordBitsAndTerminalList) {
  // clang-format off
  ExpectLines({
      {"*95291371401#", "9529=137,140-1P"}, {"*9529140##", "9529=140,-1c"}, {"*9529141##", "9529=141,-0c"},
      {"*9529101#1#", "--P"}, {"*9529137#2#", "--P"}, {"*9529137140#", "--P"}, {"*9529138#0#", "9529=138,-0P"},
  });
  // clang-format on
  for (int port : {65, 67, 68}) EXPECT_EQ(PortRecord16(port)[13] & 0x01, 0x01) << port;
  EXPECT_EQ(PortRecord16(66)[13] & 0x01, 0);
  EXPECT_EQ(PortRecord16(73)[13] & 0x01, 0);

  // clang-format off
  ExpectLines({
      {"*95341137#", "9534=1-137P"}, {"*95344148#", "9534=4-148P"}, {"*95341#", "9534=1-137c"},
      {"*95344#", "9534=4-148c"}, {"*95345137#", "--P"}, {"*95340137#", "--P"}, {"*95342101#", "--P"},
      {"*95342801#", "--P"}, {"*95341000#", "9534=1-000P"}, {"*95345#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(Area130()[92], 0);
  // Code 9534 keeps a port per entry 1 to 4 in Area130()[91 + k]. Code 148 is stored as port 100,
  // the same port 9524 wrote for 148, and entry 1 set to 000 clears byte 92.
  EXPECT_EQ(Area130()[95], 100);
}

// Rows with kSlotSubDispatch pick their field by variant. Variants 7 and 8 each own a bit of
// Area130()[91], and 0, 1, 11 and 255 reach nothing.
TEST_F(ValueGrids, SubDispatchByVariant) {
  PutRow("9300", DigitRow(kSlotSubDispatch, 7));
  PutRow("9301", DigitRow(kSlotSubDispatch, 8));
  // The high nibble is preset to show that the stores leave it.
  Area130()[91] = 0xF0;
  // clang-format off
  ExpectLines({
      {"*93001#", "9300=1P"}, {"*9301#", "9301=0c"}, {"*93011#", "9301=1P"}, {"*9300#", "9300=1c"},
      {"*93000#", "9300=0P"}, {"*93002#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(Area130()[91], 0xF2);
  for (uint8_t variant : std::initializer_list<uint8_t>{0, 1, 11, 255}) {
    PutRow("9302", DigitRow(kSlotSubDispatch, variant));
    ExpectLines({{"*93021#", "--P"}, {"*9302#", "--P"}});
  }
}

TEST_F(ValueGrids, HandlersNoRowSelects) {
  // slot 131: a count 1..180 that marks the settings changed
  PutRow("9300", FieldsRow(kSlotRangedCount, 0x01, {0x33}));
  // The default is 036, and 000 and 181 are refused without raising the flag.
  ExpectLines({{"*9300#", "9300=036c"}, {"*9300000#", "--P"}, {"*9300181#", "--P"}});
  EXPECT_EQ(SettingsChangedFlag(), 0);
  ExpectLines({{"*9300180#", "9300=180P"}, {"*9300#", "9300=180c"}});
  // The count is kept in WatchedSettingBytes[0], and the store raises the settings-changed flag to
  // 255.
  EXPECT_EQ(WatchedSettingBytes[0], 180);
  EXPECT_EQ(SettingsChangedFlag(), 255);

  // slot 134: bits 1 and 0 of byte 3 of the records of image area 81
  PutRow("9301", FieldsRow(kSlotEightEntryFlags, 0x22, {0x22, 0x02, 0x11, 0x11}, 1));
  PutRow("9302", FieldsRow(kSlotEightEntryFlags, 0x22, {0x22, 0x02, 0x11, 0x11}, 2));
  // Record n's byte is at 4 * (n - 1) + 3. The preset 0xF0 in record 2 shows that the entry 1,0
  // writes only bits 1 and 0, giving 0xF2. Value 2, record 09 and variant 2 are refused.
  ImageArea(81)[4 * 1 + 3] = 0xF0;
  // clang-format off
  ExpectLines({
      {"*9301020410#", "9301=02,04-1,0P"}, {"*930102##", "9301=02,-1,0c"}, {"*930105##", "9301=05,-0,0c"},
      {"*930103#01#", "9301=03,-0,1P"}, {"*930103#2", "9301=03,-2,"}, {"*930103#21#", "--P"},
      {"*930109#11#", "--P"}, {"*930201#11#", "--P"}, {"*930201##", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(81)[4 * 1 + 3], 0xF2);
  // Record 3 was rewritten to 0,1, and record 4 keeps the 1,0 from the range.
  EXPECT_EQ(ImageArea(81)[4 * 2 + 3], 0x01);
  EXPECT_EQ(ImageArea(81)[4 * 3 + 3], 0x02);

  // slot 139: bits 7-5 of byte 1 of the records of image area 54
  PutRow("9303", FieldsRow(kSlotRangeHighLevel, 0x21, {0x22, 0x02, 0x11}));
  // 0x1F is preset in record 10, so writing 5 = 0b101 into bits 7-5 gives 0xA0 | 0x1F = 0xBF.
  // Value 6, record 25 and a range with no value are refused.
  Record54(10)[1] = 0x1F;
  // clang-format off
  ExpectLines({
      {"*930310125#", "9303=10,12-5P"}, {"*930311##", "9303=11,-5c"}, {"*930313##", "9303=13,-0c"},
      {"*930301#6#", "--P"}, {"*930325#1#", "--P"}, {"*93031012#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(Record54(10)[1], 0xBF);
  // Record 12, the last in the range 10 to 12, reads 5 through GetBits765.
  EXPECT_EQ(GetBits765(Record54(12) + 1), 5);
}

}  // namespace
