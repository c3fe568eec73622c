#include <cstdio>
#include <cstring>
#include <functional>

#include "engine/command.h"

uint16_t CurrentCommandRow;
uint8_t FourDigitCommand;

namespace {

// Group g of a table: first row and row count. The sizes are nowhere but in the terminators.
struct GroupLayout {
  uint16_t start[kCommandGroupCount];
  uint16_t size[kCommandGroupCount];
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

// The row of the complete command number in each terminal's line, kept beside the entry
// records (their layout is the image's): the four characters it was looked up from and the
// row. The characters are compared on every lookup, so any change of a command digit, by a key
// or by a direct write into the line, drops it; installing a table drops them all.
struct RowMemo {
  char digits[4];
  uint16_t row;
  bool valid;
};
RowMemo RowMemos[kEntryTerminalCount];

RowMemo* MemoOf(const EntryRecord* r) {
  std::less_equal<const EntryRecord*> before_or_at;
  if (!before_or_at(EntryRecords, r) || !before_or_at(r, &EntryRecords[kEntryTerminalCount - 1])) return nullptr;
  return &RowMemos[r - EntryRecords];
}

}  // namespace

const CommandRow* ActiveCommandTable = CommandTable;
const CommandHandler* ActiveSetHandlers = SetHandlerTable.data();
const CommandHandler* ActiveShowHandlers = ShowHandlerTable.data();

void InstallCommandTables(const CommandRow* rows, const CommandHandler* set, const CommandHandler* show) {
  ActiveCommandTable = rows;
  ActiveSetHandlers = set;
  ActiveShowHandlers = show;
  ActiveLayout = WalkGroups(rows);
  for (RowMemo& m : RowMemos) m.valid = false;
}

void RestoreCommandTables() {
  InstallCommandTables(CommandTable, SetHandlerTable.data(), ShowHandlerTable.data());
}

namespace {

bool AllDigits(const char* text, int n) {
  for (int i = 0; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// The mapping from the typed digits to a row; `text` holds at least four characters. A number
// with a non-digit among its digits is not in the table.
uint16_t LookupDigits(const char* text) {
  if (!AllDigits(text, text[0] == '9' ? 4 : 3)) return kNotAvailableRow;
  const GroupLayout& layout = ActiveLayout;
  unsigned d1 = static_cast<unsigned>(text[1] - '0');
  unsigned d2 = static_cast<unsigned>(text[2] - '0');
  int group = -1;
  unsigned n = 0;
  if (text[0] == '9') {
    unsigned d3 = static_cast<unsigned>(text[3] - '0');
    n = d2 * 10 + d3;
    switch (d1) {
      case 1: group = 8; break;
      case 2:
        group = 9 + static_cast<int>(d2 / 2);
        n -= 20 * (d2 / 2);
        break;
      case 3: group = 14; break;
      case 4:
        if (d2 <= 3) group = 15;
        else if (d2 == 8) { group = 16; n -= 80; }
        else if (d2 == 9) { group = 17; n -= 90; }
        break;
      case 5:
        if (d2 <= 3) group = 18;
        break;
      default: break;
    }
  } else {
    static const int kGroupOfFirstDigit[10] = {0, 1, -1, 2, 3, 4, 5, 6, 7, -1};
    n = d1 * 10 + d2;
    group = kGroupOfFirstDigit[text[0] - '0'];
  }
  if (group < 0 || n >= layout.size[group]) return kNotAvailableRow;
  return static_cast<uint16_t>(layout.start[group] + n);
}

}  // namespace

uint16_t LookupCommandRow(const EntryRecord* r) {
  RowMemo* memo = MemoOf(r);
  if (memo == nullptr) return LookupDigits(r->line);
  if (!memo->valid || std::memcmp(memo->digits, r->line, sizeof memo->digits) != 0) {
    std::memcpy(memo->digits, r->line, sizeof memo->digits);
    memo->row = LookupDigits(r->line);
    memo->valid = true;
  }
  return memo->row;
}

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
int CommandDataPartCount(int number) { return DataFieldCount(RowOfNumber(number)); }

int CommandFieldWidths(int number, uint8_t widths[5]) {
  const CommandRow& row = RowOfNumber(number);
  int d = DataFieldCount(row);
  for (int i = 0; i < d && i < 5; ++i) widths[i] = row.limits[i] & 0x0F;
  return d;
}
