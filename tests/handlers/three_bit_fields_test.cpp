// Three-bit fields, record nibbles and the per-destination slots (slots 150, 151, 153-159).
#include <gtest/gtest.h>

#include "engine/change_marks.h"
#include "engine/image.h"
#include "engine/regions.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

// Each test below gets a new fixture object from gtest; this class adds nothing, so whatever state
// the image starts in comes from HandlerTest.
class ThreeBitFields : public HandlerTest {};

// Codes 033, 036, 037 and 044 start at 0, 0, 0 and 3. Entries of 5, 2 and 3 are taken and read
// back with c. A 6 is refused for 033 and for 044, and nothing is stored.
TEST_F(ThreeBitFields, SmallValuesByVariant) {
  // clang-format off
  ExpectLines({
      {"*033#", "033=0c"}, {"*036#", "036=0c"}, {"*037#", "037=0c"}, {"*044#", "044=3c"},  // defaults
      {"*0336#", "--P"}, {"*0335#", "033=5P"}, {"*033#", "033=5c"},
      {"*0362#", "036=2P"}, {"*0373#", "037=3P"}, {"*036#", "036=2c"}, {"*037#", "037=3c"},
      {"*0445#", "044=5P"}, {"*044#", "044=5c"}, {"*0446#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(105)[0], 5);
  // 036 and 037 share this byte: after 036=2 and 037=3 it holds 0x32, with the 3 in the high
  // nibble and the 2 in the low nibble.
  EXPECT_EQ(NibbleOptionByte, 0x32);
  // The default 19 is 0b10011, so 044 first showed 3 from its bits 2-0. Writing 5 there keeps the
  // 16 above and gives 16 + 5 = 21 = 0x15.
  EXPECT_EQ(ImageArea(55)[22], 0x15);  // bits 7-3 of the default 19 kept
}

// The two rows below differ only in the 15 and the 18. Only the first reaches a byte of the image.
TEST_F(ThreeBitFields, RaisedFieldAndItemsWithoutTarget) {
  // area 55 byte 21 keeps the value raised by 2
  PutRow("9300", {kKindOrdinary, 0x01, {0x11}, 0, 153, 2, 15, 0});
  ImageArea(55)[21] = 0xF9;  // field 1 shows as 7
  // Entry 0 is a plain value here, not a clear: it is accepted and read back as 0 before 5
  // overwrites it.
  ExpectLines({{"*9300#", "9300=7c"}, {"*93000#", "9300=0P"}, {"*9300#", "9300=0c"}, {"*93005#", "9300=5P"}});
  // The final entry 5 is kept as 5 + 2 = 7 in bits 2-0, so 0xF9 becomes 0xFF while its top five
  // bits stay set.
  EXPECT_EQ(ImageArea(55)[21], 0xFF);
  // This row matches 9300 except for 18 in place of 15, and both its entry and its query are
  // refused.
  PutRow("9301", {kKindOrdinary, 0x01, {0x11}, 0, 153, 2, 18, 0});
  ExpectLines({{"*93011#", "--P"}, {"*9301#", "--P"}});
}

// Code 9230 takes a record digit and a nibble value. Record 5, record 0 and value 6 are each
// refused.
TEST_F(ThreeBitFields, RecordNibbles) {
  // The high nibble is preset to 5 to show that the record-3 store writes only the low nibble, so
  // 0x50 becomes 0x54.
  ImageArea(80)[18] = 0x50;
  // clang-format off
  ExpectLines({
      {"*92303#", "9230=3-0c"}, {"*923034#", "9230=3-4P"}, {"*92303#", "9230=3-4c"},
      {"*923025#", "9230=2-5P"}, {"*923054#", "--P"}, {"*923006#", "--P"}, {"*923036#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(80)[18], 0x54);
  // The record-2 entry of 5 lands in byte 17 as 0x50, in the high nibble, unlike record 3, whose
  // value goes to the low nibble of byte 18.
  EXPECT_EQ(ImageArea(80)[17], 0x50);
  // variant 1: bits 2-0 of byte 5 of the records of area 64, raised by 2
  PutRow("9300", {kKindOrdinary, 0x11, {0x11, 0x11}, 1, 154, 1, 0, 0});
  // Record 2 first reads 1, and then entry 0 is accepted. Record 3 is refused under this variant.
  ExpectLines({{"*93002#", "9300=2-1c"}, {"*930020#", "9300=2-0P"}, {"*930030#", "--P"}});
  // Byte 13 ends as 18 = 0b10010: bits 2-0 hold the entered 0 raised to 2, and the 16 above them
  // is left.
  EXPECT_EQ(ImageArea(64)[13], 18);
  // With 3 in place of 1 the row reaches nothing, so the entry and the query are both refused.
  PutRow("9301", {kKindOrdinary, 0x11, {0x11, 0x11}, 1, 154, 3, 0, 0});
  ExpectLines({{"*930110#", "--P"}, {"*93011#", "--P"}});
}

// Slot 150 keeps a two-digit value in the low nibble of WatchedSettingBytes[3]: 12 is taken, while
// 13 and 00 are refused.
TEST_F(ThreeBitFields, WatchedValues) {
  PutRow("9300", {kKindOrdinary, 0x01, {0x22}, 0, 150, 0, 3, 0});
  // The high nibble 7 is preset to show that the store leaves it alone.
  WatchedSettingBytes[3] = 0x70;
  ExpectLines({{"*9300#", "9300=00c"}, {"*930013#", "--P"}, {"*930000#", "--P"}});
  // Refused entries neither write a value nor raise the settings-changed flag.
  EXPECT_EQ(SettingsChangedFlag(), 0);
  ExpectLines({{"*930012#", "9300=12P"}, {"*9300#", "9300=12c"}});
  // 0x70 with 12 in the low nibble gives 0x7C.
  EXPECT_EQ(WatchedSettingBytes[3], 0x7C);
  EXPECT_EQ(SettingsChangedFlag(), 255);
  // With 17 in place of 3 the row names no target, so both lines are refused.
  PutRow("9301", {kKindOrdinary, 0x01, {0x22}, 0, 150, 0, 17, 0});
  ExpectLines({{"*930101#", "--P"}, {"*9301#", "--P"}});

  // The flag is cleared so that the next check shows the slot-151 store raising it by itself.
  SettingsChangedFlag() = 0;
  PutRow("9302", {kKindOrdinary, 0x01, {0x33}, 0, 151, 0, 0, 0});
  // Slot 151 takes a whole byte: 256 is refused, and 255 is stored in WatchedSettingBytes[4].
  ExpectLines({{"*9302256#", "--P"}, {"*9302255#", "9302=255P"}, {"*9302#", "9302=255c"}});
  EXPECT_EQ(WatchedSettingBytes[4], 255);
  EXPECT_EQ(SettingsChangedFlag(), 255);
}

// Slot 155 writes one three-bit field over a range of group records 1 to 8, and the variant picks
// the byte and the bit position. The following are refused: a one-digit end, the reversed range
// 05..02, group 09 and value 8. A line with no c or P is still waiting for input.
TEST_F(ThreeBitFields, GroupFieldsOverARange) {
  PutRow("9300", {kKindOrdinary, 0x21, {0x22, 0x02, 0x11}, 1, 155, 3, 0, 0});
  PutRow("9301", {kKindOrdinary, 0x21, {0x22, 0x02, 0x11}, 1, 155, 4, 0, 0});
  PutRow("9302", {kKindOrdinary, 0x21, {0x22, 0x02, 0x11}, 1, 155, 6, 0, 0});
  // clang-format off
  ExpectLines({
      {"*930003##", "9300=03,-4c"}, {"*930103##", "9301=03,-3c"},  // defaults 196 and 211
      {"*930002056#", "9300=02,05-6P"}, {"*930003##", "9300=03,-6c"}, {"*93000205#", "--P"},
      {"*93000#", "9300=0"},                                       // "#" needs two digits
      {"*9300023#6#", "--P"}, {"*930005026#", "--P"}, {"*930009096#", "--P"}, {"*930002#8#", "--P"},
      {"*930101#7#", "9301=01,-7P"},
      {"*930201#1#", "--P"}, {"*930201##", "--P"},
  });
  // clang-format on
  for (int g = 1; g <= 8; ++g) {
    // Group g's record starts at 16 * (g - 1) in area 53, so group 1 is at offset 0.
    const uint8_t* record = ImageArea(53) + 16 * (g - 1);
    // The default 196 = 0xC4 holds 4 in bits 6-4, the value 9300 first showed. Writing 6 there
    // over groups 2 to 5 gives 0xE4, and the other groups keep 196.
    EXPECT_EQ(record[11], g >= 2 && g <= 5 ? 0xE4 : 196) << g;
    // The default 211 = 0xD3 holds 3 in bits 2-0, and the entry of 7 for group 1 gives 0xD7.
    EXPECT_EQ(record[12], g == 1 ? 0xD7 : 211) << g;
  }
}

// Slot 156 sets or clears mask 0x04 in byte 8 of the destination record for each port named by the
// codes in a range. Value 2 is refused, as are a reversed range and a two-digit last code.
TEST_F(ThreeBitFields, DestinationFlagsOverAPortRange) {
  PutRow("9300", {kKindOrdinary, 0x21, {0x33, 0x03, 0x11}, 1, 156, 0, 0, 0x04});
  ExpectLines({{"*93001011121#", "9300=101,112-1P"}});
  // The range 101 to 112 reaches ports 1, 4, 9, 12, 33 and 36 but not 5, 8, 13 or 32, so
  // consecutive codes do not name consecutive ports.
  for (int p : {1, 4, 9, 12, 33, 36}) EXPECT_EQ(DestinationRecord(p)[8], 0x04) << p;
  for (int p : {5, 8, 13, 32, 37, 64}) EXPECT_EQ(DestinationRecord(p)[8], 0) << p;
  // Only page flag 0 is raised by this first range. Flag 2 stays 0 until the range past 112
  // reaches higher ports.
  EXPECT_EQ(PageChangedFlags()[0], 255);
  EXPECT_EQ(PageChangedFlags()[2], 0);

  // across the gaps of the codes: only the ports that codes name
  ExpectLines({{"*93001128011#", "9300=112,801-1P"}});
  // The range 112 to 801 adds ports from 65 up to 130, while 64, 69, 77, 96, 101 and 128 stay
  // clear.
  for (int p : {36, 65, 68, 73, 76, 97, 100, 129, 130}) EXPECT_EQ(DestinationRecord(p)[8], 0x04) << p;
  for (int p : {37, 64, 69, 77, 96, 101, 128, 131}) EXPECT_EQ(DestinationRecord(p)[8], 0) << p;
  EXPECT_EQ(PageChangedFlags()[2], 255);

  // clang-format off
  ExpectLines({
      {"*9300137##", "9300=137,-1c"}, {"*9300802##", "9300=802,-0c"},
      {"*9300137#0#", "9300=137,-0P"}, {"*9300137##", "9300=137,-0c"},
      {"*9300000#1#", "--P"}, {"*93008011011#", "--P"}, {"*9300113#1#", "--P"},
      {"*930010111#1#", "--P"},                      // a last code of two digits
      {"*9300101112#", "--P"}, {"*9300101#2#", "--P"},
  });
  // clang-format on
  PutRow("9301", {kKindOrdinary, 0x21, {0x33, 0x03, 0x11}, 1, 156, 0, 0, 0});  // no mask bit
  // With mask 0 the row has no bit to write, so both lines are refused.
  ExpectLines({{"*9301101#1#", "--P"}, {"*9301101##", "--P"}});
}

// Slot 157 takes a port code or range, item 1 or 2, a flag of 0 or 1 and a number. Item 0, item 3
// and flag 2 are refused, and code 000 is refused unless it comes with the all-zero clear.
TEST_F(ThreeBitFields, DestinationNumberSlots) {
  PutRow("9300", {kKindOrdinary, 0x32, {0x33, 0x03, 0x11, 0x11, 0x14}, 1, 157, 0, 0, 0});
  // clang-format off
  ExpectLines({
      {"*9300101#11045#", "9300=101,,1-1,045P"}, {"*9300101#1#", "9300=101,,1-1,045c"},
      {"*9300101#2021#", "9300=101,,2-0,21P"}, {"*9300101#2#", "9300=101,,2-0,21c"},
      {"*9300101#208#", "9300=101,,2-0,8P"},
      {"*9300101#20211#", "--P"},                    // digit 2 begins a two-digit code
      {"*9300101#1145#", "--P"}, {"*9300101#11600#", "--P"}, {"*9300101#010#", "--P"},
      {"*9300000#110#", "--P"}, {"*9300101#3045#", "--P"}, {"*9300101#12045#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(DestinationRecord(1)[4], 0xFA);
  // Bytes 4 to 7 of port 1 are checked after its last item-1 entry of 1,045 and item-2 entry of
  // 0,8.
  EXPECT_EQ(DestinationRecord(1)[5], 0x45);
  EXPECT_EQ(DestinationRecord(1)[6], 0x80);
  EXPECT_EQ(DestinationRecord(1)[7], 0x00);

  // Item 1 over codes 101 to 104 writes the same two bytes into ports 1 to 4.
  ExpectLines({{"*930010110411100#", "9300=101,104,1-1,100P"}});
  for (int p : {1, 2, 3, 4}) {
    EXPECT_EQ(DestinationRecord(p)[4], 0xF1) << p;
    EXPECT_EQ(DestinationRecord(p)[5], 0xAA) << p;
  }
  // A number of 0 entered with flag 1 reads back as flag 0 with no number, and byte 4 returns to
  // 0.
  ExpectLines({{"*9300101#110#", "9300=101,,1-1,0P"}, {"*9300101#1#", "9300=101,,1-0,c"}});
  EXPECT_EQ(DestinationRecord(1)[4], 0);

  ImageArea(kAreaCapacityType)[0] = 0;  // the small book: two-digit entries below 80
  // clang-format off
  ExpectLines({{"*9300102#1145#", "9300=102,,1-1,45P"}, {"*9300102#1#", "9300=102,,1-1,045c"},
               {"*9300102#1180#", "--P"}, {"*9300102#11045#", "--P"}});
  // clang-format on

  ExpectLines({{"*9300000#000#", "9300=000,,0-0,0P"}});
  // Code 000 with item 0 and number 000 clears bytes 4 to 7 of every destination and raises page
  // flag 2.
  for (int p = 1; p <= kDestinationCount; ++p) {
    for (int b = 4; b < 8; ++b) ASSERT_EQ(DestinationRecord(p)[b], 0) << p;
  }
  EXPECT_EQ(PageChangedFlags()[2], 255);
}

// Slot 158 stores a code number per port and item. Under the starting capacity type 599 is the
// highest value taken and 600 is refused, two-digit values and item 0 are refused, and 0 reads
// back as empty.
TEST_F(ThreeBitFields, DestinationCodeSlots) {
  PutRow("9300", {kKindOrdinary, 0x31, {0x33, 0x03, 0x11, 0x13}, 1, 158, 0, 0, 0});
  // clang-format off
  ExpectLines({
      {"*9300101#1#", "9300=101,,1-c"},
      {"*9300101#1599#", "9300=101,,1-599P"}, {"*9300101#1#", "9300=101,,1-599c"},
      {"*9300801#2007#", "9300=801,,2-007P"}, {"*9300801#2#", "9300=801,,2-007c"},
      {"*9300101#1600#", "--P"}, {"*9300101#159#", "--P"}, {"*9300101#0599#", "--P"},
      {"*9300101#10#", "9300=101,,1-0P"}, {"*9300101#1#", "9300=101,,1-c"},
  });
  // clang-format on
  EXPECT_EQ(CodeSlotRecord(130)[2], 0xFA);
  // Code 801 lands in record 130, the highest port that the range ending at 801 reached in
  // DestinationFlagsOverAPortRange.
  EXPECT_EQ(CodeSlotRecord(130)[3], 0xA7);
  // The item-1 entry of 0 left byte 0 of record 1 at 0.
  EXPECT_EQ(CodeSlotRecord(1)[0], 0);

  ImageArea(kAreaCapacityType)[0] = 2;  // the large book: three digits up to 989
  ExpectLines({{"*9300101#1989#", "9300=101,,1-989P"}, {"*9300101#1990#", "--P"}});
  ExpectLines({{"*9300000#00#", "9300=000,,0-0P"}});
  // Code 000 with item 0 clears bytes 0 to 3 of every record.
  for (int p = 1; p <= kDestinationCount; ++p) {
    for (int b = 0; b < 4; ++b) ASSERT_EQ(CodeSlotRecord(p)[b], 0) << p;
  }
}

// Slot 159 keeps a low-nibble value per record and item. Record 16, record 00, item 0, item 4,
// value 00 and value 16 are each refused.
TEST_F(ThreeBitFields, RecordLowNibbles) {
  PutRow("9300", {kKindOrdinary, 0x21, {0x22, 0x11, 0x22}, 1, 159, 0, 0, 0});
  // The high nibble A is preset. Record 15, item 3 sits at 15 * 20 + 16 = 316, and storing 12
  // there gives 0xAC.
  ImageArea(41)[15 * 20 + 16] = 0xA0;
  // clang-format off
  ExpectLines({
      {"*9300153#", "9300=15,3-00c"}, {"*930015312#", "9300=15,3-12P"}, {"*9300153#", "9300=15,3-12c"},
      {"*930016312#", "--P"}, {"*930000312#", "--P"}, {"*930001012#", "--P"}, {"*930001412#", "--P"},
      {"*930001100#", "--P"}, {"*930001116#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(41)[15 * 20 + 16], 0xAC);
}

}  // namespace
