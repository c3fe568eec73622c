// Entry kinds with rules of their own: names as character codes, memory display and write,
// repeated data fields, lists, the data clear entry and commands without data fields.
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/key_internal.h"
#include "engine/memory_windows.h"

using namespace keys;

// clang-format off
const char NameCharCodeTable[kNameCharCodeCount] = {
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9',
    ' ', '-', '#', ',', '*', '/', ':', '=', '\xA7', '\xA8',                      // ｧ ｨ
    'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J',
    'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T',
    'U', 'V', 'W', 'X', 'Y', 'Z', '\xAC', '\xAD', '\xAE', '\xAF',              // ｬ ｭ ｮ ｯ
    '\xB1', '\xB2', '\xB3', '\xB4', '\xB5', '\xB6', '\xB7', '\xB8', '\xB9', '\xBA',  // ｱ-ｺ
    '\xBB', '\xBC', '\xBD', '\xBE', '\xBF', '\xC0', '\xC1', '\xC2', '\xC3', '\xC4',  // ｻ-ﾄ
    '\xC5', '\xC6', '\xC7', '\xC8', '\xC9', '\xCA', '\xCB', '\xCC', '\xCD', '\xCE',  // ﾅ-ﾎ
    '\xCF', '\xD0', '\xD1', '\xD2', '\xD3', '\xD4', '\xD5', '\xD6', '\xD7', '\xD8',  // ﾏ-ﾘ
    '\xD9', '\xDA', '\xDB', '\xDC', '\xDD', '\xDE', '\xDF', '\xA9', '\xAA', '\xAB',  // ﾙ-ﾟ ｩ ｪ ｫ
};
// clang-format on

namespace {

constexpr int kScratchColumn = kEntryLineColumns - 1;  // first digit of a half-typed code

// Memory entry layout from the field start: 8 address characters, a blank, the byte's two
// characters, "-" (write kind), then the two typed characters.
constexpr int kMemoryAddressDigits = 8;
constexpr int kMemoryValueColumn = 9;
constexpr int kMemoryTypedColumn = 12;

// Maintenance terminals: SystemByteBlock bytes 42 and 43.
constexpr int kMaintenanceTerminalByte1 = 42;
constexpr int kMaintenanceTerminalByte2 = 43;

// The data clear prompt: three letters by the display's character set, then " Y:1/N:0 ".
constexpr int kClearPromptArea = 55;
constexpr int kClearPromptByte = 11;
const char kClearPromptLatin[] = "CLR";
const char kClearPromptKana[] = "\xB8\xD8\xB1";  // ｸﾘｱ
const char kClearPromptTail[] = " Y:1/N:0 ";
constexpr int kClearPromptGrowth = 10;  // the prompt replaces "00" and is 12 characters long

void ResultStored() { KeyContext.result = kResultStored; }

void AppendHexByte(EntryRecord* r, uint8_t byte) {
  AppendChar(r, NibbleToHexChar(byte >> 4));
  AppendChar(r, NibbleToHexChar(byte & 0x0F));
}

// Shows a SHOW's error and gives false, or gives true with the value on the line.
bool RunShow(EntryRecord* r) {
  uint8_t result = ShowCommand(r);
  if (result == kHandlerOk) return true;
  ShowEntryError(r, result);
  return false;
}

// Writes the byte at an address in the display windows from the field start (address, blank,
// two hex digits, and for the write kind "-" with two blank columns after it).
void ShowMemoryByte(EntryRecord* r, uint32_t address, const uint8_t* byte) {
  r->length = r->field_start;
  AppendLongNumber(r, address, kMemoryAddressDigits, 16);
  AppendChar(r, ' ');
  AppendHexByte(r, *byte);
  if (CommandRowOf(r).kind == kKindMemoryWrite) {
    AppendChar(r, '-');
    for (int c = r->length; c < r->length + 2 && c < kEntryLineColumns; ++c) r->line[c] = ' ';
  }
  r->state = kStateMemoryShown;
}

void StepMemoryByte(EntryRecord* r, int step) {
  uint32_t address = ParseHexAddress(r) + static_cast<uint32_t>(step);
  const uint8_t* byte = DisplayedMemoryByte(address);
  if (byte == nullptr) {
    ShowEntryError(r, kHandlerInvalid);
    return;
  }
  ShowMemoryByte(r, address, byte);
}

// Series entry: one more item done; false when the row's item count is reached (entry ends).
bool CountSeriesItem(EntryRecord* r, const CommandRow& row) {
  ++r->line_end;
  if (r->line_end >= row.resume) {
    r->state = kStateIdle;
    return false;
  }
  return true;
}

}  // namespace

bool IsMaintenanceTerminal(uint8_t terminal) {
  if (terminal < 1 || terminal > kEntryTerminalCount) return false;
  const uint8_t* sys = SystemByteBlock();
  return terminal == sys[kMaintenanceTerminalByte1] || terminal == sys[kMaintenanceTerminalByte2];
}

uint32_t ParseHexAddress(const EntryRecord* r) {
  uint32_t address = 0;
  for (int i = 0; i < kMemoryAddressDigits; ++i) {
    address = address << 4 | (HexCharToNibble(LineAt(r, r->field_start + i)) & 0x0F);
  }
  return address;
}

// Kind 2: names typed as two-digit character codes.

void EnterFirstCodeDigit(EntryRecord* r) {
  r->line[kScratchColumn] = Key();
  r->state = kStateCodeSecond;
}

void EnterCodedChar(EntryRecord* r) {
  const CommandRow& row = CommandRowOf(r);
  int code = (r->line[kScratchColumn] - '0') * 10 + (Key() - '0');
  AppendChar(r, NameCharCodeTable[code]);
  ++r->digits;
  if (r->digits == FieldMaxDigits(row, r->field)) {
    ++r->field;
    r->digits = 0;
    r->state = kStateCodeComplete;
  } else {
    r->state = kStateCodeFirst;
  }
}

void ConfirmCodedEntry(EntryRecord* r) {
  const CommandRow& row = CommandRowOf(r);
  if (r->digits > 0) {
    if (r->digits < FieldMinDigits(row, r->field)) return;
    // The short name is padded to the field's full width; "P" follows the data field, which
    // starts where the typed characters begin.
    int padded = r->length - r->digits + FieldMaxDigits(row, r->field);
    uint8_t result = SetCommand(r);
    if (result != kHandlerOk) {
      ShowEntryError(r, result);
      return;
    }
    r->length = static_cast<uint8_t>(padded < kEntryLineColumns ? padded : kEntryLineColumns);
    AppendChar(r, 'P');
    ResultStored();
    ResumeOrEnd(r, row);
    return;
  }
  uint8_t before = r->length;
  if (!RunShow(r)) return;
  if (r->length - before < kDisplayColumns) AppendChar(r, 'c');
  ResumeOrEnd(r, row);
}

void ConfirmCodedComplete(EntryRecord* r) {
  const CommandRow& row = CommandRowOf(r);
  if (!FinishSet(r, SetCommand(r))) return;
  ResultStored();
  ResumeOrEnd(r, row);
}

// Kinds 3 and 4: memory display and write in the engine's windows.

void StartMemoryAddress(EntryRecord* r) {
  AppendChar(r, Key());
  r->digits = 1;
  r->state = kStateMemoryAddress;
}

void EnterMemoryAddressDigit(EntryRecord* r) {
  AppendChar(r, Key());
  ++r->digits;
  if (r->digits < kMemoryAddressDigits) return;
  AppendChar(r, ' ');
  uint32_t address = ParseHexAddress(r);
  const uint8_t* byte = DisplayedMemoryByte(address);
  if (!IsMaintenanceTerminal(KeyContext.current_terminal) || byte == nullptr) {
    ShowEntryError(r, kHandlerInvalid);
    return;
  }
  ShowMemoryByte(r, address, byte);
}

void StartMemoryValue(EntryRecord* r) {
  if (CommandRowOf(r).kind != kKindMemoryWrite) {
    IgnoreKey(r);
    return;
  }
  AppendChar(r, Key());
  r->state = kStateMemoryValue;
}

void EnterMemoryValueDigit(EntryRecord* r) {
  AppendChar(r, Key());
  r->state = kStateMemoryValueComplete;
}

void WriteMemoryByte(EntryRecord* r) {
  uint8_t* target = WritableMemoryByte(ParseHexAddress(r));
  if (target == nullptr) {
    ShowEntryError(r, kHandlerInvalid);
    return;
  }
  int typed = r->field_start + kMemoryTypedColumn;
  uint8_t value = static_cast<uint8_t>((HexCharToNibble(LineAt(r, typed)) & 0x0F) << 4 |
                                       (HexCharToNibble(LineAt(r, typed + 1)) & 0x0F));
  *target = value;
  r->length = static_cast<uint8_t>(r->field_start + kMemoryValueColumn);
  AppendHexByte(r, value);
  AppendChar(r, '-');
  for (int c = typed; c < typed + 2 && c < kEntryLineColumns; ++c) r->line[c] = ' ';
  r->state = kStateMemoryShown;
}

void ShowNextMemoryByte(EntryRecord* r) { StepMemoryByte(r, 1); }
void ShowPreviousMemoryByte(EntryRecord* r) { StepMemoryByte(r, -1); }

void RestartMemoryAddress(EntryRecord* r) {
  r->length = r->field_start;
  BlankLineFrom(r, r->field_start);
  r->digits = 0;
  r->state = kStateMemoryStart;
}

// Kind 5: one data field entered or shown several times; the line-end byte counts the items.

void EnterSeriesDigit(EntryRecord* r) {
  const CommandRow& row = CommandRowOf(r);
  CutShownValue(r);
  AppendChar(r, Key());
  ++r->digits;
  if (r->digits == FieldMaxDigits(row, r->field)) r->state = kStateSeriesComplete;
}

void ConfirmSeriesEntry(EntryRecord* r) {
  const CommandRow& row = CommandRowOf(r);
  if (r->digits > 0) {
    if (r->digits >= FieldMinDigits(row, r->field)) ConfirmSeriesComplete(r);
    return;
  }
  if (r->line_end == 0) ShowNextSeriesItem(r);  // nothing typed after an item: nothing
}

void ShowNextSeriesItem(EntryRecord* r) {
  const CommandRow& row = CommandRowOf(r);
  CutShownValue(r);
  if (!RunShow(r)) return;
  AppendChar(r, 'c');
  if (!CountSeriesItem(r, row)) return;
  r->value_shown = 255;
  r->state = kStateSeriesShown;
}

void ConfirmSeriesComplete(EntryRecord* r) {
  const CommandRow& row = CommandRowOf(r);
  if (!FinishSet(r, SetCommand(r))) return;
  ResultStored();
  if (!CountSeriesItem(r, row)) return;
  r->digits = 0;
  r->value_shown = 255;
  r->state = kStateSeries;
}

void EraseSeriesComplete(EntryRecord* r) {
  EraseLast(r);
  if (r->digits > 0) --r->digits;
  r->state = kStateSeries;
}

// Kind 6: a list shown item by item while the list cursor is non-zero.

void ShowNextListItem(EntryRecord* r) {
  const CommandRow& row = CommandRowOf(r);
  r->length = r->field_start;
  if (!RunShow(r)) return;
  AppendChar(r, 'c');
  if (ListCursor(r) != 0) return;
  r->field = row.resume;
  r->value_shown = 255;
  r->state = kStateAddress;
}

// Kind 1: the data clear entry: code "00", a prompt, the answer 1 or 0.

void EnterClearCodeDigit(EntryRecord* r) {
  AppendChar(r, Key());
  if (r->digits == 0) {
    r->digits = 1;
    return;
  }
  ++r->field;
  r->digits = 0;
  r->state = kStateClearCodeComplete;
}

void AskClearConfirmation(EntryRecord* r) {
  int at = r->length - 2;
  if (at < 0 || r->line[at] != '0' || r->line[at + 1] != '0') {
    ShowEntryError(r, kHandlerInvalid);
    return;
  }
  bool latin = ImageArea(kClearPromptArea)[kClearPromptByte] & 0x80;
  r->length = static_cast<uint8_t>(at);
  AppendText(r, latin ? kClearPromptLatin : kClearPromptKana);
  AppendText(r, kClearPromptTail);
  r->length = static_cast<uint8_t>(at + 2 + kClearPromptGrowth);
  if (r->length > kEntryLineColumns) r->length = kEntryLineColumns;
  r->state = kStateClearAnswer;
}

void EnterClearAnswer(EntryRecord* r) {
  char key = Key();
  if (key != '1' && key != '0') return;
  AppendChar(r, key);
  ++r->field;
  r->digits = 0;
  r->state = kStateClearAnswerComplete;
}

void ConfirmDataClear(EntryRecord* r) {
  if (!FinishSet(r, SetCommand(r))) return;
  r->state = kStateIdle;
}

void EraseClearCode(EntryRecord* r) {
  --r->field;
  EraseLast(r);
  r->digits = CountFieldDigits(r);
  r->state = kStateClearCode;
}

void EraseClearAnswer(EntryRecord* r) {
  --r->field;
  EraseLast(r);
  r->digits = CountFieldDigits(r);
  r->state = kStateClearAnswer;
}

// Commands without data fields: "#" shows.

void ConfirmFieldlessEntry(EntryRecord* r) {
  const CommandRow& row = CommandRowOf(r);
  if (!RunShow(r)) return;
  AppendChar(r, 'c');
  ResumeOrEnd(r, row);
}

// Backspace: back into the command digits, or over the "-" into the last address field (an
// empty optional field before it keeps its ",").
void EraseFieldlessEntry(EntryRecord* r) {
  const CommandRow& row = CommandRowOf(r);
  if (AddressFieldCount(row) == 0) {
    EraseIntoCommandDigits(r);
    return;
  }
  r->digits = 0;
  EraseIntoPreviousField(r);
  if (r->field == AddressFieldCount(row)) r->state = kStateAddress;
}
