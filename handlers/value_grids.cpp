// Value grids, number records, range flags and the slot-138 sub-dispatch:
// - slot 132 (*9317, *9315): three-digit values in a grid of image area 57 or 32;
// - slot 133 (*9316): a value and a number of up to 12 digits in the 64 records of image area 57;
// - slots 135 and 136 (*042, *043, *678, *090): a nibble over a range of the eight records of
//   image area 53, and a port byte kept unique among them;
// - slot 137 (*321, *359, *9291): a flag over a range of the 24 records of image area 54;
// - slot 138: its two handlers pass the call on to the sub-handler pair of the row's variant
//   (*9524-*9529, *9534: port attributes, unique pairs and rows, allowed feature codes, record
//   values, a port-record bit and a terminal list);
// - slots 131, 134 and 139, which no row selects: a ranged count, two bits over a range of
//   image area 81, and a level over a range of image area 54.
#include "handlers/value_grids.h"

#include "engine/bit_fields.h"
#include "engine/change_marks.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/port_codes.h"
#include "engine/regions.h"
#include "handlers/kit.h"

// --- Shared: the 64 records of image area 57 (slots 132, 133), the eight records of image area
// 53 (slots 134-136) and the 24 records of image area 54 (slots 137, 139).

namespace {

// Image area 57 is split into 64 records of 20 bytes each. Slot 133 uses bytes 0-6 of each record,
// and slot 132 uses the words at bytes 8, 10 and 12.
constexpr int kRecordArea = 57;
constexpr int kRecordSize = 20;
constexpr int kRecordCount = 64;

// The record number n counts from 1. Every caller treats a nullptr result as a refused command.
uint8_t* NumberRecord(int n) { return AreaRecord(kRecordArea, kRecordSize, n); }

// Image area 53 holds eight records of 16 bytes. Slot 135 uses the nibbles of bytes 9 and 10, and
// slot 136 uses byte 1. Slot 134 borrows only the count of 8.
constexpr int kEightArea = 53;
constexpr int kEightRecordSize = 16;
constexpr int kEightRecords = 8;

uint8_t* EightRecord(int n) { return AreaRecord(kEightArea, kEightRecordSize, n); }

}  // namespace

// --- Slot 131: a count 1..180 in a watched setting byte; a good store marks the settings
// changed.

namespace {

constexpr int kRangedCountByte = 0;  // of the watched setting bytes
constexpr uint8_t kRangedCountMax = 180;

}  // namespace

// The count is read as three digits in the range 1 to 180, so 0 and 181 are refused.
// SettingsChangedFlag is set to 255 only when StoreField answers ok.
uint8_t SetRangedCount(EntryRecord* r) {
  uint8_t value = ParseByteField(r, FirstFieldColumn(), 3, 1, kRangedCountMax);
  if (value == kInvalidByte) return kHandlerInvalid;
  uint8_t result = StoreField(kWholeByteField, value, WatchedSettingBytes + kRangedCountByte);
  if (result == kHandlerOk) SettingsChangedFlag() = 255;
  return result;
}

uint8_t ShowRangedCount(EntryRecord* r) { return ShowDecimal(r, WatchedSettingBytes[kRangedCountByte], 3); }

// --- Slot 132: three-digit values in a grid: variant 1 (*9317) column k of the records of
// image area 57, variant 2 (*9315) row b, column k of block 1 of image area 32.

namespace {

// Column k, for k from 1 to 3, is the word at byte 6 + 2k. For example, k = 3 gives bytes 12 and
// 13 of the record.
constexpr int kGridWordBase = 6;  // column k at byte 6 + 2k (bytes 8, 10, 12)
constexpr int kGridColumns = 3;

// nullptr when record n is not in the table.
uint8_t* GridWord(int n, int k) {
  uint8_t* record = NumberRecord(n);
  return record ? record + kGridWordBase + 2 * k : nullptr;
}

// Image area 32: blocks of 192 bytes, row b at byte 12 x b of its block (only block 1 is
// addressed).
constexpr int kRowGridArea = 32;
// RecordAt is passed b + 1 so that row b starts at byte 12 x b of its block. For example, b = 3
// and k = 2 gives byte 36 + 2 = 38 of block 1.
constexpr int kRowGridBlock = 192;
constexpr int kRowGridRow = 12;
constexpr int kRowGridRows = 13;

// These are the slot 132 row variants. Variant 1 is the record grid of area 57 and variant 2 is
// the row grid of area 32. Both handlers refuse any other variant.
enum : uint8_t { kGridEntries = 1, kGridRows = 2 };

// The SET and SHOW address of *9315: block 1, row b, column k.
uint8_t* RowGridWord(const EntryRecord* r) {
  int c = FirstFieldColumn();
  // Field a accepts only the value 1, so block 1 is the only block that can ever be named.
  uint8_t a = ParseByteField(r, c, 1, 1, 1);
  uint8_t b = ParseByteField(r, c + 2, 2, 1, kRowGridRows);
  uint8_t k = ParseByteField(r, c + 5, 1, 1, kGridColumns);
  if (a == kInvalidByte || b == kInvalidByte || k == kInvalidByte) return nullptr;
  uint8_t* row = RecordAt(AreaRecord(kRowGridArea, kRowGridBlock, a), kRowGridBlock, kRowGridRow, b + 1);
  return row ? row + 2 * (k - 1) : nullptr;
}

// The value is stored as a word and then loaded back. The result depends on the loaded word
// matching the value.
uint8_t StoreGridWord(uint16_t value, uint8_t* word) {
  StoreWord(value, word);
  return ReadBackResult(LoadWord(word) == value);
}

}  // namespace

uint8_t SetValueGrid(EntryRecord* r) {
  int c = FirstFieldColumn();
  if (CurrentRow().variant == kGridRows) {
    uint8_t* word = RowGridWord(r);
    // In the row grid, the value is read from column c + 7, after the "a,bb,k" address. Only
    // values from 2 to 998 are accepted.
    uint16_t value = ParseWordField(r, c + 7, 3, 2, 998);
    if (word == nullptr || value == kInvalidWord) return kHandlerInvalid;
    return StoreGridWord(value, word);
  }
  if (CurrentRow().variant != kGridEntries) return kHandlerInvalid;
  // A record number of 0 means all 64 records. The values 1 and 999 pass the parse but are refused
  // just below.
  uint8_t n = ParseByteField(r, c, 2, 0, kRecordCount);
  uint8_t k = ParseByteField(r, c + 3, 1, 1, kGridColumns);
  uint16_t value = ParseWordField(r, c + 5, 3, 0, 999);
  if (n == kInvalidByte || k == kInvalidByte || value == kInvalidWord || value == 1 || value == 999) {
    return kHandlerInvalid;
  }
  if (n != 0) {
    uint8_t* word = GridWord(n, k);
    if (word == nullptr) return kHandlerInvalid;
    return StoreGridWord(value, word);
  }
  // Clearing all records requires the value 0. The loop stops at the first word that does not read
  // back as zero, so records after it keep their old column-k value.
  if (value != 0) return kHandlerInvalid;
  for (int e = 1; e <= kRecordCount; ++e) {
    uint8_t* word = GridWord(e, k);
    if (word == nullptr) return kHandlerInvalid;
    uint8_t result = StoreGridWord(0, word);
    if (result != kHandlerOk) return result;
  }
  return kHandlerOk;
}

uint8_t ShowValueGrid(EntryRecord* r) {
  const uint8_t* word = nullptr;
  if (CurrentRow().variant == kGridRows) {
    word = RowGridWord(r);
  } else if (CurrentRow().variant == kGridEntries) {
    int c = FirstFieldColumn();
    // Show starts n at 1, so the all-records form 0 cannot be shown.
    uint8_t n = ParseByteField(r, c, 2, 1, kRecordCount);
    uint8_t k = ParseByteField(r, c + 3, 1, 1, kGridColumns);
    if (n != kInvalidByte && k != kInvalidByte) word = GridWord(n, k);
  }
  if (word == nullptr) return kHandlerInvalid;
  return ShowDecimal(r, LoadWord(word), 3);
}

// --- Slot 133 (*9316): a value in byte 0 and a number of up to 12 digits in bytes 1-6 of the
// records of image area 57.

namespace {

// The number is packed into six bytes, two digits per byte, starting at byte 1. Byte 0 holds the
// value.
constexpr int kRecordNumberByte = 1;  // bytes 1..6
constexpr int kRecordNumberDigits = 12;
constexpr int kRecordNumberBytes = kRecordNumberDigits / 2;

// Empties the value and the number of record n; 0 when they read back empty, else 2.
uint8_t ClearNumberRecord(uint8_t* record) {
  // The value byte is cleared first. The number bytes are touched only when the value byte reads
  // back empty.
  uint8_t result = ClearBytes(record, 1);
  if (result == kHandlerOk) result = ClearBytes(record + kRecordNumberByte, kRecordNumberBytes);
  return result;
}

}  // namespace

uint8_t SetNumberRecord(EntryRecord* r) {
  int c = FirstFieldColumn();
  uint8_t n = ParseByteField(r, c, 2, 0, kRecordCount);
  // A word parse: 255 is a value here, not the invalid marker.
  uint16_t value = ParseWordField(r, c + 3, 3, 0, 255);
  int number_column = c + 7;
  // DigitsAt checks for up to 12 digits after the value field. has_number is false on a blank
  // column.
  bool has_number = DigitsAt(r, number_column, kRecordNumberDigits) > 0;
  if (n == kInvalidByte || value == kInvalidWord) return kHandlerInvalid;
  // A value of 0 with no number is the clear form. With n = 0 the loop clears records 1 to 64.
  // With, for example, n = 5 it clears only record 5.
  if (!has_number && value == 0) {
    for (int e = n == 0 ? 1 : n; e <= (n == 0 ? kRecordCount : n); ++e) {
      uint8_t* record = NumberRecord(e);
      if (record == nullptr) return kHandlerInvalid;
      uint8_t result = ClearNumberRecord(record);
      if (result != kHandlerOk) return result;
    }
    return kHandlerOk;
  }
  // A store needs a real record number and a number. A non-zero value given without any digits is
  // refused.
  if (n == 0 || !has_number) return kHandlerInvalid;
  uint8_t* record = NumberRecord(n);
  if (record == nullptr) return kHandlerInvalid;
  // The parse capped the value at 255, so the cast keeps it. The result is ok only if the value
  // byte reads back and StoreDigits also answered ok.
  record[0] = static_cast<uint8_t>(value);
  const uint8_t number = StoreDigits(r, number_column, kRecordNumberDigits, record + kRecordNumberByte);
  return ReadBackResult(record[0] == value && number == kHandlerOk);
}

uint8_t ShowNumberRecord(EntryRecord* r) {
  uint8_t n = ParseByteField(r, FirstFieldColumn(), 2, 1, kRecordCount);
  // The room needed is 16 characters: three value digits, a comma and twelve digits.
  if (n == kInvalidByte || !HasShowRoom(r, 4 + kRecordNumberDigits)) return kHandlerInvalid;
  const uint8_t* record = NumberRecord(n);
  if (record == nullptr) return kHandlerInvalid;
  AppendNumber(r, record[0], 3, 10);
  AppendChar(r, ',');
  AppendDigits(r, kRecordNumberDigits, record + kRecordNumberByte);
  return kHandlerOk;
}

// --- Slot 134: two bits over a range of the eight 4-byte records of image area 81.

namespace {

constexpr int kFlagPairArea = 81;
constexpr int kFlagPairRecordSize = 4;
constexpr int kFlagPairByte = 3;

// This returns byte 3 of record n in area 81. Bit 0x02 holds the first data field and bit 0x01 the
// second.
uint8_t* FlagPairByte(int n) {
  uint8_t* record = AreaRecord(kFlagPairArea, kFlagPairRecordSize, n);
  return record ? record + kFlagPairByte : nullptr;
}

}  // namespace

// Only variant 1 is served. Both bits are written into every record of the range. The handler
// answers ok once the fields parse, without checking what StoreMaskBits returns.
uint8_t SetEightEntryFlags(EntryRecord* r) {
  AddressRange range;
  if (CurrentRow().variant != 1 || !ParseGroupRange(r, FirstFieldColumn(), 1, kEightRecords, &range)) {
    return kHandlerInvalid;
  }
  uint8_t high = ParseByteField(r, range.next, 1, 0, 1);
  uint8_t low = ParseByteField(r, range.next + 2, 1, 0, 1);
  if (high == kInvalidByte || low == kInvalidByte) return kHandlerInvalid;
  for (int n = range.first; n <= range.last; ++n) {
    uint8_t* byte = FlagPairByte(n);
    if (byte == nullptr) return kHandlerInvalid;
    StoreMaskBits(0x02, high, byte);
    StoreMaskBits(0x01, low, byte);
  }
  return kHandlerOk;
}

uint8_t ShowEightEntryFlags(EntryRecord* r) {
  AddressRange range;
  // Only the first record of the parsed range is shown, as "bit,bit".
  if (CurrentRow().variant != 1 || !OpenGroupShow(r, 1, kEightRecords, 3, &range)) return kHandlerInvalid;
  const uint8_t* byte = FlagPairByte(range.first);
  if (byte == nullptr) return kHandlerInvalid;
  AppendChar(r, MaskBitsChar(0x02, byte));
  AppendChar(r, ',');
  AppendChar(r, MaskBitsChar(0x01, byte));
  return kHandlerOk;
}

// --- Slot 135 (*042, *043, *678): a nibble over a range of the records of image area 53.

namespace {

// The row variant picks the byte and the nibble inside each area-53 record. pushes_char_table
// marks the variants whose store is followed by PushCharTable.
struct NibbleVariant {
  int byte;  // -1: no target
  const BitField* field;
  bool pushes_char_table;
};
// Variants 1 and 2 share byte 10, using its low and high nibble respectively. Variant 3 uses the
// high nibble of byte 9. Variant 0 has no field and is refused.
constexpr NibbleVariant kNibbleVariants[] = {
    /* 0 */ {-1, nullptr, false},
    /* 1 */ {10, &kLowNibbleField, true},
    /* 2 */ {10, &kHighNibbleField, true},
    /* 3 */ {9, &kHighNibbleField, false},
};
constexpr uint8_t kNibbleMax = 8;

// The variant's byte of record n, or nullptr.
uint8_t* EightNibbleByte(const NibbleVariant& v, int n) {
  uint8_t* record = EightRecord(n);
  return record ? record + v.byte : nullptr;
}

}  // namespace

uint8_t SetEightEntryNibble(EntryRecord* r) {
  const NibbleVariant& v = ByVariant(kNibbleVariants, CurrentRow().variant);
  if (v.field == nullptr) return kHandlerInvalid;
  // The lambda captures v by reference, so each record of the range is addressed through the
  // current variant's byte.
  uint8_t result = SetFieldOverRecordRange(
      r, 1, kEightRecords, [&v](int n) { return EightNibbleByte(v, n); }, *v.field, 1, 0, kNibbleMax);
  // Pushed after every store, equal or not; nothing was stored when the command was refused.
  if (v.pushes_char_table && result != kHandlerInvalid) PushCharTable();
  return result;
}

bool EightEntryNibbleChoices(const CommandRow& row, int field, FieldChoices* out) {
  // Only data field 1 has choices, which are 0 to 8 in one digit. A variant without a field offers
  // no choices.
  return field == 1 && ByVariant(kNibbleVariants, row.variant).field != nullptr && AddChoices(out, 0, kNibbleMax, 1);
}

uint8_t ShowEightEntryNibble(EntryRecord* r) {
  const NibbleVariant& v = ByVariant(kNibbleVariants, CurrentRow().variant);
  if (v.field == nullptr) return kHandlerInvalid;
  return ShowRecordField(
      r, 1, kEightRecords, [&v](int n) { return EightNibbleByte(v, n); }, *v.field, 1);
}

// --- Slot 136 (*090): a line port byte kept unique among the records of image area 53.

namespace {

// Byte 1 of each area-53 record holds a decoded port byte, not the port code that was typed.
constexpr int kEightPortByte = 1;

}  // namespace

uint8_t SetEightEntryCode(EntryRecord* r) {
  int c = FirstFieldColumn();
  uint8_t n = ParseByteField(r, c, 2, 0, kEightRecords);
  uint8_t code = ParseRestrictedLinePortCode(r, c + 3);
  if (n == kInvalidByte || code == kInvalidPort) return kHandlerInvalid;
  // With n = 0 only the no-port code is accepted, and it clears byte 1 in all eight records.
  if (n == 0) {
    if (code != kNoPort) return kHandlerInvalid;
    for (int e = 1; e <= kEightRecords; ++e) {
      uint8_t* record = EightRecord(e);
      if (record == nullptr) return kHandlerInvalid;
      uint8_t result = ClearBytes(record + kEightPortByte, 1);
      if (result != kHandlerOk) return result;
    }
    return kHandlerOk;
  }
  uint8_t* target = EightRecord(n);
  if (target == nullptr) return kHandlerInvalid;
  uint8_t port = DecodePortByte(code);
  // Any record already holding the same port byte is zeroed first, and this scan includes record
  // n. For example, if record 2 holds the port and the store targets record 5, record 2 becomes 0
  // and then record 5 gets the port.
  for (int e = 1; e <= kEightRecords; ++e) {
    uint8_t* record = EightRecord(e);
    if (record == nullptr) return kHandlerInvalid;
    if (record[kEightPortByte] == port) record[kEightPortByte] = 0;
  }
  return StoreField(kWholeByteField, port, target + kEightPortByte);
}

uint8_t ShowEightEntryCode(EntryRecord* r) {
  uint8_t n = ParseByteField(r, FirstFieldColumn(), 2, 1, kEightRecords);
  if (n == kInvalidByte || !HasShowRoom(r, 3)) return kHandlerInvalid;
  const uint8_t* record = EightRecord(n);
  if (record == nullptr) return kHandlerInvalid;
  AppendPortCode(r, record[kEightPortByte]);
  return kHandlerOk;
}

// --- Slot 137 (*321, *359, *9291): the row's mask bits over a range of the records of image
// area 54, in the byte the variant names.

namespace {

// This maps the variant to a byte offset: variant 1 uses byte 7 and variant 2 uses byte 11.
// Variant 0 maps to -1 and is refused.
constexpr int kRangeFlagBytes[] = {-1, 7, 11};

}  // namespace

uint8_t SetRangeFlag(EntryRecord* r) {
  const CommandRow& row = CurrentRow();
  int offset = ByVariant(kRangeFlagBytes, row.variant);
  AddressRange range;
  // row.mask names the bits to write, and a mask of 0 is refused.
  if (offset < 0 || row.mask == 0 || !ParseGroupRange(r, FirstFieldColumn(), 1, kRecords54Count, &range)) {
    return kHandlerInvalid;
  }
  uint8_t value = ParseByteField(r, range.next, 1, 0, 1);
  if (value == kInvalidByte) return kHandlerInvalid;
  // The loop stops at the first record whose store does not succeed. Records earlier in the range
  // keep the new bits.
  for (int n = range.first; n <= range.last; ++n) {
    uint8_t* record = Record54(n);
    if (record == nullptr) return kHandlerInvalid;
    uint8_t result = StoreMaskBits(row.mask, value, record + offset);
    if (result != kHandlerOk) return result;
  }
  return kHandlerOk;
}

uint8_t ShowRangeFlag(EntryRecord* r) {
  const CommandRow& row = CurrentRow();
  int offset = ByVariant(kRangeFlagBytes, row.variant);
  AddressRange range;
  if (offset < 0 || row.mask == 0 || !OpenGroupShow(r, 1, kRecords54Count, 1, &range)) return kHandlerInvalid;
  const uint8_t* record = Record54(range.first);
  if (record == nullptr) return kHandlerInvalid;
  // Only the first record of the range is shown.
  return ShowChar(r, MaskBitsChar(row.mask, record + offset));
}

// --- Slot 138: its two handlers pass the call on to the sub-handler pair of the row's variant,
// over image area 130 and the sixteen-byte records.

namespace {

// clang-format off
constexpr int kFeatureArea = 130;
// FeatureCode(k) asks for record k + 1 of two-byte records, so code k starts at byte 2k. For
// example, k = 12 covers bytes 24 and 25.
constexpr int kFeatureCodes = 12;          // words at bytes 2k, k = 1..12
constexpr int kFeatureCodeSize = 2;
constexpr int kFeatureByteSize = 1;
// Port p uses FeatureByte(p - 39). Port 65 maps to byte 26 and port 128 to byte 89, so the
// attributes come after the code words and before the option byte.
constexpr int kAttributeBias = 39;         // port p at byte p - 39
constexpr int kOptionByte = 91;            // bits 0 and 1
// List positions 1 to 4 fall on bytes 92 to 95, just past the option byte 91.
constexpr int kTerminalListBefore = 91;    // position a at byte 91 + a
constexpr int kTerminalListSize = 4;
constexpr int kFirstAttributePort = 65;
constexpr int kLastAttributePort = 128;
constexpr uint8_t kAttributeValueMax = 5;
// clang-format on

uint8_t* FeatureBytes() { return ImageArea(kFeatureArea); }
// Byte b of image area 130, or nullptr past its end.
uint8_t* FeatureByte(int b) { return AreaRecord(kFeatureArea, kFeatureByteSize, b + 1); }
uint8_t* FeatureCode(int k) { return AreaRecord(kFeatureArea, kFeatureCodeSize, k + 1); }
uint8_t* AttributeByte(int port) { return FeatureByte(port - kAttributeBias); }
uint8_t* TerminalListByte(int a) { return FeatureByte(kTerminalListBefore + a); }
// Record n (0..) of the sixteen-byte records.
uint8_t* SixteenRecord(int n) {
  // Passing n + 1 makes n count from 0. The commands address only records 1 to 3, but the
  // uniqueness scan in SetUniqueValuePair also covers record 0.
  return RecordAt(SixteenByteRecords, sizeof SixteenByteRecords, kSixteenByteRecordSize, n + 1);
}

constexpr int kPairRecords = 3;  // records 1..3 are addressed
constexpr int kPairValueByte = 12;
constexpr int kPairNibbleByte = 13;
// Value 31 with nibble 7 is the pair written into any record that loses its pair to a new store.
constexpr uint8_t kPairValueMax = 31;
constexpr uint8_t kPairNibbleMax = 7;
constexpr int kPairValueDigits = 2;
// Position k, for k from 1 to 12, is byte k - 1 of the record.
constexpr int kRowPositions = 12;  // bytes 0..11
constexpr uint8_t kRowValueMax = 8;
constexpr int kRowValueDigits = 2;
constexpr int kRecordValueByte = 14;
constexpr uint8_t kRecordValueMin = 1;
constexpr uint8_t kRecordValueMax = 7;
constexpr int kRecordValueDigits = 2;

// kListEnd terminates the table. 0 is an allowed code, which is how a code slot is emptied.
constexpr uint16_t kListEnd = 65535;
// clang-format off
constexpr uint16_t kAllowedFeatureCodes[] = {0,   700, 861, 862, 863, 864, 877, 878, 879, 880, 965,
                                             969, 972, 980, 984, 990, 992, 994, 996, 998, kListEnd};
// clang-format on

bool IsAllowedFeatureCode(uint16_t code) {
  for (const uint16_t* c = kAllowedFeatureCodes; *c != kListEnd; ++c)
    if (*c == code) return true;
  return false;
}

constexpr int kPortRecordFlagByte = 13;
constexpr uint8_t kPortRecordBit = 0x01;

// This decodes the parsed port index and keeps only ports 65 to 128, which are the ports that have
// an attribute byte. It returns 0 for any other port.
int AttributePort(uint8_t index) {
  int port = DecodePortCode(index);
  return port >= kFirstAttributePort && port <= kLastAttributePort ? port : 0;
}

uint8_t SetExtensionAttribute(EntryRecord* r) {
  AddressRange range;
  if (!ParsePortRange(r, FirstFieldColumn(), ParseSecondGroupPortCode, &range)) return kHandlerInvalid;
  uint8_t kind = ParseByteField(r, range.next, 1, 0, kAttributeValueMax);
  uint8_t first = ParseByteField(r, range.next + 2, 1, 0, 1);
  uint8_t second = ParseByteField(r, range.next + 4, 1, 0, 1);
  if (kind == kInvalidByte || first == kInvalidByte || second == kInvalidByte) return kHandlerInvalid;
  // NextTypedPortIndex advances the index. Ports outside 65 to 128 inside the range are passed
  // over without being refused.
  for (int index = range.first; index <= range.last; index = NextTypedPortIndex(index)) {
    int port = AttributePort(static_cast<uint8_t>(index));
    if (port == 0) continue;
    uint8_t* byte = AttributeByte(port);
    if (byte == nullptr) return kHandlerInvalid;
    *byte = static_cast<uint8_t>(kind + 16 * first + 32 * second);
  }
  return kHandlerOk;
}

bool ExtensionAttributeChoices(const CommandRow&, int field, FieldChoices* out) {
  if (field == 1) return AddChoices(out, 0, kAttributeValueMax, 1);
  return (field == 2 || field == 3) && AddChoices(out, 0, 1, 1);
}

uint8_t ShowExtensionAttribute(EntryRecord* r) {
  AddressRange range;
  // The room needed is five characters: kind, comma, flag, comma, flag.
  if (!OpenPortShow(r, ParseSecondGroupPortCode, 5, &range)) return kHandlerInvalid;
  int port = AttributePort(range.first);
  if (port == 0) return kHandlerInvalid;
  const uint8_t* attribute = AttributeByte(port);
  if (attribute == nullptr) return kHandlerInvalid;
  uint8_t byte = *attribute;
  AppendChar(r, NibbleToHexChar(byte & 0x07));
  AppendChar(r, ',');
  AppendChar(r, (byte & 0x10) ? '1' : '0');
  AppendChar(r, ',');
  AppendChar(r, (byte & 0x20) ? '1' : '0');
  return kHandlerOk;
}

uint8_t SetUniqueValuePair(EntryRecord* r) {
  int c = FirstFieldColumn();
  uint8_t n = ParseByteField(r, c, 2, 1, kPairRecords);
  uint8_t value = ParseByteField(r, c + 3, kPairValueDigits, 0, kPairValueMax);
  uint8_t nibble = ParseByteField(r, c + 6, 1, 0, kPairNibbleMax);
  if (n == kInvalidByte || value == kInvalidByte || nibble == kInvalidByte) return kHandlerInvalid;
  uint8_t* target = SixteenRecord(n);
  if (target == nullptr) return kHandlerInvalid;
  // Every record already holding the same value and nibble is reset to 31,7 before record n takes
  // the pair. For example, storing 12,3 in record 2 while record 1 holds 12,3 leaves record 1 at
  // 31,7.
  for (int i = 0; i < kSixteenByteRecordCount; ++i) {
    uint8_t* record = SixteenRecord(i);
    if (record == nullptr) return kHandlerInvalid;
    if (record[kPairValueByte] != value || GetLowNibble(record + kPairNibbleByte) != nibble) continue;
    record[kPairValueByte] = kPairValueMax;
    // Only the low nibble of byte 13 changes, so the high nibble survives both the reset and the
    // store.
    SetLowNibble(kPairNibbleMax, record + kPairNibbleByte);
  }
  target[kPairValueByte] = value;
  SetLowNibble(nibble, target + kPairNibbleByte);
  return kHandlerOk;
}

bool UniqueValuePairChoices(const CommandRow&, int field, FieldChoices* out) {
  if (field == 1) return AddChoices(out, 0, kPairValueMax, kPairValueDigits);
  return field == 2 && AddChoices(out, 0, kPairNibbleMax, 1);
}

uint8_t ShowUniqueValuePair(EntryRecord* r) {
  uint8_t n = ParseByteField(r, FirstFieldColumn(), 2, 1, kPairRecords);
  if (n == kInvalidByte || !HasShowRoom(r, 4)) return kHandlerInvalid;
  const uint8_t* record = SixteenRecord(n);
  if (record == nullptr) return kHandlerInvalid;
  AppendNumber(r, record[kPairValueByte], 2, 10);
  AppendChar(r, ',');
  AppendChar(r, NibbleToHexChar(GetLowNibble(record + kPairNibbleByte)));
  return kHandlerOk;
}

uint8_t SetUniqueRowValues(EntryRecord* r) {
  int c = FirstFieldColumn();
  uint8_t n = ParseByteField(r, c, 2, 1, kPairRecords);
  uint8_t k = ParseByteField(r, c + 3, 2, 0, kRowPositions);
  uint8_t value = ParseByteField(r, c + 6, kRowValueDigits, 0, kRowValueMax);
  if (n == kInvalidByte || k == kInvalidByte || value == kInvalidByte) return kHandlerInvalid;
  uint8_t* row = SixteenRecord(n);
  if (row == nullptr) return kHandlerInvalid;
  // k = 0 is accepted only with value 0, and it clears all twelve positions of the record.
  if (k == 0) {
    if (value != 0) return kHandlerInvalid;
    for (int i = 0; i < kRowPositions; ++i) row[i] = 0;
    return kHandlerOk;
  }
  // A non-zero value is removed from every position before it is placed at k, so it appears once
  // in the row. The value 0 may repeat.
  if (value != 0) {
    for (int i = 0; i < kRowPositions; ++i)
      if (row[i] == value) row[i] = 0;
  }
  row[k - 1] = value;
  return kHandlerOk;
}

bool UniqueRowValuesChoices(const CommandRow&, int field, FieldChoices* out) {
  return field == 1 && AddChoices(out, 0, kRowValueMax, kRowValueDigits);
}

uint8_t ShowUniqueRowValues(EntryRecord* r) {
  int c = FirstFieldColumn();
  uint8_t n = ParseByteField(r, c, 2, 1, kPairRecords);
  uint8_t k = ParseByteField(r, c + 3, 2, 1, kRowPositions);
  if (n == kInvalidByte || k == kInvalidByte) return kHandlerInvalid;
  const uint8_t* row = SixteenRecord(n);
  if (row == nullptr) return kHandlerInvalid;
  return ShowDecimal(r, row[k - 1], 2);
}

uint8_t SetAllowedCode(EntryRecord* r) {
  int c = FirstFieldColumn();
  uint8_t k = ParseByteField(r, c, 2, 1, kFeatureCodes);
  uint16_t code = ParseWordField(r, c + 3, 3, 0, 999);
  // The code must appear in kAllowedFeatureCodes. A value such as 701 parses but is refused.
  if (k == kInvalidByte || code == kInvalidWord || !IsAllowedFeatureCode(code)) return kHandlerInvalid;
  uint8_t* target = FeatureCode(k);
  if (target == nullptr) return kHandlerInvalid;
  // A non-zero code is first removed from every slot. For example, storing 861 in slot 4 while
  // slot 9 holds 861 leaves slot 9 at 0. Zero codes may repeat.
  if (code != 0) {
    for (int i = 1; i <= kFeatureCodes; ++i) {
      uint8_t* other = FeatureCode(i);
      if (other == nullptr) return kHandlerInvalid;
      if (LoadWord(other) == code) StoreWord(0, other);
    }
  }
  StoreWord(code, target);
  return kHandlerOk;
}

uint8_t ShowAllowedCode(EntryRecord* r) {
  uint8_t k = ParseByteField(r, FirstFieldColumn(), 2, 1, kFeatureCodes);
  if (k == kInvalidByte) return kHandlerInvalid;
  const uint8_t* word = FeatureCode(k);
  if (word == nullptr) return kHandlerInvalid;
  return ShowDecimal(r, LoadWord(word), 3);
}

uint8_t SetThreeRecordValue(EntryRecord* r) {
  AddressRange range;
  // The range is limited to records 1 to 3. Each record of the range gets the same value, from 1
  // to 7, in byte 14.
  if (!ParseGroupRange(r, FirstFieldColumn(), 1, kPairRecords, &range)) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, range.next, kRecordValueDigits, kRecordValueMin, kRecordValueMax);
  if (value == kInvalidByte) return kHandlerInvalid;
  for (int n = range.first; n <= range.last; ++n) {
    uint8_t* record = SixteenRecord(n);
    if (record == nullptr) return kHandlerInvalid;
    record[kRecordValueByte] = value;
  }
  return kHandlerOk;
}

bool ThreeRecordValueChoices(const CommandRow&, int field, FieldChoices* out) {
  return field == 1 && AddChoices(out, kRecordValueMin, kRecordValueMax, kRecordValueDigits);
}

uint8_t ShowThreeRecordValue(EntryRecord* r) {
  AddressRange range;
  if (!OpenGroupShow(r, 1, kPairRecords, 2, &range)) return kHandlerInvalid;
  const uint8_t* record = SixteenRecord(range.first);
  if (record == nullptr) return kHandlerInvalid;
  return ShowDecimal(r, record[kRecordValueByte], 2);
}

// This sets or clears the given bit of byte 91 of area 130 from one 0/1 digit. Variant 7 uses bit
// 0x01 and variant 8 uses bit 0x02.
uint8_t SetOptionBit(EntryRecord* r, uint8_t bit) {
  uint8_t value = ParseByteField(r, FirstFieldColumn(), 1, 0, 1);
  if (value == kInvalidByte) return kHandlerInvalid;
  StoreMaskBits(bit, value, FeatureBytes() + kOptionByte);
  return kHandlerOk;
}

uint8_t SetOptionBitLow(EntryRecord* r) { return SetOptionBit(r, 0x01); }
uint8_t SetOptionBitHigh(EntryRecord* r) { return SetOptionBit(r, 0x02); }
uint8_t ShowOptionBitLow(EntryRecord* r) { return ShowChar(r, MaskBitsChar(0x01, FeatureBytes() + kOptionByte)); }
uint8_t ShowOptionBitHigh(EntryRecord* r) { return ShowChar(r, MaskBitsChar(0x02, FeatureBytes() + kOptionByte)); }

// A flag of one data field.
bool FlagChoices(const CommandRow&, int field, FieldChoices* out) { return field == 1 && AddChoices(out, 0, 1, 1); }

uint8_t SetPortRecordBit(EntryRecord* r) {
  AddressRange range;
  if (!ParsePortRange(r, FirstFieldColumn(), ParseSecondGroupPortCode, &range)) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, range.next, 1, 0, 1);
  if (value == kInvalidByte) return kHandlerInvalid;
  // Bit 0 of byte 13 of each port's 16-byte record is written. Ports outside 65 to 128 are
  // skipped, and the loop stops at the first store that does not answer ok.
  for (int index = range.first; index <= range.last; index = NextTypedPortIndex(index)) {
    int port = AttributePort(static_cast<uint8_t>(index));
    if (port == 0) continue;
    uint8_t result = StoreMaskBits(kPortRecordBit, value, PortRecord16(port) + kPortRecordFlagByte);
    if (result != kHandlerOk) return result;
  }
  return kHandlerOk;
}

uint8_t ShowPortRecordBit(EntryRecord* r) {
  AddressRange range;
  if (!OpenPortShow(r, ParseSecondGroupPortCode, 1, &range)) return kHandlerInvalid;
  int port = AttributePort(range.first);
  if (port == 0) return kHandlerInvalid;
  return ShowChar(r, MaskBitsChar(kPortRecordBit, PortRecord16(port) + kPortRecordFlagByte));
}

uint8_t SetTerminalSlotList(EntryRecord* r) {
  int c = FirstFieldColumn();
  uint8_t a = ParseByteField(r, c, 1, 1, kTerminalListSize);
  uint8_t index = ParseSecondGroupPortCode(r, c + 2);
  if (a == kInvalidByte || index == kInvalidPort) return kHandlerInvalid;
  uint8_t* byte = TerminalListByte(a);
  if (byte == nullptr) return kHandlerInvalid;
  *byte = DecodePortCode(SkipPortIndexGap(index));
  return kHandlerOk;
}

uint8_t ShowTerminalSlotList(EntryRecord* r) {
  uint8_t a = ParseByteField(r, FirstFieldColumn(), 1, 1, kTerminalListSize);
  if (a == kInvalidByte || !HasShowRoom(r, 3)) return kHandlerInvalid;
  const uint8_t* byte = TerminalListByte(a);
  if (byte == nullptr) return kHandlerInvalid;
  // AppendPortCode writes the stored port number back out as a code, using up to the three
  // characters checked for above.
  AppendPortCode(r, *byte);
  return kHandlerOk;
}

// This is one sub-handler pair of slot 138. It is picked by the row's variant.
struct SubHandlers {
  CommandHandler set;  // nullptr: the variant has no sub-handler
  CommandHandler show;
  ChoicesOf choices;  // nullptr: no field of fixed values
};

// The table is indexed by row variant. Variants 0 and 1 have no pair, so both dispatchers answer
// invalid for them.
constexpr SubHandlers kSubHandlers[] = {
    /*  0 */ {nullptr, nullptr, nullptr},
    /*  1 */ {nullptr, nullptr, nullptr},
    /*  2 */ {SetExtensionAttribute, ShowExtensionAttribute, ExtensionAttributeChoices},
    /*  3 */ {SetUniqueValuePair, ShowUniqueValuePair, UniqueValuePairChoices},
    /*  4 */ {SetUniqueRowValues, ShowUniqueRowValues, UniqueRowValuesChoices},
    /*  5 */ {SetAllowedCode, ShowAllowedCode, nullptr},
    /*  6 */ {SetThreeRecordValue, ShowThreeRecordValue, ThreeRecordValueChoices},
    /*  7 */ {SetOptionBitLow, ShowOptionBitLow, FlagChoices},
    /*  8 */ {SetOptionBitHigh, ShowOptionBitHigh, FlagChoices},
    /*  9 */ {SetPortRecordBit, ShowPortRecordBit, FlagChoices},
    /* 10 */ {SetTerminalSlotList, ShowTerminalSlotList, nullptr},
};

}  // namespace

uint8_t SelectSubSetHandler(EntryRecord* r) {
  const SubHandlers& sub = ByVariant(kSubHandlers, CurrentRow().variant);
  if (sub.set == nullptr) return kHandlerInvalid;
  // The sub-handler receives the same entry record. It reads CurrentRow itself where it needs the
  // row.
  return sub.set(r);
}

uint8_t SelectSubShowHandler(EntryRecord* r) {
  const SubHandlers& sub = ByVariant(kSubHandlers, CurrentRow().variant);
  if (sub.show == nullptr) return kHandlerInvalid;
  return sub.show(r);
}

bool SubHandlerChoices(const CommandRow& row, int field, FieldChoices* out) {
  const SubHandlers& sub = ByVariant(kSubHandlers, row.variant);
  // A variant without a choices function offers no choices for any field.
  return sub.choices != nullptr && sub.choices(row, field, out);
}

// --- Slot 139: a level 0..5 in bits 7-5 of byte 1 over a range of the records of image area 54.

namespace {

// The level is kept in bits 7-5 of byte 1. Values 0 to 5 fit those three bits.
constexpr int kRangeLevelByte = 1;
constexpr uint8_t kRangeLevelMax = 5;

}  // namespace

uint8_t SetRangeHighLevel(EntryRecord* r) {
  AddressRange range;
  if (!ParseGroupRange(r, FirstFieldColumn(), 1, kRecords54Count, &range)) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, range.next, 1, 0, kRangeLevelMax);
  if (value == kInvalidByte) return kHandlerInvalid;
  for (int n = range.first; n <= range.last; ++n) {
    uint8_t* record = Record54(n);
    if (record == nullptr) return kHandlerInvalid;
    // The loop stops at the first record whose store does not answer ok. Earlier records keep the
    // new level.
    uint8_t result = StoreField(kBits765Field, value, record + kRangeLevelByte);
    if (result != kHandlerOk) return result;
  }
  return kHandlerOk;
}

uint8_t ShowRangeHighLevel(EntryRecord* r) {
  AddressRange range;
  if (!OpenGroupShow(r, 1, kRecords54Count, 1, &range)) return kHandlerInvalid;
  const uint8_t* record = Record54(range.first);
  if (record == nullptr) return kHandlerInvalid;
  // Levels 0 to 5 print the same as one hex digit or one decimal digit.
  return ShowChar(r, NibbleToHexChar(GetBits765(record + kRangeLevelByte)));
}
