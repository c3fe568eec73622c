// System flags, modes and port lists (slots 1-7, 12), and the books relaid on a capacity change.
#include <gtest/gtest.h>

#include <string>

#include "engine/change_marks.h"
#include "engine/image.h"
#include "engine/regions.h"
#include "phonebook/records.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

// Covers system flags, two-bit modes, port codes and port lists, hourly patterns, option bytes and
// indexed numbers. It also checks that changing the capacity type relays the phone book records.
// Each test keys commands, compares the answer lines, and then reads the image bytes, watched
// settings or settings mark they should have changed. Rows placed with PutRow reach slot variants
// that no built-in command carries. An answer ending in c comes from a show, one ending in P from
// a store, and "--P" marks a refusal.
class SystemFlags : public HandlerTest {};

// Returns record n, counted from 1, of the 12-byte records in area 54: record 1 starts at offset 0
// and record 3 at 24.
uint8_t* RangeRecord(int n) { return ImageArea(54) + 12 * (n - 1); }

TEST_F(SystemFlags, FlagPairOverARangeOfRecords) {
  // clang-format off
  ExpectLines({
      {"*33205##", "332=05,-0,0c"},               // factory default
      {"*3320307#", "--P"},                       // a range is not shown
      {"*332030710#", "332=03,07-1,0P"},
      {"*33205#1#", "332=05,-1,P"},               // a blank second flag takes the first
      {"*33205##", "332=05,-1,1c"},
      {"*33203##", "332=03,-1,0c"},
      {"*332053#1#", "--P"},                      // a one-digit end entry
      {"*332050311#", "--P"},                     // backwards
      {"*332002411#", "--P"}, {"*332252511#", "--P"}, {"*33205#2#", "--P"},
  });
  // clang-format on
  for (int n = 1; n <= 24; ++n) {
    // *332030710 set the first flag on records 3..7, and only record 5 got its second flag, from
    // *33205#1#.
    bool in = n >= 3 && n <= 7;
    EXPECT_EQ(RangeRecord(n)[4] & 0x80, in ? 0x80 : 0) << n;
    EXPECT_EQ(RangeRecord(n)[5] & 0x80, n == 5 ? 0x80 : 0) << n;
    // The first flag takes only bit 7; the other bits of byte 4 must stay zero.
    EXPECT_EQ(RangeRecord(n)[4] & 0x7F, 0) << n;
  }
}

TEST_F(SystemFlags, FlagPairOfOneByte) {
  uint8_t& byte = ImageArea(40)[0];
  ExpectLines({{"*360#", "360=0,0c"}, {"*3601#", "360=1,P"}});
  // The first flag is bit 3 and the second is bit 2. A blank second flag follows the first, so
  // both are set: 0x0C.
  EXPECT_EQ(byte, 0x0C);
  ExpectLines({{"*36010#", "360=1,0P"}, {"*360#", "360=1,0c"}, {"*3602#", "--P"}, {"*36012#", "--P"}});
  // Clearing the second flag leaves only bit 3: 0x08.
  EXPECT_EQ(byte, 0x08);
}

TEST_F(SystemFlags, PortCodesAtIndexedPositions) {
  // clang-format off
  ExpectLines({
      {"*0011#", "001=1-101c"}, {"*0012#", "001=2-000c"},  // factory defaults
      {"*0012112#", "001=2-112P"}, {"*0012#", "001=2-112c"},
      {"*0013101#", "--P"}, {"*0011107#", "--P"}, {"*0011113#", "--P"}, {"*0011137#", "--P"},
      {"*3161106#", "316=1-106P"}, {"*3162000#", "316=2-000P"}, {"*3160101#", "--P"},
      {"*92280109#", "9228=0-109P"}, {"*92283110#", "9228=3-110P"}, {"*92283#", "9228=3-110c"},
      {"*92284101#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(SystemByteBlock()[43], 36);
  // Port code bytes land at SystemByteBlock bytes 42-43 for *001, area 139 bytes 6-7 for *316, and
  // byte 3 of Records39 entries 0 and 3 for *9228.
  EXPECT_EQ(SystemByteBlock()[42], 1);
  EXPECT_EQ(ImageArea(139)[6], 10);
  EXPECT_EQ(ImageArea(139)[7], 0);
  EXPECT_EQ(Records39(0)[3], 33);
  EXPECT_EQ(Records39(3)[3], 34);
}

struct ModeCase {
  const char* command;
  uint8_t* (*byte)();
  // Lowest bit of a two-bit field; the expected byte clears 3 << shift.
  int shift;
  int max;
};
uint8_t* Sys18() { return SystemByteBlock() + 18; }
uint8_t* A80b13() { return ImageArea(80) + 13; }
uint8_t* A80b12() { return ImageArea(80) + 12; }
uint8_t* A80b9() { return ImageArea(80) + 9; }
uint8_t* X0() { return ExtraSystemBytes + 0; }
uint8_t* X7() { return ExtraSystemBytes + 7; }
uint8_t* X6() { return ExtraSystemBytes + 6; }

TEST_F(SystemFlags, ModesStoreTheirRangeIntoTheirField) {
  // clang-format off
  const ModeCase cases[] = {
      {"521", Sys18, 4, 2}, {"688", A80b13, 4, 3}, {"689", A80b12, 0, 3}, {"621", A80b9, 6, 1},
      {"412", A80b12, 4, 2}, {"122", X0, 0, 2},    {"189", X7, 4, 2},     {"859", X6, 6, 2},
  };
  // clang-format on
  for (const ModeCase& c : cases) {
    const uint8_t before = *c.byte();
    // Digits 0..4 are tried; any above max must be refused and leave the byte unchanged.
    for (int v = 0; v <= 4; ++v) {
      *c.byte() = before;
      std::string keys = std::string("*") + c.command + static_cast<char>('0' + v) + "#";
      std::string head = std::string(c.command) + "=" + static_cast<char>('0' + v);
      if (v > c.max) {
        EXPECT_EQ(Answer(keys.c_str()), "--P") << keys;
        EXPECT_EQ(*c.byte(), before) << keys;
        continue;
      }
      EXPECT_EQ(Answer(keys.c_str()), head + "P") << keys;
      // For *521 with 2 (shift 4) bits 0x30 are cleared and 0x20 is set, leaving the rest of Sys18
      // as it was.
      EXPECT_EQ(*c.byte(), static_cast<uint8_t>((before & ~(3 << c.shift)) | v << c.shift)) << keys;
      EXPECT_EQ(Answer((std::string("*") + c.command + "#").c_str()), head + "c") << keys;
    }
  }
  // The sweep leaves the last value stored, so the image is reset before the shows check the
  // factory values.
  ResetImage();
  ExpectLines({{"*521#", "521=1c"}, {"*688#", "688=2c"}, {"*122#", "122=1c"}, {"*621#", "621=0c"}});
}

TEST_F(SystemFlags, ModeVariantsWithoutRows) {
  PutRow("9300", {kKindOrdinary, 0x01, {0x11}, 0, 4, 3, 0, 0});
  PutRow("9301", {kKindOrdinary, 0x01, {0x11}, 0, 4, 7, 4, 0});
  PutRow("9302", {kKindOrdinary, 0x01, {0x11}, 0, 4, 11, 0, 0});
  PutRow("9303", {kKindOrdinary, 0x01, {0x11}, 0, 4, 14, 0, 0});
  PutRow("9304", {kKindOrdinary, 0x01, {0x11}, 0, 4, 6, 5, 0});  // item past its block
  ExpectLines({{"*93002#", "9300=2P"}, {"*93003#", "--P"}, {"*9300#", "9300=2c"}});
  // Variant 3 puts the value 2 into the byte as 0x08 next to the 32 already there, and refuses 3.
  // The settings mark stays 0.
  EXPECT_EQ(ImageArea(55)[7], 32 | 0x08);
  EXPECT_EQ(SettingsChangedFlag(), 0);
  ExpectLines({{"*93012#", "9301=2P"}});
  EXPECT_EQ(WatchedSettingBytes[4] & 3, 2);
  // Variant 7 writes bits 1-0 of WatchedSettingBytes[4] and raises the mark to 255.
  EXPECT_EQ(SettingsChangedFlag(), 255);
  // Variants 11 and 14, and item 5 of variant 6, have no target and refuse both store and show.
  ExpectLines({{"*93021#", "--P"}, {"*9302#", "--P"}, {"*93031#", "--P"}, {"*93041#", "--P"}});
}

TEST_F(SystemFlags, CapacityTypeChangeRelaysThePhoneBooks) {
  PutRow("9300", {kKindOrdinary, 0x01, {0x11}, 0, 4, 1, 0, 0});
  // Capacity types 0 and 3 are refused.
  ExpectLines({{"*9300#", "9300=1c"}, {"*93000#", "--P"}, {"*93003#", "--P"}});
  ExpectLines({{"*93002#", "9300=2P"}, {"*9300#", "9300=2c"}});
  EXPECT_EQ(CurrentCapacityType(), 2);
  // After the switch to type 2, common records 600, 750 and 999 hold group 1.
  for (int e : {600, 750, 999}) EXPECT_EQ(CommonRecordIn(PhoneBookArea(), e)[kGroupOffset], 1) << e;

  const PhoneBookLayout& layout = kPhoneBookLayouts[1];
  // A record in layout 1 gets group 4, so the relay on the switch back to type 1 can be seen
  // clearing it.
  MyRecordIn(PhoneBookArea(), layout, 5, 3)[kGroupOffset] = 4;
  ExpectLines({{"*93001#", "9300=1P"}});
  EXPECT_EQ(CurrentCapacityType(), 1);
  EXPECT_EQ(MyRecordIn(PhoneBookArea(), layout, 5, 3)[kGroupOffset], 0);
}

TEST_F(SystemFlags, HourlyPattern) {
  // clang-format off
  ExpectLines({
      {"*93190000#", "9319=0,00,0-3c"}, {"*93190080#", "9319=0,08,0-1c"}, {"*93191080#", "9319=1,08,0-2c"},
      {"*931901201#", "9319=0,12,0-1P"}, {"*93190120#", "9319=0,12,0-1c"},
      {"*931911313#", "9319=1,13,1-3P"},
      {"*931901200#", "--P"},                       // 0 cannot be stored
      {"*931902401#", "--P"}, {"*931931201#", "--P"}, {"*931901221#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(34)[6] >> 6, 1);
  // The stores of hour 12 and hour 13 show up as bits 7-6 of byte 6 and bits 1-0 of byte 18 of
  // area 34.
  EXPECT_EQ(ImageArea(34)[18] & 3, 3);
}

TEST_F(SystemFlags, PortLists) {
  uint8_t* area6 = ImageArea(6);
  // clang-format off
  ExpectLines({
      {"*9200101#", "9200=1,01-101c"}, {"*9200105#", "9200=1,05-000c"},  // factory defaults
      {"*9200200000#", "9200=2,00-000P"}, {"*9200200101#", "--P"},
      {"*9200101137#", "9200=1,01-137P"}, {"*9200101#", "9200=1,01-137c"},
      {"*9201310145#", "9201=3,10-145P"}, {"*9201310#", "9201=3,10-145c"},
      {"*9200111101#", "--P"}, {"*9200601101#", "--P"}, {"*9200100#", "--P"},
      {"*9200101113#", "--P"}, {"*9200101801#", "--P"},
  });
  // clang-format on
  for (int b = 0; b < 10; ++b) EXPECT_EQ(area6[28 + b], 0) << b;
  EXPECT_EQ(area6[8], 65);
  EXPECT_EQ(area6[18 + 40 + 9], 97);
}

TEST_F(SystemFlags, UniquePortList) {
  uint8_t* lists = ImageArea(63) + 169;
  // clang-format off
  ExpectLines({
      {"*9392001137#", "9392=00,1-137P"}, {"*9392012137#", "9392=01,2-137P"},
      {"*9392001#", "9392=00,1-000c"}, {"*9392012#", "9392=01,2-137c"},
      {"*9392001101#", "--P"}, {"*9392041137#", "--P"}, {"*9392005137#", "--P"},
      {"*9392030000#", "9392=03,0-000P"},
  });
  // clang-format on
  EXPECT_EQ(lists[0], 0);
  // Storing 137 into list 01 removed it from entry 1 of list 00, whose show now gives 000.
  EXPECT_EQ(lists[5], 65);
  // the variant of area 85 keeps its two lists unique too
  PutRow("9300", {kKindOrdinary, 0x21, {0x11, 0x22, 0x33}, 1, 7, 3, 0, 0});
  // clang-format off
  ExpectLines({{"*9300101138#", "9300=1,01-138P"}, {"*9300204138#", "9300=2,04-138P"},
               {"*9300105138#", "--P"}, {"*9300101#", "9300=1,01-000c"}});
  // clang-format on
  EXPECT_EQ(ImageArea(85)[2], 0);
  // The same uniqueness holds in area 85: 138 moved from list 1 position 01 to list 2 position 04.
  EXPECT_EQ(ImageArea(85)[17], 66);
  // Variant 4 names a list that does not exist, so it is refused.
  PutRow("9301", {kKindOrdinary, 0x21, {0x11, 0x22, 0x33}, 1, 7, 4, 0, 0});  // no such list
  ExpectLines({{"*9301101101#", "--P"}, {"*9301101#", "--P"}});
}

TEST_F(SystemFlags, OptionByte) {
  PutRow("9300", {kKindOrdinary, 0x05, {0x11, 0x11, 0x11, 0x11, 0x11}, 0, 2, 0, 0, 0});
  uint8_t& byte = ImageArea(kAreaSystemValueBlock)[31];
  // 0x08 shows as 0,0,0,0,0 and survives in the later 0xAB, so that bit lies outside the five
  // shown fields.
  byte = 0x08;
  ExpectLines({{"*9300#", "9300=0,0,0,0,0c"}, {"*930010103#", "9300=1,0,1,0,3P"}, {"*9300#", "9300=1,0,1,0,3c"}});
  EXPECT_EQ(byte, 0xAB);
  EXPECT_EQ(ImageArea(147)[0], 1);
  ExpectLines({{"*930010107#", "--P"}, {"*930020100#", "--P"}});
  // Values 7 and 2 are refused and leave the byte at 0xAB.
  EXPECT_EQ(byte, 0xAB);
}

TEST_F(SystemFlags, IndexedNumbers) {
  PutRow("9300", {kKindOrdinary, 0x11, {0x11, 0x10}, 1, 6, 0, 0, 0});
  // clang-format off
  ExpectLines({{"*93001#", "9300=1-c"}, {"*930010312345678#", "9300=1-0312345678P"},
               {"*93001#", "9300=1-0312345678c"}});
  // clang-format on
  EXPECT_EQ(ImageArea(45)[8], 0x3A);
  // Digits pack two per byte, low nibble first, with 0 kept as 10, so 0 and 3 give 0x3A. Storing
  // 00 clears the entry, and index 3 is refused.
  ExpectLines({{"*9300100#", "9300=1-00P"}, {"*93001#", "9300=1-c"}, {"*930031#", "--P"}});
  // All eight bytes of entry 1 must be zero after the 00 store.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ImageArea(45)[8 + i], 0) << i;
}

}  // namespace
