// The command table, the handler contract and the SET/SHOW dispatch.
//
// A command row says how a command is typed (kind, field counts, digit limits), where a series
// entry resumes and which handler slot serves it. SET and SHOW handlers take the entry record
// of the terminal and return a one-byte result.
#pragma once
#include <array>
#include <cstdint>

#include "engine/entry.h"
#include "engine/slots.h"

// Row kinds (byte 0).
enum : uint8_t {
  kKindOrdinary = 0,
  kKindDataClear = 1,    // 007
  kKindCharCodes = 2,    // 679, 721
  kKindMemoryShow = 3,   // 023
  kKindMemoryWrite = 4,  // 024
  kKindSeries = 5,
  kKindList = 6,
  kKindHexData = 7,
  kKindNoFields = 8,
  kKindTerminator = 0xFF,
};

struct CommandRow {
  uint8_t kind;       // see kKind*
  uint8_t counts;     // high nibble: address fields A; low nibble: data fields D
  uint8_t limits[6];  // per field (address fields first): high nibble min, low nibble max (0 = 16)
  uint8_t resume;     // address field where a series entry continues; kind 5: item count
  uint8_t slot;       // handler slot 0..208; 60 not available; 255 no handler (kinds 3, 4)
  uint8_t variant;    // handler-specific selector
  uint8_t item;       // handler-specific index
  uint8_t mask;       // bit mask for flag handlers
};
static_assert(sizeof(CommandRow) == 13);

constexpr int kCommandGroupCount = 19;
constexpr int kCommandRowCount = 843;  // 823 commands, 19 terminators, the not-available row
constexpr int kNotAvailableRow = 842;
constexpr int kHandlerSlotCount = 209;

// Result codes of a SET or SHOW handler.
enum : uint8_t {
  kHandlerOk = 0,
  kHandlerInvalid = 1,  // shown as "--P"
  kHandlerDiffers = 2,  // any other non-zero result: shown as "--c"
};

using CommandHandler = uint8_t (*)(EntryRecord*);

extern const CommandRow CommandTable[kCommandRowCount];
// Two parallel tables indexed by a row's slot, assembled from the families' slot lists
// (handlers/handler_tables.cpp).
extern const std::array<CommandHandler, kHandlerSlotCount> SetHandlerTable;
extern const std::array<CommandHandler, kHandlerSlotCount> ShowHandlerTable;

// The row being dispatched and 1 for a four-digit ("9...") command; set before every handler
// call. A handler's first field starts at column 4 + FourDigitCommand.
extern uint16_t CurrentCommandRow;
extern uint8_t FourDigitCommand;

// The tables the engine works on: the ones above, unless a test installs its own (a copy with
// a made-up row, or handlers of its own). Each pointer must name a table of the full size.
extern const CommandRow* ActiveCommandTable;
extern const CommandHandler* ActiveSetHandlers;
extern const CommandHandler* ActiveShowHandlers;
// For tests; no flow calls these two.
void InstallCommandTables(const CommandRow* rows, const CommandHandler* set, const CommandHandler* show);
void RestoreCommandTables();

// Builders for the common row shapes; a row of another shape is written out in full.
// A field-limit byte: high nibble the minimum digits, low nibble the maximum (0 = 16).
struct FieldLimits {
  uint8_t bytes[6];
};
// One on/off digit and no address field: a bit of a system byte (slot 0).
constexpr CommandRow SystemFlagRow(uint8_t variant, uint8_t item, uint8_t mask) {
  return {kKindOrdinary, 0x01, {0x11}, 0, kSlotSystemFlag, variant, item, mask};
}
// One data field of exactly one digit and no address field.
constexpr CommandRow DigitRow(uint8_t slot, uint8_t variant, uint8_t item = 0, uint8_t mask = 0) {
  return {kKindOrdinary, 0x01, {0x11}, 0, slot, variant, item, mask};
}
// An ordinary row with `counts` as byte 1 and the limits of its fields; with address fields it
// resumes a series entry at field 1 (ResumeAt moves that).
constexpr CommandRow FieldsRow(uint8_t slot, uint8_t counts, FieldLimits limits, uint8_t variant = 0, uint8_t item = 0,
                               uint8_t mask = 0) {
  const uint8_t* l = limits.bytes;
  const uint8_t resume = (counts >> 4) != 0 ? 1 : 0;
  return {kKindOrdinary, counts, {l[0], l[1], l[2], l[3], l[4], l[5]}, resume, slot, variant, item, mask};
}
constexpr CommandRow ResumeAt(CommandRow row, uint8_t field) {
  row.resume = field;
  return row;
}

// Field accessors of a row. Fields are numbered from 1, address fields first.
inline int AddressFieldCount(const CommandRow& row) { return row.counts >> 4; }
inline int DataFieldCount(const CommandRow& row) { return row.counts & 0x0F; }
inline int FieldMinDigits(const CommandRow& row, int field) {
  return field >= 1 && field <= 6 ? row.limits[field - 1] >> 4 : 0;
}
inline int FieldMaxDigits(const CommandRow& row, int field) {
  if (field < 1 || field > 6) return 16;
  int m = row.limits[field - 1] & 0x0F;
  return m == 0 ? 16 : m;
}

// The row of the command typed in columns 0-2 (or 0-3) of the record's line, or of a command
// number given as text ("100", "9401"); kNotAvailableRow when the table does not hold it.
uint16_t LookupCommandRow(const EntryRecord* r);
uint16_t LookupCommandRowByCode(const char* text);
uint8_t IsFourDigitCommand(const EntryRecord* r);
inline const CommandRow& RowOf(uint16_t index) { return ActiveCommandTable[index]; }
// The row being dispatched; handlers read their variant, item and mask here.
inline const CommandRow& CurrentRow() { return RowOf(CurrentCommandRow); }
// The row of the command in the record's line.
inline const CommandRow& CommandRowOf(const EntryRecord* r) { return RowOf(LookupCommandRow(r)); }

// Dispatch: sets CurrentCommandRow and FourDigitCommand, then calls the slot's handler.
// A slot of 209 or more is refused with 1.
uint8_t SetCommand(EntryRecord* r);
uint8_t ShowCommand(EntryRecord* r);

// The two default handlers.
uint8_t AcceptNoop(EntryRecord* r);          // 0, changes nothing
uint8_t RejectNotAvailable(EntryRecord* r);  // 1, changes nothing

// The address-field count of a command by number (printed "%03d"); used by the data-set
// converters.
int CommandPartCount(int number);
// D, the data-field count; also writes D maximum-digit values (0 standing for 16) into widths[5].
int CommandFieldWidths(int number, uint8_t widths[5]);
