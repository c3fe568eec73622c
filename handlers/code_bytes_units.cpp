// Code bytes, unit assignments, port lists and the common speed-dial number: a nibble and a code
// byte of the four 39-byte records (slot 40); the item assignments of units 1..3, kept so that
// an item is claimed by one table only (slots 41, 42 and 104); seven port lists in which a port
// stands once (slot 43); the feature dial codes, purged from the numbering plan first (slot 44);
// a code byte or a small index (slot 45); two-digit values (slot 46); the number of a common
// phone-book entry, refused when another entry holds it (slot 47); a packed three-digit number
// (slot 48); and the pairing of two terminals (slot 49).
#include "handlers/code_bytes_units.h"

#include <cstring>

#include "engine/address_checks.h"
#include "engine/bit_fields.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/number_plan.h"
#include "engine/port_codes.h"
#include "engine/regions.h"
#include "engine/unit_tables.h"
#include "handlers/kit.h"
#include "phonebook/buttons.h"
#include "phonebook/number_index.h"
#include "phonebook/records.h"

// --- Shared by slots 41, 42 and 104: the unit item tables. Unit u (1..3) owns row u of each
// table, counted from 0 (row 0 belongs to no unit): 30 items in image areas 67 (a value 0..24
// each) and 72 (a value 0..3 each), and two lists of four item positions, one in image area 68
// and one in `UnitItemTable`. An item stands in one table only.

namespace {

constexpr int kLastUnit = 3;
constexpr int kUnitValueArea = 67;
constexpr int kUnitLevelArea = 72;
constexpr int kUnitSlotRowSize = 30;
constexpr int kUnitListArea = 68;
constexpr int kUnitListRowSize = 16;
constexpr int kUnitListTableStride = 4;
constexpr int kUnitListPositions = 4;
static_assert(kUnitItemCount <= kUnitSlotRowSize, "every item has its byte in a row");

constexpr int kUnitListInArea = 0;   // the list in image area 68
constexpr int kUnitListInTable = 1;  // the list in `UnitItemTable`

// The rows of a unit; false when a table does not hold them.
struct UnitRows {
  uint8_t* values;
  uint8_t* levels;
  uint8_t* lists[2];  // kUnitListInArea, kUnitListInTable
};

bool UnitRowsOf(int unit, UnitRows* out) {
  out->values = AreaRecord(kUnitValueArea, kUnitSlotRowSize, unit + 1);
  out->levels = AreaRecord(kUnitLevelArea, kUnitSlotRowSize, unit + 1);
  out->lists[kUnitListInArea] = AreaRecord(kUnitListArea, kUnitListRowSize, unit + 1);
  out->lists[kUnitListInTable] = RecordAt(UnitItemTable, kUnitItemTableSize, kUnitListTableStride, unit + 1);
  return out->values != nullptr && out->levels != nullptr && out->lists[kUnitListInArea] != nullptr &&
         out->lists[kUnitListInTable] != nullptr;
}

void ClearListPositionsHolding(const UnitRows& rows, uint8_t item) {
  for (uint8_t* list : rows.lists) {
    for (int p = 1; p <= kUnitListPositions; ++p) {
      if (list[p - 1] == item) list[p - 1] = 0;
    }
  }
}

// Bit `unit` of the mask of code entry v (1..24); other values have no mask.
bool HasUnitMask(uint8_t value) { return value >= 1 && value <= kUnitCodeEntryCount; }
uint8_t* UnitMask(uint8_t value) { return UnitCodeEntry(value) + kUnitCodeEntryMask; }
bool UnitMaskBit(uint8_t value, int unit) { return (LoadWord(UnitMask(value)) >> unit & 1) != 0; }
void SetUnitMaskBit(uint8_t value, int unit, bool on) {
  uint16_t mask = LoadWord(UnitMask(value));
  mask = static_cast<uint16_t>(on ? mask | 1u << unit : mask & ~(1u << unit));
  StoreWord(mask, UnitMask(value));
}

// Releases the area-38 claim of an item and reads it back: the item is empty and, when no other
// item of the unit holds its old value, the unit's bit of that value's mask is clear.
uint8_t ReleaseAndCheck(int unit, int item) {
  const uint8_t old = *UnitItemByte(unit, item);
  const bool drops_bit = HasUnitMask(old) && IsUnitValueUnused(unit, item, old) == 1;
  ReleaseUnitAssignment(unit, item);
  if (drops_bit && UnitMaskBit(old, unit)) return kHandlerDiffers;
  return ReadBackResult(*UnitItemByte(unit, item) == 0);
}

// Unit (01..03), a second field at c + 3 and a third at c + 6, all two digits, and the unit's
// rows.
struct UnitFields {
  uint8_t unit;
  uint8_t second;
  uint8_t third;
  UnitRows rows;
};

bool ParseUnitFields(const EntryRecord* r, unsigned second_max, unsigned third_max, UnitFields* out) {
  const int c = FirstFieldColumn();
  out->unit = ParseByteField(r, c, 2, 1, kLastUnit);
  out->second = ParseByteField(r, c + 3, 2, 0, second_max);
  out->third = ParseByteField(r, c + 6, 2, 0, third_max);
  return out->unit != kInvalidByte && out->second != kInvalidByte && out->third != kInvalidByte &&
         UnitRowsOf(out->unit, &out->rows);
}

// The SHOW address: unit 01..03 and a second field 01..`second_max`.
bool ParseUnitShow(const EntryRecord* r, unsigned second_max, UnitFields* out) {
  const int c = FirstFieldColumn();
  out->unit = ParseByteField(r, c, 2, 1, kLastUnit);
  out->second = ParseByteField(r, c + 3, 2, 1, second_max);
  return out->unit != kInvalidByte && out->second != kInvalidByte && UnitRowsOf(out->unit, &out->rows);
}

}  // namespace

// --- Shared by slots 40 and 45: a code value is typed in two digits.

namespace {

constexpr int kCodeDigits = 2;

}  // namespace

// --- Slot 40: record byte 1 (low nibble) and record byte 33 (a code byte) of the four 39-byte
// records. The variants parse and store differently, so they stay a switch.

namespace {

constexpr uint8_t kRecordNibbleVariant = 1;
constexpr uint8_t kRecordCodeVariant = 2;
constexpr int kRecordNibbleByte = 1;
constexpr int kRecordCodeByte = 33;
constexpr uint8_t kLowestRecordCode = 9;
constexpr uint8_t kHighestRecordCode = 24;
constexpr uint8_t kRecordNibbleHighest = 9;

}  // namespace

uint8_t SetRecordCodeByte(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t record = ParseRecord39(r, c);
  if (record == kInvalidByte) return kHandlerInvalid;
  switch (CurrentRow().variant) {
    case kRecordNibbleVariant: {
      uint8_t value = ParseByteField(r, c + 2, 1, 0, kRecordNibbleHighest);
      if (value == kInvalidByte) return kHandlerInvalid;
      return StoreField(kLowNibbleField, value, Records39(record) + kRecordNibbleByte);
    }
    case kRecordCodeVariant: {
      uint8_t code = ParseCodeValue(r, c + 2);
      if (code == kInvalidByte || code < kLowestRecordCode || code > kHighestRecordCode) return kHandlerInvalid;
      return StoreCodeByte(r, c + 2, Records39(record) + kRecordCodeByte);
    }
    default: return kHandlerInvalid;
  }
}

bool RecordCodeByteChoices(const CommandRow& row, int field, FieldChoices* out) {
  if (field != 1) return false;
  switch (row.variant) {
    case kRecordNibbleVariant: return AddChoices(out, 0, kRecordNibbleHighest, 1);
    case kRecordCodeVariant:
      return AddChoicesWhere(out, kLowestRecordCode, kHighestRecordCode, kCodeDigits, IsCodeValue);
    default: return false;
  }
}

uint8_t ShowRecordCodeByte(EntryRecord* r) {
  uint8_t record = ParseRecord39(r, FirstFieldColumn());
  if (record == kInvalidByte) return kHandlerInvalid;
  switch (CurrentRow().variant) {
    case kRecordNibbleVariant: return ShowChar(r, NibbleToHexChar(GetLowNibble(Records39(record) + kRecordNibbleByte)));
    case kRecordCodeVariant:
      if (!HasShowRoom(r, 2)) return kHandlerInvalid;
      AppendCodeByte(r, Records39(record)[kRecordCodeByte]);
      return kHandlerOk;
    default: return kHandlerInvalid;
  }
}

// --- Slot 41: an item in a position of the unit's own list; a new item leaves every other
// table of the unit first.

namespace {

constexpr int kNoUnitList = -1;
constexpr int kOwnUnitLists[] = {
    /* 0 */ kNoUnitList,
    /* 1 */ kUnitListInArea,
    /* 2 */ kUnitListInTable,
};

}  // namespace

uint8_t SetUnitItemValue(EntryRecord* r) {
  const int own = ByVariant(kOwnUnitLists, CurrentRow().variant);
  UnitFields f;
  if (own == kNoUnitList || !ParseUnitFields(r, kUnitListPositions, kUnitItemCount, &f)) return kHandlerInvalid;
  const int u = f.unit, position = f.second;
  const uint8_t item = f.third;
  uint8_t* list = f.rows.lists[own];
  if (position == 0) {
    if (item != 0) return kHandlerInvalid;
    for (int p = 1; p <= kUnitListPositions; ++p) {
      uint8_t* byte = list + p - 1;
      *byte = 0;
      if (*byte != 0) return kHandlerDiffers;
    }
    return kHandlerOk;
  }
  if (item != 0) {
    ClearListPositionsHolding(f.rows, item);
    f.rows.values[item - 1] = 0;
    f.rows.levels[item - 1] = 0;
    ReleaseUnitAssignment(u, item);
  }
  return StoreField(kWholeByteField, item, list + position - 1);
}

uint8_t ShowUnitItemValue(EntryRecord* r) {
  const int own = ByVariant(kOwnUnitLists, CurrentRow().variant);
  UnitFields f;
  if (own == kNoUnitList || !ParseUnitShow(r, kUnitListPositions, &f)) return kHandlerInvalid;
  return ShowDecimal(r, f.rows.lists[own][f.second - 1], 2);
}

// --- Slot 42: the item assignments of image area 38 and the code entries' unit masks.

uint8_t SetUnitAssignment(EntryRecord* r) {
  UnitFields f;
  if (!ParseUnitFields(r, kUnitItemCount, kUnitCodeEntryCount, &f)) return kHandlerInvalid;
  const int u = f.unit, k = f.second;
  const uint8_t v = f.third;
  if (k == 0) {
    if (v != 0) return kHandlerInvalid;
    for (int item = 1; item <= kUnitItemCount; ++item) {
      uint8_t* byte = UnitItemByte(u, item);
      const uint8_t old = *byte;
      *byte = 0;
      if (*byte != 0) return kHandlerDiffers;
      if (!HasUnitMask(old)) continue;
      SetUnitMaskBit(old, u, false);
      if (UnitMaskBit(old, u)) return kHandlerDiffers;
    }
    return kHandlerOk;
  }
  if (v == 0) return ReleaseAndCheck(u, k);
  ClearListPositionsHolding(f.rows, static_cast<uint8_t>(k));
  f.rows.values[k - 1] = 0;
  f.rows.levels[k - 1] = 0;
  uint8_t result = ReleaseAndCheck(u, k);
  uint8_t* byte = UnitItemByte(u, k);
  *byte = v;
  if (*byte != v) result = kHandlerDiffers;
  SetUnitMaskBit(v, u, true);
  if (!UnitMaskBit(v, u)) result = kHandlerDiffers;
  return result;
}

uint8_t ShowUnitAssignment(EntryRecord* r) {
  UnitFields f;
  if (!ParseUnitShow(r, kUnitItemCount, &f)) return kHandlerInvalid;
  return ShowDecimal(r, *UnitItemByte(f.unit, f.second), 2);
}

// --- Slot 104: variant 1 keeps its values in area 67 (the other table area 72), any other
// variant, 0 included, the other way round; a two-way choice, not a table, so that no variant
// changes its table.

namespace {

constexpr uint8_t kLargestUnitValue = 24;
constexpr uint8_t kLargestUnitLevel = 3;

uint8_t LargestUnitSlotValue(uint8_t variant) { return variant == 1 ? kLargestUnitValue : kLargestUnitLevel; }

struct UnitSlotTables {
  uint8_t* own;
  uint8_t* second;
};
UnitSlotTables UnitSlotTablesOf(uint8_t variant, const UnitRows& rows) {
  if (variant == 1) return {rows.values, rows.levels};
  return {rows.levels, rows.values};
}

}  // namespace

uint8_t SetUnitItemSlot(EntryRecord* r) {
  const uint8_t variant = CurrentRow().variant;
  UnitFields f;
  if (!ParseUnitFields(r, kUnitItemCount, LargestUnitSlotValue(variant), &f)) return kHandlerInvalid;
  const UnitSlotTables t = UnitSlotTablesOf(variant, f.rows);
  const int u = f.unit, k = f.second;
  const uint8_t v = f.third;
  if (k == 0) {
    if (v != 0) return kHandlerInvalid;
    return ClearBytes(t.own, kUnitSlotRowSize);
  }
  if (v != 0) {
    for (int item = 1; item <= kUnitItemCount; ++item) {
      uint8_t* byte = t.own + item - 1;
      if (*byte == v) *byte = 0;
    }
    ClearListPositionsHolding(f.rows, static_cast<uint8_t>(k));
    t.second[k - 1] = 0;
    ReleaseUnitAssignment(u, k);
  }
  return StoreField(kWholeByteField, v, t.own + k - 1);
}

uint8_t ShowUnitItemSlot(EntryRecord* r) {
  UnitFields f;
  if (!ParseUnitShow(r, kUnitItemCount, &f)) return kHandlerInvalid;
  return ShowDecimal(r, UnitSlotTablesOf(CurrentRow().variant, f.rows).own[f.second - 1], 2);
}

// --- Slot 43: image area 39, port lists of 24 bytes; list a (1..7) is record a + 1, ten
// positions. A port stands in one position of all the lists (list 0 included).

namespace {

constexpr int kPortListArea = 39;
constexpr int kPortListStride = 24;
constexpr int kPortListPositions = 10;
constexpr int kLastPortList = 7;

uint8_t* PortList(int list) { return AreaRecord(kPortListArea, kPortListStride, list + 1); }

}  // namespace

uint8_t SetPortListEntry(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t list = ParseByteField(r, c, 2, 1, kLastPortList);
  uint8_t position = ParseByteField(r, c + 3, 2, 1, kPortListPositions);
  uint8_t code = ParseTerminalPortCode(r, c + 6);
  if (list == kInvalidByte || position == kInvalidByte || code == kInvalidPort) return kHandlerInvalid;
  uint8_t* target = PortList(list);
  if (target == nullptr) return kHandlerInvalid;
  const uint8_t port = DecodePortCode(code);
  uint8_t result = kHandlerOk;
  // A port stands in one position of all the lists: it leaves the others first.
  for (int l = 0; l <= kLastPortList; ++l) {
    uint8_t* other = PortList(l);
    if (other == nullptr) return kHandlerInvalid;
    for (int p = 1; p <= kPortListPositions; ++p) {
      uint8_t* byte = other + p - 1;
      if (*byte != port) continue;
      *byte = 0;
      if (*byte != 0) {
        result = kHandlerDiffers;
        break;
      }
    }
  }
  uint8_t stored = StoreField(kWholeByteField, port, target + position - 1);
  return result == kHandlerOk ? stored : result;
}

uint8_t ShowPortListEntry(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t list = ParseByteField(r, c, 2, 1, kLastPortList);
  uint8_t position = ParseByteField(r, c + 3, 2, 1, kPortListPositions);
  if (list == kInvalidByte || position == kInvalidByte || !HasShowRoom(r, 3)) return kHandlerInvalid;
  const uint8_t* positions = PortList(list);
  if (positions == nullptr) return kHandlerInvalid;
  AppendPortCode(r, positions[position - 1]);
  return kHandlerOk;
}

// --- Slot 44: `DialCodes00`, index 00..53 without 17..26; index 99 purges only.

namespace {

constexpr uint8_t kPurgeOnlyIndex = 99;
constexpr uint8_t kFirstGapIndex = 17;
constexpr uint8_t kLastGapIndex = 26;
constexpr uint8_t kClassLengthBits = 0x03;
constexpr int kDialCodeDigits = 2;

bool IsDialCodeIndex(uint8_t i) { return i < kDialCodes00Count && (i < kFirstGapIndex || i > kLastGapIndex); }

}  // namespace

uint8_t SetDialCode(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t index = ParseByteField(r, c, 2, 0, kPurgeOnlyIndex);
  if (index == kInvalidByte) return kHandlerInvalid;
  const int data = c + 3;
  const uint8_t first = DigitToNibble(LineAt(r, data));
  const uint8_t code = static_cast<uint8_t>(first << 4 | DigitToNibble(LineAt(r, data + 1)));
  const int digits = CountDigits(r->line + data, kDialCodeDigits);
  if (index == kPurgeOnlyIndex) {
    PurgeDialCode(code, 0, digits, kPurgeFeatureCodes);
    return kHandlerOk;
  }
  if (!IsDialCodeIndex(index)) return kHandlerInvalid;
  if (digits != (ImageArea(kAreaDialCodeClassTable)[first] & kClassLengthBits) + 1) return kHandlerInvalid;
  PurgeDialCode(code, 0, digits, kPurgeAll);
  return StoreDigits(r, data, kDialCodeDigits, ImageArea(kAreaDialCodes00) + index);
}

uint8_t ShowDialCode(EntryRecord* r) {
  uint8_t index = ParseByteField(r, FirstFieldColumn(), 2, 0, kPurgeOnlyIndex);
  if (index == kInvalidByte || !IsDialCodeIndex(index)) return kHandlerInvalid;
  return ShowDigits(r, ImageArea(kAreaDialCodes00) + index, kDialCodeDigits);
}

// --- Slot 45: a code byte (variant 1) or a small index (variant 2). The variants parse and
// store differently, so they stay a switch.

namespace {

constexpr uint8_t kCodeByteVariant = 1;
constexpr uint8_t kSmallIndexVariant = 2;
constexpr int kCodeByteArea = 55;
constexpr int kCodeByteOffset = 13;
constexpr uint8_t kLargestCode = 24;
constexpr uint8_t kRefusedCodes[] = {10, 20};
constexpr int kSmallIndexArea = 80;
constexpr int kSmallIndexOffset = 36;
constexpr uint8_t kLowestSmallIndex = 1;
constexpr uint8_t kLargestSmallIndex = 4;

bool IsRefusedCode(unsigned code) {
  for (uint8_t refused : kRefusedCodes)
    if (code == refused) return true;
  return false;
}

}  // namespace

uint8_t SetCodeOrIndex(EntryRecord* r) {
  const int c = FirstFieldColumn();
  switch (CurrentRow().variant) {
    case kCodeByteVariant: {
      uint8_t code = ParseCodeValue(r, c);
      if (code == kInvalidByte || code > kLargestCode || IsRefusedCode(code)) return kHandlerInvalid;
      return StoreCodeByte(r, c, ImageArea(kCodeByteArea) + kCodeByteOffset);
    }
    case kSmallIndexVariant: {
      uint8_t index = ParseByteField(r, c, 1, kLowestSmallIndex, kLargestSmallIndex);
      if (index == kInvalidByte) return kHandlerInvalid;
      return StoreField(kBits210Field, index, ImageArea(kSmallIndexArea) + kSmallIndexOffset);
    }
    default: return kHandlerInvalid;
  }
}

bool CodeOrIndexChoices(const CommandRow& row, int field, FieldChoices* out) {
  if (field != 1) return false;
  switch (row.variant) {
    case kCodeByteVariant:
      return AddChoicesWhere(out, 0, kLargestCode, kCodeDigits,
                             [](unsigned code) { return IsCodeValue(code) && !IsRefusedCode(code); });
    case kSmallIndexVariant: return AddChoices(out, kLowestSmallIndex, kLargestSmallIndex, 1);
    default: return false;
  }
}

uint8_t ShowCodeOrIndex(EntryRecord* r) {
  switch (CurrentRow().variant) {
    case kCodeByteVariant:
      if (!HasShowRoom(r, 2)) return kHandlerInvalid;
      AppendCodeByte(r, ImageArea(kCodeByteArea)[kCodeByteOffset]);
      return kHandlerOk;
    case kSmallIndexVariant:
      return ShowChar(r, NibbleToHexChar(GetBits210(ImageArea(kSmallIndexArea) + kSmallIndexOffset)));
    default: return kHandlerInvalid;
  }
}

// --- Slot 46: two digits by variant: a byte as typed, a word holding the value x 120, or
// nothing stored (shown as 00).

namespace {

enum : uint8_t {
  kTwoDigitByte = 0,
  kTwoDigitTimes120,
  kTwoDigitNothing,
};

struct TwoDigitVariant {
  ByteTarget target;  // the byte, or the first of the word
  uint8_t form;
  uint8_t min;
  uint8_t max;
};

constexpr unsigned kTimes120 = 120;
constexpr uint8_t kLargestArea80Value = 15;
constexpr uint8_t kLargestTwoDigitValue = 99;
constexpr int kTwoDigits = 2;

constexpr TwoDigitVariant kTwoDigitVariants[] = {
    /* 0 */ {NoTarget(), kTwoDigitByte, 0, kLargestTwoDigitValue},
    /* 1 */ {AreaByte(kAreaSystemByteBlock, 8), kTwoDigitByte, 0, kLargestTwoDigitValue},
    /* 2 */ {AreaByte(kAreaSystemValueBlock, 4), kTwoDigitTimes120, 0, kLargestTwoDigitValue},  // bytes 4-5
    /* 3 */ {AreaByte(35, 3), kTwoDigitByte, 0, kLargestTwoDigitValue},
    /* 4 */ {NoTarget(), kTwoDigitNothing, 0, kLargestTwoDigitValue},
    /* 5 */ {AreaByte(80, 11), kTwoDigitByte, 1, kLargestArea80Value},
};

}  // namespace

uint8_t SetTwoDigitValue(EntryRecord* r) {
  const TwoDigitVariant* v;
  uint8_t* byte = CurrentVariantByte(kTwoDigitVariants, &v);
  uint8_t value = ParseByteField(r, FirstFieldColumn(), kTwoDigits, v->min, v->max);
  if (value == kInvalidByte) return kHandlerInvalid;
  if (v->form == kTwoDigitNothing) return kHandlerOk;
  if (byte == nullptr) return kHandlerInvalid;
  if (v->form == kTwoDigitTimes120) {
    const uint16_t stored = static_cast<uint16_t>(value * kTimes120);
    StoreWord(stored, byte);
    return ReadBackResult(LoadWord(byte) == stored);
  }
  return StoreField(kWholeByteField, value, byte);
}

bool TwoDigitValueChoices(const CommandRow& row, int field, FieldChoices* out) {
  const TwoDigitVariant& v = ByVariant(kTwoDigitVariants, row.variant);
  // A variant without a target takes nothing, unless it is the one that stores nothing.
  const bool takes = v.target.base != kTargetNone || v.form == kTwoDigitNothing;
  return field == 1 && takes && AddChoices(out, v.min, v.max, kTwoDigits);
}

uint8_t ShowTwoDigitValue(EntryRecord* r) {
  const TwoDigitVariant* v;
  const uint8_t* byte = CurrentVariantByte(kTwoDigitVariants, &v);
  if (v->form == kTwoDigitNothing) return ShowDecimal(r, 0, 2);
  if (byte == nullptr) return kHandlerInvalid;
  if (v->form == kTwoDigitTimes120) return ShowDecimal(r, LoadWord(byte) / kTimes120, 2);
  return ShowDecimal(r, *byte, 2);
}

// --- Slot 47: the number of a common phone-book entry; another entry holding the number
// refuses the store.

namespace {

constexpr int kSpeedDialDigits = 12;
constexpr int kSpeedDialBytes = 6;  // digits 1-12
constexpr int kEntryDigits = 3;
constexpr int kShortEntryDigits = 2;  // capacity type 0: entries 00..79
constexpr unsigned kLastTypedEntry = 989;
constexpr unsigned kLastShortEntry = 79;
constexpr unsigned kType1Entries = 600;
constexpr unsigned kType2Entries = 990;
constexpr int kBookKindByType[kCapacityTypeCount] = {0, 2, 4};

struct CommonEntryField {
  int entry;
  int data_column;
  int book_kind;
};

// The entry field: three digits, or (a "-" after two digits) the short form of capacity type 0;
// false when the entry lies beyond what the capacity type accepts.
bool ParseCommonEntry(const EntryRecord* r, CommonEntryField* out) {
  const int c = FirstFieldColumn();
  const int type = CurrentCapacityType();
  if (LineAt(r, c + kShortEntryDigits) == '-') {
    uint16_t entry = ParseWordField(r, c, kShortEntryDigits, 0, kLastShortEntry);
    if (entry == kInvalidWord || type != 0) return false;
    *out = {entry, c + kShortEntryDigits + 1, kBookKindByType[0]};
    return true;
  }
  uint16_t entry = ParseWordField(r, c, kEntryDigits, 0, kLastTypedEntry);
  if (entry == kInvalidWord) return false;
  if (!((type == 1 && entry < kType1Entries) || (type == 2 && entry < kType2Entries))) return false;
  *out = {entry, c + kEntryDigits + 1, kBookKindByType[type]};
  return true;
}

}  // namespace

uint8_t SetCommonSpeedDialNumber(EntryRecord* r) {
  CommonEntryField e;
  if (!ParseCommonEntry(r, &e)) return kHandlerInvalid;
  // Another entry holding the same number refuses the store; the number index says so.
  char number[kNumberTextBytes] = {};
  for (int i = 0; i < kSpeedDialDigits; ++i) {
    const char ch = LineAt(r, e.data_column + i);
    if (ch == ' ' || ch == '\0') break;
    number[i] = ch;
  }
  if (FindOtherEntryWithNumber(number, e.entry) != kNoOtherEntry) return kHandlerInvalid;
  uint8_t* record = CommonRecordIn(PhoneBookArea(), e.entry);
  PackDigitsLowFirst(r, kSpeedDialDigits, e.data_column, record);
  FlagTerminalsForRefresh();
  const uint8_t compared = CompareDigitsLowFirst(r, kSpeedDialDigits, e.data_column, record);
  std::memset(record + kSpeedDialBytes, 0, kPackedNumberBytes - kSpeedDialBytes);
  BuildShortNumberKey(e.entry);
  UpdateNumberIndexEntry(e.entry, e.book_kind);
  return ReadBackResult(compared == kCompareEqual);
}

uint8_t ShowCommonSpeedDialNumber(EntryRecord* r) {
  CommonEntryField e;
  if (!ParseCommonEntry(r, &e) || !HasShowRoom(r, kSpeedDialDigits)) return kHandlerInvalid;
  AppendDigitsLowFirst(r, kSpeedDialDigits, CommonRecordIn(PhoneBookArea(), e.entry));
  return kHandlerOk;
}

// --- Slot 48: image area 40 bytes 28-29, three packed digits.

namespace {

constexpr int kPackedNumberArea = 40;
constexpr int kPackedNumberOffset = 28;
constexpr int kPackedNumberDigits = 3;

}  // namespace

uint8_t SetPackedNumberField(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t* bytes = ImageArea(kPackedNumberArea) + kPackedNumberOffset;
  if (IsDigitChar(LineAt(r, c)) && IsBlankAt(r, c + 1)) {
    if (LineAt(r, c) != '0') return kHandlerInvalid;
    return ClearPackedDigits(kPackedNumberDigits, bytes);
  }
  return StoreDigits(r, c, kPackedNumberDigits, bytes);
}

uint8_t ShowPackedNumberField(EntryRecord* r) {
  return ShowDigits(r, ImageArea(kPackedNumberArea) + kPackedNumberOffset, kPackedNumberDigits);
}

// --- Slot 49: pairs of terminals. Image area 4 byte i - 1 names terminal A of pair i; A's
// terminal record holds its partner B in byte 15 and in byte 16 the flag (bits 3-2) and the
// value less one (bits 1-0).

namespace {

// clang-format off
constexpr int kPairArea = 4;
constexpr int kPairCount = 8;
constexpr int kPartnerByte = 15;
constexpr int kPairBitsByte = 16;
constexpr uint8_t kLargestPairValue = 4;
constexpr int kPartnerPortByte = 2;               // byte 2 of B's 12-byte port record
constexpr int kPartnerEntryByte = 2;              // byte 2 of B's entry record, bit 5
constexpr uint8_t kPartnerEntryBit = 0x20;
constexpr uint8_t kPairKeyKind = kKindFunction900;  // the key a pairing takes back
constexpr uint8_t kPairKeyValue = 50;
constexpr int kPairKeyMarkByte = 145;             // of A's key row, cleared with the key
// clang-format on

bool IsTerminal(int port) { return port >= 1 && port <= kTerminalCount; }
uint8_t PairFlag(int terminal) { return GetBits32(TerminalRecord(terminal) + kPairBitsByte); }
uint8_t PairValue(int terminal) { return GetBits10(TerminalRecord(terminal) + kPairBitsByte) + 1; }
uint8_t PartnerOf(int terminal) { return TerminalRecord(terminal)[kPartnerByte]; }

void Unlink(int terminal) {
  uint8_t* record = TerminalRecord(terminal);
  record[kPartnerByte] = 0;
  SetLowNibble(0, record + kPairBitsByte);
}

void DissolvePair(int pair) {
  uint8_t& a = ImageArea(kPairArea)[pair - 1];
  if (IsTerminal(a)) Unlink(a);
  a = 0;
}

bool IsSomeonesPartner(int terminal) {
  for (int t = 1; t <= kTerminalCount; ++t) {
    if (PartnerOf(t) == terminal) return true;
  }
  return false;
}

// The key of A that a pairing takes back: the first one of kind 156 with value 50.
void ReleasePairKey(int terminal) {
  for (int k = 1; k <= kButtonKeys; ++k) {
    uint8_t* key = ButtonKey(terminal, k);
    if (key == nullptr) return;  // telephones without a key row
    if (key[0] == kPairKeyKind && key[1] == kPairKeyValue) {
      key[0] = kKindFunction;
      key[1] = 0;
      ButtonRow(terminal)[kPairKeyMarkByte] = 0;
      return;
    }
  }
}

}  // namespace

uint8_t SetPortAssignment(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t pair = ParseByteField(r, c, 1, 1, kPairCount);
  uint8_t flag = ParseByteField(r, c + 2, 1, 0, 1);
  if (pair == kInvalidByte || flag == kInvalidByte) return kHandlerInvalid;
  if (flag == 0) {
    const bool all_zero = LineAt(r, c + 4) == '0' && ParseLinePortCode(r, c + 6) == kNoPort &&
                          ParseLinePortCode(r, c + 10) == kNoPort;
    if (!IsBlankAt(r, c + 4) && !all_zero) return kHandlerInvalid;
    DissolvePair(pair);
    return kHandlerOk;
  }
  uint8_t value = ParseByteField(r, c + 4, 1, 1, kLargestPairValue);
  uint8_t code_a = ParseLinePortCode(r, c + 6);
  uint8_t code_b = ParseLinePortCode(r, c + 10);
  if (value == kInvalidByte || code_a == kInvalidPort || code_b == kInvalidPort) return kHandlerInvalid;
  const uint8_t a = DecodePortByte(code_a);
  const uint8_t b = DecodePortByte(code_b);
  // A pairing needs a terminal A (no record stands for "000"), a partner B of its own, and
  // neither may be taken already.
  if (a == 0 || b == 0 || a == b || a == KeyContext.current_terminal || IsSomeonesPartner(a) || PartnerOf(b) != 0)
    return kHandlerInvalid;
  uint8_t* b_port = PortTable12Record(b);
  if (b_port == nullptr) return kHandlerInvalid;

  DissolvePair(pair);
  uint8_t* pairs = ImageArea(kPairArea);
  for (int j = 1; j <= kPairCount; ++j) {
    const uint8_t t = pairs[j - 1];
    if (t == a || (IsTerminal(t) && PartnerOf(t) == b && PairFlag(t) == 1 && PairValue(t) == value)) DissolvePair(j);
  }
  for (int t = 1; t <= kTerminalCount; ++t) {
    if (PartnerOf(t) != b || PairFlag(t) == 1) continue;
    Unlink(t);
    for (int j = 1; j <= kPairCount; ++j) {
      if (pairs[j - 1] == t) pairs[j - 1] = 0;
    }
    b_port[kPartnerPortByte] = 0;
    EntryRecords[b - 1].terminal[kPartnerEntryByte] &= static_cast<uint8_t>(~kPartnerEntryBit);
  }
  ReleasePairKey(a);

  uint8_t* record = TerminalRecord(a);
  pairs[pair - 1] = a;
  record[kPartnerByte] = b;
  bool equal = pairs[pair - 1] == a && record[kPartnerByte] == b;
  equal = StoreField(kBits32Field, flag, record + kPairBitsByte) == kHandlerOk && equal;
  equal = StoreField(kBits10Field, value - 1, record + kPairBitsByte) == kHandlerOk && equal;
  return ReadBackResult(equal);
}

uint8_t ShowPortAssignment(EntryRecord* r) {
  uint8_t pair = ParseByteField(r, FirstFieldColumn(), 1, 1, kPairCount);
  if (pair == kInvalidByte || !HasShowRoom(r, 11)) return kHandlerInvalid;
  const uint8_t a = ImageArea(kPairArea)[pair - 1];
  if (!IsTerminal(a)) {
    AppendText(r, "0,0,000,000");
    return kHandlerOk;
  }
  AppendChar(r, NibbleToHexChar(PairFlag(a)));
  AppendChar(r, ',');
  AppendChar(r, NibbleToHexChar(PairValue(a)));
  AppendChar(r, ',');
  AppendPortCode(r, a);
  AppendChar(r, ',');
  AppendPortCode(r, PartnerOf(a));
  return kHandlerOk;
}
