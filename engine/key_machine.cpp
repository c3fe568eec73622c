// The key state machine: one key at a time on the entry record of a terminal, picked from the
// key state table by the record's state and the key's class.
#include <array>

#include "engine/command.h"
#include "engine/fields.h"
#include "engine/key_internal.h"

namespace {

// State codes in table-row order.
// clang-format off
constexpr uint8_t kStateRows[kKeyStateRows] = {
    kStateIdle,        kStateCommand,       kStateLongCommand,   kStateAddress,
    kStateData,        kStateDataComplete,  kStateCodeFirst,     kStateCodeSecond,
    kStateCodeComplete, kStateMemoryStart,  kStateMemoryAddress, kStateMemoryShown,
    kStateMemoryValue, kStateMemoryValueComplete, kStateSeries,  kStateSeriesShown,
    kStateSeriesComplete, kStateClearCode,  kStateClearCodeComplete, kStateClearAnswer,
    kStateClearAnswerComplete, kStateList,  kStateFieldless,
};
// clang-format on

void CloseAddressField(EntryRecord* r, const CommandRow& row) {
  // When the field being closed is the row's resume field, field_start is set back to that field's
  // first digit (length minus digits typed), so a later shown value is cut back to there. For
  // example, length 9 with 3 digits typed gives field_start 6.
  if (r->field == row.resume) r->field_start = static_cast<uint8_t>(r->length - r->digits);
  r->digits = 0;
  // The last address field closes with '-' and the row's kind picks the data state; any earlier
  // field closes with ','.
  if (r->field == AddressFieldCount(row)) {
    AppendChar(r, '-');
    if (DataFieldCount(row) == 0) {
      r->state = kStateFieldless;
    } else if (row.kind == kKindCharCodes) {
      r->state = kStateCodeFirst;
    } else if (row.kind == kKindSeries) {
      // A series keeps field_start at the first character after the '-', where its data begins.
      r->field_start = r->length;
      r->state = kStateSeries;
    } else {
      r->state = kStateData;
    }
  } else {
    AppendChar(r, ',');
  }
  // The field advances in both branches, so after the last address field it names the first data
  // field, AddressFieldCount + 1, which ConfirmEntry checks before a SHOW.
  ++r->field;
}

}  // namespace

namespace keys {

// On an empty line this does nothing. Otherwise the freed column is overwritten with a space, so
// everything past length stays blank.
void EraseLast(EntryRecord* r) {
  if (r->length == 0) return;
  --r->length;
  r->line[r->length] = ' ';
}

// This only acts while value_shown is nonzero. The length drops to field_start and the rest is
// blanked, so typed characters replace the shown value instead of following it.
void CutShownValue(EntryRecord* r) {
  if (!r->value_shown) return;
  r->length = r->field_start;
  r->value_shown = 0;
  BlankLineFrom(r, r->field_start);
}

// A resume field of 0 ends the entry in the idle state. Otherwise value_shown is set to 255, so
// the next digit cuts the line back through CutShownValue, and EraseAddressDigit ignores backspace
// until then.
void ResumeOrEnd(EntryRecord* r, const CommandRow& row) {
  if (row.resume == 0) {
    r->state = kStateIdle;
    return;
  }
  r->field = row.resume;
  r->value_shown = 255;
  r->digits = 0;
  r->state = kStateAddress;
}

// The 'P' is appended and counted in length, so it follows the typed fields on the line.
bool FinishSet(EntryRecord* r, uint8_t result) {
  if (result != kHandlerOk) {
    ShowEntryError(r, result);
    return false;
  }
  AppendChar(r, 'P');
  return true;
}

// Going back two columns drops the '=' slot and the last command digit. For example, "123=" at
// length 4 becomes length 2 with column 2 blanked and the '=' left in place. A long command
// "9123=" at length 5 becomes length 3, and the leading '9' restores the long-command state.
void EraseIntoCommandDigits(EntryRecord* r) {
  r->field = 0;
  r->length = r->length >= 2 ? static_cast<uint8_t>(r->length - 2) : 0;
  r->line[r->length] = ' ';
  r->state = r->line[0] == '9' ? kStateLongCommand : kStateCommand;
}

// The separator goes, and the previous field's last digit unless that field was left empty.
void EraseIntoPreviousField(EntryRecord* r) {
  // The field is stepped back before erasing. If the character before the separator is not ',',
  // the previous field holds digits, so its last digit goes too.
  --r->field;
  EraseLast(r);
  if (r->length > 0 && r->line[r->length - 1] != ',') {
    EraseLast(r);
    // The previous field's digit count is not kept anywhere, so it is recounted from the line.
    r->digits = CountFieldDigits(r);
  }
}

}  // namespace keys

using namespace keys;

namespace {

// The table row of every state byte; no other codes occur, and an unknown one reads as idle.
constexpr std::array<uint8_t, 256> RowsOfStates() {
  // The array is zero-initialised, so any byte missing from kStateRows maps to row 0, which is
  // kStateIdle's row. The table is built at compile time.
  std::array<uint8_t, 256> rows{};
  for (int i = 0; i < kKeyStateRows; ++i) rows[kStateRows[i]] = static_cast<uint8_t>(i);
  return rows;
}
constexpr std::array<uint8_t, 256> kRowOfState = RowsOfStates();

}  // namespace

// Gives the row of KeyStateTable used for this record's state.
int StateIndexOf(const EntryRecord* r) { return kRowOfState[r->state]; }

namespace {

// The class of every 8-bit key; the three special codes lie above them.
constexpr std::array<uint8_t, 256> ClassesOfBytes() {
  // Digits are class 0, '*' 1, '#' 2, 'A'-'F' 3, backspace 7, and every other byte 8. Classes 4 to
  // 6 come only from the key words above 255 in KeyClassOf.
  std::array<uint8_t, 256> classes{};
  for (int k = 0; k < 256; ++k) {
    if (k >= '0' && k <= '9') classes[k] = 0;
    else if (k == '*') classes[k] = 1;
    else if (k == '#') classes[k] = 2;
    else if (k >= 'A' && k <= 'F') classes[k] = 3;
    else if (k == kKeyBackspace) classes[k] = 7;
    else classes[k] = 8;
  }
  return classes;
}
constexpr std::array<uint8_t, 256> kClassOfByte = ClassesOfBytes();

}  // namespace

// The result is the column of KeyStateTable. A key word of 256 or more is class 4, 5 or 6 for
// next, previous or restart, and 8 for anything else.
int KeyClassOf() {
  uint16_t k = KeyContext.key_word;
  if (k < kClassOfByte.size()) return kClassOfByte[k];
  if (k == kKeyNext) return 4;
  if (k == kKeyPrevious) return 5;
  if (k == kKeyRestart) return 6;
  return 8;
}

// A refused terminal leaves its record untouched.
void HandleKey() {
  EntryRecord* r = EntryRecordOf(KeyTerminal());
  if (r == nullptr) {  // a terminal outside 1..128 is refused
    KeyContext.key_accepted = 0;
    KeyContext.result = kResultIgnored;
    return;
  }
  int row = StateIndexOf(r);
  int cls = KeyClassOf();
  // Accepted is set before the handler runs so that handlers may override it: IgnoreKey resets it,
  // and a SET may raise it to stored.
  KeyContext.key_accepted = 1;
  KeyContext.result = kResultAccepted;
  KeyStateTable[row][cls](r);
  // The display window is scrolled so that it ends at the line's last character. A line no longer
  // than kDisplayColumns is shown from column 0.
  r->first_shown = r->length > kDisplayColumns ? static_cast<uint8_t>(r->length - kDisplayColumns) : 0;
}

void IgnoreKey(EntryRecord*) {
  KeyContext.key_accepted = 0;
  KeyContext.result = kResultIgnored;
}

// Every row sends '*' here, so a new command can start from any state. The record is reset and '='
// is written at column 3 without being counted, leaving columns 0 to 2 for the command digits.
void StartCommand(EntryRecord* r) {
  r->field = 0;
  BlankLineFrom(r, 0);
  r->digits = 0;
  r->line_end = 0;
  SetListCursor(r, 0);
  r->length = 0;
  r->first_shown = 0;
  r->value_shown = 0;
  r->field_start = 0;
  r->line[3] = '=';
  r->state = kStateCommand;
}

// A leading '9' marks a four-digit command, so the '=' moves from column 3 to column 4. After the
// third digit of a normal command, length steps over the '=' and the first field's state is
// chosen.
void EnterCommandDigit(EntryRecord* r) {
  AppendChar(r, Key());
  if (r->length == 1 && Key() == '9') {
    r->line[3] = ' ';
    r->line[4] = '=';
    r->state = kStateLongCommand;
  }
  if (r->length == 3) {
    ++r->length;  // over the "="
    r->field = 1;
    r->state = FirstFieldState(r);
  }
}

void EraseCommandDigit(EntryRecord* r) { EraseLast(r); }

// After the fourth digit, length steps over the '=' at column 4.
void EnterLongCommandDigit(EntryRecord* r) {
  AppendChar(r, Key());
  if (r->length == 4) {
    ++r->length;
    r->field = 1;
    r->state = FirstFieldState(r);
  }
}

// Erasing the '9' restores the three-digit layout, with '=' back at column 3.
void EraseLongCommandDigit(EntryRecord* r) {
  EraseLast(r);
  if (r->length == 0) {
    r->line[4] = ' ';
    r->line[3] = '=';
    r->state = kStateCommand;
  }
}

// When no address fields come first, field_start is set to where the data begins, so a shown value
// can be cut back to it.
uint8_t FirstFieldState(EntryRecord* r) {
  const CommandRow& row = CommandRowOf(r);
  switch (row.kind) {
    case kKindDataClear: return kStateClearCode;
    case kKindMemoryShow:
    case kKindMemoryWrite: r->field_start = r->length; return kStateMemoryStart;
    case kKindSeries:
      if (AddressFieldCount(row) != 0) return kStateAddress;
      r->field_start = r->length;
      return kStateSeries;
    case kKindNoFields: return kStateDataComplete;
    default:
      if (AddressFieldCount(row) != 0) return kStateAddress;
      if (DataFieldCount(row) == 0) return kStateFieldless;
      r->field_start = r->length;
      return row.kind == kKindCharCodes ? kStateCodeFirst : kStateData;
  }
}

// Any shown value is cut before the digit goes in. A field closes by itself at FieldMaxDigits, so
// '#' is needed only to end a shorter field.
void EnterAddressDigit(EntryRecord* r) {
  const CommandRow& row = CommandRowOf(r);
  CutShownValue(r);
  AppendChar(r, Key());
  ++r->digits;
  if (r->digits == FieldMaxDigits(row, r->field)) CloseAddressField(r, row);
}

// '#' closes a field early only once FieldMinDigits digits are in; otherwise the key is refused.
void EndAddressField(EntryRecord* r) {
  const CommandRow& row = CommandRowOf(r);
  if (r->digits < FieldMinDigits(row, r->field)) {
    IgnoreKey(r);
    return;
  }
  CloseAddressField(r, row);
}

// While a value is shown, backspace does nothing. Otherwise it erases a digit, leaves field 1 for
// the command digits, or crosses a separator.
void EraseAddressDigit(EntryRecord* r) {
  if (r->value_shown) return;
  if (r->digits > 0) {
    --r->digits;
    EraseLast(r);
  } else if (r->field == 1) {
    EraseIntoCommandDigits(r);
  } else {
    EraseIntoPreviousField(r);
  }
}

// When a data field is full, the last one moves to the complete state without a separator, and any
// other gets ','. The field advances in both cases.
void EnterDataDigit(EntryRecord* r) {
  const CommandRow& row = CommandRowOf(r);
  CutShownValue(r);
  AppendChar(r, Key());
  ++r->digits;
  if (r->digits == FieldMaxDigits(row, r->field)) {
    r->digits = 0;
    if (r->field == AddressFieldCount(row) + DataFieldCount(row)) {
      r->state = kStateDataComplete;
    } else {
      AppendChar(r, ',');
    }
    ++r->field;
  }
}

// 'A'-'F' are entered only for hex data rows. For any other row the record is unchanged, but the
// key still counts as accepted.
void EnterDataHexDigit(EntryRecord* r) {
  if (CommandRowOf(r).kind == kKindHexData) EnterDataDigit(r);
}

// With enough digits, '#' stores the field through SET. With no digits at the first data field, it
// shows the current value through SHOW. In any other case nothing changes.
void ConfirmEntry(EntryRecord* r) {
  if (r->value_shown) return;
  const CommandRow& row = CommandRowOf(r);
  if (r->digits >= FieldMinDigits(row, r->field)) {
    if (!FinishSet(r, SetCommand(r))) return;
    // A result already set away from accepted during the SET is kept.
    if (KeyContext.result == kResultAccepted) KeyContext.result = kResultStored;
    ResumeOrEnd(r, row);
  } else if (r->digits == 0 && r->field == AddressFieldCount(row) + 1) {
    uint8_t before = r->length;
    uint8_t result = ShowCommand(r);
    if (result != kHandlerOk) {
      ShowEntryError(r, result);
      return;
    }
    // When the value is shorter than the display, 'c' is appended and counted. When the value
    // alone fills the window, 'c' is written just past the end without being counted, and only if
    // the line has room for it.
    if (r->length - before < kDisplayColumns) {
      AppendChar(r, 'c');
    } else if (r->length < kEntryLineColumns) {
      r->line[r->length] = 'c';  // not counted: the value alone fills the display window
    }
    if (row.kind == kKindList) {
      // A nonzero list cursor means more items follow, so '#' then steps through them in the list
      // state.
      if (ListCursor(r) != 0) {
        r->state = kStateList;
      } else {
        r->field = row.resume;
        r->value_shown = 255;
        r->state = kStateAddress;
      }
      return;
    }
    r->value_shown = 255;
    if (row.resume == 0) {
      r->state = kStateData;
    } else {
      r->field = row.resume;
      r->state = kStateAddress;
    }
  }
}

// into_previous is computed before the erase, because EraseAddressDigit changes field and digits.
// If the erase steps back into the last address field, the state returns to address entry.
void EraseDataDigit(EntryRecord* r) {
  bool into_previous = !r->value_shown && r->digits == 0 && r->field != 1;
  EraseAddressDigit(r);
  if (into_previous && r->field == AddressFieldCount(CommandRowOf(r))) r->state = kStateAddress;
}

void ConfirmCompleteEntry(EntryRecord* r) {
  const CommandRow& row = CommandRowOf(r);
  if (!FinishSet(r, SetCommand(r))) return;
  if (KeyContext.result == kResultAccepted) KeyContext.result = kResultStored;
  ResumeOrEnd(r, row);
}

// The complete state follows a full last field with no separator and with field already past it.
// So the field steps back, its last digit goes, and the remaining digits are recounted.
void EraseCompleteEntry(EntryRecord* r) {
  --r->field;
  EraseLast(r);
  r->digits = CountFieldDigits(r);
  r->state = kStateData;
}

// The line becomes "--P" for an invalid entry and "--c" for any other failure. Length is 0, and in
// the idle row every key but '*' is ignored.
void ShowEntryError(EntryRecord* r, uint8_t code) {
  BlankLineFrom(r, 0);
  r->length = 0;
  r->line[0] = '-';
  r->line[1] = '-';
  r->line[2] = code == kHandlerInvalid ? 'P' : 'c';
  r->state = kStateIdle;
}

// The count runs backward over consecutive digits and stops at a non-digit or at column 1, so
// column 0 is never counted. For example, "123=45,67" at length 9 gives 2.
uint8_t CountFieldDigits(const EntryRecord* r) {
  uint8_t count = 0;
  for (int c = r->length - 1; c > 0 && count < kEntryLineColumns && IsDigitChar(r->line[c]); --c) ++count;
  return count;
}

// clang-format off
#define IGN IgnoreKey
#define STA StartCommand
// Rows follow kStateRows and columns follow KeyClassOf. The '*' column holds StartCommand in every
// row.
const KeyHandler KeyStateTable[kKeyStateRows][kKeyClasses] = {
    // digit                  *    #                      A-F                      class 4              class 5                 class 6                backspace              other
    /* 0x00 */ {IGN,                    STA, IGN,                    IGN,                    IGN,                 IGN,                    IGN,                   IGN,                   IGN},
    /* 0x10 */ {EnterCommandDigit,      STA, IGN,                    IGN,                    IGN,                 IGN,                    IGN,                   EraseCommandDigit,     IGN},
    /* 0x11 */ {EnterLongCommandDigit,  STA, IGN,                    IGN,                    IGN,                 IGN,                    IGN,                   EraseLongCommandDigit, IGN},
    /* 0x20 */ {EnterAddressDigit,      STA, EndAddressField,        IGN,                    IGN,                 IGN,                    IGN,                   EraseAddressDigit,     IGN},
    /* 0x30 */ {EnterDataDigit,         STA, ConfirmEntry,           EnterDataHexDigit,      IGN,                 IGN,                    IGN,                   EraseDataDigit,        IGN},
    /* 0x31 */ {IGN,                    STA, ConfirmCompleteEntry,   IGN,                    IGN,                 IGN,                    IGN,                   EraseCompleteEntry,    IGN},
    /* 0x40 */ {EnterFirstCodeDigit,    STA, ConfirmCodedEntry,      IGN,                    IGN,                 IGN,                    IGN,                   IGN,                   IGN},
    /* 0x41 */ {EnterCodedChar,         STA, IGN,                    IGN,                    IGN,                 IGN,                    IGN,                   IGN,                   IGN},
    /* 0x42 */ {IGN,                    STA, ConfirmCodedComplete,   IGN,                    IGN,                 IGN,                    IGN,                   IGN,                   IGN},
    /* 0x50 */ {StartMemoryAddress,     STA, IGN,                    StartMemoryAddress,     IGN,                 IGN,                    RestartMemoryAddress,  IGN,                   IGN},
    /* 0x51 */ {EnterMemoryAddressDigit, STA, IGN,                   EnterMemoryAddressDigit, IGN,                IGN,                    RestartMemoryAddress,  IGN,                   IGN},
    /* 0x52 */ {StartMemoryValue,       STA, IGN,                    StartMemoryValue,       ShowNextMemoryByte,  ShowPreviousMemoryByte, RestartMemoryAddress,  IGN,                   IGN},
    /* 0x53 */ {EnterMemoryValueDigit,  STA, IGN,                    EnterMemoryValueDigit,  ShowNextMemoryByte,  ShowPreviousMemoryByte, RestartMemoryAddress,  IGN,                   IGN},
    /* 0x54 */ {IGN,                    STA, WriteMemoryByte,        IGN,                    ShowNextMemoryByte,  ShowPreviousMemoryByte, RestartMemoryAddress,  IGN,                   IGN},
    /* 0x60 */ {EnterSeriesDigit,       STA, ConfirmSeriesEntry,     IGN,                    IGN,                 IGN,                    IGN,                   EraseDataDigit,        IGN},
    /* 0x61 */ {IGN,                    STA, ShowNextSeriesItem,     IGN,                    IGN,                 IGN,                    IGN,                   IGN,                   IGN},
    /* 0x62 */ {IGN,                    STA, ConfirmSeriesComplete,  IGN,                    IGN,                 IGN,                    IGN,                   EraseSeriesComplete,   IGN},
    /* 0x70 */ {EnterClearCodeDigit,    STA, IGN,                    IGN,                    IGN,                 IGN,                    IGN,                   EraseDataDigit,        IGN},
    /* 0x71 */ {IGN,                    STA, AskClearConfirmation,   IGN,                    IGN,                 IGN,                    IGN,                   EraseClearCode,        IGN},
    /* 0x72 */ {EnterClearAnswer,       STA, IGN,                    IGN,                    IGN,                 IGN,                    IGN,                   IGN,                   IGN},
    /* 0x73 */ {IGN,                    STA, ConfirmDataClear,       IGN,                    IGN,                 IGN,                    IGN,                   EraseClearAnswer,      IGN},
    /* 0x80 */ {IGN,                    STA, ShowNextListItem,       IGN,                    IGN,                 IGN,                    IGN,                   IGN,                   IGN},
    /* 0x90 */ {IGN,                    STA, ConfirmFieldlessEntry,  IGN,                    IGN,                 IGN,                    IGN,                   EraseFieldlessEntry,   IGN},
};
#undef IGN
#undef STA
// clang-format on
