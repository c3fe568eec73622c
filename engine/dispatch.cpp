// The command lookup by number and the SET/SHOW dispatch to the slot tables.
#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/command.h"

uint16_t CurrentCommandRow;
uint8_t FourDigitCommand;

namespace {

// Group g of a table: first row and row count. The sizes are nowhere but in the terminators.
// One more group, kNoGroup, never has rows: numbers that no group takes look up there.
constexpr uint8_t kNoGroup = kCommandGroupCount;
struct GroupLayout {
  uint16_t start[kCommandGroupCount + 1];
  uint16_t size[kCommandGroupCount + 1];
};

GroupLayout WalkGroups(const CommandRow* rows) {
  GroupLayout layout{};
  int row = 0;
  for (int g = 0; g < kCommandGroupCount; ++g) {
    layout.start[g] = static_cast<uint16_t>(row);
    while (row < kNotAvailableRow && rows[row].kind != kKindTerminator) ++row;
    layout.size[g] = static_cast<uint16_t>(row - layout.start[g]);
    if (row < kNotAvailableRow) ++row;  // step over the terminator
  }
  return layout;
}

// The layout of the installed table, walked once when it is installed: a lookup only reads it,
// so lookups from the editor's workers write nothing shared. CommandTable is constant-
// initialised, so it is complete before this is.
GroupLayout ActiveLayout = WalkGroups(CommandTable);

}  // namespace

const CommandRow* ActiveCommandTable = CommandTable;
const CommandHandler* ActiveSetHandlers = SetHandlerTable.data();
const CommandHandler* ActiveShowHandlers = ShowHandlerTable.data();

void InstallCommandTables(const CommandRow* rows, const CommandHandler* set, const CommandHandler* show) {
  ActiveCommandTable = rows;
  ActiveSetHandlers = set;
  ActiveShowHandlers = show;
  ActiveLayout = WalkGroups(rows);
}

void RestoreCommandTables() { InstallCommandTables(CommandTable, SetHandlerTable.data(), ShowHandlerTable.data()); }

namespace {

// A character's digit value; above 9 for any other character.
unsigned DigitOf(char c) { return static_cast<unsigned>(c - '0'); }

// Where the second and third digits of a four-digit number ("9" first) lead: the group, and
// the number of its first row in the last two digits. kNoGroup is a group without rows.
struct GroupOfDigits {
  uint8_t group;
  uint8_t first;
};

constexpr GroupOfDigits FourDigitGroup(unsigned d1, unsigned d2) {
  switch (d1) {
    case 1: return {8, 0};
    case 2: return {static_cast<uint8_t>(9 + d2 / 2), static_cast<uint8_t>(20 * (d2 / 2))};
    case 3: return {14, 0};
    case 4:
      if (d2 <= 3) return {15, 0};
      if (d2 == 8) return {16, 80};
      if (d2 == 9) return {17, 90};
      return {kNoGroup, 0};
    case 5: return d2 <= 3 ? GroupOfDigits{18, 0} : GroupOfDigits{kNoGroup, 0};
    default: return {kNoGroup, 0};
  }
}

// By the second digit x 10 + the third; a table, so that a lookup takes no branch on them.
constexpr std::array<GroupOfDigits, 100> kFourDigitGroups = [] {
  std::array<GroupOfDigits, 100> groups{};
  for (unsigned d = 0; d < groups.size(); ++d) groups[d] = FourDigitGroup(d / 10, d % 10);
  return groups;
}();

// Three-digit numbers by their first digit.
constexpr uint8_t kGroupOfFirstDigit[10] = {0, 1, kNoGroup, 2, 3, 4, 5, 6, 7, kNoGroup};

// The mapping from the typed digits to a row; `text` holds at least four characters. A number
// with a non-digit among its digits is not in the table.
uint16_t LookupDigits(const char* text) {
  const unsigned d0 = DigitOf(text[0]), d1 = DigitOf(text[1]), d2 = DigitOf(text[2]);
  const unsigned d3 = d0 == 9 ? DigitOf(text[3]) : 0;
  if (std::max({d0, d1, d2, d3}) > 9) return kNotAvailableRow;
  unsigned group, n;  // comparisons are unsigned
  if (d0 == 9) {
    const GroupOfDigits to = kFourDigitGroups[d1 * 10 + d2];
    group = to.group;
    n = d2 * 10 + d3 - to.first;
  } else {
    group = kGroupOfFirstDigit[d0];
    n = d1 * 10 + d2;
  }
  const GroupLayout& layout = ActiveLayout;
  return n < layout.size[group] ? static_cast<uint16_t>(layout.start[group] + n) : kNotAvailableRow;
}

}  // namespace

uint16_t LookupCommandRow(const EntryRecord* r) { return LookupDigits(r->line); }

uint16_t LookupCommandRowByCode(const char* text) {
  char digits[4] = {' ', ' ', ' ', ' '};
  for (int i = 0; i < 4 && text[i]; ++i) digits[i] = text[i];
  return LookupDigits(digits);
}

uint8_t IsFourDigitCommand(const EntryRecord* r) { return r->line[0] == '9' ? 1 : 0; }

namespace {

uint8_t Dispatch(EntryRecord* r, const CommandHandler* handlers) {
  CurrentCommandRow = LookupCommandRow(r);
  FourDigitCommand = IsFourDigitCommand(r);
  uint8_t slot = RowOf(CurrentCommandRow).slot;
  if (slot >= kHandlerSlotCount || handlers[slot] == nullptr) return kHandlerInvalid;
  return handlers[slot](r);
}

}  // namespace

uint8_t SetCommand(EntryRecord* r) { return Dispatch(r, ActiveSetHandlers); }
uint8_t ShowCommand(EntryRecord* r) { return Dispatch(r, ActiveShowHandlers); }

uint8_t AcceptNoop(EntryRecord*) { return kHandlerOk; }
uint8_t RejectNotAvailable(EntryRecord*) { return kHandlerInvalid; }

namespace {
const CommandRow& RowOfNumber(int number) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d", number);
  return RowOf(LookupCommandRowByCode(text));
}
}  // namespace

int CommandPartCount(int number) { return AddressFieldCount(RowOfNumber(number)); }

int CommandFieldWidths(int number, uint8_t widths[5]) {
  const CommandRow& row = RowOfNumber(number);
  int d = DataFieldCount(row);
  for (int i = 0; i < d && i < 5; ++i) widths[i] = row.limits[i] & 0x0F;
  return d;
}
