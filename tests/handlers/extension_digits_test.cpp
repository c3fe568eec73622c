// The per-extension digit records, signed levels and dial-number tables (slots 180-189).
#include <gtest/gtest.h>

#include "engine/image.h"
#include "engine/regions.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

// Shares HandlerTest's setup. The first reads show its defaults, such as every digit 1 in the
// digit arrays.
class ExtensionDigits : public HandlerTest {};

// Each port owns 32 bytes with items two to a byte. Item 3 sits in the low nibble of byte 1 and
// item 8 of the second array in the high nibble of byte 7, so odd items take low nibbles.
uint8_t* DigitRecord(int port) { return ImageArea(kAreaExtensionDigitRecords) + 32 * (port - 1); }
// Each port owns 116 bytes. Items 1 to 10 of command 305 are bytes 4-13, with item n at byte n +
// 3.
uint8_t* LineRecord(int port) { return ImageArea(kAreaPortTable116) + 116 * (port - 1); }

// The internal ports that the typed codes 101..112 and 137..148 name.
const int kTypedPorts[] = {1, 2, 3, 4, 9, 10, 11, 12, 33, 34, 35, 36, 65, 66, 67, 68, 73, 74, 75, 76, 97, 98, 99, 100};

// Item 00 writes every item of an array and can be read only while all items agree; once item 3
// differs, reading 00 is refused.
TEST_F(ExtensionDigits, DigitArraysOfOnePort) {
  // clang-format off
  ExpectLines({
      {"*310101#00#", "310=101,,00-1c"},   // every digit 1 after a reset
      {"*310105#00#", "310=105,,00-9c"},
      {"*312101#00#", "--P"},              // items 1-4 hold 1, 2, 3, 4
      {"*312101#04#", "312=101,,04-4c"},
      {"*310101#007#", "310=101,,00-7P"},
      {"*310101#00#", "310=101,,00-7c"},
      {"*310101#032#", "310=101,,03-2P"},
      {"*310101#00#", "--P"},
      {"*310101#03#", "310=101,,03-2c"},
      {"*311101#085#", "311=101,,08-5P"},
      {"*311101#08#", "311=101,,08-5c"},
  });
  // clang-format on
  const uint8_t* record = DigitRecord(1);
  // Writing item 00 with 7 set all of bytes 0-3 to 77 before item 3 alone was changed.
  EXPECT_EQ(record[0], 0x77);
  EXPECT_EQ(record[1], 0x72);  // item 3 in the low nibble
  EXPECT_EQ(record[2], 0x77);
  EXPECT_EQ(record[3], 0x77);
  EXPECT_EQ(record[7], 0x51);  // item 8 of the second array in the high nibble
}

// A second port code before the "#" writes every port named by the codes between the two. The
// range must run forwards and cannot be read.
TEST_F(ExtensionDigits, DigitArraysOverAPortRange) {
  ExpectLines({{"*313101148249#", "313=101,148,24-9P"}, {"*313148#24#", "313=148,,24-9c"}});
  // Each port named by codes 101-112 and 137-148 gets item 24, the high nibble of byte 31.
  for (int p : kTypedPorts) EXPECT_EQ(DigitRecord(p)[31] >> 4, 9) << p;
  // Ports lying between the named ones, such as 5 or 128, keep 0.
  for (int p : {5, 8, 13, 32, 37, 64, 69, 77, 101, 128}) EXPECT_EQ(DigitRecord(p)[31] >> 4, 0) << p;
  // clang-format off
  ExpectLines({
      {"*313101#249#", "313=101,,24-9P"},
      {"*310113#007#", "--P"}, {"*310000#007#", "--P"}, {"*310801#007#", "--P"},
      {"*310102101007#", "--P"},                  // backwards
      {"*310101#097#", "--P"}, {"*312101#257#", "--P"},
      {"*31010110200#", "--P"},                   // SHOW of a range
      {"*312101#25#", "--P"},
  });
  // clang-format on
}

TEST_F(ExtensionDigits, LineRecordItems) {
  // Seeds items 1-10 with 7 so the write of item 00 with 00 below visibly zeroes them all. Item 00
  // takes no other value.
  for (int i = 4; i <= 13; ++i) LineRecord(1)[i] = 7;
  // clang-format off
  ExpectLines({
      {"*305101#0005#", "--P"},
      {"*305101#0000#", "305=101,,00-00P"},
      {"*305101112#0312#", "305=101,112,03-12P"},
      {"*305105#03#", "305=105,,03-12c"},
      {"*305101#04#", "305=101,,04-00c"},
      {"*305101#1124#", "--P"}, {"*305101#0325#", "--P"}, {"*305137#0101#", "--P"},
      {"*305101#00#", "--P"}, {"*305101112#03#", "--P"},
  });
  // clang-format on
  for (int i = 4; i <= 13; ++i) EXPECT_EQ(LineRecord(1)[i], i == 6 ? 12 : 0) << i;
  // The range 101-112 names these twelve internal ports, and each receives item 3 in byte 6.
  for (int p : {1, 2, 3, 4, 9, 10, 11, 12, 33, 34, 35, 36}) EXPECT_EQ(LineRecord(p)[6], 12) << p;
  // Port 5 is not named by any code in the range.
  EXPECT_EQ(LineRecord(5)[6], 0);
  EXPECT_EQ(LineRecord(1)[3], 255);  // bytes beside the items keep their defaults
}

// A line gives entry, level, a sign digit of 0 or 1, and a magnitude from 00 to 16. For example,
// entry 3, level 2, sign 1 and magnitude 05 become 0x85 in byte 1: the sign in bit 7 and the
// magnitude below it.
TEST_F(ExtensionDigits, SignedLevels) {
  // clang-format off
  ExpectLines({
      {"*16003#21050#", "160=03,,2-1,05P"}, {"*16003#2#", "160=03,,2-1,05c"},
      {"*16001088016#", "160=01,08,8-0,16P"}, {"*16005#8#", "160=05,,8-0,16c"},
      {"*16003#9105#", "--P"}, {"*16003#1205#", "--P"}, {"*16003#1017#", "--P"},
      {"*16005031005#", "--P"},                   // backwards
      {"*160035#1005#", "--P"},                   // a last entry of one digit
      {"*16001082#", "--P"}, {"*16009#1#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(SignedLevelRecord(3)[1], 0x85);
  // The range 01-08 wrote level 8 (byte 7) with sign 0 and magnitude 16 into every entry.
  for (int e = 1; e <= 8; ++e) EXPECT_EQ(SignedLevelRecord(e)[7], 16) << e;

  // variant 2: image area 88, levels 1..4, magnitudes 01..16
  PutRow("9300", FieldsRow(kSlotEightEntrySetting, 0x32, {0x22, 0x02, 0x11, 0x11, 0x22}, 2));
  // clang-format off
  ExpectLines({
      {"*930001#1#", "9300=01,,1-0,01c"}, {"*930002#4103#", "9300=02,,4-1,03P"},
      {"*930002#5103#", "--P"}, {"*930002#4100#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(88)[7], 0x83);
  // Variant 0 refuses both the write and the read.
  PutRow("9301", FieldsRow(kSlotEightEntrySetting, 0x32, {0x22, 0x02, 0x11, 0x11, 0x22}, 0));
  ExpectLines({{"*930102#4103#", "--P"}, {"*930102#4#", "--P"}});
}

// Area 116 holds 80 entries of 8 bytes: a packed number from byte 0 and the attribute in byte 6.
// Attribute 0 takes no number and clears it; any other attribute needs one.
TEST_F(ExtensionDigits, DialNumbersWithAnAttribute) {
  uint8_t* table0 = ImageArea(116);
  // clang-format off
  ExpectLines({
      {"*1851231234567890#", "185=12-3,1234567890P"}, {"*18512#", "185=12-3,1234567890c"},
      {"*185120#", "185=12-0,P"}, {"*18512#", "185=12-0,c"},
      {"*18512314#", "185=12-3,14P"},
      {"*18512050#", "--P"}, {"*1850035#", "--P"}, {"*185127#", "--P"}, {"*185123#", "--P"},
      {"*18581314#", "--P"}, {"*18500#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(table0[8 * 11 + 6], 3);
  // Number 14 packs into byte 0 of entry 12, which starts at 8 × 11.
  EXPECT_EQ(table0[8 * 11 + 0], 0x14);
  // The byte after it is zeroed, although the earlier ten-digit number had used it.
  EXPECT_EQ(table0[8 * 11 + 1], 0);
  // Seeds the first entry and the attribute of entry 80 so the clear of entry 00 below has bytes
  // at both ends to wipe.
  table0[0] = 0x55;
  table0[8 * 79 + 6] = 2;
  ExpectLines({{"*185000#", "185=00-0,P"}});
  for (int i = 0; i < 640; ++i) EXPECT_EQ(table0[i], 0) << i;

  // clang-format off
  ExpectLines({
      {"*16101#", "161=01-5,080c"},  // the reset's entries
      {"*161053123#", "--P"}, {"*161057123#", "161=05-7,123P"}, {"*16105#", "161=05-7,123c"},
      {"*161059123#", "--P"}, {"*161337123#", "--P"},
      {"*161050#", "161=05-0,P"}, {"*16105#", "161=05-0,c"},
  });
  // clang-format on
  EXPECT_EQ(DialNumberTable3[0], 1);
  // Entry 00 with attribute 0 clears every entry of this table as well.
  ExpectLines({{"*161000#", "161=00-0,P"}, {"*16101#", "161=01-0,c"}});
  for (int i = 0; i < kDialNumberTable3Count * kDialNumberTable3Size; ++i) EXPECT_EQ(DialNumberTable3[i], 0) << i;

  // variant 1: image area 94, two-digit attributes
  PutRow("9300", FieldsRow(kSlotDialNumberTableEntry, 0x12, {0x22, 0x22, 0x0C}, 1));
  // clang-format off
  ExpectLines({
      {"*93001008555#", "9300=10-08,555P"}, {"*930010#", "9300=10-08,555c"},
      {"*93001009555#", "--P"}, {"*93001108555#", "--P"}, {"*93000000#", "9300=00-00,P"},
      {"*930010#", "9300=10-00,c"},
  });
  // clang-format on
  PutRow("9301", FieldsRow(kSlotDialNumberTableEntry, 0x12, {0x22, 0x22, 0x0C}, 9));
  // Variant 9 refuses both the write and the read.
  ExpectLines({{"*93011008555#", "--P"}, {"*930110#", "--P"}});
}

// Each text takes 15 bytes of area 36: eleven characters in bytes 0-10 and the flag in byte 12.
// Flag 0 clears the text, and a range such as 02-05 writes the same text into each entry.
TEST_F(ExtensionDigits, DialTexts) {
  auto text = [](int n) { return ImageArea(36) + 15 * (n - 1); };
  // clang-format off
  ExpectLines({
      {"*928401##", "9284=01,-1,c"},  // flag 1 after a reset
      {"*928402#1123#", "9284=02,-1,123P"}, {"*928402##", "9284=02,-1,123c"},
      {"*92840205112345678901#", "9284=02,05-1,12345678901P"}, {"*928405##", "9284=05,-1,12345678901c"},
      {"*928402#000000#", "9284=02,-0,00000P"}, {"*928402##", "9284=02,-0,c"},
      {"*928406#1000000#", "9284=06,-1,000000P"}, {"*928406##", "9284=06,-1,000000c"},
      {"*928402#2123#", "--P"}, {"*928409#1123#", "--P"}, {"*92840205#", "--P"}, {"*92840502#", "--P"},
      {"*928402#1#", "9284=02,-1,"},  // an empty text is not taken
  });
  // clang-format on
  EXPECT_EQ(text(2)[12], 0);
  // Flag 0 zeroed all eleven characters, even though five zero digits were typed.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(text(2)[i], 0) << i;
  // Characters are stored as typed, one byte each; here entry 3 got them from the range.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(text(3)[i], "12345678901"[i]) << i;
  EXPECT_EQ(text(3)[12], 1);
  // Entry 7 lies outside every write and stays zero.
  EXPECT_EQ(text(7)[0], 0);
}

TEST_F(ExtensionDigits, SingleSettingByte) {
  // Byte 8 of area 80 keeps the value in its low nibble, with bit 4 set while the value is
  // nonzero.
  uint8_t& byte = ImageArea(80)[8];
  ExpectLines({{"*349#", "349=01c"}, {"*3495#", "--P"}, {"*34900#", "--P"}, {"*34908#", "--P"}});
  // 17 is 0x11: bit 4 set and value 1, read back as "01".
  EXPECT_EQ(byte, 17);
  // Seeds bits 7-5 and clears bit 4 so the writes below show which bits they touch.
  byte = 0xE1;
  ExpectLines({{"*34905#", "349=05P"}, {"*349#", "349=05c"}});
  // Value 05 set bit 4 and the low nibble, while bits 7-5 stayed.
  EXPECT_EQ(byte, 0xF5);
  ExpectLines({{"*3490#", "349=0P"}, {"*349#", "349=0c"}});
  // A lone 0 clears bit 4 and the value, still keeping bits 7-5.
  EXPECT_EQ(byte, 0xE0);
}

// The kind sits in the low nibble of byte 8 and its digits in byte 9. A kind with fewer digits
// clears the rest of byte 9.
TEST_F(ExtensionDigits, KindAndDigitsOfTheNumberBlocks) {
  uint8_t* entry = NumberBlockEntry(1, 1);
  // clang-format off
  ExpectLines({
      {"*6160101#", "616=01,01-11,,c"},
      {"*61601010234#", "616=01,01-02,3,4P"}, {"*6160101#", "616=01,01-02,3,4c"},
      {"*6160101015#", "616=01,01-01,5,P"}, {"*6160101#", "616=01,01-01,5,c"},
  });
  // clang-format on
  EXPECT_EQ(entry[8] & 0x0F, 1);
  EXPECT_EQ(entry[9], 0x05);  // the second digit goes
  ExpectLines({{"*616010107#", "616=01,01-07,P"}, {"*6160101#", "616=01,01-07,,c"}});
  // Kind 07 takes no digits and zeroes byte 9.
  EXPECT_EQ(entry[9], 0);
  // clang-format off
  ExpectLines({
      {"*6160101073#", "--P"}, {"*61601010156#", "--P"}, {"*6160101023#", "--P"},
      {"*616010100#", "--P"}, {"*616010112#", "--P"}, {"*6160101017#", "--P"},
      {"*6160801015#", "--P"}, {"*6160121015#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(entry[8] & 0x0F, 7);
  // Block 7 entry 20, the last one the handler accepts, still holds kind 11, the value the first
  // read showed for block 1 entry 1.
  EXPECT_EQ(NumberBlockEntry(7, 20)[8], 11);
}

// Unlike the number blocks, a kind with fewer digits leaves the unused digit in place: kind 01
// with 4, written over 02,3,5, leaves byte 1 as 54.
TEST_F(ExtensionDigits, KindAndDigitsOfTheWideRecords) {
  uint8_t* record = ImageArea(150) + 84;
  // clang-format off
  ExpectLines({
      {"*60101#", "601=01-07,,c"},
      {"*601010235#", "601=01-02,3,5P"}, {"*60101#", "601=01-02,3,5c"},
      {"*60101014#", "601=01-01,4,P"}, {"*60101#", "601=01-01,4,c"},
  });
  // clang-format on
  EXPECT_EQ(record[1], 0x54);  // the second digit stays
  // The byte 76 further on holds the same value.
  EXPECT_EQ(record[76], 0x54);
  ExpectLines({{"*6010109#", "601=01-09,P"}, {"*60101#", "601=01-09,,c"}});
  // Kind 09 takes no digits, so only byte 0 changes.
  EXPECT_EQ(record[0], 9);
  EXPECT_EQ(record[1], 0x54);
  ExpectLines({{"*6010101#", "--P"}, {"*6010103#", "--P"}, {"*6010805#", "--P"}, {"*60108#", "--P"}});
  // A stored kind of 12 cannot be shown, so the read is refused.
  record[0] = 0x0C;
  ExpectLines({{"*60101#", "--P"}});
  // A stored 0 is refused as well.
  record[0] = 0;
  ExpectLines({{"*60101#", "--P"}});
}

// Area 129 holds one bit per internal port, with port p at bit p - 1. A second code before the "#"
// sets a range of ports.
TEST_F(ExtensionDigits, ExtensionBitsWithoutARow) {
  PutRow("9300", FieldsRow(kSlotExtensionTableBit, 0x21, {0x33, 0x03, 0x11}));
  // clang-format off
  ExpectLines({
      {"*93001011121#", "9300=101,112-1P"}, {"*9300105##", "9300=105,-1c"},
      {"*9300105#0#", "9300=105,-0P"}, {"*9300105##", "9300=105,-0c"},
      {"*9300137#1#", "9300=137,-1P"},
      {"*9300000#1#", "--P"}, {"*9300801#1#", "--P"}, {"*9300101#2#", "--P"}, {"*9300101112#", "--P"},
  });
  // clang-format on
  const uint8_t* bits = ImageArea(129);
  // The range 101-112 set ports 1-4, bits 0-3 of byte 0.
  EXPECT_EQ(bits[0], 0x0F);
  EXPECT_EQ(bits[1], 0x0E);  // 105 is internal port 9, bit 8
  // Ports 33-36 come from the same range.
  EXPECT_EQ(bits[4], 0x0F);
  EXPECT_EQ(bits[8], 0x01);  // 137 is internal port 65
}

// Each entry has four bytes of area 128: a four-digit number in the first two and its flag in the
// third. Flag 0 needs 0000 and clears the entry, while any other flag refuses 0000.
TEST_F(ExtensionDigits, EightNumbersWithoutARow) {
  PutRow("9300", FieldsRow(kSlotEightEntryNumber, 0x12, {0x11, 0x11, 0x44}));
  uint8_t* area = ImageArea(128);
  // clang-format off
  ExpectLines({
      {"*93001#", "9300=1-1,001c"},
      {"*9300200000#", "9300=2-0,0000P"}, {"*93002#", "9300=2-0,c"},
      {"*9300201234#", "--P"}, {"*9300310000#", "--P"},
      {"*9300334321#", "9300=3-3,4321P"}, {"*93003#", "9300=3-3,4321c"},
      {"*9300914321#", "--P"}, {"*9300344321#", "--P"}, {"*93009#", "--P"},
  });
  // clang-format on
  for (int i = 4; i < 8; ++i) EXPECT_EQ(area[i], 0) << i;
  // Entry 3 starts at byte 8: 4321 packs as 43 21, and flag 3 follows in byte 10.
  EXPECT_EQ(area[8], 0x43);
  EXPECT_EQ(area[9], 0x21);
  EXPECT_EQ(area[10], 3);
}

}  // namespace
