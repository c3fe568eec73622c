// The dial-code owner lookup with its purges, and the dial-code record handlers (slots 20-29, 54).
#include <gtest/gtest.h>

#include <cstring>

#include "engine/image.h"
#include "engine/regions.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

class DialCodeRecords : public HandlerTest {};

uint8_t* ClassTable() { return ImageArea(kAreaDialCodeClassTable); }
uint8_t* TerminalCode(int terminal) { return ImageArea(kAreaTerminalNumberTable) + 8 * (terminal - 1); }

TEST_F(DialCodeRecords, OwnerOfOneAndTwoDigitCodes) {
  // After a reset: feature code 00 is "0", 13 and 14 are "8" and "9"; 700-703 hold 70-73, 716
  // holds 75; the terminals at 101-112 have the numbers 10-21. "1" and "7" take two digits.
  // clang-format off
  ExpectLines({
      {"*0100##", "010=0-00c"},      {"*0108##", "010=8-13c"},    {"*0109##", "010=9-14c"},
      {"*01070##", "010=70-700c"},   {"*01075##", "010=75-716c"}, {"*01010##", "010=10-101c"},
      {"*01021##", "010=21-112c"},   {"*01055##", "010=55-99c"},  // used nowhere
      {"*0101##", "--P"},            {"*01090##", "--P"},         {"*010555##", "--P"},
  });
  // clang-format on
  // 601 codes, terminals and the further destinations by their first byte alone.
  DialCodes601()[2 * 3] = 0x56;
  ExpectLines({{"*01056##", "010=56-604c"}});
  DestinationRecord(131)[0] = 0x57;
  ExpectLines({{"*01057##", "010=57-802c"}});
}

TEST_F(DialCodeRecords, OwnerOfThreeAndFourDigitCodes) {
  ClassTable()[3] = 3;  // four digits
  ClassTable()[4] = 2;  // three digits
  TerminalCode(9)[0] = 0x31, TerminalCode(9)[1] = 0x24;
  DestinationRecord(131)[0] = 0x31, DestinationRecord(131)[1] = 0x25;
  DialCodes601()[0] = 0x41, DialCodes601()[1] = 0x20;
  DialCodes601()[2] = 0x31, DialCodes601()[3] = 0x26;
  // clang-format off
  ExpectLines({
      {"*0103124##", "010=3124-105c"}, {"*0103125##", "010=3125-802c"}, {"*0103126##", "010=3126-602c"},
      {"*010412##", "010=412-601c"},   {"*0103127##", "010=3127-99c"},
      {"*010312##", "--P"},            {"*01041##", "--P"},
  });
  // clang-format on
  // the first byte alone does not make a four-digit code
  TerminalCode(9)[1] = 0x29;
  ExpectLines({{"*0103124##", "010=3124-99c"}});
}

TEST_F(DialCodeRecords, PurgeSeenThroughOwnerLookup) {
  ExpectLines({{"*01021##", "010=21-112c"}, {"*01070##", "010=70-700c"}});
  // A feature code takes over "21" from the terminal at 112, and "70" from entry 700.
  ExpectLines({{"*0810521#", "081=05-21P"}, {"*0810670#", "081=06-70P"}});
  ExpectLines({{"*01021##", "010=21-05c"}, {"*01070##", "010=70-06c"}, {"*01020##", "010=20-111c"}});
  EXPECT_EQ(TerminalCode(36)[0], 0);
  EXPECT_EQ(ImageArea(kAreaDialCodes700)[0], 0);
  // Index 99 only purges, and only the feature codes: the terminal at 111 keeps "20".
  ExpectLines({{"*0819921#", "081=99-21P"}, {"*0819920#", "081=99-20P"}});
  ExpectLines({{"*01021##", "010=21-99c"}, {"*01020##", "010=20-111c"}, {"*08105#", "081=05-c"}});
  // A one-digit code clears every code that begins with its digit.
  ClassTable()[1] = 0;
  ExpectLines({{"*081021#", "081=02-1P"}, {"*01010##", "--P"}, {"*0101##", "010=1-02c"}});
  for (int t : {1, 2, 3, 4, 9, 10, 11, 12, 33, 34}) EXPECT_EQ(TerminalCode(t)[0], 0) << t;
  EXPECT_EQ(TerminalCode(35)[0], 0x2A);  // "20" stays
}

TEST_F(DialCodeRecords, DigitInALowNibble) {
  // clang-format off
  ExpectLines({
      {"*505#", "505=2c"},   {"*181#", "181=00c"},
      {"*5050#", "505=0P"},  {"*505#", "505=0c"},  {"*50500#", "505=00P"}, {"*505#", "505=00c"},
      {"*5057#", "505=7P"},  {"*505#", "505=7c"},  {"*50512#", "--P"},    {"*50570#", "--P"},
      {"*5079#", "507=9P"},  {"*1810#", "181=0P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(18)[0], 7);
  EXPECT_EQ(ImageArea(18)[8], 9);
  EXPECT_EQ(ImageArea(18)[10], 10);
}

TEST_F(DialCodeRecords, ModeWithValueOrNumber) {
  // clang-format off
  ExpectLines({
      {"*0341#", "034=1-00c"},     {"*0342#", "034=2-c"},
      {"*034109#", "--P"},         {"*03417#", "--P"},        {"*0341123#", "--P"}, {"*03431#", "--P"},
      {"*034108#", "034=1-08P"},   {"*0341#", "034=1-08c"},
      {"*0342123#", "034=2-123P"}, {"*0341#", "034=1-00c"},   {"*0342#", "034=2-123c"},
  });
  // clang-format on
  EXPECT_EQ(ModeNumberBytes[0], 0);
  EXPECT_EQ(ModeNumberBytes[2], 0x12);
  EXPECT_EQ(ModeNumberBytes[3], 0x30);
  ExpectLines({{"*034105#", "034=1-05P"}, {"*0342#", "034=2-c"}, {"*08624321#", "086=2-4321P"}});
  EXPECT_EQ(ImageArea(58)[1], 0x43);
  EXPECT_EQ(ImageArea(58)[2], 0x21);
  EXPECT_EQ(ImageArea(58)[3], 9);  // the byte after the number keeps its default
  // variant 1 (no row): image area 35 byte 6 and bytes 7-8
  PutRow("9300", {kKindOrdinary, 0x11, {0x11, 0x14}, 1, kSlotModeAndNumber, 1, 0, 0});
  ExpectLines({{"*930029#", "9300=2-9P"}, {"*9300104#", "9300=1-04P"}});
  EXPECT_EQ(ImageArea(35)[6], 4);
  EXPECT_EQ(ImageArea(35)[7], 0);
}

TEST_F(DialCodeRecords, FlagAtAnIndex) {
  // clang-format off
  ExpectLines({
      {"*92322#", "9232=2-0c"}, {"*923221#", "9232=2-1P"}, {"*92322#", "9232=2-1c"},
      {"*92324#", "--P"},       {"*923212#", "--P"},       {"*923220#", "9232=2-0P"}, {"*923221#", "9232=2-1P"},
  });
  // clang-format on
  EXPECT_EQ(Records39(2)[0], 0x50 | 0x04);
  // The terminal comes from the index table; none there, or past the last terminal: "--P".
  ExpectLines({{"*01901#", "--P"}, {"*019011#", "--P"}});
  IndexTerminalTable[3] = 5;
  IndexTerminalTable[6] = 200;
  ExpectLines({{"*019021#", "019=02-1P"}, {"*01902#", "019=02-1c"}, {"*01903#", "--P"}, {"*01905#", "--P"}});
  EXPECT_EQ(EntryRecords[4].terminal[5], 0x80);
}

TEST_F(DialCodeRecords, FlagOfTheFourEntriesRefusesIndexZero) {
  PutRow("9300", {kKindOrdinary, 0x11, {0x11, 0x11}, 1, kSlotIndexedFlag, 2, 0, 0x01});
  PutRow("9301", {kKindOrdinary, 0x11, {0x11, 0x11}, 1, kSlotIndexedFlag, 3, 0, 0x40});
  // clang-format off
  ExpectLines({
      {"*930001#", "--P"}, {"*93000#", "--P"}, {"*930101#", "--P"}, {"*930051#", "--P"},
      {"*930011#", "9300=1-1P"}, {"*930041#", "9300=4-1P"}, {"*930131#", "9301=3-1P"}, {"*93013#", "9301=3-1c"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(7)[0], 0x01);
  EXPECT_EQ(ImageArea(7)[12], 0x01);
  EXPECT_EQ(ImageArea(7)[9], 0x40);
}

TEST_F(DialCodeRecords, FieldsOfTheRecords) {
  // Record bytes 0 hold 80 after a reset: bits 5-4 and 7-6 are 1.
  // clang-format off
  ExpectLines({
      {"*92310#", "9231=0-0c"}, {"*92380#", "9238=0-1c"}, {"*92390#", "9239=0-1c"}, {"*92360#", "9236=0-0c"},
      {"*923102#", "9231=0-2P"}, {"*923103#", "--P"},     {"*923143#", "--P"},
      {"*923833#", "9238=3-3P"}, {"*923934#", "--P"},     {"*923932#", "9239=3-2P"},
      {"*923614#", "9236=1-4P"}, {"*923615#", "--P"},     {"*92361#", "9236=1-4c"},
  });
  // clang-format on
  EXPECT_EQ(Records39(0)[0], 0x52);
  EXPECT_EQ(Records39(3)[0], 0xB0);
  EXPECT_EQ(Records39(1)[2], 4);
}

TEST_F(DialCodeRecords, NumbersAndTerminalBytesOfTheRecords) {
  // clang-format off
  ExpectLines({
      {"*923321#", "9233=2,1-c"},
      {"*9233210312345678901234#", "9233=2,1-0312345678901234P"},
      {"*923321#", "9233=2,1-0312345678901234c"},
      {"*92332377#", "9233=2,3-77P"},
      {"*923321000#", "9233=2,1-000P"}, {"*923321#", "9233=2,1-c"},
      {"*9233210000#", "9233=2,1-0000P"}, {"*923321#", "9233=2,1-0000c"},
      {"*923325188#", "9233=2,5-188P"}, {"*923325#", "9233=2,5-188c"},
      {"*923324107#", "9233=2,4-107P"}, {"*923324#", "9233=2,4-107c"},
      {"*923326000#", "9233=2,6-000P"},
      {"*923326113#", "--P"}, {"*9233261011#", "--P"}, {"*92332618#", "--P"}, {"*923326189#", "--P"},
      {"*92332712#", "--P"},  {"*92334112#", "--P"},
  });
  // clang-format on
  const uint8_t* record = Records39(2);
  EXPECT_EQ(record[30], 240);
  EXPECT_EQ(record[29], 11);
  EXPECT_EQ(record[31], 0);
  EXPECT_EQ(record[21], 0x77);
  for (int b = 5; b <= 12; ++b) EXPECT_EQ(record[b], b <= 6 ? 0xAA : 0) << b;
}

TEST_F(DialCodeRecords, SmallChoices) {
  // clang-format off
  ExpectLines({
      {"*115#", "115=1c"}, {"*1156#", "115=6P"}, {"*115#", "115=6c"}, {"*1157#", "--P"}, {"*1150#", "--P"},
      {"*186#", "186=1c"}, {"*1866#", "186=6P"}, {"*186#", "186=6c"},
      {"*607#", "607=2c"}, {"*6071#", "607=1P"}, {"*6073#", "--P"}, {"*6070#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(SystemByteBlock()[6], 0xA0);
  EXPECT_EQ(ImageArea(118)[0], 5);
  EXPECT_EQ(ExtraSystemBytes[4], 0x12);
}

TEST_F(DialCodeRecords, FourDigitValue) {
  // clang-format off
  ExpectLines({{"*9314#", "9314=0000c"}, {"*93141234#", "9314=1234P"}, {"*9314#", "9314=1234c"},
               {"*93149999#", "9314=9999P"}});
  // clang-format on
  EXPECT_EQ(ImageArea(kAreaSystemValueBlock)[6], 0x0F);
  EXPECT_EQ(ImageArea(kAreaSystemValueBlock)[7], 0x27);
}

TEST_F(DialCodeRecords, HandlersWithoutRows) {
  // slot 20: ten characters of image area 10, as typed
  PutRow("9300", {kKindOrdinary, 0x11, {0x11, 0x1A}, 1, kSlotTextTable, 0, 0, 0});
  // clang-format off
  ExpectLines({
      {"*93003#", "9300=3-          c"},
      {"*930031234567890#", "9300=3-1234567890P"}, {"*93003#", "9300=3-1234567890c"},
      {"*9300912#", "9300=9-12P"}, {"*93009#", "9300=9-12        c"},
  });
  // clang-format on
  EXPECT_EQ(std::memcmp(ImageArea(10) + 36, "1234567890", 10), 0);
  EXPECT_EQ(ImageArea(10)[36 + 10], 0);
  ImageArea(10)[12 + 4] = 0;  // a NUL from a data file shows as a blank
  ExpectLines({{"*93001#", "9300=1-          c"}});
  // slots 25 and 27: bits 3-2 and 7-5 of byte 4(entry - 1) of image area 7
  PutRow("9301", {kKindOrdinary, 0x11, {0x11, 0x11}, 1, kSlotFourEntryMode, 0, 0, 0});
  PutRow("9302", {kKindOrdinary, 0x11, {0x11, 0x11}, 1, kSlotFourEntryLevel, 0, 0, 0});
  // clang-format off
  ExpectLines({
      {"*930112#", "9301=1-2P"}, {"*930113#", "--P"}, {"*930102#", "--P"}, {"*930152#", "--P"},
      {"*930215#", "9302=1-5P"}, {"*930216#", "--P"}, {"*93011#", "9301=1-2c"}, {"*93021#", "9302=1-5c"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(7)[0], 0xA8);
  // slot 21 variant 1: SystemByteBlock byte 14, whose high nibble stays
  PutRow("9303", {kKindOrdinary, 0x01, {0x12}, 0, kSlotDigitByte, 1, 0, 0});
  ExpectLines({{"*93030#", "9303=0P"}, {"*9303#", "9303=0c"}});
  EXPECT_EQ(SystemByteBlock()[14], 0xCA);
}

}  // namespace
