// Masks, dates, unique port lists, digit fields and hex clears (slots 30-33, 35, 36, 38, 39).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/change_marks.h"
#include "engine/image.h"
#include "engine/regions.h"
#include "tests/handlers/digit_sweep.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

class MasksDates : public HandlerTest {};

// Each test here starts from the HandlerTest setup. A query ("*code#" with no value) expects a
// reply ending in c, an accepted store expects one ending in P, and a refusal expects "--P".
uint16_t MaskWord(int w) { return static_cast<uint16_t>(ImageArea(71)[2 * w] | ImageArea(71)[2 * w + 1] << 8); }
// Each date entry takes two bytes from offset 115 of area 122. Entry n starts at 115 + 2n, so
// entry 5 uses bytes 125-126 and entry 20 uses bytes 155-156.
uint8_t* DateBytes(int n) { return ImageArea(122) + 115 + 2 * n; }

TEST_F(MasksDates, FactoryDefaultsShow) {
  // clang-format off
  ExpectLines({
      {"*73201#", "732=01-0c"}, {"*930901#", "9309=01-01,01,0c"}, {"*930902#", "9309=02-01,02,1c"},
      {"*930904#", "9309=04-02,11,0c"}, {"*930910#", "9309=10-11,23,0c"}, {"*930912#", "9309=12-00,00,0c"},
      {"*7271#", "727=1-000c"}, {"*3284#", "328=4-000c"}, {"*386#", "386=1c"}, {"*9286#", "9286=4c"},
      {"*610#", "610=4c"}, {"*9225#", "9225=1c"}, {"*9504#", "9504=000000000c"}, {"*155#", "155=03c"},
      {"*154#", "154=03c"}, {"*611#", "611=03c"}, {"*407#", "407=10c"},
  });
  // clang-format on
}

TEST_F(MasksDates, MaskWords) {
  // Setting a byte of word 0 beforehand shows that *732 writes only word 1.
  ImageArea(71)[0] = 0x5A;  // word 0 is not touched by *732
  // clang-format off
  ExpectLines({
      {"*732001#", "732=00-1P"}, {"*73201#", "732=01-1c"}, {"*732030#", "732=03-0P"}, {"*73203#", "732=03-0c"},
      {"*73204#", "732=04-1c"}, {"*732050#", "--P"}, {"*732012#", "--P"}, {"*73200#", "--P"}, {"*73205#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(MaskWord(1), 0xFFFB);
  // Entry 00 writes the whole word, and entry n is bit n-1. Above, 00=1 set all bits and 03=0
  // cleared bit 2, giving 0xFFFB. Here 000 clears everything and 04=1 sets bit 3, giving 0x0008.
  ExpectLines({{"*732000#", "732=00-0P"}, {"*732041#", "732=04-1P"}});
  EXPECT_EQ(MaskWord(1), 0x0008);
  EXPECT_EQ(MaskWord(0), 0x005A);
  // variant 1 (no row): word 0
  PutRow("9300", FieldsRow(kSlotWordMaskPair, 0x11, {0x22, 0x11}, 1));
  // With variant 1 the same entries address word 0. Entry 02 reads bit 1 of 0x5A, which is set.
  // Storing 0 into entry 01 leaves the word as it was, because bit 0 is already clear.
  ExpectLines({{"*9300021#", "9300=02-1P"}, {"*930002#", "9300=02-1c"}, {"*9300010#", "9300=01-0P"}});
  EXPECT_EQ(MaskWord(0), 0x005A);
  EXPECT_EQ(MaskWord(1), 0x0008);
  // Setting bit 0 turns 0x5A into 0x5B, and word 1 keeps its 0x0008.
  ExpectLines({{"*9300011#", "9300=01-1P"}});
  EXPECT_EQ(MaskWord(0), 0x005B);
}

TEST_F(MasksDates, CabinetNumberTestStoresNothing) {
  uint8_t before[4];
  // Words 0 and 1 are saved so the test can show that even the accepted 9269 commands change
  // neither of them.
  std::memcpy(before, ImageArea(71), 4);
  // clang-format off
  ExpectLines({{"*9269111#", "9269=11-1P"}, {"*9269140#", "9269=14-0P"}, {"*9269151#", "--P"},
               {"*9269101#", "--P"}, {"*9269391#", "--P"}, {"*9269401#", "--P"}, {"*9269112#", "--P"},
               {"*926911#", "--P"}});
  // clang-format on
  EXPECT_EQ(std::memcmp(before, ImageArea(71), 4), 0);
}

TEST_F(MasksDates, DatesOfTwentyEntries) {
  // A store gives month, day and a one-digit flag as MMDDF, and the reply splits them with commas.
  ExpectLines({{"*93090512311#", "9309=05-12,31,1P"}, {"*930905#", "9309=05-12,31,1c"}});
  // Byte 1 holds the month as BCD with the flag in bit 7, so month 12 with flag 1 gives 0x80 |
  // 0x12 = 0x92. Byte 0 holds day 31 as 0x31.
  EXPECT_EQ(DateBytes(5)[1], 0x92);
  EXPECT_EQ(DateBytes(5)[0], 0x31);
  // clang-format off
  ExpectLines({
      {"*93090513010#", "--P"}, {"*93090501000#", "--P"}, {"*93090501320#", "--P"}, {"*93090501012#", "--P"},
      {"*93090500050#", "--P"},                       // month 00 with a day
      {"*93090500001#", "--P"},                       // month 00, day 00, flag 1
      {"*93092101010#", "--P"}, {"*93090001010#", "--P"}, {"*930921#", "--P"},
      {"*9309050131#", "9309=05-01,31,"},             // a missing flag is waited for
      {"*93090501#", "--P"},                          // a day left empty
  });
  // clang-format on
  EXPECT_EQ(DateBytes(5)[1], 0x92);
  // month 00 with the day left empty, and 00,00,0, clear the entry
  ExpectLines({{"*93090500#", "9309=05-00,P"}, {"*930905#", "9309=05-00,00,0c"}});
  // After the month-00 clear, both bytes of entry 5 are zero.
  EXPECT_EQ(DateBytes(5)[0], 0);
  EXPECT_EQ(DateBytes(5)[1], 0);
  // Entry 20 is the highest entry accepted, since 21 and 00 were refused above. Storing 00,00,0
  // into it empties it in the same way.
  ExpectLines({{"*93092007040#", "9309=20-07,04,0P"}, {"*93092000000#", "9309=20-00,00,0P"}});
  EXPECT_EQ(DateBytes(20)[0], 0);
  EXPECT_EQ(DateBytes(20)[1], 0);
  EXPECT_EQ(DateBytes(19)[1], 0);  // nothing past the twentieth entry
  // Byte 157 lies just past entry 20's bytes 155-156, so it shows that the clear stays inside the
  // table.
  EXPECT_EQ(ImageArea(122)[157], 0);
}

TEST_F(MasksDates, UniquePortLists) {
  uint8_t* a56 = ImageArea(56);
  // clang-format off
  ExpectLines({{"*7275105#", "727=5-105P"}, {"*7272105#", "727=2-105P"}, {"*7275#", "727=5-000c"},
               {"*7272#", "727=2-105c"}, {"*7278112#", "727=8-112P"}, {"*7279101#", "--P"},
               {"*7270101#", "--P"}, {"*7271137#", "--P"}, {"*7271000#", "727=1-000P"}});
  // clang-format on
  EXPECT_EQ(a56[1], 9);
  // Entry 5 reads 0 because storing port 105 into entry 2 emptied entry 5. A port is kept in at
  // most one entry of the list.
  EXPECT_EQ(a56[4], 0);
  EXPECT_EQ(a56[7], 36);
  // *328: the restricted codes, four entries; the other list of the same bytes is left alone
  PortListBytes[4] = 9;
  // clang-format off
  ExpectLines({{"*3281105#", "328=1-105P"}, {"*3284105#", "328=4-105P"}, {"*3281#", "328=1-000c"},
               {"*3282107#", "--P"}, {"*3282108#", "--P"}, {"*3282109#", "328=2-109P"}, {"*3285101#", "--P"}});
  // clang-format on
  EXPECT_EQ(PortListBytes[0], 0);
  // Port 105 in entry 4 is stored as byte 9, the same as in area 56. Entry 1 lost it, as with
  // *727. The 9 placed beforehand at index 4 lies outside the four entries, so it does not block
  // the store.
  EXPECT_EQ(PortListBytes[3], 9);
  EXPECT_EQ(PortListBytes[1], 33);
  EXPECT_EQ(PortListBytes[4], 9);
  // Variant 3 of this slot refuses both the store and the query.
  PutRow("9300", FieldsRow(kSlotUniqueCode, 0x11, {0x11, 0x33}, 3));
  ExpectLines({{"*93001101#", "--P"}, {"*93001#", "--P"}});
}

TEST_F(MasksDates, NonZeroDigits) {
  const DigitSweep sweeps[] = {
      {"386", "", [] { return ImageArea(40) + 1; }, 0, 4, 1, 9},
      {"9286", "", [] { return ImageArea(55) + 12; }, 0, 4, 1, 9},
      {"610", "", [] { return ImageArea(40) + 5; }, 4, 4, 1, 9},
      {"9225", "", [] { return ImageArea(80) + 46; }, 0, 4, 1, 9},
  };
  for (const DigitSweep& s : sweeps) ExpectDigitSweep(s);
  // None of the four fixed codes raise the settings-changed flag. Only the variant-3 row below
  // does, and it sets the flag to 255.
  EXPECT_EQ(SettingsChangedFlag(), 0);
  // variant 3 (no row) marks the settings
  PutRow("9300", DigitRow(kSlotNonZeroDigitField, 3));
  ExpectDigitSweep({"9300", "", [] { return WatchedSettingBytes + 16; }, 0, 4, 1, 9});
  EXPECT_EQ(SettingsChangedFlag(), 255);
  // the data-set number: nine digits, leading zeros kept; no store through it
  const uint8_t number[4] = {0x00, 0x12, 0xD6, 0x87};  // 1234567
  std::memcpy(DataSetNumberBytes, number, 4);
  // The four bytes are read most significant first and shown as nine digits. So 0x0012D687, which
  // is 1234567, shows as 001234567.
  ExpectLines({{"*9504#", "9504=001234567c"}});
  PutRow("9301", DigitRow(kSlotNonZeroDigitField, 6));
  PutRow("9302", DigitRow(kSlotNonZeroDigitField, 7));
  // Variants 6 and 7 give no field, so every form is refused.
  ExpectLines({{"*93015#", "--P"}, {"*93025#", "--P"}, {"*9302#", "--P"}});
}

TEST_F(MasksDates, PointedNibblesAndCodeByte) {
  uint8_t* sys = SystemByteBlock();
  // clang-format off
  ExpectLines({
      {"*15515#", "155=15P"}, {"*15416#", "--P"}, {"*15400#", "154=00P"}, {"*155#", "155=15c"}, {"*154#", "154=00c"},
      {"*61100#", "--P"}, {"*61101#", "611=01P"}, {"*61115#", "611=15P"}, {"*61116#", "--P"}, {"*611#", "611=15c"},
  });
  // clang-format on
  EXPECT_EQ(sys[26], 0x0F);
  // 155 and 154 take 00..15 and refuse 16, while 611 takes 01..15 and refuses 00. A stored 15
  // appears as 0x0F in byte 26 and as 0xF0 in byte 12.
  EXPECT_EQ(sys[12], 0xF0);
  // clang-format off
  ExpectLines({{"*40724#", "407=24P"}, {"*407#", "407=24c"}, {"*40735#", "--P"}, {"*40704#", "--P"},
               {"*40725#", "--P"}, {"*40710#", "407=10P"}});
  // clang-format on
  EXPECT_EQ(ExtraSystemBytes[8], 0x10);
  // The two digits are stored as written, so 24 becomes 0x24 and 10 becomes 0x10. 04, 25 and 35
  // are refused.
  ExpectLines({{"*40724#", "407=24P"}});
  EXPECT_EQ(ExtraSystemBytes[8], 0x24);
  // variant 3 (no row): the registered block byte 36, low nibble
  PutRow("9300", FieldsRow(kSlotPointedField, 0x01, {0x22}, 3));
  ExpectLines({{"*930012#", "9300=12P"}, {"*9300#", "9300=12c"}});
  // 12 goes into the low nibble as 0xC, and with the byte's high nibble 8 this reads 0x8C.
  EXPECT_EQ(RegisteredNumberBlock[36], 0x8C);
  PutRow("9301", FieldsRow(kSlotPointedField, 0x01, {0x22}, 5));
  // Variant 5 gives no field, so both the store and the query are refused.
  ExpectLines({{"*930101#", "--P"}, {"*9301#", "--P"}});
}

TEST_F(MasksDates, SixModeFields) {
  // The index runs 1..6 and the value 0..2. Index 0 or 7 and value 3 are refused, and index 5,
  // never stored here, shows 0.
  PutRow("9300", FieldsRow(kSlotSixModeField, 0x11, {0x11, 0x11}));
  uint8_t* sys = SystemByteBlock();
  // clang-format off
  ExpectLines({{"*930042#", "9300=4-2P"}, {"*930011#", "9300=1-1P"}, {"*930062#", "9300=6-2P"}, {"*93006#", "9300=6-2c"},
               {"*93004#", "9300=4-2c"}, {"*93005#", "9300=5-0c"}, {"*930013#", "--P"}, {"*930071#", "--P"},
               {"*930001#", "--P"}, {"*93007#", "--P"}});
  // clang-format on
  EXPECT_EQ(sys[11], 0x81);
  EXPECT_EQ(sys[12], 0x38);
}

TEST_F(MasksDates, NumbersWithAValue) {
  PutRow("9300", FieldsRow(kSlotNumberAndValue, 0x12, {0x11, 0x33, 0x0C}));
  uint8_t* records = ImageArea(30);
  // clang-format off
  ExpectLines({{"*93001#", "9300=1-000,0120c"}, {"*93002#", "9300=2-000,0800c"},
               {"*93003255123456789012#", "9300=3-255,123456789012P"}, {"*93003#", "9300=3-255,123456789012c"},
               {"*930040074321#", "9300=4-007,4321P"}, {"*93004#", "9300=4-007,4321c"}});
  // clang-format on
  const uint8_t third[8] = {0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0x12, 255};
  // Records are 8 bytes, so record 3 starts at byte 16. Byte 0 is 0, bytes 1-6 hold the twelve
  // digits two per byte with digit 0 written as nibble A (90 becomes 0x9A), and byte 7 holds the
  // value 255.
  EXPECT_EQ(std::memcmp(records + 16, third, 8), 0);
  // clang-format off
  ExpectLines({{"*93003001#", "--P"}, {"*93003256#", "--P"}, {"*93009000#", "--P"}, {"*93000000#", "--P"},
               {"*93003000#", "9300=3-000,P"}, {"*93003#", "9300=3-000,c"}});
  // clang-format on
  for (int i = 1; i < 8; ++i) EXPECT_EQ(records[16 + i], 0) << i;
}

TEST_F(MasksDates, HexSettingsClearOnlyByZero) {
  PutRow("9300", FieldsRow(kSlotHexSetting, 0x01, {0x22}, 1));
  PutRow("9301", FieldsRow(kSlotHexSetting, 0x01, {0x22}, 2));
  PutRow("9302", FieldsRow(kSlotHexSetting, 0x01, {0x22}, 3));
  PutRow("9303", FieldsRow(kSlotHexSetting, 0x01, {0x22}, 4));
  // Each variant reads its own bytes here: variant 1 reads area 144 byte 0, variant 2 reads area
  // 122 byte 73, and variant 3 reads bytes 74-77.
  ImageArea(144)[0] = 0xAB;
  ImageArea(122)[73] = 0x5C;
  const uint8_t four[4] = {0x01, 0x2F, 0xA0, 0xFF};
  std::memcpy(ImageArea(122) + 74, four, 4);
  // clang-format off
  ExpectLines({{"*9300#", "9300=ABc"}, {"*9301#", "9301=12c"}, {"*9302#", "9302=01,2F,A0,FFc"},
               {"*930001#", "--P"}, {"*930110#", "--P"}, {"*930299#", "--P"}});
  // clang-format on
  EXPECT_EQ(ImageArea(144)[0], 0xAB);
  // clang-format off
  ExpectLines({{"*930000#", "9300=00P"}, {"*930100#", "9301=00P"}, {"*930200#", "9302=00P"},
               {"*9300#", "9300=00c"}, {"*9301#", "9301=00c"}, {"*9302#", "9302=00,00,00,00c"},
               {"*930300#", "--P"}, {"*9303#", "--P"}});
  // clang-format on
  EXPECT_EQ(ImageArea(144)[0], 0);
  // Variant 2 covers only the low nibble of byte 73. So 0x5C showed as 12, and the clear leaves
  // 0x50.
  EXPECT_EQ(ImageArea(122)[73], 0x50);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ImageArea(122)[74 + i], 0) << i;
  // Byte 78, just after the four bytes of variant 3, still reads 0 after the clear.
  EXPECT_EQ(ImageArea(122)[78], 0);
}

}  // namespace
