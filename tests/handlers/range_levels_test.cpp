// Range levels, small values, entry texts and port codes (slots 120, 121, 123-125, 127-129).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/change_marks.h"
#include "engine/image.h"
#include "engine/regions.h"
#include "engine/slots.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

// Each test drives whole key lines through ExpectLines, then reads the stored bytes back through
// the image areas and tables.
class RangeLevels : public HandlerTest {};

// Records are 12 bytes each in image area 54 and are numbered from 1, so record 3 starts at byte
// 24.
uint8_t* LevelRecord(int n) { return ImageArea(54) + 12 * (n - 1); }

// A single level is echoed with a blank second level and then reads back as the same level twice.
// Entries 01 to 24 are taken as a range. Entry 25, a reversed range or a malformed entry is
// refused.
TEST_F(RangeLevels, LevelPairOverARange) {
  LevelRecord(3)[4] = 0x8F;  // the bits around the level stay
  // clang-format off
  ExpectLines({
      {"*30103##", "301=03,-0,0c"},
      {"*30103#5#", "301=03,-5,P"}, {"*30103##", "301=03,-5,5c"},
      {"*30103#2#", "--P"}, {"*30103#52#", "--P"}, {"*30103#6#", "--P"},
      {"*3010124#", "--P"},  // a range is not shown
      {"*301012405#", "301=01,24-0,5P"}, {"*30124##", "301=24,-0,5c"},
      {"*301250505#", "--P"}, {"*301052#5#", "--P"}, {"*301050205#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(LevelRecord(3)[4], 0x8F);
  // The range write of levels 0 and 5 leaves byte 5 of record 3 at 0x50, while byte 4 keeps its
  // 0x8F.
  EXPECT_EQ(LevelRecord(3)[5], 0x50);
  EXPECT_EQ(LevelRecord(1)[0], 1);
}

// Each code keeps its own limits, as the lines trace: *374 takes up to 10, *088 up to 07, *9219
// shows 5 and refuses 6, *302 takes 00 to 30, *624 refuses 00, and *087 shows 09, takes 18 and
// refuses 00 and 19.
TEST_F(RangeLevels, SmallValuesAndCounts) {
  // clang-format off
  ExpectLines({
      {"*374#", "374=00c"}, {"*37410#", "374=10P"}, {"*374#", "374=10c"}, {"*37411#", "--P"},
      {"*088#", "088=00c"}, {"*08807#", "088=07P"}, {"*08811#", "--P"},
      {"*9219#", "9219=5c"}, {"*92192#", "9219=2P"}, {"*9219#", "9219=2c"}, {"*92196#", "--P"},
      {"*302#", "302=15c"}, {"*30200#", "302=00P"}, {"*30230#", "302=30P"}, {"*30231#", "--P"},
      {"*624#", "624=04c"}, {"*62400#", "--P"}, {"*62430#", "624=30P"},
      {"*087#", "087=09c"}, {"*08718#", "087=18P"}, {"*087#", "087=18c"}, {"*08719#", "--P"}, {"*08700#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(55)[3], 0x1A);
  EXPECT_EQ(ImageArea(80)[13], 0x27);
  EXPECT_EQ(ExtraSystemBytes[3], 0x21);
  EXPECT_EQ(ImageArea(55)[10], 30);
  EXPECT_EQ(ImageArea(80)[10], 30);
  EXPECT_EQ(ImageArea(58)[3], 18);
  // None of these writes marks the settings as changed; the count row 9301 at the end of the next
  // test sets the flag to 255.
  EXPECT_EQ(SettingsChangedFlag(), 0);
}

TEST_F(RangeLevels, ValueVariantsWithoutRows) {
  // These rows differ only in slot and in their trailing numbers: 9300 takes up to 15, 9302 shows
  // 01 and takes up to 18, 9303 shows 02, and 9304 and 9305 refuse both a read and a write.
  PutRow("9300", FieldsRow(kSlotSmallByteValue, 0x01, {0x22}, 2));
  PutRow("9301", FieldsRow(kSlotCountValue, 0x01, {0x22}, 2, 3));
  PutRow("9302", FieldsRow(kSlotCountValue, 0x01, {0x22}, 3));
  PutRow("9303", FieldsRow(kSlotCountValue, 0x01, {0x22}, 4));
  PutRow("9304", FieldsRow(kSlotCountValue, 0x01, {0x22}, 6));
  PutRow("9305", FieldsRow(kSlotSmallByteValue, 0x01, {0x22}, 5));
  // clang-format off
  ExpectLines({
      {"*9300#", "9300=00c"}, {"*930015#", "9300=15P"}, {"*930016#", "--P"},
      {"*9302#", "9302=01c"}, {"*930218#", "9302=18P"}, {"*930219#", "--P"}, {"*9303#", "9303=02c"},
      {"*930417#", "--P"}, {"*9304#", "--P"}, {"*930501#", "--P"}, {"*9305#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(RegisteredNumberBlock[36], 128 | 15);
  // The 18 written through 9302 lands plain in byte 34, unlike the 15 of 9300 in byte 36, which
  // carries the top bit.
  EXPECT_EQ(RegisteredNumberBlock[34], 18);
  // Neither of these writes marks the settings as changed.
  EXPECT_EQ(SettingsChangedFlag(), 0);
  // 9301 refuses 31 but takes 12, and this write does set the settings-changed flag.
  ExpectLines({{"*930131#", "--P"}, {"*930112#", "9301=12P"}, {"*9301#", "9301=12c"}});
  EXPECT_EQ(WatchedSettingBytes[3], 12);
  EXPECT_EQ(SettingsChangedFlag(), 255);
}

// Each pair of digits becomes one character, so 20, 21 and 22 give ABC, and the text is padded
// with blanks to twelve. Entry 0 writes all eight entries, and 9 is no entry.
TEST_F(RangeLevels, EightEntryTexts) {
  // A record holding zero bytes shows them as blanks, so the answer keeps its "c".
  ExpectLines({{"*6791#", "679=1-            c"}});
  // clang-format off
  ExpectLines({
      {"*6790202122#", "679=0-ABC         P       2"},
      {"*6798#", "679=8-ABC         c"}, {"*6791#", "679=1-ABC         c"},
      {"*6793212223242526272829303132#", "679=3-BCDEFGHIJKLMP       3"}, {"*6793#", "679=3-BCDEFGHIJKLMc"},
      {"*6790#", "--P"}, {"*6799#", "--P"}, {"*679920#", "--P"},
  });
  // clang-format on
  for (int e = 0; e < 8; ++e) {
    // Entries lie 16 bytes apart in image area 59, with entry n at index n - 1, so index 2 holds
    // the text of entry 3 and is skipped.
    const uint8_t* record = ImageArea(59) + 16 * e;
    if (e == 2) continue;
    EXPECT_EQ(std::memcmp(record, "ABC         ", 12), 0) << e;
    // The byte after the twelve text bytes stays 0.
    EXPECT_EQ(record[12], 0) << e;
  }
}

// *801 has entries 01 and 02 only, and 00 writes both. *378 has 01 to 08 and clears with 000. *379
// reaches entry 24. The stored checks show typed codes as internal ports: 101 is 1, 107 is 11, 109
// is 33 and 112 is 36.
TEST_F(RangeLevels, PortCodesIntoPortTables) {
  // clang-format off
  ExpectLines({
      {"*80100109#", "801=00-109P"}, {"*80101#", "801=01-109c"}, {"*80102#", "801=02-109c"},
      {"*80102101#", "801=02-101P"}, {"*80101#", "801=01-109c"},
      {"*80101107#", "--P"}, {"*80103101#", "--P"}, {"*80100#", "--P"},
      {"*37801103#", "--P"}, {"*37801000#", "378=01-000P"}, {"*37808112#", "378=08-112P"}, {"*37808#", "378=08-112c"},
      {"*37809112#", "--P"}, {"*37801113#", "--P"},
      {"*37924107#", "379=24-107P"}, {"*37924#", "379=24-107c"}, {"*37925107#", "--P"}, {"*37901106#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(60)[1], 33);
  // Entry 02 of *801 sits four bytes after entry 01: byte 1 holds 109 as 33, and byte 5 holds 101
  // as 1.
  EXPECT_EQ(ImageArea(60)[5], 1);
  // The 000 written to entry 01 of *378 stores 0, while the 112 of entry 08 is kept as 36.
  EXPECT_EQ(GroupRecord(1)[3], 0);
  EXPECT_EQ(GroupRecord(8)[3], 36);
  // Entry 24 of *379 is byte 10 of record 24 in image area 54, and it holds 107 as 11.
  EXPECT_EQ(ImageArea(54)[12 * 23 + 10], 11);

  // *370 keeps a port byte in one of its six entries only.
  // clang-format off
  ExpectLines({
      {"*37001107#", "370=01-107P"}, {"*37002108#", "370=02-108P"}, {"*37003108#", "370=03-108P"},
      {"*37002#", "370=02-000c"}, {"*37003#", "370=03-108c"}, {"*37007107#", "--P"}, {"*37001101#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(PortListBytes[4], 11);
  // Writing 108 to entry 03 took it out of entry 02, so byte 5 is 0 and byte 6 holds 12. The 107
  // of entry 01 stays in byte 4.
  EXPECT_EQ(PortListBytes[5], 0);
  EXPECT_EQ(PortListBytes[6], 12);

  // Variant 2: odd entries only, ports 107 and 108 or none, kept once among the eight.
  PutRow("9300", FieldsRow(kSlotUniquePortCode, 0x11, {0x22, 0x33}, 2));
  // 9301 refuses every read and write.
  PutRow("9301", FieldsRow(kSlotUniquePortCode, 0x11, {0x22, 0x33}, 6));
  // clang-format off
  ExpectLines({
      {"*930001107#", "9300=01-107P"}, {"*930003107#", "9300=03-107P"}, {"*930001#", "9300=01-000c"},
      {"*930003#", "9300=03-107c"}, {"*930002107#", "--P"}, {"*930002#", "--P"}, {"*930005109#", "--P"},
      {"*930009107#", "--P"}, {"*930007000#", "9300=07-000P"},
      {"*930101107#", "--P"}, {"*930101#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(81)[2], 0);
  // The 107 of entry 01 moved to entry 03, four bytes on, and entry 07 was set to 000, so byte 2
  // reads 0.
  EXPECT_EQ(ImageArea(81)[4 * 2 + 2], 11);
}

// Entries 01 to 16 hold digit strings. The dial code class table decides how many digits a first
// digit opens, and a number is kept under one entry only.
TEST_F(RangeLevels, SpecialNumbersWithoutRows) {
  PutRow("9300", FieldsRow(kSlotSpecialNumber, 0x11, {0x22, 0x14}));
  // clang-format off
  ExpectLines({
      {"*930001#", "9300=01-c"},
      {"*93000112#", "9300=01-12P"}, {"*930001#", "9300=01-12c"},
  });
  // clang-format on
  EXPECT_EQ(SpecialNumbers[0], 0x12);
  // The first stored number marks the settings as changed. The flag is cleared here so that the
  // refused lines below can be shown to leave it at 0.
  EXPECT_EQ(SettingsChangedFlag(), 255);
  SettingsChangedFlag() = 0;
  // clang-format off
  ExpectLines({
      {"*930002123#", "--P"},  // digit 1 opens a two-digit number
      {"*9300021#", "--P"}, {"*93000205#", "--P"}, {"*93000281#", "--P"}, {"*93000012#", "--P"},
      {"*93001712#", "--P"}, {"*930000#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(SettingsChangedFlag(), 0);
  // Storing 12 under entry 16 empties entry 01, which held the same number.
  ExpectLines({{"*93001612#", "9300=16-12P"}, {"*930001#", "9300=01-c"}, {"*930016#", "9300=16-12c"}});
  ImageArea(kAreaDialCodeClassTable)[3] = 2;  // digit 3 opens a three-digit number
  // With three digits now needed after a 3, 345 is taken, 34 is too short, and 5710 is refused.
  ExpectLines({{"*930004345#", "9300=04-345P"}, {"*93000434#", "--P"}, {"*930005710#", "--P"}});
  // A lone 0 clears an entry, which then reads back blank.
  ExpectLines({{"*9300160#", "9300=16-0P"}, {"*930016#", "9300=16-c"}, {"*930004#", "9300=04-345c"}});
  // Entry 00 with 0 clears every entry of the table.
  ExpectLines({{"*9300000#", "9300=00-0P"}});
  for (int i = 0; i < 32; ++i) EXPECT_EQ(SpecialNumbers[i], 0) << i;
}

// There are twelve one-bit flags in image area 5, with entry n in bit n - 1 counted from byte 0,
// so entry 05 is 0x10.
TEST_F(RangeLevels, TwelveFlagsWithoutRows) {
  PutRow("9300", FieldsRow(kSlotTwelveEntryFlags, 0x11, {0x22, 0x11}));
  uint8_t* bits = ImageArea(5);
  // clang-format off
  ExpectLines({
      {"*930005#", "9300=05-0c"}, {"*9300051#", "9300=05-1P"}, {"*930005#", "9300=05-1c"},
      {"*9300131#", "--P"}, {"*9300052#", "--P"}, {"*930000#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(bits[0], 0x10);
  // Entry 00 sets all twelve flags, so entry 12 reads 1.
  ExpectLines({{"*9300001#", "9300=00-1P"}, {"*930012#", "9300=12-1c"}});
  EXPECT_EQ(bits[0], 0xFF);
  EXPECT_EQ(bits[1], 0x0F);
  // Byte 0 in full and the low nibble of byte 1 hold the twelve flags; byte 2 is expected at 128
  // after this write.
  EXPECT_EQ(bits[2], 128);
  ExpectLines({{"*9300000#", "9300=00-0P"}});
  // Entry 00 with 0 clears both flag bytes.
  EXPECT_EQ(bits[0] | bits[1], 0);
}

}  // namespace
