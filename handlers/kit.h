// The handler kit: what every SET/SHOW handler family shares, by theme: the row and its fields;
// the targets a row reaches (bytes by variant and item, `FieldPointerTable`, bit fields, records
// of a table, per-port records); parsing the typed fields (address ranges, port codes, digits);
// storing with a read-back; and showing without passing the end of the entry line. Stores take
// (record, column, count, bytes), shows (record, bytes, count).
//
// How a row finds its handler: the row in engine/command_rows.cpp names a slot of
// engine/slots.h; there the slot stands under the file of its family, handlers/<family>.cpp,
// whose header lists the slot's line (slot, SET, SHOW, choices). handlers/handler_tables.cpp
// assembles the slot tables from every family's list and handlers/idle_slots.h.
//
// How to write a handler family (handlers/system_bits.cpp is the model):
// - One file a family in `handlers/`, named by what it sets. Its header declares the Set*/Show*
//   pairs and lists its slot lines (`k<Family>Slots`, added to handlers/handler_tables.cpp); the
//   slots get their names in engine/slots.h under the family's file. The file opens with a
//   comment naming its slots and what each stores.
// - One section a slot: its constants (areas, record sizes, bytes, ranges, with the exact
//   values), its by-variant table and its SET/SHOW stand together; nothing is shared between
//   slots through hidden state.
// - Where the row's variant picks the target, a table indexed by variant whose entry 0 has no
//   target (`ByVariant`, `CurrentVariantByte`); a variant past the table gives entry 0, and a
//   missing target answers "--P" on both sides.
// - Records of a table through `RecordAt` or `AreaRecord`: an address past the table gives no
//   record, and the handler answers "--P".
// - SET: parse every field (an invalid one answers "--P" and stores nothing), choose the target,
//   store, read back (`StoreField`, `StoreMaskBits`, `StoreDigits`, `ClearBytes`,
//   `ReadBackResult`).
// - SHOW: the same address parse (`OpenGroupShow`, `OpenPortShow` for the range forms), then the
//   value through `ShowChar`, `ShowDecimal`, `ShowDigits`, the Show*Text forms or the engine's
//   appends after `HasShowRoom`.
// - A data field that takes a fixed set of values (a page offers them as a select) gives that
//   set through a `*Choices` function in its slot's section beside the SET, built from the same
//   constants and by-variant tables the SET parses with; the slot's line names it as its fourth
//   column (nullptr where the slot has none).
// - Whatever two families need goes here, not into a family file.
// - Tests are tables of typed commands and answer lines (tests/handlers/handler_lines.h); a
//   handler that no row selects is reached by `PutRow`, which puts a made-up row into a copy of
//   the table.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/command.h"
#include "engine/entry.h"
#include "engine/fields.h"

// --- The row and its fields ---------------------------------------------------------------

// Column of a command's first field: 4, or 5 for a four-digit command.
inline int FirstFieldColumn() { return 4 + FourDigitCommand; }
inline bool IsBlankAt(const EntryRecord* r, int column) { return LineAt(r, column) == ' '; }

// The entry of a table indexed by variant whose entry 0 has no target; a variant past the table
// gives entry 0.
template <typename T, std::size_t N>
const T& ByVariant(const T (&table)[N], uint8_t variant) {
  return table[variant < N ? variant : 0];
}

// --- Targets ----------------------------------------------------------------------------------

// Where a target byte lives.
enum TargetBase : uint8_t {
  kTargetNone = 0,  // no target: the handler answers "--P"
  kTargetArea,      // image area `where`, byte `offset`
  kTargetRegion,    // region `where` (see TargetRegion), byte `offset`
  kTargetPointer,   // FieldPointerTable entry `where` + the row's item, inside its block
};

// Regions beside the image areas that rows reach by variant.
enum TargetRegion : uint8_t {
  kRegionExtraSystem = 0,
  kRegionWatched,
  kRegionRegistered,
  kRegionAuxIp,
  kRegionNibbleOption,
  kRegionWorkArea,
  kRegionCount,
};

struct ByteTarget {
  uint8_t base;     // TargetBase
  uint8_t where;    // area index, region or first pointer entry of a block
  uint16_t offset;  // byte within the area or region (unused for kTargetPointer)
};

constexpr ByteTarget NoTarget() { return {kTargetNone, 0, 0}; }
constexpr ByteTarget AreaByte(int area, int offset) {
  return {kTargetArea, static_cast<uint8_t>(area), static_cast<uint16_t>(offset)};
}
constexpr ByteTarget RegionByte(TargetRegion region, int offset) {
  return {kTargetRegion, region, static_cast<uint16_t>(offset)};
}
constexpr ByteTarget PointerEntry(int block_first) { return {kTargetPointer, static_cast<uint8_t>(block_first), 0}; }

// The byte a target names for the row's item; nullptr when there is none (no target, a byte
// outside its area or region, an item outside its block).
uint8_t* ResolveTarget(const ByteTarget& target, int item);

// The current row's entry of a by-variant table (whose entries have a `target`) and the byte
// that target names for the row's item, or nullptr.
template <typename T, std::size_t N>
uint8_t* CurrentVariantByte(const T (&table)[N], const T** entry) {
  const CommandRow& row = CurrentRow();
  *entry = &ByVariant(table, row.variant);
  return ResolveTarget((*entry)->target, row.item);
}

// `FieldPointerTable`: 86 entries, each naming one image byte, in six blocks. A generic handler
// adds the row's item to a block's first entry; the item must stay inside that block.
constexpr int kFieldPointerCount = 86;
enum : uint8_t {
  kPointerSystemBytes = 0,  // entries 0-31: SystemByteBlock
  kPointerArea40 = 32,      // entries 32-39
  kPointerArea55 = 40,      // entries 40-57
  kPointerArea63 = 58,      // entries 58-62
  kPointerWatched = 63,     // entries 63-79: WatchedSettingBytes 0-16
  kPointerRegistered = 80,  // entries 80-85: RegisteredNumberBlock
};
extern const ByteTarget FieldPointerTable[kFieldPointerCount];
// The byte of entry `block_first` + item, or nullptr when block_first is not a block's first
// entry or the item runs past the block.
uint8_t* FieldPointerByte(int block_first, int item);

// A field of one byte: its setter and getter, and the largest value it holds.
struct BitField {
  void (*set)(int value, uint8_t* byte);
  uint8_t (*get)(const uint8_t* byte);
  uint8_t largest;
};

extern const BitField kBits76Field, kBits54Field, kBits32Field, kBits10Field, kBits43Field, kBits21Field, kBits765Field,
    kBits654Field, kBits210Field, kHighNibbleField, kLowNibbleField, kWholeByteField;

// Record n (1..) of a table of records of `size` bytes that fills `bytes` bytes from `base`;
// nullptr when record n does not lie whole inside the table. `AreaRecord` is the same over
// image area `area`.
uint8_t* RecordAt(uint8_t* base, unsigned bytes, int size, int n);
uint8_t* AreaRecord(int area, int size, int n);

// A byte of a table of records in an image area: record n at stride x n + offset.
struct AreaRecordByte {
  uint8_t area;
  uint8_t stride;  // 0: no table
  uint8_t offset;
};
// The byte of record n, or nullptr when there is no table or the byte lies outside the area.
uint8_t* RecordByteOf(const AreaRecordByte& at, int record);

// Record p-1 of a per-port table, for internal port p (1..128).
using PortRecordOf = uint8_t* (*)(int port);
uint8_t* PortTable12Record(int port);    // image area 52, 12-byte records
uint8_t* PortTable116Record(int port);   // image area 83, 116-byte records
uint8_t* TerminalTableRecord(int port);  // image area 1, 48-byte records (TerminalRecord, checked)

// Image area 54: 24 records of 12 bytes; record n (1..24), nullptr past them.
constexpr int kRecords54Area = 54;
constexpr int kRecords54Size = 12;
constexpr int kRecords54Count = 24;
inline uint8_t* Record54(int n) { return AreaRecord(kRecords54Area, kRecords54Size, n); }

// Image area 150: a record 0 that no command reaches, then records 1..7 of 84 bytes; record n
// (1..7), nullptr past them.
constexpr int kWideArea = 150;
constexpr int kWideRecordSize = 84;
constexpr uint8_t kWideRecords = 7;
inline uint8_t* WideRecord(int n) { return AreaRecord(kWideArea, kWideRecordSize, n + 1); }

// One byte of the records of a per-port table.
struct PortByte {
  PortRecordOf record;
  uint8_t offset;
};
// nullptr when the port has no record in its table.
inline uint8_t* PortByteOf(const PortByte& at, int port) {
  uint8_t* record = at.record(port);
  return record ? record + at.offset : nullptr;
}

// --- Parsing ----------------------------------------------------------------------------------

// A first and an optional last address: "first,last" or "first," with the last left empty.
// `next` is the column after the separator that follows the last address field typed.
struct AddressRange {
  uint8_t first;
  uint8_t last;
  bool single;
  int next;
};

// The group-range form: a two-digit first entry lo..hi at `column` and an optional two-digit
// last entry first..hi. A one-digit last entry, an invalid entry or a range that runs backwards
// gives false.
bool ParseGroupRange(const EntryRecord* r, int column, unsigned lo, unsigned hi, AddressRange* out);

// The port-range form: a three-digit port code at `column` read by `parse` (one of the port-code
// parsers), then an optional last code of three digits, not below the first. "000" is refused.
using PortParser = uint8_t (*)(const EntryRecord*, int);
bool ParsePortRange(const EntryRecord* r, int column, PortParser parse, AddressRange* out);

// The next position index after `index` that a typed code names (1-12, 37-48, 129-144); a
// range walk visits only those, so every index it hands on decodes to a real port.
int NextTypedPortIndex(int index);

// A typed port code's parser and the decoding that turns its values into internal ports.
struct PortForm {
  PortParser parse;
  uint8_t (*decode)(uint8_t index);
};
extern const PortForm kLineForm;      // "101".."112": ParseLinePortCode, DecodePortByte
extern const PortForm kTerminalForm;  // also "137".."148": ParseTerminalPortCode, DecodePortCode
extern const PortForm kPlainForm;     // ParsePortCodeNoGroup, DecodePortCode

// A pair of port codes "ppp,qqq" at `column`, decoded into internal ports; a blank second code
// stands for the first, "000" for none. False when either code is invalid.
bool ParsePortPair(const EntryRecord* r, int column, const PortForm& kind, uint8_t* first, uint8_t* second);

// A terminal code of the second twelve positions, "137".."148": its position index 37..48;
// 0 for "000"; 255 for anything else, the first twelve positions included. A `PortParser`.
uint8_t ParseSecondGroupPortCode(const EntryRecord* r, int column);

// The index 0..3 of one of the four `Records39`, one digit at the column, else kInvalidByte.
constexpr int kLastRecord39 = 3;
uint8_t ParseRecord39(const EntryRecord* r, int column);

// A two-digit value at the column that `CodeValueTable` accepts, else 255.
uint8_t ParseCodeValue(const EntryRecord* r, int column);
// True when `CodeValueTable` accepts the value, as ParseCodeValue does.
bool IsCodeValue(unsigned value);

// A one-digit value lo..hi at the column, or `blank` when the column is blank (kInvalidByte
// refuses a blank); kInvalidByte when invalid.
uint8_t ParseDigitOrBlank(const EntryRecord* r, int column, unsigned lo, unsigned hi, uint8_t blank);

// Two one-digit values lo..hi at `column` and `column` + 2. The second may be left blank and then
// takes the first. False when either is invalid.
bool ParseValuePair(const EntryRecord* r, int column, unsigned lo, unsigned hi, uint8_t* first, uint8_t* second);

// A one-digit field that may be left empty: kBlankDigit when the column is blank.
constexpr uint8_t kBlankDigit = 0xFE;
// The digit lo..hi at the column, kBlankDigit for a blank column, else kInvalidByte.
uint8_t ParseOptionalDigit(const EntryRecord* r, int column, unsigned lo, unsigned hi);

// How many digits stand at the column before the first other character, at most n.
int DigitsAt(const EntryRecord* r, int column, int n);

// True when the digits at the column are exactly n "0" digits, the clear forms ("0", "000",
// "00000") that some number fields take instead of a number. A longer or shorter run of digits,
// or any other digit, is a number.
bool IsZeroDigitsField(const EntryRecord* r, int column, int n);
// True when the field at the column is exactly one "0": no digit follows it.
inline bool IsLoneZero(const EntryRecord* r, int column) { return IsZeroDigitsField(r, column, 1); }
// Texts kept with a blank as 0. The clear form is exactly five "0" with no digit after them.
constexpr int kClearTextZeros = 5;
inline bool IsZeroClearText(const EntryRecord* r, int column) { return IsZeroDigitsField(r, column, kClearTextZeros); }

// --- Storing ----------------------------------------------------------------------------------

// 0 when the read-back matched, else "--c".
inline uint8_t ReadBackResult(bool equal) { return equal ? kHandlerOk : kHandlerDiffers; }

// Zeroes n bytes and reads them back: 0 when they all read 0, else "--c".
uint8_t ClearBytes(uint8_t* bytes, int n);

// Stores the value into the field and reads it back: 0 when it reads the value, else 2.
uint8_t StoreField(const BitField& field, int value, uint8_t* byte);
// Sets (value 1) or clears (value 0) every mask bit; 0 when they all read back so, else 2.
uint8_t StoreMaskBits(uint8_t mask, int value, uint8_t* byte);

// Packs n characters from the column, first in the high nibble, and compares them back: 0 when
// they read back, else 2 ("--c").
uint8_t StoreDigits(const EntryRecord* r, int column, int n, uint8_t* packed);

// Packs the two code characters at the column into a code byte and compares them back: 0 when
// they read back, else 2 ("--c").
uint8_t StoreCodeByte(const EntryRecord* r, int column, uint8_t* byte);

// Copies n line characters from the column into `bytes` as they are typed, reading each back: 0
// when they all read back so, else 2.
uint8_t StoreTextAsTyped(const EntryRecord* r, int column, int n, uint8_t* bytes);
// The same with a blank stored as 0.
uint8_t StoreTextBlankAsZero(const EntryRecord* r, int column, int n, uint8_t* bytes);

// Stores `value` into entry `index` of a list of `count` bytes that holds each value at most
// once: every other entry that holds it is emptied (0) first. 0 when all of it read back so,
// else 2.
uint8_t StoreUniqueByte(uint8_t* list, int count, int index, uint8_t value);

// Stores the value into the field of that byte for every port of the range, each read back: a
// difference gives 2 at once, or with `go_on` is remembered while the walk goes on.
uint8_t StoreFieldOverPorts(const AddressRange& range, const PortForm& kind, const PortByte& at, const BitField& field,
                            int value, bool go_on);

// A port range of the kind at the first field and one value of `digits` digits (min..max)
// after it, stored as above.
uint8_t SetFieldOverPortRange(const EntryRecord* r, const PortForm& kind, const PortByte& at, const BitField& field,
                              int digits, unsigned min, unsigned max, bool go_on);

// The same over records numbered lo..hi: the group-range form at the first field and one value
// of `digits` digits (min..max) after it, stored into the field of `byte_of(n)` for every record
// n of the range, each read back. A difference gives 2 while the walk goes on; a record without
// its byte (nullptr) answers "--P".
template <typename ByteOf>
uint8_t SetFieldOverRecordRange(const EntryRecord* r, unsigned lo, unsigned hi, ByteOf byte_of, const BitField& field,
                                int digits, unsigned min, unsigned max) {
  AddressRange range;
  if (!ParseGroupRange(r, FirstFieldColumn(), lo, hi, &range)) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, range.next, digits, min, max);
  if (value == kInvalidByte) return kHandlerInvalid;
  uint8_t result = kHandlerOk;
  for (int n = range.first; n <= range.last; ++n) {
    uint8_t* byte = byte_of(n);
    if (byte == nullptr) return kHandlerInvalid;
    if (StoreField(field, value, byte) != kHandlerOk) result = kHandlerDiffers;
  }
  return result;
}

// Flags 1..count kept as bits 0..count-1 of a byte array, over the group-range form. The SET
// takes one digit 0..1 after the range and sets or clears every flag of it, stopping with 2 at
// the first that reads back different; the SHOW (ShowRangeBit) takes one flag and appends it.
uint8_t SetRangeBits(EntryRecord* r, uint8_t* bits, int count);

// --- Showing ----------------------------------------------------------------------------------

// True when n more characters and the closing "c" fit in the entry line.
inline bool HasShowRoom(const EntryRecord* r, int n) { return r->length + n + 1 <= kEntryLineColumns; }

// The opening of a SHOW over a range form: one address only (the last left empty) and room for
// n characters on the line; false answers "--P". The Open* forms parse the range at the first
// field first.
inline bool ShowsOneAddress(const EntryRecord* r, const AddressRange& range, int n) {
  return range.single && HasShowRoom(r, n);
}
bool OpenGroupShow(const EntryRecord* r, unsigned lo, unsigned hi, int n, AddressRange* out);
bool OpenPortShow(const EntryRecord* r, PortParser parse, int n, AddressRange* out);

// Appends one character, or n decimal digits; 1 ("--P") when it would not fit, else 0.
uint8_t ShowChar(EntryRecord* r, char c);
uint8_t ShowDecimal(EntryRecord* r, unsigned value, int n);
// Appends two characters separated by ","; 1 ("--P") when they would not fit, else 0.
uint8_t ShowCharPair(EntryRecord* r, char first, char second);
// "1" when any mask bit is set, else "0".
inline char MaskBitsChar(uint8_t mask, const uint8_t* byte) { return (*byte & mask) ? '1' : '0'; }

// The field's value as one hexadecimal character (digits 1) or as that many decimal digits;
// 1 ("--P") when it would not fit, else 0.
uint8_t ShowFieldValue(EntryRecord* r, const BitField& field, const uint8_t* byte, int digits);
// The SHOW of a per-port field for one port, as `ShowFieldValue` shows it.
uint8_t ShowPortField(EntryRecord* r, const PortForm& kind, const PortByte& at, const BitField& field, int digits);
// The SHOW of a field of `SetFieldOverRecordRange` for one record.
template <typename ByteOf>
uint8_t ShowRecordField(EntryRecord* r, unsigned lo, unsigned hi, ByteOf byte_of, const BitField& field, int digits) {
  AddressRange range;
  if (!OpenGroupShow(r, lo, hi, digits, &range)) return kHandlerInvalid;
  const uint8_t* byte = byte_of(range.first);
  if (byte == nullptr) return kHandlerInvalid;
  return ShowFieldValue(r, field, byte, digits);
}
// The SHOW of one flag of `SetRangeBits`.
uint8_t ShowRangeBit(EntryRecord* r, const uint8_t* bits, int count);

// Appends a packed number up to n digits (it ends at an empty nibble); 1 ("--P") when n digits
// would not fit, else 0.
uint8_t ShowDigits(EntryRecord* r, const uint8_t* packed, int n);

// Stored texts, each 1 ("--P") when the characters would not fit, else 0: the n bytes as they
// are stored; the n bytes with a zero shown as a blank (a zero would end the answer line for
// every reader that takes it as text); the bytes up to the first zero, at most n.
uint8_t ShowTextAsStored(EntryRecord* r, const uint8_t* bytes, int n);
uint8_t ShowTextZeroAsBlank(EntryRecord* r, const uint8_t* bytes, int n);
uint8_t ShowTextUpToZero(EntryRecord* r, const uint8_t* bytes, int n);

// Appends "ppp,qqq" (7 characters).
void AppendPortPair(EntryRecord* r, uint8_t first, uint8_t second);
