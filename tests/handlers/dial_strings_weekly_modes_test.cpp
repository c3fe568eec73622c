// Dial strings, record values and the weekly mode table (slots 204-208), slot 208 by a made-up row.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/image.h"
#include "engine/regions.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

// Shares HandlerTest's setup, so each test starts from the values the first read of the test
// shows, such as "0000" for every dial string.
class DialStringsWeeklyModes : public HandlerTest {};

// Each port owns four bytes of image area 140 and its dial string fills the last two, so port 1
// reads bytes 2-3 and port 100 reads bytes 398-399.
const uint8_t* DialString(int port) { return ImageArea(140) + 4 * (port - 1) + 2; }

TEST_F(DialStringsWeeklyModes, ExtensionDialStrings) {
  // clang-format off
  ExpectLines({
      {"*9141101#", "9141=101-0000c"},
      {"*91411010123#", "9141=101-0123P"}, {"*9141101#", "9141=101-0123c"},
      {"*91411489876#", "9141=148-9876P"}, {"*9141148#", "9141=148-9876c"},
      {"*91410001234#", "--P"}, {"*91411131234#", "--P"}, {"*91418011234#", "--P"},
      {"*9141000#", "--P"}, {"*9141113#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(DialString(1)[0], 0xA1);
  // Four digits pack two to a byte, with a 0 digit stored as nibble A: "0123" gives A1 23.
  EXPECT_EQ(DialString(1)[1], 0x23);
  // Typed code 148 names internal port 100, so "9876" lands at bytes 398-399 as 98 76.
  EXPECT_EQ(DialString(100)[0], 0x98);
  EXPECT_EQ(ImageArea(140)[0], 0);  // bytes 0-1 belong to another command
}

// The value lives in the upper bits of byte 2 of a record. A single digit 0 is taken, while 00 and
// 08 are refused.
TEST_F(DialStringsWeeklyModes, RecordIndexValues) {
  // Seeds both nibbles. The read shows the upper one as "05", and the write of 07 below must keep
  // the seeded low bits.
  Records39(2)[2] = 0x55;
  // clang-format off
  ExpectLines({
      {"*92262#", "9226=2-05c"},
      {"*922620#", "9226=2-0P"}, {"*92262#", "9226=2-0c"},
      {"*9226207#", "9226=2-07P"}, {"*92262#", "9226=2-07c"},
      {"*9226200#", "--P"}, {"*9226208#", "--P"}, {"*922625#", "--P"}, {"*9226401#", "--P"}, {"*92264#", "--P"},
      {"*9226001#", "9226=0-01P"},
  });
  // clang-format on
  EXPECT_EQ(Records39(2)[2], 0x75);  // bits 2-0 kept
  // The last line wrote record 0, so index 0 is valid while index 4 is refused. Value 01 sits in
  // its high nibble.
  EXPECT_EQ(Records39(0)[2] >> 4, 1);
}

// Mode 1 takes a value from 00 to 08, and mode 2 takes a number such as 55 or 1234. Index 0 can
// only be written, and it reaches every record: mode 1 with value 00 there leaves every byte of
// every record zero.
TEST_F(DialStringsWeeklyModes, ValueOrNumberRecords) {
  // clang-format off
  ExpectLines({
      {"*4221#", "422=1-1,00c"}, {"*4222#", "422=2-1,00c"},
      {"*4221108#", "422=1-1,08P"}, {"*4221#", "422=1-1,08c"},
      {"*4221109#", "--P"}, {"*422115#", "--P"}, {"*4221123#", "--P"}, {"*4221100#", "422=1-1,00P"},
      {"*4222255#", "422=2-2,55P"}, {"*4222#", "422=2-2,55c"},
  });
  // clang-format on
  EXPECT_EQ(IndexOrNumberRecord(2)[0], 0);
  // Number 55 packs as 0x55 into byte 1, and the bytes on either side stay zero.
  EXPECT_EQ(IndexOrNumberRecord(2)[1], 0x55);
  EXPECT_EQ(IndexOrNumberRecord(2)[2], 0);
  // clang-format off
  ExpectLines({
      {"*4222103#", "422=2-1,03P"}, {"*4222#", "422=2-1,03c"},
      {"*422221234#", "422=2-2,1234P"}, {"*4222#", "422=2-2,1234c"},
      {"*4221203#", "422=1-2,03P"}, {"*4221#", "422=1-2,03c"},
  });
  // clang-format on
  EXPECT_EQ(IndexOrNumberRecord(2)[0], 0);
  // A mode 2 number "03" packs with its leading 0 as nibble A, the same coding the dial strings
  // use.
  EXPECT_EQ(IndexOrNumberRecord(1)[1], 0xA3);
  // clang-format off
  ExpectLines({
      {"*4220105#", "--P"}, {"*422021234#", "--P"}, {"*4223100#", "--P"}, {"*4221300#", "--P"}, {"*4220#", "--P"},
      {"*4220100#", "422=0-1,00P"}, {"*4221#", "422=1-1,00c"}, {"*4222#", "422=2-1,00c"},
  });
  // clang-format on
  for (int i = 0; i < kIndexOrNumberRecordCount * kIndexOrNumberRecordSize; ++i) EXPECT_EQ(IndexOrNumberRecords[i], 0);
}

// Snapshots the whole weekly table so a test can prove that a refused line wrote nothing.
std::vector<uint8_t> ModeTableCopy() {
  return std::vector<uint8_t>(WeeklyModeTable, WeeklyModeTable + kWeeklyModeTableSize);
}

// Each entry is addressed by block, day and period, and its type decides how many digits follow:
// 01 and 07 take one, 02 and 10 take two, and 11 takes none. The type sits in the low nibble of
// byte 4.
TEST_F(DialStringsWeeklyModes, ModeEntriesByType) {
  // clang-format off
  ExpectLines({
      {"*6990101#", "699=01,0,1-07,0,c"}, {"*6990764#", "699=07,6,4-07,0,c"},
      {"*6990101013#", "699=01,0,1-01,3,P"}, {"*6990101#", "699=01,0,1-01,3,c"},
      {"*6990101014#", "699=01,0,1-01,4,P"},
      {"*69901010234#", "699=01,0,1-02,3,4P"}, {"*6990101#", "699=01,0,1-02,3,4c"},
      {"*6990101072#", "699=01,0,1-07,2,P"}, {"*6990101#", "699=01,0,1-07,2,c"},
      {"*69901011025#", "699=01,0,1-10,2,5P"}, {"*6990101#", "699=01,0,1-10,2,5c"},
      {"*699010111#", "699=01,0,1-11,P"}, {"*6990101#", "699=01,0,1-11,,c"},
  });
  // clang-format on
  const uint8_t* entry = WeeklyModeEntry(1, 0, 1);
  // Type 11 shows both digit columns blank, yet bytes 5 and 6 still hold what earlier types wrote,
  // as the next checks show.
  EXPECT_EQ(entry[4] & 0x0F, 11);
  EXPECT_EQ(entry[5], 0x45);  // 10 wrote its second digit into the first-digit nibble
  // The 2 here is the first digit typed with type 10.
  EXPECT_EQ(entry[6] & 0x0F, 2);

  // Every line below is refused, and the table must come out byte for byte as it went in.
  const std::vector<uint8_t> before = ModeTableCopy();
  // clang-format off
  ExpectLines({
      {"*699010101#", "--P"},                  // a missing digit
      {"*69901010134#", "--P"},                // a digit where the column must be blank
      {"*699010102#", "--P"}, {"*6990101024#", "--P"},
      {"*6990101074#", "--P"}, {"*699010107#", "--P"}, {"*6990101091#", "--P"},
      {"*699010110#", "--P"}, {"*6990101104#", "--P"}, {"*69901011037#", "--P"}, {"*6990101103#", "--P"},
      {"*699010112#", "--P"}, {"*699010100#", "--P"}, {"*6990101017#", "--P"},
      {"*699990109#", "--P"}, {"*699080109#", "--P"}, {"*699018109#", "--P"}, {"*699010509#", "--P"},
      {"*6990001#", "--P"}, {"*6990171#", "--P"}, {"*6990100#", "--P"}, {"*6990801#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ModeTableCopy(), before);
}

TEST_F(DialStringsWeeklyModes, ModeEntriesOverBlocksDaysAndPeriods) {
  const std::vector<uint8_t> before = ModeTableCopy();
  // Block 00, day 7 and period 0 reach blocks 1 to 7 on every day and period. Block 0 itself is
  // not touched, which the selected test below encodes.
  ExpectLines({{"*699007009#", "699=00,7,0-09,P"}});
  for (int g = 0; g < kWeeklyModeBlocks; ++g) {
    for (int d = 0; d < kWeeklyModeDays; ++d) {
      for (int p = 1; p <= kWeeklyModePeriods; ++p) {
        const int at = static_cast<int>(WeeklyModeEntry(g, d, p) - WeeklyModeTable);
        const bool selected = g >= 1 && g <= 7;
        // Only the low nibble of byte 4 takes type 9; its high nibble keeps the snapshot.
        EXPECT_EQ(WeeklyModeTable[at + 4], selected ? (before[at + 4] & 0xF0) | 9 : before[at + 4]) << g << d << p;
        for (int b : {0, 1, 2, 3, 5, 6, 7}) EXPECT_EQ(WeeklyModeTable[at + b], before[at + b]) << g << d << p << b;
      }
    }
  }
  // clang-format off
  ExpectLines({{"*6990372083#", "699=03,7,2-08,3,P"}, {"*6990362#", "699=03,6,2-08,3,c"},
               {"*6990361#", "699=03,6,1-09,,c"}, {"*6990442#", "699=04,4,2-09,,c"}});
  // clang-format on
  for (int d = 0; d < kWeeklyModeDays; ++d) {
    // Day 7 wrote period 2 of block 3 on each day, with digit 3 in the low nibble of byte 6.
    EXPECT_EQ(WeeklyModeEntry(3, d, 2)[6] & 0x0F, 3) << d;
    // Period 3 of block 3 still holds type 9 from the first sweep.
    EXPECT_EQ(WeeklyModeEntry(3, d, 3)[4] & 0x0F, 9) << d;
  }
  // Period 0 on a single day covers periods 1-4 of that day only.
  ExpectLines({{"*6990250014#", "699=02,5,0-01,4,P"}});
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(WeeklyModeEntry(2, 5, p)[5] & 0x0F, 4) << p;
  // Day 4 lies outside the write and keeps its earlier digit.
  EXPECT_EQ(WeeklyModeEntry(2, 4, 1)[5] & 0x0F, 1);
}

TEST_F(DialStringsWeeklyModes, DialDigitRecordsWithoutARow) {
  // Variant 2 keeps each of entry 1's two numbers in one byte: number 1 at byte 16 and number 2 at
  // byte 17. A lone 0 is stored as nibble A over an empty nibble.
  PutRow("9300", FieldsRow(kSlotFiveEntryDialDigits, 0x21, {0x11, 0x11, 0x12}, 2));
  // clang-format off
  ExpectLines({
      {"*930011#", "9300=1,1-0c"}, {"*930052#", "9300=5,2-0c"},
      {"*93001245#", "9300=1,2-45P"}, {"*930012#", "9300=1,2-45c"},
      {"*9300110#", "9300=1,1-0P"}, {"*93006145#", "--P"}, {"*93001345#", "--P"}, {"*930063#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(DialDigitRecords[17], 0x45);
  EXPECT_EQ(DialDigitRecords[16], 0xA0);  // "0" is the code 0, not a clear

  // Variant 1 stores up to sixteen digits in eight bytes per number.
  PutRow("9301", FieldsRow(kSlotFiveEntryDialDigits, 0x21, {0x11, 0x11, 0x10}, 1));
  uint8_t* number = DialDigitRecords + 18 + 8;  // entry 2, number 2
  // clang-format off
  ExpectLines({
      {"*9301221234567890123456#", "9301=2,2-1234567890123456P"},
      {"*930122#", "9301=2,2-1234567890123456c"},
      {"*93012200#", "9301=2,2-00P"}, {"*930122#", "9301=2,2-00c"},
  });
  // clang-format on
  EXPECT_EQ(number[0], 0xAA);
  // Writing "00" after the sixteen-digit number leaves AA and zeroes the other seven bytes, so a
  // shorter number keeps no old digits.
  for (int i = 1; i < 8; ++i) EXPECT_EQ(number[i], 0) << i;
  // Here a lone 0 clears the number, unlike variant 2 where it is the code 0.
  ExpectLines({{"*930122123#", "9301=2,2-123P"}, {"*9301220#", "9301=2,2-0P"}, {"*930122#", "9301=2,2-c"}});
  for (int i = 0; i < 8; ++i) EXPECT_EQ(number[i], 0) << i;

  // Variant 3 answers P to a write, yet the read shows nothing, and entry 6 is still refused.
  PutRow("9302", FieldsRow(kSlotFiveEntryDialDigits, 0x21, {0x11, 0x11, 0x12}, 3));
  const std::vector<uint8_t> before(DialDigitRecords, DialDigitRecords + sizeof DialDigitRecords);
  ExpectLines({{"*93021145#", "9302=1,1-45P"}, {"*930211#", "9302=1,1-c"}, {"*93026145#", "--P"}});
  // Despite the P answer, no byte of the records changed.
  EXPECT_EQ(std::vector<uint8_t>(DialDigitRecords, DialDigitRecords + sizeof DialDigitRecords), before);
}

}  // namespace
