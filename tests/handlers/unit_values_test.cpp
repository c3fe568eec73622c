// Value pairs per unit and item, number lists, a six-digit grid, code entries (slots 50-53, 57-59).
#include <gtest/gtest.h>

#include <vector>

#include "engine/image.h"
#include "engine/slots.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

class UnitValues : public HandlerTest {};

std::vector<uint8_t> Bytes(const uint8_t* at, int n) { return std::vector<uint8_t>(at, at + n); }

TEST_F(UnitValues, ValuePairPerUnitAndItem) {
  // clang-format off
  ExpectLines({
      {"*9320011#", "9320=01,1-000,000c"},  // factory default
      {"*9320152255007#", "9320=15,2-255,007P"},
      {"*9320152#", "9320=15,2-255,007c"},
      {"*9320011256000#", "--P"}, {"*9320011000256#", "--P"},
      {"*9320161000000#", "--P"}, {"*9320014000000#", "--P"}, {"*9320010000000#", "--P"},
      {"*9320001#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(28)[4 * 14 + 2], 255);
  EXPECT_EQ(ImageArea(29)[4 * 14 + 2], 7);
  // The second block of the areas is reached by variant 2 only.
  PutRow("9300", FieldsRow(kSlotUnitValuePair, 0x22, {0x22, 0x11, 0x33, 0x33}, 2));
  PutRow("9301", FieldsRow(kSlotUnitValuePair, 0x22, {0x22, 0x11, 0x33, 0x33}, 5));
  ExpectLines({{"*9300013001002#", "9300=01,3-001,002P"}, {"*9301011001002#", "--P"}, {"*9301011#", "--P"}});
  EXPECT_EQ(ImageArea(28)[60 + 3], 1);
  EXPECT_EQ(ImageArea(29)[60 + 3], 2);
}

TEST_F(UnitValues, NumberListsEnterAndClear) {
  // clang-format off
  ExpectLines({
      {"*14105#", "141=05-c"},  // empty after a reset
      {"*14105123#", "141=05-123P"}, {"*14105#", "141=05-123c"},
      {"*141321234567890#", "141=32-1234567890P"}, {"*14132#", "141=32-1234567890c"},
      {"*141050123#", "--P"},  // this list takes no leading 0
      {"*14100123#", "--P"},   // entry 00 only clears
      {"*14133123#", "--P"}, {"*14100#", "--P"},
      {"*103050123#", "103=05-0123P"}, {"*10305#", "103=05-0123c"},
      {"*103011234567890123456#", "103=01-1234567890123456P"}, {"*10321#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(Bytes(ImageArea(12) + 32, 5), (std::vector<uint8_t>{0x12, 0x30, 0, 0, 0}));
  EXPECT_EQ(Bytes(ImageArea(93) + 32, 3), (std::vector<uint8_t>{0xA1, 0x23, 0}));

  ExpectLines({{"*141050#", "141=05-0P"}, {"*14105#", "141=05-c"}, {"*14132#", "141=32-1234567890c"}});
  ExpectLines({{"*141000#", "141=00-0P"}, {"*14132#", "141=32-c"}});
  for (int i = 0; i < 256; ++i) ASSERT_EQ(ImageArea(12)[i], 0) << i;

  // Five digits in three bytes: the sixth nibble is cleared, a sixth digit cannot be typed.
  ImageArea(86)[6] = 0xFF;
  ImageArea(86)[7] = 0x77;
  ExpectLines({{"*1620212345678#", "162=02-12345P"}, {"*16202#", "162=02-12345c"}, {"*162020123#", "--P"}});
  EXPECT_EQ(Bytes(ImageArea(86) + 4, 4), (std::vector<uint8_t>{0x12, 0x34, 0x50, 0x77}));
}

TEST_F(UnitValues, NumberListsWithoutRows) {
  PutRow("9300", FieldsRow(kSlotNumberListEntry, 0x11, {0x22, 0x14}, 4));
  PutRow("9301", FieldsRow(kSlotNumberListEntry, 0x11, {0x22, 0x10}, 5));
  PutRow("9302", FieldsRow(kSlotNumberListEntry, 0x11, {0x22, 0x14}, 6));
  // clang-format off
  ExpectLines({
      {"*9300080123#", "9300=08-0123P"}, {"*930008#", "9300=08-0123c"}, {"*9300091#", "--P"},
      {"*9301201234567890123456#", "9301=20-1234567890123456P"}, {"*930120#", "9301=20-1234567890123456c"},
      {"*9302011#", "--P"}, {"*930201#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(Bytes(ImageArea(81) + 28, 2), (std::vector<uint8_t>{0xA1, 0x23}));
  EXPECT_EQ(ImageArea(151)[12 * 19], 0x12);
  EXPECT_EQ(ImageArea(151)[12 * 19 + 8], 11);  // the bytes past the number stay
}

TEST_F(UnitValues, SixDigitGrid) {
  // clang-format off
  ExpectLines({
      {"*932101#", "9321=01-00,c"},
      {"*93210103123456#", "9321=01-03,123456P"}, {"*932101#", "9321=01-03,123456c"},
      {"*932196151#", "9321=96-15,1P"}, {"*932196#", "9321=96-15,1c"},
      {"*93210003#", "--P"},    // entry 00 with an item
      {"*932100031#", "--P"},
      {"*93210503#", "--P"},    // no number
      {"*932105001#", "--P"},   // item 00 with a number
      {"*932105161#", "--P"}, {"*932197011#", "--P"}, {"*932100#", "--P"},
      {"*93210100#", "9321=01-00,P"}, {"*932101#", "9321=01-00,c"}, {"*932196#", "9321=96-15,1c"},
  });
  // clang-format on
  ExpectLines({{"*93210000#", "9321=00-00,P"}, {"*932196#", "9321=96-00,c"}});
  for (int i = 0; i < 384; ++i) ASSERT_EQ(ImageArea(27)[i], 0) << i;
}

TEST_F(UnitValues, FourDigitCodeEntries) {
  // clang-format off
  ExpectLines({
      {"*361031#", "361=03,1-c"},
      {"*36103212#", "--P"},  // set 2 before set 1
      {"*36103199902#", "361=03,1-99902P"}, {"*361031#", "361=03,1-99902c"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(37)[12], 0xFF);
  EXPECT_EQ(ImageArea(37)[13], 0xF2);
  // clang-format off
  ExpectLines({
      {"*36103199904#", "--P"}, {"*36103112345#", "--P"}, {"*36103199912#", "--P"},
      {"*3610321234#", "361=03,2-1234P"}, {"*361032#", "361=03,2-1234c"},
      {"*361031123#", "361=03,1-123P"}, {"*361031#", "361=03,1-123c"},
      {"*3610410000#", "361=04,1-0000P"}, {"*361041#", "361=04,1-0000c"},
      {"*36103200000#", "361=03,2-00000P"}, {"*361032#", "361=03,2-c"}, {"*361031#", "361=03,1-123c"},
      {"*36125112#", "--P"}, {"*36103312#", "--P"}, {"*361001#", "--P"},
      {"*36100200000#", "--P"}, {"*36100112#", "--P"},
  });
  // clang-format on
  ImageArea(37)[4 * 6 + 4] = 0x55;  // a unit mask stays
  ExpectLines({{"*3610321234#", "361=03,2-1234P"}, {"*36100100000#", "361=00,1-00000P"}});
  for (int e = 0; e < 24; ++e) {
    for (int b = 0; b < 4; ++b) ASSERT_EQ(ImageArea(37)[6 * e + b], 0) << e;
  }
  EXPECT_EQ(ImageArea(37)[4 * 6 + 4], 0x55);
  ExpectLines({{"*3610311#", "361=03,1-1P"}, {"*36103100000#", "361=03,1-00000P"}});
  EXPECT_EQ(Bytes(ImageArea(37) + 12, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(UnitValues, HandlersWithoutRows) {
  // Slot 51 takes anything and shows nothing.
  PutRow("9300", FieldsRow(kSlotPlaceholder, 0x01, {0x11}));
  ExpectLines({{"*93005#", "9300=5P"}, {"*9300#", "9300=c"}});

  // Slot 52: day, hour and minute; day 00 with no hour clears them.
  PutRow("9301", FieldsRow(kSlotDayHourMinute, 0x03, {0x22, 0x02, 0x02}));
  uint8_t* values = ImageArea(kAreaSystemValueBlock);
  // clang-format off
  ExpectLines({
      {"*9301#", "9301=00c"},
      {"*9301281230#", "9301=28,12,30P"}, {"*9301#", "9301=28,12,30c"},
      {"*9301292330#", "--P"}, {"*9301012400#", "--P"}, {"*9301012360#", "--P"},
      {"*93010112#", "--P"},  // no minute
      {"*93010012#", "--P"},  // day 00 with an hour
  });
  // clang-format on
  EXPECT_EQ(values[21], 28);
  EXPECT_EQ(values[20], 12);
  EXPECT_EQ(values[19], 30);
  EXPECT_EQ(values[18], 12);  // a neighbour stays
  ExpectLines({{"*930100#", "9301=00,P"}, {"*9301#", "9301=00c"}});
  EXPECT_EQ(values[19] | values[20] | values[21], 0);

  // Slot 59: bits 2-0 of byte 8 of the port records over a range of lines.
  PutRow("9302", FieldsRow(kSlotTerminalThreeBitField, 0x21, {0x33, 0x03, 0x11}));
  uint8_t* ports = ImageArea(kAreaPortTable12);
  ports[12 * 10 + 8] = 0xF8;
  // clang-format off
  ExpectLines({
      {"*9302101##", "9302=101,-0c"},
      {"*93021011055#", "9302=101,105-5P"},
      {"*9302107#3#", "9302=107,-3P"}, {"*9302107##", "9302=107,-3c"},
      {"*9302101#8#", "--P"}, {"*9302000#1#", "--P"}, {"*93021051011#", "--P"}, {"*9302113#1#", "--P"},
      {"*930210112#1#", "--P"},  // a two-digit end
      {"*9302101105#", "--P"},   // a range is not shown
  });
  // clang-format on
  for (int port : {1, 2, 3, 4, 9}) EXPECT_EQ(ports[12 * (port - 1) + 8], 5) << port;
  EXPECT_EQ(ports[12 * 4 + 8], 0);
  EXPECT_EQ(ports[12 * 10 + 8], 0xFB);
}

}  // namespace
