// The command table: groups, rows and their forms, totals, not-available commands, dispatch, slots.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/command.h"
#include "engine/command_text.h"
#include "engine/reset.h"

namespace {

// A closed range of command numbers.
struct Group {
  int first, last;  // command numbers; first > last for the empty group
};

// The 19 groups in table order.
// clang-format off
const Group kGroups[kCommandGroupCount] = {
    {0, 99},       {100, 189},   {300, 396},   {400, 425},   {500, 524},
    {600, 699},    {700, 733},   {800, 860},   {9100, 9143}, {9200, 9219},
    {9220, 9239},  {9240, 9253}, {9260, 9274}, {9280, 9297}, {9300, 9392},
    {9400, 9423},  {1, 0},       {9490, 9491}, {9500, 9539},
};
// clang-format on

std::string NumberText(int n) {
  // Zero-pads to three digits, so 5 becomes "005". Four-digit numbers pass as they are, and the
  // buffer fits them with room to spare.
  char text[8];
  std::snprintf(text, sizeof text, "%03d", n);
  return text;
}

// This is the row that closes each group: terminator kind, no slot, no counts.
bool IsTerminator(const CommandRow& row) {
  return row.kind == kKindTerminator && row.slot == kSlotNone && row.counts == 0;
}

// Rows follow the groups in order, one row per command, and each group closes with a terminator.
// The empty group {1, 0} is only its terminator. Group 0 takes rows 0..99 with its terminator on
// row 100, so command 100 lands on row 101. 823 commands plus 19 terminators make 842 rows, which
// must equal kNotAvailableRow.
TEST(CommandTable, GroupsAndRows) {
  int row = 0, commands = 0;
  for (const Group& g : kGroups) {
    for (int n = g.first; n <= g.last; ++n, ++row, ++commands) {
      ASSERT_NE(CommandTable[row].kind, kKindTerminator) << n;
      EXPECT_EQ(LookupCommandRowByCode(NumberText(n).c_str()), row) << n;
    }
    EXPECT_TRUE(IsTerminator(CommandTable[row])) << "row " << row;
    ++row;
  }
  EXPECT_EQ(commands, 823);
  EXPECT_EQ(row, kNotAvailableRow);
  // The row after the last terminator is the shared not-available row: ordinary kind, no counts,
  // no resume.
  const CommandRow& x = CommandTable[kNotAvailableRow];
  EXPECT_EQ(x.kind, kKindOrdinary);
  EXPECT_EQ(x.counts, 0);
  EXPECT_EQ(x.slot, kSlotNotAvailable);
  EXPECT_EQ(x.resume, 0);
}

TEST(CommandTable, RowsKeepTheirForms) {
  int not_available = 0;
  for (int r = 0; r < kNotAvailableRow; ++r) {
    const CommandRow& row = CommandTable[r];
    if (row.kind == kKindTerminator) continue;
    if (row.slot == kSlotNotAvailable) ++not_available;
    // A row has a resume value exactly when it has address fields. Slots stay below
    // kHandlerSlotCount except on memory-show and memory-write rows.
    EXPECT_EQ(AddressFieldCount(row) > 0, row.resume != 0) << "row " << r;
    EXPECT_TRUE(row.slot < kHandlerSlotCount || row.kind == kKindMemoryShow || row.kind == kKindMemoryWrite);
  }
  // The commands not offered.
  EXPECT_EQ(not_available, 335);
  EXPECT_EQ(CommandTable[LookupCommandRowByCode("023")].kind, kKindMemoryShow);
  EXPECT_EQ(CommandTable[LookupCommandRowByCode("024")].kind, kKindMemoryWrite);
  // Command 023's resume is 3.
  EXPECT_EQ(CommandTable[LookupCommandRowByCode("023")].resume, 3);
}

// The table against the figures of its design: the kinds, the not-available rows, the field
// counts and the slots the rows select.
TEST(CommandTable, FinishedTableTotals) {
  int rows = 0, not_available = 0;
  int kinds[256] = {}, address_fields[4] = {}, data_fields[5] = {};
  bool selected[kHandlerSlotCount] = {};
  for (int r = 0; r < kNotAvailableRow; ++r) {
    const CommandRow& row = CommandTable[r];
    if (row.kind == kKindTerminator) continue;
    ++rows;
    if (row.slot == kSlotNotAvailable) ++not_available;
    ++kinds[row.kind];
    if (AddressFieldCount(row) < 4) ++address_fields[AddressFieldCount(row)];
    if (DataFieldCount(row) < 5) ++data_fields[DataFieldCount(row)];
    if (row.slot < kHandlerSlotCount) selected[row.slot] = true;
  }
  // Each breakdown covers all 823 commands. Kinds: 818 + 1 + 2 + 1 + 1. Address fields: 553 + 133
  // + 118 + 19. Data fields: 349 + 438 + 27 + 9 + 0.
  EXPECT_EQ(rows, 823);

  EXPECT_EQ(kinds[kKindOrdinary], 818);
  EXPECT_EQ(kinds[kKindDataClear], 1);
  EXPECT_EQ(kinds[kKindCharCodes], 2);
  EXPECT_EQ(kinds[kKindMemoryShow], 1);
  EXPECT_EQ(kinds[kKindMemoryWrite], 1);
  EXPECT_EQ(CommandTable[LookupCommandRowByCode("007")].kind, kKindDataClear);
  EXPECT_EQ(CommandTable[LookupCommandRowByCode("679")].kind, kKindCharCodes);
  EXPECT_EQ(CommandTable[LookupCommandRowByCode("721")].kind, kKindCharCodes);
  EXPECT_EQ(not_available, 335);
  EXPECT_EQ(address_fields[0], 553);
  EXPECT_EQ(address_fields[1], 133);
  EXPECT_EQ(address_fields[2], 118);
  EXPECT_EQ(address_fields[3], 19);
  EXPECT_EQ(data_fields[0], 349);
  EXPECT_EQ(data_fields[1], 438);
  // No command is described with four data fields: the unit's own count has one such row and
  // 26 of two, the rows as their commands are typed give 27 of two.
  EXPECT_EQ(data_fields[2], 27);
  EXPECT_EQ(data_fields[3], 9);
  EXPECT_EQ(data_fields[4], 0);
  int slots = 0;
  for (bool s : selected) slots += s ? 1 : 0;
  // The rows select 141 distinct handler slots.
  EXPECT_EQ(slots, 141);
}

// Commands that exist in the numbering but that this system does not offer: each keeps the
// form of the not-available row, whatever handler family lands later.
TEST(CommandTable, NotAvailableCommands) {
  // clang-format off
  const Group kNotOffered[] = {
      {5, 6}, {8, 8}, {48, 49}, {60, 61}, {66, 76}, {78, 79}, {104, 109}, {118, 120}, {129, 129},
      {136, 136}, {146, 149}, {159, 159}, {167, 167}, {169, 179}, {184, 184}, {188, 188}, {304, 304},
      {306, 309}, {319, 319}, {329, 329}, {337, 339}, {353, 353}, {357, 358}, {363, 363}, {367, 369},
      {371, 371}, {388, 389}, {408, 409}, {415, 415}, {424, 424}, {511, 519}, {603, 604}, {614, 614},
      {629, 630}, {638, 639}, {644, 650}, {652, 669}, {674, 674}, {676, 676}, {694, 697}, {715, 717},
      {719, 719}, {722, 722}, {726, 726}, {728, 729}, {803, 806}, {815, 815}, {822, 828}, {830, 839},
      {853, 858}, {9100, 9139}, {9210, 9211}, {9216, 9216}, {9220, 9221}, {9240, 9241}, {9244, 9250},
      {9252, 9253}, {9260, 9268}, {9270, 9270}, {9273, 9274}, {9280, 9280}, {9293, 9293},
      {9295, 9297}, {9304, 9305}, {9310, 9311}, {9322, 9336}, {9338, 9391}, {9407, 9408},
      {9414, 9418}, {9490, 9491}, {9503, 9503}, {9505, 9520}, {9522, 9522}, {9535, 9539},
  };
  // clang-format on
  const CommandRow& x = CommandTable[kNotAvailableRow];
  // Each of the 335 numbers has a row of its own, not the not-available row itself, whose bytes
  // match that row exactly.
  int count = 0;
  for (const Group& g : kNotOffered) {
    for (int n = g.first; n <= g.last; ++n, ++count) {
      uint16_t index = LookupCommandRowByCode(NumberText(n).c_str());
      ASSERT_NE(index, kNotAvailableRow) << n;
      EXPECT_EQ(std::memcmp(&CommandTable[index], &x, sizeof x), 0) << n;
    }
  }
  EXPECT_EQ(count, 335);
}

TEST(CommandTable, NumbersOutsideTheGroups) {
  // Numbers in no group all resolve to kNotAvailableRow. This covers the gaps between and after
  // the groups, and text with a letter or a space.
  for (int n = 200; n <= 299; ++n) EXPECT_EQ(LookupCommandRowByCode(NumberText(n).c_str()), kNotAvailableRow) << n;
  for (int n = 900; n <= 999; ++n) EXPECT_EQ(LookupCommandRowByCode(NumberText(n).c_str()), kNotAvailableRow) << n;
  const int outside[] = {190,  199,  397,  426,  525,  734,  861,  9144, 9199, 9254, 9259, 9275, 9298,
                         9393, 9424, 9480, 9489, 9492, 9540, 9600, 9000, 9099, 9700, 9999, 9440, 9479};
  for (int n : outside) EXPECT_EQ(LookupCommandRowByCode(NumberText(n).c_str()), kNotAvailableRow) << n;
  for (int n = 9480; n <= 9489; ++n) EXPECT_EQ(LookupCommandRowByCode(NumberText(n).c_str()), kNotAvailableRow) << n;
  for (int n = 9540; n <= 9599; ++n) EXPECT_EQ(LookupCommandRowByCode(NumberText(n).c_str()), kNotAvailableRow) << n;
  EXPECT_EQ(LookupCommandRowByCode("9A00"), kNotAvailableRow);
  EXPECT_EQ(LookupCommandRowByCode("1 0"), kNotAvailableRow);
}

TEST(CommandTable, KeypadAnswersNotAvailable) {
  ResetImage();
  const char* commands[] = {"*299#",  "*190#", "*9144#", "*9254#", "*9480#",
                            "*9600#", "*005#", "*9100#", "*9216#", "*9539#"};
  for (const char* text : commands) {
    // Typed on terminal 1's keypad between * and #, each command returns null and answers "--P"
    // padded with 24 spaces to 27 characters. It also leaves the entry record idle and empty.
    EXPECT_EQ(RunCommandOnTerminal(1, text), nullptr) << text;
    EXPECT_EQ(AnswerLineOf(1), std::string("--P") + std::string(24, ' ')) << text;
    EXPECT_EQ(EntryRecords[0].state, kStateIdle);
    EXPECT_EQ(EntryRecords[0].length, 0);
  }
}

TEST(CommandTable, DispatchSetsRowAndFlag) {
  ResetImage();
  // A four-digit command sets FourDigitCommand to 1 and a three-digit one sets it to 0; either one
  // sets CurrentCommandRow.
  RunCommandOnTerminal(1, "*9219#");
  EXPECT_EQ(CurrentCommandRow, LookupCommandRowByCode("9219"));
  EXPECT_EQ(FourDigitCommand, 1);
  RunCommandOnTerminal(1, "*189#");
  EXPECT_EQ(CurrentCommandRow, LookupCommandRowByCode("189"));
  EXPECT_EQ(FourDigitCommand, 0);
  EntryRecord r{};
  // 9254 lies just past the group 9240..9253. Set and show both refuse it and leave
  // CurrentCommandRow on the not-available row.
  std::memcpy(r.line, "9254=", 5);
  EXPECT_EQ(SetCommand(&r), kHandlerInvalid);
  EXPECT_EQ(ShowCommand(&r), kHandlerInvalid);
  EXPECT_EQ(CurrentCommandRow, kNotAvailableRow);
}

TEST(CommandTable, SlotsOutOfRangeAreRefused) {
  static CommandRow rows[kCommandRowCount];
  std::memcpy(rows, CommandTable, sizeof rows);
  // In the copy, commands 100 and 101 get slots 209 and 255, both past the handler tables, and set
  // and show refuse them. Restoring brings back the built-in tables for the tests that follow.
  rows[LookupCommandRowByCode("100")] = {kKindOrdinary, 0x00, {0}, 0, 209, 0, 0, 0};
  rows[LookupCommandRowByCode("101")] = {kKindOrdinary, 0x00, {0}, 0, 255, 0, 0, 0};
  InstallCommandTables(rows, SetHandlerTable.data(), ShowHandlerTable.data());
  EntryRecord r{};
  std::memcpy(r.line, "100=", 4);
  EXPECT_EQ(SetCommand(&r), kHandlerInvalid);
  std::memcpy(r.line, "101=", 4);
  EXPECT_EQ(ShowCommand(&r), kHandlerInvalid);
  RestoreCommandTables();
}

TEST(CommandTable, DefaultHandlerSlots) {
  // Slot 60 rejects in both tables, and slot 197 rejects in the set table. The listed slots accept
  // and do nothing, some in one table only. Every slot holds a handler, so dispatch never meets a
  // null entry.
  EXPECT_EQ(SetHandlerTable[60], RejectNotAvailable);
  EXPECT_EQ(ShowHandlerTable[60], RejectNotAvailable);
  for (int s : {115, 122, 126, 130, 169, 198, 199, 200, 201, 202, 203}) {
    EXPECT_EQ(SetHandlerTable[s], AcceptNoop) << s;
    EXPECT_EQ(ShowHandlerTable[s], AcceptNoop) << s;
  }
  for (int s : {22, 34, 67, 96, 98, 100, 107}) EXPECT_EQ(SetHandlerTable[s], AcceptNoop) << s;
  for (int s : {61, 84, 140}) EXPECT_EQ(ShowHandlerTable[s], AcceptNoop) << s;
  EXPECT_EQ(SetHandlerTable[197], RejectNotAvailable);
  for (int s = 0; s < kHandlerSlotCount; ++s) {
    EXPECT_NE(SetHandlerTable[s], nullptr) << s;
    EXPECT_NE(ShowHandlerTable[s], nullptr) << s;
  }
  EntryRecord r{};
  // AcceptNoop returns 0 and RejectNotAvailable returns 1.
  EXPECT_EQ(AcceptNoop(&r), 0);
  EXPECT_EQ(RejectNotAvailable(&r), 1);
}

// A terminal's line looks up in the installed table: the same digits give the new table's row,
// and the first table's again once it is restored.
TEST(CommandTable, LookupsFollowTheInstalledTable) {
  ResetImage();
  // "*100" without # leaves the digits in terminal 1's entry record for LookupCommandRow to read.
  RunCommandOnTerminal(1, "*100");
  EntryRecord* r = EntryRecordOf(1);
  const uint16_t row100 = LookupCommandRowByCode("100");
  ASSERT_EQ(LookupCommandRow(r), row100);
  // Group 0 without its last row (099): every later row one place up.
  static CommandRow rows[kCommandRowCount];
  std::memcpy(rows, CommandTable, sizeof rows);
  const uint16_t row099 = LookupCommandRowByCode("099");
  // With row 099 at 99 and kNotAvailableRow at 842, this moves 842 - 1 - 99 = 742 rows: 100..841
  // shift down to 99..840. Row 841 keeps its old terminator, and the not-available row stays at
  // 842.
  std::memmove(rows + row099, CommandTable + row099 + 1, (kNotAvailableRow - 1 - row099) * sizeof(CommandRow));
  InstallCommandTables(rows, SetHandlerTable.data(), ShowHandlerTable.data());
  // The same record now finds row 99, because lookups read the installed table.
  EXPECT_EQ(LookupCommandRow(r), row100 - 1);
  EXPECT_EQ(LookupCommandRowByCode("099"), kNotAvailableRow);
  // Command 099 is gone from the copy, so it looks up as not available and running it returns
  // null.
  EXPECT_EQ(RunCommandOnTerminal(1, "*099#"), nullptr);
  // Running "*099#" left the record empty, so "*100" is typed again before the restored table is
  // checked.
  RunCommandOnTerminal(1, "*100");
  RestoreCommandTables();
  // Once the built-in table is restored, the same digits find row 101 again.
  EXPECT_EQ(LookupCommandRow(r), row100);
}

}  // namespace
