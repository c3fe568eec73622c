// Terminal flags over ranges, the *007 data clear, codes, status shows (slots 34, 55, 56, 61-69).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/bit_fields.h"
#include "engine/change_marks.h"
#include "engine/image.h"
#include "engine/regions.h"
#include "phonebook/records.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

// The tests add nothing to HandlerTest. TerminalFlags only groups the per-terminal flag, list and
// number-entry commands.
class TerminalFlags : public HandlerTest {};

// The command is run as if typed on the given terminal, and that terminal's answer line is read
// back. Trailing spaces are cut so expected strings need no padding; "*007#" then reads just
// "007=".
std::string AnswerOn(int terminal, const char* keys) {
  RunCommandOnTerminal(terminal, keys);
  std::string line = AnswerLineOf(terminal);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// The records a flag byte of terminal t lives in.
enum Table { kTerminal, kPorts12, kDestination, kArea127, kPorts8, kPorts116, kArea135 };

// Returns the start of terminal t's record in one table, where t is 1-based and terminal 1 is at
// offset 0. The image-area tables use strides of 12, 4, 116 and 4 bytes. The null return is
// reached only for a value outside the enum.
uint8_t* FlagRecord(Table table, int t) {
  switch (table) {
    case kTerminal: return TerminalRecord(t);
    case kPorts12: return ImageArea(kAreaPortTable12) + 12 * (t - 1);
    case kDestination: return DestinationRecord(t);
    case kArea127: return ImageArea(127) + 4 * (t - 1);
    case kPorts8: return PortTable8Record(t);
    case kPorts116: return ImageArea(kAreaPortTable116) + 116 * (t - 1);
    case kArea135: return ImageArea(135) + 4 * (t - 1);
  }
  return nullptr;
}

// Describes one flag command: its number, the table and byte offset within terminal t's record,
// and the bit (0..7) it sets.
struct FlagCommand {
  const char* number;
  Table table;
  int offset;
  int bit;
  bool second_group;  // the parser takes "137" (terminal and plain codes), not only lines
};

// Every command of the per-terminal flag, with the byte and bit it sets.
// clang-format off
const FlagCommand kFlagCommands[] = {
    {"111", kTerminal, 1, 5, true},   {"114", kTerminal, 1, 7, false}, {"116", kTerminal, 3, 4, false},
    {"127", kPorts8, 0, 7, true},     {"128", kPorts8, 2, 2, false},   {"135", kTerminal, 3, 5, false},
    {"139", kPorts8, 0, 0, false},    {"326", kTerminal, 2, 7, false}, {"414", kArea127, 1, 0, false},
    {"419", kPorts8, 0, 1, false},    {"421", kPorts8, 0, 2, false},   {"500", kTerminal, 17, 3, true},
    {"501", kPorts12, 0, 0, true},    {"506", kTerminal, 17, 5, false}, {"523", kTerminal, 17, 6, true},
    {"620", kTerminal, 16, 7, true},  {"631", kTerminal, 1, 0, false}, {"632", kTerminal, 1, 1, true},
    {"633", kTerminal, 0, 1, false},  {"634", kTerminal, 1, 2, true},  {"635", kTerminal, 1, 3, true},
    {"636", kTerminal, 0, 0, false},  {"672", kTerminal, 0, 5, false}, {"702", kTerminal, 1, 4, true},
    {"704", kTerminal, 16, 4, false}, {"709", kTerminal, 2, 6, false}, {"800", kTerminal, 0, 6, false},
    {"802", kTerminal, 47, 4, false}, {"807", kTerminal, 46, 4, false}, {"819", kTerminal, 47, 3, false},
    {"840", kTerminal, 0, 2, false},  {"9143", kTerminal, 46, 5, true}, {"9207", kTerminal, 0, 4, false},
};
// clang-format on

TEST_F(TerminalFlags, EveryCommandSetsItsBitOfTheTerminal) {
  // Each command starts from a fresh image, so a bit set by an earlier command cannot mask this
  // one.
  for (const FlagCommand& c : kFlagCommands) {
    ResetImage();
    const std::string n = c.number;
    // For "111", bit 5 gives the mask 0x20, and the byte is byte 1 of terminal 1's record.
    const uint8_t bit = static_cast<uint8_t>(1u << c.bit);
    uint8_t* byte = FlagRecord(c.table, 1) + c.offset;     // "101" is internal port 1
    uint8_t* second = FlagRecord(c.table, 65) + c.offset;  // "137" is internal port 65
    // Every other bit of the byte is captured so the checks prove that only the command's bit
    // changes, both on setting and on clearing.
    const uint8_t others = static_cast<uint8_t>(*byte & ~bit);
    // Code 101, then "#1#", sets the flag. The answer repeats the code, an empty second code, and
    // the new value.
    EXPECT_EQ(Answer(("*" + n + "101#1#").c_str()), n + "=101,-1P") << n;
    EXPECT_EQ(*byte, others | bit) << n;
    EXPECT_EQ(Answer(("*" + n + "101##").c_str()), n + "=101,-1c") << n;
    EXPECT_EQ(Answer(("*" + n + "101#0#").c_str()), n + "=101,-0P") << n;
    EXPECT_EQ(*byte, others) << n;
    EXPECT_EQ(Answer(("*" + n + "101##").c_str()), n + "=101,-0c") << n;
    *second = 0;
    // Without second_group, code 137 is refused and the zeroed byte stays 0; with it, only the
    // command's bit is set.
    EXPECT_EQ(Answer(("*" + n + "137#1#").c_str()), c.second_group ? n + "=137,-1P" : "--P") << n;
    EXPECT_EQ(*second, c.second_group ? bit : 0) << n;
  }
}

TEST_F(TerminalFlags, RangesOfLinesAndTerminals) {
  // The range 101..112 sets bit 1 of byte 0 for terminals 1-4, 9-12 and 33-36, so line codes map
  // in groups of four.
  ExpectLines({{"*6331011121#", "633=101,112-1P"}});
  const int kFirstUnit[] = {1, 2, 3, 4, 9, 10, 11, 12, 33, 34, 35, 36};
  for (int t = 1; t <= 128; ++t) {
    bool in = std::find(std::begin(kFirstUnit), std::end(kFirstUnit), t) != std::end(kFirstUnit);
    EXPECT_EQ(TerminalRecord(t)[0] & 0x02, in ? 0x02 : 0) << t;
  }
  // 110..140 walks 110, 111, 112 and then 137..140: internal ports 34-36 and 65-68
  uint8_t before[129];
  // Byte 1 is saved per terminal so that only the added 0x20 from command 111's bit 5 is checked.
  for (int t = 1; t <= 128; ++t) before[t] = TerminalRecord(t)[1];
  ExpectLines({{"*1111101401#", "111=110,140-1P"}});
  for (int t = 1; t <= 128; ++t) {
    bool in = (t >= 34 && t <= 36) || (t >= 65 && t <= 68);
    EXPECT_EQ(TerminalRecord(t)[1], in ? before[t] | 0x20 : before[t]) << t;
  }
  // clang-format off
  ExpectLines({
      {"*111140##", "111=140,-1c"}, {"*111141##", "111=141,-0c"}, {"*111113##", "--P"},
      {"*633101112#", "--P"},          // a range is not shown
      {"*633000#1#", "--P"}, {"*6331051031#", "--P"}, {"*633101#2#", "--P"},
      {"*633101#", "633=101,-"},       // the empty last code closes at once
      {"*63310111#1#", "--P"},         // a short last code
      {"*633107##", "633=107,-1c"},    // every line code is a line here
      {"*500801#1#", "--P"}, {"*111801#1#", "--P"},
  });
  // clang-format on
}

// Every row uses the same kind and key fields, so only the variant, the last field and the mask
// decide the behaviour.
TEST_F(TerminalFlags, VariantsNoRowCarries) {
  // variant 8 marks the destination's page; variant 13 empties the personal book when bit 0
  // changes; variant 0 and a row without a mask have no target
  PutRow("9300", FieldsRow(kSlotTerminalFlag, 0x21, {0x33, 0x03, 0x11}, 8, 0, 0x04));
  PutRow("9301", FieldsRow(kSlotTerminalFlag, 0x21, {0x33, 0x03, 0x11}, 13, 0, 0x01));
  PutRow("9302", FieldsRow(kSlotTerminalFlag, 0x21, {0x33, 0x03, 0x11}, 0, 0, 0x01));
  PutRow("9303", FieldsRow(kSlotTerminalFlag, 0x21, {0x33, 0x03, 0x11}, 1, 0, 0x00));
  PutRow("9304", FieldsRow(kSlotTerminalFlag, 0x21, {0x33, 0x03, 0x11}, 44, 0, 0x01));
  ExpectLines({{"*9300137#1#", "9300=137,-1P"}, {"*9300137##", "9300=137,-1c"}});
  EXPECT_EQ(DestinationRecord(65)[8], 0x04);
  // Code 137 is destination 65, and writing its byte 8 marks page 1 as changed (255) while page 0
  // stays 0.
  EXPECT_EQ(PageChangedFlags()[0], 0);
  EXPECT_EQ(PageChangedFlags()[1], 255);  // destination 65 is on the second page

  const PhoneBookLayout& layout = *CurrentLayout();
  // Record 3 of port 101's personal block and record 0 of port 102's both get 0x21, so any
  // emptying can be seen.
  uint8_t* record = MyRecordIn(PhoneBookArea(), layout, PersonalBlockIndex(101), 3);
  uint8_t* other = MyRecordIn(PhoneBookArea(), layout, PersonalBlockIndex(102), 0);
  record[0] = other[0] = 0x21;
  ExpectLines({{"*9301101#0#", "9301=101,-0P"}});  // bit 0 already clear: the book stays
  EXPECT_EQ(record[0], 0x21);
  // Bit 0 going from 0 to 1 zeroes port 101's record but leaves port 102's. Bit 0 of area 135 byte
  // 0, terminal 1's byte, is set.
  ExpectLines({{"*9301101#1#", "9301=101,-1P"}});
  EXPECT_EQ(record[0], 0);
  EXPECT_EQ(other[0], 0x21);
  EXPECT_EQ(ImageArea(135)[0] & 0x01, 0x01);
  // The record is refilled, and writing 1 over a bit that is already 1 is no change, so the book
  // is not emptied again.
  record[0] = 0x21;
  ExpectLines({{"*9301101#1#", "9301=101,-1P"}});
  EXPECT_EQ(record[0], 0x21);

  // clang-format off
  ExpectLines({{"*9302101#1#", "--P"}, {"*9302101##", "--P"}, {"*9303101#1#", "--P"},
               {"*9303101##", "--P"}, {"*9304101#1#", "--P"}});
  // clang-format on
}

TEST_F(TerminalFlags, ModePairOverARangeOfLines) {
  // The mode is a three-bit value up to 5 and goes to bits 7..5 of bytes 20 and 28 for every
  // terminal in the range. 6, code 137 and showing a range are all refused.
  PutRow("9300", FieldsRow(kSlotTerminalModePair, 0x21, {0x33, 0x03, 0x11}));
  // Low bits are set on terminal 9, code 105, to show that the write keeps them.
  TerminalRecord(9)[20] = 0x1F;
  // clang-format off
  ExpectLines({
      {"*93001011055#", "9300=101,105-5P"}, {"*9300105##", "9300=105,-5c"}, {"*9300106##", "9300=106,-0c"},
      {"*9300101#6#", "--P"}, {"*9300137#1#", "--P"}, {"*9300101105#", "--P"},
  });
  // clang-format on
  for (int t : {1, 2, 3, 4, 9}) {
    EXPECT_EQ(GetBits765(TerminalRecord(t) + 20), 5) << t;
    EXPECT_EQ(GetBits765(TerminalRecord(t) + 28), 5) << t;
  }
  // 5 in bits 7..5 is 0xA0, combined with the kept 0x1F.
  EXPECT_EQ(TerminalRecord(9)[20], 0xBF);
  // Terminal 10 is code 106, just past the range, so it stays 0.
  EXPECT_EQ(TerminalRecord(10)[20], 0);
}

TEST_F(TerminalFlags, DataClearFromTheMaintenanceTerminals) {
  // after a reset terminal 1 (port 101) is the first maintenance terminal, the second is none
  const uint8_t kReset[4] = {0x00, 0x5A, 0xA5, 0xFF};
  const uint8_t kCleared[4] = {0xFF, 0xFF, 0xFF, 0x00};
  uint8_t* marker = ImageArea(kAreaDataClearMarker);
  // The first bytes of the name-list areas are set nonzero so that the confirmed clear can be seen
  // zeroing them.
  ImageArea(kAreaNameListLinks)[0] = 7;
  ImageArea(kAreaNameListHeadsA)[0] = 7;
  // Terminal 12 gets a setting that must survive the clear.
  ExpectLines({{"*6331011121#", "633=101,112-1P"}});

  // Terminal 2 is not a maintenance terminal yet, so it is refused and the marker is unchanged.
  EXPECT_EQ(AnswerOn(2, "*00700#1#"), "--P");
  EXPECT_EQ(std::memcmp(marker, kReset, 4), 0);
  // Answering 0 echoes 0 and changes neither the marker nor the name lists.
  EXPECT_EQ(AnswerOn(1, "*00700#0#"), "007=ｸﾘｱ Y:1/N:0 0P");
  EXPECT_EQ(std::memcmp(marker, kReset, 4), 0);
  EXPECT_EQ(ImageArea(kAreaNameListLinks)[0], 7);
  EXPECT_EQ(AnswerOn(1, "*00700#1#"), "007=ｸﾘｱ Y:1/N:0 1P");
  EXPECT_EQ(std::memcmp(marker, kCleared, 4), 0);
  EXPECT_EQ(ImageArea(kAreaNameListLinks)[0], 0);
  EXPECT_EQ(ImageArea(kAreaNameListHeadsA)[0], 0);
  EXPECT_EQ(TerminalRecord(12)[0] & 0x02, 0x02);  // the settings stay until the unit clears them

  // *001 makes port 102 (terminal 2) the second maintenance terminal
  std::memcpy(marker, kReset, 4);
  // Port 102 becomes the second maintenance terminal, so terminal 2 can now confirm a clear;
  // terminal 3 is still refused.
  ExpectLines({{"*0012102#", "001=2-102P"}});
  EXPECT_EQ(AnswerOn(2, "*00700#1#"), "007=ｸﾘｱ Y:1/N:0 1P");
  EXPECT_EQ(std::memcmp(marker, kCleared, 4), 0);
  EXPECT_EQ(AnswerOn(3, "*00700#1#"), "--P");
  EXPECT_EQ(AnswerOn(1, "*007#"), "007=");  // nothing is shown
}

TEST_F(TerminalFlags, DataClearVariantThatMarksChanges) {
  // Both rows are data-clear rows, differing only in variant 1 or 2.
  PutRow("9300", {kKindDataClear, 0x02, {0x22, 0x11}, 0, kSlotDataClear, 1, 0, 0});
  PutRow("9301", {kKindDataClear, 0x02, {0x22, 0x11}, 0, kSlotDataClear, 2, 0, 0});
  // Variant 1 is accepted from terminal 5, a terminal the plain *007 refuses, and 0 leaves the
  // settings-changed flag at 0.
  EXPECT_EQ(AnswerOn(5, "*930000#0#"), "9300=ｸﾘｱ Y:1/N:0 0P");
  EXPECT_EQ(SettingsChangedFlag(), 0);
  // Confirming with 1 fills every change-mark byte with 255, and marker byte 0 keeps its reset
  // 0x00 rather than turning to 0xFF. Variant 2 is refused even from terminal 1.
  EXPECT_EQ(AnswerOn(5, "*930000#1#"), "9300=ｸﾘｱ Y:1/N:0 1P");
  for (int i = 0; i < kChangeMarkBytes; ++i) EXPECT_EQ(ChangeMarkBlock[i], 255) << i;
  EXPECT_EQ(ImageArea(kAreaDataClearMarker)[0], 0x00);
  EXPECT_EQ(AnswerOn(1, "*930100#1#"), "--P");
}

TEST_F(TerminalFlags, TerminalLists) {
  // Variant 3 takes positions 1..9 in area 80 bytes 21..29, while variant 0 refuses both setting
  // and showing.
  PutRow("9300", FieldsRow(kSlotTerminalListEntry, 0x11, {0x11, 0x33}, 3));
  PutRow("9301", FieldsRow(kSlotTerminalListEntry, 0x11, {0x11, 0x33}, 0));
  // clang-format off
  ExpectLines({
      {"*3351137#", "335=1-137P"}, {"*3358112#", "335=8-112P"}, {"*3351#", "335=1-137c"},
      {"*3359101#", "--P"}, {"*3351801#", "--P"}, {"*3350101#", "--P"}, {"*3359#", "--P"}, {"*3350#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(SystemByteBlock()[34], 65);
  EXPECT_EQ(SystemByteBlock()[41], 36);
  // Position 0 with "000" clears all eight bytes.
  ExpectLines({{"*3350000#", "335=0-000P"}, {"*3358#", "335=8-000c"}});
  for (int i = 34; i <= 41; ++i) EXPECT_EQ(SystemByteBlock()[i], 0) << i;

  // *098: positions 1..8 only, restricted line codes
  // clang-format off
  ExpectLines({
      {"*0981112#", "098=1-112P"}, {"*0988106#", "098=8-106P"}, {"*0981#", "098=1-112c"},
      {"*0981107#", "--P"}, {"*0981137#", "--P"}, {"*0980000#", "--P"}, {"*0989101#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(80)[0], 36);
  // *098 fills area 80 bytes 0..7, so 112 becomes 36 and 106 becomes 10. Codes 107 and 137 are
  // refused.
  EXPECT_EQ(ImageArea(80)[7], 10);

  // clang-format off
  ExpectLines({{"*93009148#", "9300=9-148P"}, {"*93009#", "9300=9-148c"}, {"*93001101#", "9300=1-101P"},
               {"*93011101#", "--P"}, {"*93011#", "--P"}});
  // clang-format on
  EXPECT_EQ(ImageArea(80)[29], 100);
  // Position 9 with 148 stores 100 in byte 29, and position 1 with 101 stores 1 in byte 21.
  EXPECT_EQ(ImageArea(80)[21], 1);
  // Position 0 with "000" clears bytes 21..29.
  ExpectLines({{"*93000000#", "9300=0-000P"}});
  for (int i = 21; i <= 29; ++i) EXPECT_EQ(ImageArea(80)[i], 0) << i;
}

TEST_F(TerminalFlags, TerminalNumberBytes) {
  // clang-format off
  ExpectLines({
      {"*850#", "850=000c"}, {"*850105#", "--P"}, {"*850101#", "--P"}, {"*850137#", "--P"},
      {"*850107#", "850=107P"}, {"*850#", "850=107c"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(55)[6], 11);
  ExpectLines({{"*850112#", "850=112P"}, {"*850000#", "850=000P"}});
  // "000" stores 0, and the show form then reads 000 as it does at reset.
  EXPECT_EQ(ImageArea(55)[6], 0);

  // Gives the target byte for each variant, a code it accepts, and the terminal number that code
  // stores.
  struct Variant {
    uint8_t variant;
    uint8_t* byte;
    const char* code;
    uint8_t stored;
  };
  // clang-format off
  const Variant kVariants[] = {
      {1, ImageArea(40) + 7, "105", 9},       {3, ImageArea(63) + 3, "101", 1},
      {4, WatchedSettingBytes + 13, "138", 66}, {5, SystemByteBlock() + 1, "112", 36},
      {0, ImageArea(80) + 19, "110", 34},     {9, ImageArea(80) + 19, "111", 35},
  };
  // clang-format on
  for (const Variant& v : kVariants) {
    PutRow("9300", FieldsRow(kSlotTerminalNumberByte, 0x01, {0x33}, v.variant));
    // Only variant 4 raises the settings-changed flag to 255, so the flag is cleared before each
    // variant.
    SettingsChangedFlag() = 0;
    std::string code = v.code;
    EXPECT_EQ(Answer(("*9300" + code + "#").c_str()), "9300=" + code + "P") << int(v.variant);
    EXPECT_EQ(*v.byte, v.stored) << int(v.variant);
    EXPECT_EQ(Answer("*9300#"), "9300=" + code + "c") << int(v.variant);
    EXPECT_EQ(SettingsChangedFlag(), v.variant == 4 ? 255 : 0) << int(v.variant);
  }
  // The codes a variant accepts differ: variant 4 refuses 801 and variant 1 refuses 137.
  PutRow("9300", FieldsRow(kSlotTerminalNumberByte, 0x01, {0x33}, 4));
  ExpectLines({{"*9300801#", "--P"}});
  PutRow("9300", FieldsRow(kSlotTerminalNumberByte, 0x01, {0x33}, 1));
  ExpectLines({{"*9300137#", "--P"}});
}

TEST_F(TerminalFlags, ValueWithFlagAndMode) {
  // The value word is at offset 8 and the flag and mode bits at byte 16. With flag 1 and mode 2
  // the low three bits read 0x06.
  uint8_t* values = ImageArea(kAreaSystemValueBlock);
  // clang-format off
  ExpectLines({
      {"*9337#", "9337=050,1,2c"},  // factory default
      {"*93371231", "9337=123,1,"}, {"*93371231#", "9337=123,1,"},  // the mode must be typed
      {"*933712312#", "9337=123,1,2P"}, {"*9337#", "9337=123,1,2c"},
  });
  // clang-format on
  EXPECT_EQ(LoadWord(values + 8), 123);
  // After "000", the word and the low three bits are both zero, and the show form reads 000,0,0.
  EXPECT_EQ(values[16] & 0x07, 0x06);
  // clang-format off
  ExpectLines({
      {"*933700012#", "--P"}, {"*933712323#", "--P"}, {"*933712303#", "--P"}, {"*9337123#", "--P"},
      {"*933799900#", "9337=999,0,0P"}, {"*9337000#", "9337=000,P"}, {"*9337#", "9337=000,0,0c"},
  });
  // clang-format on
  EXPECT_EQ(LoadWord(values + 8), 0);
  EXPECT_EQ(values[16] & 0x07, 0);

  // Variant 2 uses the word at offset 10 and byte 22, where flag 1 with mode 1 gives 0x05. Variant
  // 3 is refused.
  PutRow("9300", FieldsRow(kSlotValueFlagMode, 0x03, {0x33, 0x01, 0x11}, 2));
  PutRow("9301", FieldsRow(kSlotValueFlagMode, 0x03, {0x33, 0x01, 0x11}, 3));
  // clang-format off
  ExpectLines({{"*930045611#", "9300=456,1,1P"}, {"*9300#", "9300=456,1,1c"}, {"*930145611#", "--P"},
               {"*9301#", "--P"}});
  // clang-format on
  EXPECT_EQ(LoadWord(values + 10), 456);
  EXPECT_EQ(values[22] & 0x07, 0x05);
}

TEST_F(TerminalFlags, FourDigitCodes) {
  // clang-format off
  ExpectLines({
      {"*0001234#", "000=1234P"}, {"*000#", "000=1234c"}, {"*000123#", "--P"}, {"*0001#", "--P"},
      {"*00012#", "--P"}, {"*00000#", "000=00P"}, {"*000#", "000=c"}, {"*0830000#", "083=0000P"},
      {"*083#", "083=0000c"}, {"*0830#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(SystemByteBlock()[28], 0);
  EXPECT_EQ(SystemByteBlock()[29], 0);
  EXPECT_EQ(SystemByteBlock()[30], 0xAA);
  EXPECT_EQ(SystemByteBlock()[31], 0xAA);
  PutRow("9300", FieldsRow(kSlotFourDigitCode, 0x01, {0x14}, 3));
  ExpectLines({{"*93001234#", "--P"}, {"*9300#", "--P"}});
}

TEST_F(TerminalFlags, FiveDigitValues) {
  // The five digits are packed from offset 13: 12345 gives 0x12, 0x34 and then 5 in the high
  // nibble.
  uint8_t* number = ImageArea(kAreaSystemValueBlock) + 13;
  // Four digits are refused, and neither change notice is raised.
  ExpectLines({{"*930001234#", "--P"}});
  EXPECT_EQ(ChangeNoticeByte, 0);
  EXPECT_EQ(ImageArea(125)[5] & 1, 0);
  ExpectLines({{"*930012345#", "9300=12345P"}, {"*9300#", "9300=12345c"}});
  EXPECT_EQ(number[0], 0x12);
  EXPECT_EQ(number[1], 0x34);
  EXPECT_EQ(number[2] >> 4, 5);
  // A stored value sets bit 0 of ChangeNoticeByte and bit 0 of area 125 byte 5.
  EXPECT_EQ(ChangeNoticeByte & 1, 1);
  EXPECT_EQ(ImageArea(125)[5] & 1, 1);
  ExpectLines({{"*930000000#", "9300=00000P"}, {"*9300#", "9300=00000c"}});

  // *164: up to four digits; five only as zeros, which clear
  // clang-format off
  ExpectLines({
      {"*16412#", "164=12P"}, {"*164#", "164=12c"}, {"*1649876#", "164=9876P"}, {"*16412345#", "--P"},
      {"*16400000#", "164=00000P"}, {"*164#", "164=c"}, {"*1640#", "164=0P"}, {"*164#", "164=0c"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(99)[0], 0xA0);
  EXPECT_EQ(ImageArea(99)[1], 0x00);

  // *163: five digits not starting with 0; a lone 0 clears
  // clang-format off
  ExpectLines({
      {"*16312345#", "163=12345P"}, {"*163#", "163=12345c"}, {"*163012#", "--P"}, {"*16300000#", "--P"},
      {"*1637#", "163=7P"}, {"*163#", "163=7c"}, {"*1630#", "163=0P"}, {"*163#", "163=c"},
  });
  // clang-format on
  for (int i = 31; i <= 33; ++i) EXPECT_EQ(ImageArea(80)[i], 0) << i;

  // Variant 4 of the five-digit slot refuses both setting and showing.
  PutRow("9301", FieldsRow(kSlotFiveDigitValue, 0x01, {0x15}, 4));
  ExpectLines({{"*930112#", "--P"}, {"*9301#", "--P"}});
}

TEST_F(TerminalFlags, RegisteredAndSixDigitNumbers) {
  PutRow("9300", FieldsRow(kSlotRegisteredNumber, 0x01, {0x15}, 1));
  // This row's last-but-one field is 3, and the later store lands in the 16-byte record 3 of area
  // 53.
  PutRow("9301", {kKindHexData, 0x01, {0x1A}, 0, kSlotRegisteredNumber, 2, 3, 0});
  PutRow("9302", {kKindHexData, 0x01, {0x10}, 0, kSlotRegisteredNumber, 3, 0, 0});
  PutRow("9303", FieldsRow(kSlotRegisteredNumber, 0x01, {0x15}, 2, 8));
  // Accepted values are echoed and read back: 987 for variant 1, which refuses five digits and
  // clears on "00000". A "03" number of nine or ten digits is accepted, eight plain digits are
  // refused, and "B" clears. Variant 3 takes sixteen digits.
  PutRow("9304", FieldsRow(kSlotSixDigitNumber, 0x01, {0x66}));
  // clang-format off
  ExpectLines({
      {"*9300987#", "9300=987P"}, {"*9300#", "9300=987c"}, {"*930012345#", "--P"},
      {"*930000000#", "9300=00000P"}, {"*9300#", "9300=c"},
      {"*93010312345678#", "9301=0312345678P"}, {"*9301#", "9301=0312345678c"},
      {"*9301031234567#", "9301=031234567P"}, {"*930112345678#", "--P"}, {"*9301B#", "9301=BP"},
      {"*9301#", "9301=c"},
      {"*93021234567890123456#", "9302=1234567890123456P"}, {"*9302#", "9302=1234567890123456c"},
      {"*93020#", "9302=0P"}, {"*9302#", "9302=c"},
      {"*9303123456789#", "--P"}, {"*9303#", "--P"},  // item 8 is past the eight records
      {"*9304123456#", "9304=123456P"}, {"*9304#", "9304=123456c"},
  });
  // clang-format on
  EXPECT_EQ(RegisteredNumberBlock[8], 0);
  // The six-digit number is held as a plain dword, 123456, at the start of the system value block.
  EXPECT_EQ(LoadDword(ImageArea(kAreaSystemValueBlock)), 123456u);
  PutRow("9301", {kKindHexData, 0x01, {0x1A}, 0, kSlotRegisteredNumber, 2, 3, 0});
  ExpectLines({{"*9301123456789#", "9301=123456789P"}});
  // "123456789" packs from byte 2 of record 3, so byte 2 is 0x12 and byte 6 holds the final 9 as
  // 0x90.
  EXPECT_EQ(ImageArea(53)[2 + 16 * 3], 0x12);
  EXPECT_EQ(ImageArea(53)[2 + 16 * 3 + 4], 0x90);
}

TEST_F(TerminalFlags, LineStatusDisplays) {
  ImageArea(121)[12 * 2] = 0x3B;
  ImageArea(39)[24 * 7 + 16] = 0x43;
  // clang-format off
  ExpectLines({
      {"*01403#", "014=03-Bc"}, {"*01408#", "014=08-0c"}, {"*01400#", "--P"}, {"*01409#", "--P"},
      {"*09907#", "099=07-1,3c"}, {"*09901#", "099=01-0,0c"}, {"*09908#", "--P"},
      {"*0143", "014=3"},
  });
  // clang-format on

  // *015: the terminal on the line, through its entry record
  LinePortTable[1] = 9;
  EntryRecords[8].terminal[7] = 65;
  LinePortTable[3] = 128;
  EntryRecords[127].terminal[7] = 4;
  LinePortTable[4] = 129;  // no terminal has entry record 129
  LinePortTable[5] = 255;
  // clang-format off
  ExpectLines({
      {"*01501#", "--P"}, {"*01502#", "015=02-137c"}, {"*01504#", "015=04-104c"},
      {"*01505#", "--P"}, {"*01506#", "--P"}, {"*01509#", "--P"},
  });
  // clang-format on
}

TEST_F(TerminalFlags, TerminalState) {
  // Terminal 9's entry record has byte 0 cleared, so *012 reads 1 for port 105; port 101 reads 0
  // at reset.
  EntryRecords[8].terminal[0] = 0;  // port 105 is terminal 9
  ExpectLines({{"*012101#", "012=101-0c"}, {"*012105#", "012=105-1c"}});
  // Setting byte 2 to 0x40 turns port 105 back to 0. Ports 000, 137 and 113 are refused.
  EntryRecords[8].terminal[2] = 0x40;
  ExpectLines({{"*012105#", "012=105-0c"}, {"*012000#", "--P"}, {"*012137#", "--P"}, {"*012113#", "--P"}});
}

}  // namespace
