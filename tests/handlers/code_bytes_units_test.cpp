// Code bytes, unit assignments, port lists, the common entry number and pairing (slots 40-49, 104).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/bit_fields.h"
#include "engine/image.h"
#include "engine/regions.h"
#include "engine/unit_tables.h"
#include "phonebook/buttons.h"
#include "phonebook/number_index.h"
#include "phonebook/record_store.h"
#include "tests/handlers/handler_lines.h"
#include "webedit/template_filler.h"

namespace {

using namespace handler_lines;

class CodeBytesUnits : public HandlerTest {
 protected:
  void TearDown() override {
    DuplicateCheckEnabled = 0;
    ClearDuplicateReport();
    HandlerTest::TearDown();
  }
};

uint16_t UnitMask(int value) { return LoadWord(UnitCodeEntry(value) + kUnitCodeEntryMask); }
uint8_t& UnitSlot(int area, int unit, int item) { return ImageArea(area)[30 * unit + item - 1]; }
uint8_t& UnitList68(int unit, int position) { return ImageArea(68)[16 * unit + position - 1]; }
uint8_t& UnitListTable(int unit, int position) { return UnitItemTable[4 * unit + position - 1]; }

TEST_F(CodeBytesUnits, RecordNibbleAndCodeByte) {
  // record 0 byte 33 holds 16 after a reset
  // clang-format off
  ExpectLines({
      {"*92340#", "9234=0-0c"}, {"*923407#", "9234=0-7P"}, {"*92340#", "9234=0-7c"}, {"*92344#", "--P"},
      {"*92350#", "9235=0-10c"},
      {"*9235015#", "--P"}, {"*9235008#", "--P"}, {"*9235025#", "--P"}, {"*9235030#", "--P"},
      {"*9235020#", "9235=0-20P"}, {"*92350#", "9235=0-20c"}, {"*9235309#", "9235=3-09P"},
  });
  // clang-format on
  EXPECT_EQ(Records39(0)[1], 7);
  EXPECT_EQ(Records39(0)[33], 0x20);
  EXPECT_EQ(Records39(3)[33], 0x09);
}

TEST_F(CodeBytesUnits, UnitAssignmentKeepsTheMasks) {
  // clang-format off
  ExpectLines({
      {"*362010507#", "362=01,05-07P"}, {"*362010607#", "362=01,06-07P"}, {"*3620105#", "362=01,05-07c"},
  });
  // clang-format on
  EXPECT_EQ(UnitMask(7), 1 << 1);
  // Item 6 still holds 7: the unit keeps its bit until the last item lets go.
  ExpectLines({{"*362010500#", "362=01,05-00P"}});
  EXPECT_EQ(UnitMask(7), 1 << 1);
  ExpectLines({{"*362010600#", "362=01,06-00P"}});
  EXPECT_EQ(UnitMask(7), 0);
  // A new value for an item releases the old one.
  ExpectLines({{"*362020109#", "362=02,01-09P"}, {"*362020110#", "362=02,01-10P"}});
  EXPECT_EQ(UnitMask(9), 0);
  EXPECT_EQ(UnitMask(10), 1 << 2);
  // Item 00 with value 00 clears the whole unit and its bits, and no other unit's; an item
  // holding a value that has no code entry (from a data file) is cleared without a mask.
  ExpectLines({{"*362010324#", "362=01,03-24P"}, {"*362013001#", "362=01,30-01P"}, {"*362030103#", "362=03,01-03P"}});
  *UnitItemByte(1, 4) = 200;
  *UnitItemByte(1, 7) = 25;
  ExpectLines({{"*362010700#", "362=01,07-00P"}, {"*362010000#", "362=01,00-00P"}});
  for (int k = 1; k <= 30; ++k) EXPECT_EQ(*UnitItemByte(1, k), 0) << k;
  EXPECT_EQ(UnitMask(24), 0);
  EXPECT_EQ(UnitMask(1), 0);
  EXPECT_EQ(UnitMask(3), 1 << 3);
  // clang-format off
  ExpectLines({
      {"*362000101#", "--P"}, {"*362040101#", "--P"}, {"*362013101#", "--P"}, {"*362010125#", "--P"},
      {"*362010001#", "--P"}, {"*3620100#", "--P"},
  });
  // clang-format on
}

TEST_F(CodeBytesUnits, AnItemIsClaimedByOneTableOnly) {
  // Unit 2 item 5: a code entry (7), a list position, and values in areas 67 and 72.
  ExpectLines({{"*362020507#", "362=02,05-07P"}});
  UnitListTable(2, 2) = 5;
  UnitList68(2, 3) = 5;
  UnitSlot(67, 2, 5) = 9;
  UnitSlot(72, 2, 5) = 2;
  ExpectLines({{"*731020105#", "731=02,01-05P"}, {"*7310201#", "731=02,01-05c"}, {"*7310202#", "731=02,02-00c"}});
  EXPECT_EQ(UnitListTable(2, 1), 5);
  EXPECT_EQ(UnitListTable(2, 2), 0);
  EXPECT_EQ(UnitList68(2, 3), 0);
  EXPECT_EQ(UnitSlot(67, 2, 5), 0);
  EXPECT_EQ(UnitSlot(72, 2, 5), 0);
  EXPECT_EQ(*UnitItemByte(2, 5), 0);
  EXPECT_EQ(UnitMask(7), 0);
  // A code entry for the item takes it out of the lists again.
  ExpectLines({{"*362020503#", "362=02,05-03P"}});
  EXPECT_EQ(UnitListTable(2, 1), 0);
  // clang-format off
  ExpectLines({
      {"*731020300#", "731=02,03-00P"}, {"*731020000#", "731=02,00-00P"}, {"*731020005#", "--P"},
      {"*731020531#", "--P"}, {"*731020131#", "--P"}, {"*7310200#", "--P"},
  });
  // clang-format on
  // variant 1 keeps its positions in image area 68
  PutRow("9300", {kKindOrdinary, 0x21, {0x22, 0x22, 0x22}, 1, kSlotUnitItemValue, 1, 0, 0});
  ExpectLines({{"*9300030412#", "9300=03,04-12P"}});
  EXPECT_EQ(UnitList68(3, 4), 12);
  PutRow("9301", {kKindOrdinary, 0x21, {0x22, 0x22, 0x22}, 1, kSlotUnitItemValue, 3, 0, 0});
  ExpectLines({{"*9301030412#", "--P"}, {"*93010304#", "--P"}});
}

TEST_F(CodeBytesUnits, UnitItemSlotsWithoutRows) {
  PutRow("9300", {kKindOrdinary, 0x21, {0x22, 0x22, 0x22}, 1, kSlotUnitItemSlot, 1, 0, 0});
  PutRow("9301", {kKindOrdinary, 0x21, {0x22, 0x22, 0x22}, 1, kSlotUnitItemSlot, 2, 0, 0});
  ExpectLines({{"*362010607#", "362=01,06-07P"}});
  UnitListTable(1, 1) = 6;
  UnitSlot(72, 1, 6) = 1;
  ExpectLines(
      {{"*9300010509#", "9300=01,05-09P"}, {"*9300010609#", "9300=01,06-09P"}, {"*93000106#", "9300=01,06-09c"}});
  // a value stands at one item of its row; the item leaves the lists, area 72 and area 38
  EXPECT_EQ(UnitSlot(67, 1, 5), 0);
  EXPECT_EQ(UnitSlot(72, 1, 6), 0);
  EXPECT_EQ(UnitListTable(1, 1), 0);
  EXPECT_EQ(*UnitItemByte(1, 6), 0);
  EXPECT_EQ(UnitMask(7), 0);
  ExpectLines({{"*9301010604#", "--P"}, {"*9301010603#", "9301=01,06-03P"}, {"*93010106#", "9301=01,06-03c"}});
  EXPECT_EQ(UnitSlot(67, 1, 6), 0);
  EXPECT_EQ(UnitSlot(72, 1, 6), 3);
  ExpectLines({{"*9301010000#", "9301=01,00-00P"}, {"*9300010001#", "--P"}});
  for (int k = 1; k <= 30; ++k) EXPECT_EQ(UnitSlot(72, 1, k), 0) << k;
}

TEST_F(CodeBytesUnits, PortListsHoldAPortOnce) {
  // list 1 holds 101-104 after a reset
  // clang-format off
  ExpectLines({
      {"*0840101#", "084=01,01-101c"}, {"*0840104#", "084=01,04-104c"}, {"*0840304#", "084=03,04-000c"},
      {"*0840304101#", "084=03,04-101P"}, {"*0840101#", "084=01,01-000c"}, {"*0840304#", "084=03,04-101c"},
      {"*0840710137#", "084=07,10-137P"}, {"*0840710#", "084=07,10-137c"},
      {"*0840102000#", "084=01,02-000P"},
      {"*0840001101#", "--P"}, {"*0840801101#", "--P"}, {"*0840111101#", "--P"}, {"*0840100101#", "--P"},
      {"*0840101801#", "--P"}, {"*0840101113#", "--P"}, {"*0840111#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(39)[24], 0);
  EXPECT_EQ(ImageArea(39)[72 + 3], 1);
  EXPECT_EQ(ImageArea(39)[168 + 9], 65);
}

TEST_F(CodeBytesUnits, FeatureDialCodes) {
  // clang-format off
  ExpectLines({
      {"*08100#", "081=00-0c"}, {"*08113#", "081=13-8c"}, {"*08105#", "081=05-c"},
      {"*0810555#", "081=05-55P"}, {"*08105#", "081=05-55c"},
      {"*081055#", "--P"},  // "5" takes two digits
      {"*0812055#", "--P"}, {"*0811755#", "--P"}, {"*0812655#", "--P"}, {"*0815455#", "--P"}, {"*08120#", "--P"},
      {"*0812755#", "081=27-55P"}, {"*08127#", "081=27-55c"}, {"*08105#", "081=05-c"},
      {"*0819955#", "081=99-55P"}, {"*08199#", "--P"}, {"*08127#", "081=27-c"},
  });
  // clang-format on
}

TEST_F(CodeBytesUnits, CodeByteOrSmallIndex) {
  // clang-format off
  ExpectLines({
      {"*724#", "724=00c"}, {"*72407#", "724=07P"}, {"*724#", "724=07c"}, {"*72424#", "724=24P"},
      {"*72410#", "--P"}, {"*72420#", "--P"}, {"*72415#", "--P"}, {"*72425#", "--P"}, {"*72430#", "--P"},
      {"*503#", "503=3c"}, {"*5034#", "503=4P"}, {"*503#", "503=4c"}, {"*5035#", "--P"}, {"*5030#", "--P"},
  });
  // clang-format on
  EXPECT_EQ(ImageArea(55)[13], 0x24);
  EXPECT_EQ(ImageArea(80)[36], 4);
}

TEST_F(CodeBytesUnits, TwoDigitValues) {
  // clang-format off
  ExpectLines({
      {"*130#", "130=15c"}, {"*13099#", "130=99P"}, {"*130#", "130=99c"},
      {"*625#", "625=15c"}, {"*62501#", "625=01P"}, {"*62500#", "--P"}, {"*62516#", "--P"}, {"*625#", "625=01c"},
  });
  // clang-format on
  EXPECT_EQ(SystemByteBlock()[8], 99);
  EXPECT_EQ(ImageArea(80)[11], 1);
  // variants without rows: the value x 120 in a word, image area 35 byte 3, nothing
  PutRow("9300", {kKindOrdinary, 0x01, {0x22}, 0, kSlotTwoDigitValue, 2, 0, 0});
  PutRow("9301", {kKindOrdinary, 0x01, {0x22}, 0, kSlotTwoDigitValue, 3, 0, 0});
  PutRow("9302", {kKindOrdinary, 0x01, {0x22}, 0, kSlotTwoDigitValue, 4, 0, 0});
  // clang-format off
  ExpectLines({{"*930045#", "9300=45P"}, {"*9300#", "9300=45c"}, {"*930133#", "9301=33P"},
               {"*930277#", "9302=77P"}, {"*9302#", "9302=00c"}});
  // clang-format on
  EXPECT_EQ(LoadWord(ImageArea(kAreaSystemValueBlock) + 4), 45 * 120);
  EXPECT_EQ(ImageArea(35)[3], 33);
}

// The text of common entry e as its phone-book page shows it.
std::string PageNumber(int entry) {
  char name[8];
  std::snprintf(name, sizeof name, "s%03d", entry);
  std::string values[kControlValueCount];
  if (CurrentControlValues(name, values) < 0) return "?";
  return values[0];
}

TEST_F(CodeBytesUnits, CommonSpeedDialNumberRefusesANumberAnotherEntryHolds) {
  // clang-format off
  ExpectLines({
      {"*126005#", "126=005-c"},
      {"*1260050312#", "126=005-0312P"}, {"*126005#", "126=005-0312c"},
      {"*1260060312#", "--P"},             // entry 5 holds it
      {"*1260050312#", "126=005-0312P"},   // its own number
      {"*12600603123#", "126=006-03123P"}, // longer is another number
      {"*126007123456789012#", "126=007-123456789012P"}, {"*126007#", "126=007-123456789012c"},
      {"*126600#", "--P"}, {"*1266001#", "--P"}, {"*126999#", "--P"},
  });
  // clang-format on
  const uint8_t* record = CommonRecordIn(PhoneBookArea(), 5);
  EXPECT_EQ(record[0], 0x3A);
  EXPECT_EQ(record[1], 0x21);
  EXPECT_EQ(record[2], 0);
  // the number index lists the entries in number order against the top
  EXPECT_EQ(NumberIndexSlot(598), 6);
  EXPECT_EQ(NumberIndexSlot(599), 7);
  EXPECT_EQ(NumberIndexSlot(600), 8);
  // the same entries on their common-book page
  EXPECT_EQ(PageNumber(5), "0312");
  EXPECT_EQ(PageNumber(6), "03123");
}

TEST_F(CodeBytesUnits, CommonSpeedDialNumberAgreesWithTheBrowserDuplicateRule) {
  // The browser stores entry 10 with a long number, names and a group.
  uint8_t text[kTextRecordSize] = {};
  std::memcpy(text, "031234567890123456", 18);
  std::memcpy(text + kKanaOffset, "ﾔﾏﾀﾞ", 4);
  std::memcpy(text + kKanjiOffset, "山田", 4);
  text[kGroupOffset] = '3';
  ASSERT_EQ(PutCommonRecord(10, text), 1);
  // Its first twelve digits are another number; entry 10 may take a shorter one and keeps its
  // names and its group, with no trace of digits 13-24.
  ExpectLines({{"*126011031234567890#", "126=011-031234567890P"}, {"*1260100312#", "126=010-0312P"}});
  const uint8_t* record = CommonRecordIn(PhoneBookArea(), 10);
  for (int b = 6; b < 12; ++b) EXPECT_EQ(record[b], 0) << b;
  EXPECT_EQ(std::memcmp(record + kKanjiOffset, "山田", 4), 0);
  EXPECT_EQ(record[kGroupOffset], 3);
  EXPECT_EQ(PageNumber(10), "0312");
  ExpectLines({{"*1260120312#", "--P"}});
  // The browser's duplicate check over the same book flags exactly that pair.
  DuplicateCheckEnabled = 1;
  SyncPhoneBookCopies(0, 0, 0);
  uint8_t same[kTextRecordSize] = {};
  std::memcpy(same, "0312", 4);
  ClearDuplicateReport();
  ASSERT_EQ(PutCommonRecordChecked(12, same, kSourceTextRecord), 1);
  EXPECT_EQ(DuplicateCount, 1u);
  EXPECT_EQ(DuplicatePairList[0][0], 10u);
  EXPECT_EQ(DuplicatePairList[0][1], 12u);
  uint8_t longer[kTextRecordSize] = {};
  std::memcpy(longer, "03123", 5);
  ClearDuplicateReport();
  ASSERT_EQ(PutCommonRecordChecked(13, longer, kSourceTextRecord), 1);
  EXPECT_EQ(DuplicateCount, 0u);
}

TEST_F(CodeBytesUnits, CommonSpeedDialNumberByCapacity) {
  // capacity type 2 takes entries below 990
  PutRow("9300", {kKindOrdinary, 0x01, {0x11}, 0, kSlotSystemMode, 1, 0, 0});
  // clang-format off
  ExpectLines({{"*93002#", "9300=2P"}, {"*12698955#", "126=989-55P"}, {"*126990#", "--P"},
               {"*12660056#", "126=600-56P"}, {"*1269895#", "126=989-5P"}});
  // clang-format on
  EXPECT_EQ(NumberIndexSlot(1000), 601);
  EXPECT_EQ(NumberIndexSlot(999), 990);
  // capacity type 0 takes only the two-digit entry form, which the command's own row never
  // produces
  ResetImage();
  ImageArea(kAreaCapacityType)[0] = 0;
  ExpectLines({{"*126005#", "--P"}, {"*1260050312#", "--P"}});
  PutRow("126", {kKindOrdinary, 0x11, {0x22, 0x1C}, 1, kSlotCommonSpeedDialNumber, 0, 0, 0});
  // clang-format off
  ExpectLines({{"*126050312#", "126=05-0312P"}, {"*126060312#", "--P"}, {"*12605#", "126=05-0312c"},
               {"*12680#", "--P"}});
  // clang-format on
  EXPECT_EQ(NumberIndexSlot(80), 6);
}

TEST_F(CodeBytesUnits, PackedNumberFieldWithoutRow) {
  PutRow("9300", {kKindOrdinary, 0x01, {0x13}, 0, kSlotPackedNumberField, 0, 0, 0});
  uint8_t* bytes = ImageArea(40) + 28;
  ExpectLines({{"*9300#", "9300=99c"}, {"*9300123#", "9300=123P"}, {"*9300#", "9300=123c"}, {"*93005#", "--P"}});
  EXPECT_EQ(bytes[0], 0x12);
  EXPECT_EQ(bytes[1], 0x30);
  ExpectLines({{"*93000#", "9300=0P"}, {"*9300#", "9300=c"}, {"*930012#", "9300=12P"}});
  bytes[1] = 0x05;  // the low nibble of byte 29 is not the field's; a clear reads it back
  ExpectLines({{"*93000#", "--c"}});
  EXPECT_EQ(bytes[0], 0);
  EXPECT_EQ(bytes[1], 0x05);
}

class PortAssignment : public CodeBytesUnits {
 protected:
  void SetUp() override {
    CodeBytesUnits::SetUp();
    PutRow("9300", {kKindOrdinary, 0x14, {0x11, 0x11, 0x01, 0x33, 0x33}, 1, kSlotPortAssignment, 0, 0, 0});
  }
  static uint8_t Pair(int i) { return ImageArea(4)[i - 1]; }
  static uint8_t Partner(int t) { return TerminalRecord(t)[15]; }
  static uint8_t Bits(int t) { return TerminalRecord(t)[16]; }
};

TEST_F(PortAssignment, PairsAndDissolves) {
  // terminal 102 (port 2) with partner 103 (port 3), flag 1, value 2
  // clang-format off
  ExpectLines({{"*93001#", "9300=1-0,0,000,000c"}, {"*9300112102103#", "9300=1-1,2,102,103P"},
               {"*93001#", "9300=1-1,2,102,103c"}});
  // clang-format on
  EXPECT_EQ(Pair(1), 2);
  EXPECT_EQ(Partner(2), 3);
  EXPECT_EQ(Bits(2), 0x90 | 0x05);  // the high nibble keeps its default
  // clang-format off
  ExpectLines({
      {"*9300212102000#", "--P"},  // no partner
      {"*9300212104104#", "--P"},  // itself
      {"*9300212101103#", "--P"},  // the terminal typing the command
      {"*9300212103104#", "--P"},  // 103 is 102's partner already
      {"*9300212104102#", "--P"},  // 102 has a partner
      {"*9300212000103#", "--P"},  // no terminal
      {"*9300252104103#", "--P"},  {"*9300912104103#", "--P"}, {"*9300223104103#", "--P"},
      {"*9300102104103#", "--P"},  // flag 0 with a value
  });
  // clang-format on
  // A second pairing onto 103 with flag 1 and the same value takes over; another value would not.
  ExpectLines({{"*9300313104103#", "9300=3-1,3,104,103P"}});
  EXPECT_EQ(Pair(1), 2);
  ExpectLines({{"*9300412105103#", "9300=4-1,2,105,103P"}});
  EXPECT_EQ(Pair(1), 0);
  EXPECT_EQ(Partner(2), 0);
  EXPECT_EQ(Bits(2), 0x90);
  EXPECT_EQ(Pair(3), 4);
  // flag 0 with an empty value, or with every field zero, dissolves
  ExpectLines(
      {{"*930030#", "9300=3-0,P"}, {"*9300400000000#", "9300=4-0,0,000,000P"}, {"*93004#", "9300=4-0,0,000,000c"}});
  EXPECT_EQ(Pair(3), 0);
  EXPECT_EQ(Pair(4), 0);
  EXPECT_EQ(Partner(4), 0);
  EXPECT_EQ(Partner(9), 0);
}

TEST_F(PortAssignment, TakesOverThePartnerAndTheKey) {
  // terminal 105 (port 9) is 103's partner with flag 0: the pairing unpairs it
  TerminalRecord(9)[15] = 3;
  EntryRecords[2].terminal[2] = 0x21;
  ImageArea(kAreaPortTable12)[12 * 2 + 2] = 7;
  ButtonKey(4, 3)[0] = kKindFunction900, ButtonKey(4, 3)[1] = 50;
  ButtonKey(4, 5)[0] = kKindFunction900, ButtonKey(4, 5)[1] = 50;
  ButtonRow(4)[145] = 77;
  ExpectLines({{"*9300111104103#", "9300=1-1,1,104,103P"}});
  EXPECT_EQ(Partner(9), 0);
  EXPECT_EQ(EntryRecords[2].terminal[2], 0x01);
  EXPECT_EQ(ImageArea(kAreaPortTable12)[12 * 2 + 2], 0);
  EXPECT_EQ(ButtonKey(4, 3)[0], kKindFunction);
  EXPECT_EQ(ButtonKey(4, 3)[1], 0);
  EXPECT_EQ(ButtonKey(4, 5)[0], kKindFunction900);  // only the first such key
  EXPECT_EQ(ButtonRow(4)[145], 0);
  EXPECT_EQ(Partner(4), 3);
}

}  // namespace
