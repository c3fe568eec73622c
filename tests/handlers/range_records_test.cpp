// The *355 and *356 records, and entry and port ranges that read each store back (slots 140-149).
#include <gtest/gtest.h>

#include "engine/image.h"
#include "engine/regions.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

class RangeRecords : public HandlerTest {};

// These are the internal ports of typed codes 101 to 112. A typed terminal from 137 to 148 is the
// same port plus 64, so 137 is 65 and 148 is 100.
constexpr int kLinePorts[] = {1, 2, 3, 4, 9, 10, 11, 12, 33, 34, 35, 36};

// Per-port records are 12 bytes each in image area 52, with port 1 at offset 0.
uint8_t* PortTable12(int port) { return ImageArea(52) + 12 * (port - 1); }
// Records are 12 bytes each in image area 54, with entry 1 at offset 0.
uint8_t* Area54(int e) { return ImageArea(54) + 12 * (e - 1); }
// Records are 16 bytes each in image area 131 and are indexed from 0.
uint8_t* Area131(int k) { return ImageArea(131) + 16 * k; }

// Each code takes one digit within its own limit: *818 takes up to 7, *303 refuses 3, *315 refuses
// 2, and *387 takes terminals only. A range write reaches every typed line port in between, and a
// range is never shown.
TEST_F(RangeRecords, FieldsOverAPortRange) {
  // clang-format off
  ExpectLines({
      {"*829101##", "829=101,-0c"}, {"*8291011121#", "829=101,112-1P"}, {"*829112##", "829=112,-1c"},
      {"*829101#2#", "--P"},
      {"*9287101#3#", "9287=101,-3P"}, {"*9287101##", "9287=101,-3c"}, {"*9287111##", "9287=111,-0c"},
      {"*303101##", "303=101,-2c"}, {"*303101#0#", "303=101,-0P"}, {"*303101#3#", "--P"},
      {"*315101##", "315=101,-1c"}, {"*315101#2#", "--P"}, {"*315101##", "315=101,-1c"},
      {"*315101#0#", "315=101,-0P"},
      {"*387137#2#", "387=137,-2P"}, {"*387101#3#", "--P"}, {"*387801#1#", "--P"},
      {"*183101#2#", "183=101,-2P"}, {"*183101##", "183=101,-2c"},
      {"*818101#7#", "818=101,-7P"}, {"*818101##", "818=101,-7c"}, {"*818101#8#", "--P"},
      {"*818137#1#", "--P"}, {"*818000#1#", "--P"}, {"*81810111#1#", "--P"}, {"*8181121011#", "--P"},
      {"*818101112##", "--P"},
  });
  // clang-format on
  for (int p : kLinePorts) EXPECT_EQ(PortTable8Record(p)[2], 0x40) << p;
  // Port 5 lies between the typed codes and keeps 0.
  EXPECT_EQ(PortTable8Record(5)[2], 0);
  EXPECT_EQ(PortTable12(1)[0], 0x0D);
  EXPECT_EQ(TerminalRecord(1)[3], 0x00);
  EXPECT_EQ(PortTable12(1)[11], 0x00);
  // The 2 that *387 wrote on terminal 137 lands in the record of internal port 65.
  EXPECT_EQ(TerminalRecord(65)[46], 0x18);
  EXPECT_EQ(ImageArea(83)[0], 0x04);
  // The 7 from *818 sits in byte 47 of the terminal record of port 1.
  EXPECT_EQ(TerminalRecord(1)[47], 7);

  // variant 7 stores nothing; variant 9 is bits 5-4 of PortTable8 byte 2
  PutRow("9300", {kKindOrdinary, 0x21, {0x33, 0x03, 0x11}, 1, kSlotTerminalRangeField, 7, 0, 0});
  PutRow("9301", {kKindOrdinary, 0x21, {0x33, 0x03, 0x11}, 1, kSlotTerminalRangeField, 9, 0, 0});
  // Variant 10 refuses both a write and a read.
  PutRow("9302", {kKindOrdinary, 0x21, {0x33, 0x03, 0x11}, 1, kSlotTerminalRangeField, 10, 0, 0});
  // clang-format off
  ExpectLines({
      {"*9300101#5#", "9300=101,-5P"}, {"*9300137#5#", "--P"}, {"*9300101##", "--P"},
      {"*9301101#1#", "9301=101,-1P"}, {"*9301101#2#", "--P"}, {"*9301101##", "9301=101,-1c"},
      {"*9302101#1#", "--P"}, {"*9302101##", "--P"},
  });
  // clang-format on
  EXPECT_EQ(PortTable8Record(1)[2], 0x50);
}

// *643 takes 01 to 07 over entries 01 to 24 and shows only a single entry; 08, 00, entry 25 and a
// range read are refused. *365 takes up to 03.
TEST_F(RangeRecords, EntryNibblesAndValues) {
  // clang-format off
  ExpectLines({
      {"*64301##", "643=01,-01c"}, {"*643012407#", "643=01,24-07P"}, {"*64324##", "643=24,-07c"},
      {"*643012400#", "--P"}, {"*64301#08#", "--P"}, {"*643012#07#", "--P"}, {"*64325#01#", "--P"},
      {"*6430124##", "--P"},
      {"*36505##", "365=05,-00c"}, {"*36505#03#", "365=05,-03P"}, {"*36505#04#", "--P"},
  });
  // clang-format on
  for (int e = 1; e <= 24; ++e) EXPECT_EQ(Area54(e)[0], 7) << e;
  // The 03 of *365 for entry 05 is expected at byte 16 of image area 84.
  EXPECT_EQ(ImageArea(84)[16], 3);

  // slot 144: byte 6 of the same records; another variant of slot 143 has no target
  PutRow("9300", {kKindOrdinary, 0x21, {0x22, 0x02, 0x22}, 1, kSlotRangeRecordValue, 0, 0, 0});
  PutRow("9301", {kKindOrdinary, 0x21, {0x22, 0x02, 0x22}, 1, kSlotRangeRecordByte, 2, 0, 0});
  // clang-format off
  ExpectLines({
      {"*930001##", "9300=01,-08c"}, {"*9300010305#", "9300=01,03-05P"}, {"*930003##", "9300=03,-05c"},
      {"*930001#09#", "--P"}, {"*930001#00#", "--P"},
      {"*930101#01#", "--P"}, {"*930101##", "--P"},
  });
  // clang-format on
  EXPECT_EQ(Area54(2)[6], 5);
  // Entry 04 lies outside the range 01 to 03 and keeps its 8.
  EXPECT_EQ(Area54(4)[6], 8);
}

// A single terminal is echoed with a blank second one and then reads back twice. Terminals 137 and
// 148 become 65 and 100 in bytes 8 and 9 of the area 54 records.
TEST_F(RangeRecords, TerminalPairOfAnEntry) {
  // clang-format off
  ExpectLines({
      {"*33405##", "334=05,-000,000c"},
      {"*33405#101#", "334=05,-101,P"}, {"*33405##", "334=05,-101,101c"},
      {"*3340106137148#", "334=01,06-137,148P"}, {"*33406##", "334=06,-137,148c"},
      {"*33405#113#", "--P"}, {"*33405#801#", "--P"}, {"*3342501101#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(Area54(1)[8], 65);
  EXPECT_EQ(Area54(1)[9], 100);
  // Entry 07 is past the range 01 to 06 and stays 0.
  EXPECT_EQ(Area54(7)[8], 0);
}

// *355 takes entry 03, but refuses 02, 09 and any value other than 0 or 1. The flag of entry 03 is
// the top bit of record 1 in area 131.
TEST_F(RangeRecords, FlagsAndNumbersOfTheOddEntries) {
  // clang-format off
  ExpectLines({
      {"*355021#", "--P"}, {"*355031#", "355=03-1P"}, {"*35503#", "355=03-1c"}, {"*35502#", "--P"},
      {"*355091#", "--P"}, {"*355032#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(Area131(1)[0], 0x80);
  // Writing 0 clears that bit again.
  ExpectLines({{"*355030#", "355=03-0P"}, {"*35503#", "355=03-0c"}});
  EXPECT_EQ(Area131(1)[0], 0);

  // clang-format off
  ExpectLines({
      {"*356012#", "356=01,2-00000c"},
      {"*3560121234#", "356=01,2-1234P"}, {"*356012#", "356=01,2-1234c"},
      {"*35601299999#", "356=01,2-99999P"}, {"*356012#", "356=01,2-99999c"},
      {"*35601212345#", "--P"}, {"*356012123#", "356=01,2-123"},  // four or five digits only
      {"*35601200000#", "356=01,2-00000P"}, {"*356012#", "356=01,2-00000c"},
      {"*3560721234#", "356=07,2-1234P"}, {"*3560221234#", "--P"}, {"*3560141234#", "--P"},
      {"*3560901234#", "--P"}, {"*356022#", "--P"},
  });
  // clang-format on
  for (int b = 5; b <= 8; ++b) EXPECT_EQ(Area131(0)[b], 0) << b;
  // *356 entry 07 is record 3, and its four digits are stored as characters in bytes 5 to 8. After
  // 00000, entry 01 is left with zeros in those bytes.
  EXPECT_EQ(Area131(3)[5], '1');
  EXPECT_EQ(Area131(3)[8], '4');
  // Key 3 of entry 01 keeps its number in bytes 9 to 12 of the same record, which read 0xFF after
  // 99999.
  ExpectLines({{"*35601399999#", "356=01,3-99999P"}});
  for (int b = 9; b <= 12; ++b) EXPECT_EQ(Area131(0)[b], 0xFF) << b;
}

// The range 101 to 148 reaches both the typed lines and their terminals, each through its own
// internal port, while port 5 in between stays 0.
TEST_F(RangeRecords, PortByteOverATerminalRange) {
  // clang-format off
  ExpectLines({
      {"*9301101##", "9301=101,-00c"}, {"*930110114803#", "9301=101,148-03P"}, {"*9301148##", "9301=148,-03c"},
      {"*9301101#04#", "--P"}, {"*9301801#01#", "--P"},
  });
  // clang-format on
  for (int p : kLinePorts) {
    EXPECT_EQ(PortTable12(p)[7], 3) << p;
    EXPECT_EQ(PortTable12(p + 64)[7], 3) << p;
  }
  EXPECT_EQ(PortTable12(5)[7], 0);
}

TEST_F(RangeRecords, HexPairCheckStoresNothing) {
  // Both hex-data rows check a digit and two hex pairs. Among the tried lines only 2,A1,FF passes,
  // and nothing is stored.
  PutRow("9300", {kKindHexData, 0x03, {0x11, 0x22, 0x22}, 0, kSlotHexPairCheck, 0, 0, 0});
  // This row has one more field, which shows empty and must stay empty.
  PutRow("9301", {kKindHexData, 0x04, {0x11, 0x22, 0x22, 0x01}, 0, kSlotHexPairCheck, 0, 0, 0});
  // clang-format off
  ExpectLines({
      {"*93002A1FF#", "9300=2,A1,FFP"}, {"*9300201001#", "--P"},
      {"*93001A1FF#", "--P"}, {"*9300200FF#", "--P"}, {"*9300#", "9300=c"},
      {"*93012A1FF#", "9301=2,A1,FF,P"}, {"*93012A1FF1#", "--P"},  // nothing may follow
  });
  // clang-format on
}

TEST_F(RangeRecords, PortDialStringWithoutACommand) {
  // Each port holds up to four digits, packed two to a byte in bytes 5 and 6 of its 12-byte
  // record, so 12 becomes 0x12 and 0x00. Five zeros clear the string, and five other digits are
  // refused.
  PutRow("9300", {kKindOrdinary, 0x11, {0x33, 0x15}, 1, kSlotPortDialString, 0, 0, 0});
  // clang-format off
  ExpectLines({
      {"*9300101#", "9300=101-c"},
      {"*93001011234#", "9300=101-1234P"}, {"*9300101#", "9300=101-1234c"},
      {"*930010212#", "9300=102-12P"}, {"*9300102#", "9300=102-12c"},
      {"*930010112345#", "--P"}, {"*9300801123#", "--P"}, {"*9300000#", "--P"},
      {"*930010100000#", "9300=101-00000P"}, {"*9300101#", "9300=101-c"},
  });
  // clang-format on
  EXPECT_EQ(PortTable12(2)[5], 0x12);
  EXPECT_EQ(PortTable12(2)[6], 0x00);

  // "000": every port up to the position value 72, which are the typed terminals
  ExpectLines({{"*93000004321#", "9300=000-4321P"}});
  for (int p : kLinePorts) {
    EXPECT_EQ(PortTable12(p)[5], 0x43) << p;
    EXPECT_EQ(PortTable12(p + 64)[6], 0x21) << p;
  }
  // The ports between the typed codes stay untouched.
  for (int p : {5, 13, 37, 64, 69}) EXPECT_EQ(PortTable12(p)[5], 0) << p;
  ExpectLines({{"*930000000000#", "9300=000-00000P"}});
  // Five zeros written over 000 clear the strings again.
  EXPECT_EQ(PortTable12(100)[5], 0);
}

TEST_F(RangeRecords, LineTerminalLinkWithoutACommand) {
  PutRow("9300", {kKindOrdinary, 0x11, {0x33, 0x33}, 1, kSlotLineTerminalLink, 1, 0, 0});
  PutRow("9301", {kKindOrdinary, 0x11, {0x33, 0x33}, 1, kSlotLineTerminalLink, 2, 0, 0});
  PutRow("9302", {kKindOrdinary, 0x11, {0x33, 0x33}, 1, kSlotLineTerminalLink, 3, 0, 0});
  ExpectLines({{"*9300102#", "9300=102-000c"}, {"*9300102103#", "9300=102-103P"}, {"*9300102#", "9300=102-103c"}});
  EXPECT_EQ(TerminalRecord(3)[15], 2);
  EXPECT_EQ(PortTable12(2)[2], 3);

  // clang-format off
  ExpectLines({
      {"*9300104101#", "--P"},  // the terminal the command runs on
      {"*9300104104#", "--P"}, {"*9300000104#", "--P"}, {"*9300104000#", "--P"}, {"*9300104137#", "--P"},
      {"*9300103104#", "--P"},  // the line is itself linked
      {"*9302104105#", "--P"}, {"*9302104#", "--P"},
  });
  // clang-format on

  // Linking terminal 103 to another line takes its earlier link apart.
  TerminalRecord(3)[16] = (TerminalRecord(3)[16] & 0xF0) | 0x04;  // listed in image area 4
  ImageArea(4)[2] = 3;
  // The entry record of index 2 also gets a high nibble in its terminal byte, which relinking has
  // to clear.
  EntryRecords[2].terminal[2] = 0x21;
  ExpectLines({{"*9300105103#", "9300=105-103P"}, {"*9300102#", "9300=102-000c"}, {"*9300105#", "9300=105-103c"}});
  EXPECT_EQ(PortTable12(2)[2], 0);
  EXPECT_EQ(ImageArea(4)[2], 0);
  EXPECT_EQ(EntryRecords[2].terminal[2], 0x01);
  EXPECT_EQ(TerminalRecord(3)[15], 9);
  EXPECT_EQ(TerminalRecord(3)[16] & 0x0F, 0);

  ExpectLines({{"*9301104106#", "9301=104-106P"}, {"*9301104#", "9301=104-106c"}, {"*9300104#", "9300=104-000c"}});
  EXPECT_EQ(TerminalRecord(10)[16] & 0x0F, 12);
  EXPECT_EQ(PortTable12(4)[2], 0);
}

}  // namespace
