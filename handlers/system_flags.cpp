// System flags, modes, numbers and port lists: a flag pair over a range of records (slot 1), a
// packed option byte (slot 2), port codes at indexed positions (slot 3), two-bit modes by
// variant (slot 4), an hourly pattern (slot 5), three 16-digit numbers (slot 6), lists of port
// codes (slot 7) and a flag pair (slot 12).
#include "handlers/system_flags.h"

#include "engine/bit_fields.h"
#include "engine/change_marks.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/port_codes.h"
#include "handlers/kit.h"
#include "phonebook/number_index.h"
#include "phonebook/records.h"

// --- Shared: the one-digit flags of slots 1, 2 and 12.

namespace {

// A one-digit flag at the column; a blank takes `blank_value` (255: a blank is invalid).
uint8_t ParseFlag(const EntryRecord* r, int column, uint8_t blank_value = kInvalidByte) {
  return ParseDigitOrBlank(r, column, 0, 1, blank_value);
}

}  // namespace

// --- Slot 1: image area 54, 24 records of 12 bytes; the mask bit of bytes 4 and 5, over a
// range of records.

namespace {

constexpr int kFirstFlagByte = 4;
constexpr int kSecondFlagByte = 5;

}  // namespace

uint8_t SetRangeFlagPair(EntryRecord* r) {
  const CommandRow& row = CurrentRow();
  int c = FirstFieldColumn();
  AddressRange range;
  if (!ParseGroupRange(r, c, 1, kRecords54Count, &range)) return kHandlerInvalid;
  uint8_t f = ParseFlag(r, range.next);
  if (f == kInvalidByte) return kHandlerInvalid;
  uint8_t g = ParseFlag(r, range.next + 2, f);
  if (g == kInvalidByte) return kHandlerInvalid;
  uint8_t result = kHandlerOk;
  for (int n = range.first; n <= range.last; ++n) {
    uint8_t* record = Record54(n);
    if (record == nullptr) return kHandlerInvalid;
    uint8_t a = StoreMaskBits(row.mask, f, record + kFirstFlagByte);
    uint8_t b = StoreMaskBits(row.mask, g, record + kSecondFlagByte);
    if (a != kHandlerOk || b != kHandlerOk) result = kHandlerDiffers;
  }
  return result;
}

uint8_t ShowRangeFlagPair(EntryRecord* r) {
  AddressRange range;
  if (!OpenGroupShow(r, 1, kRecords54Count, 3, &range)) return kHandlerInvalid;
  const uint8_t mask = CurrentRow().mask;
  const uint8_t* record = Record54(range.first);
  if (record == nullptr) return kHandlerInvalid;
  AppendChar(r, MaskBitsChar(mask, record + kFirstFlagByte));
  AppendChar(r, ',');
  AppendChar(r, MaskBitsChar(mask, record + kSecondFlagByte));
  return kHandlerOk;
}

// --- Slot 2: the option byte and the marker set after a good store.

namespace {

constexpr int kOptionByte = 31;  // of the system value block
constexpr int kOptionMarkerArea = 147;
constexpr int kOptionFlagCount = 4;  // bits 7, 6, 5, 4
constexpr uint8_t kOptionValueMax = 6;

}  // namespace

uint8_t SetOptionByte(EntryRecord* r) {
  int c = FirstFieldColumn();
  uint8_t flags[kOptionFlagCount];
  for (int i = 0; i < kOptionFlagCount; ++i) {
    flags[i] = ParseFlag(r, c + 2 * i);
    if (flags[i] == kInvalidByte) return kHandlerInvalid;
  }
  uint8_t value = ParseByteField(r, c + 2 * kOptionFlagCount, 1, 0, kOptionValueMax);
  if (value == kInvalidByte) return kHandlerInvalid;
  uint8_t* byte = ImageArea(kAreaSystemValueBlock) + kOptionByte;
  uint8_t result = kHandlerOk;
  for (int i = 0; i < kOptionFlagCount; ++i) {
    if (StoreMaskBits(static_cast<uint8_t>(0x80 >> i), flags[i], byte) != kHandlerOk) result = kHandlerDiffers;
  }
  if (StoreField(kBits210Field, value, byte) != kHandlerOk) result = kHandlerDiffers;
  if (result == kHandlerOk) ImageArea(kOptionMarkerArea)[0] = 1;
  return result;
}

uint8_t ShowOptionByte(EntryRecord* r) {
  if (!HasShowRoom(r, 2 * kOptionFlagCount + 1)) return kHandlerInvalid;
  const uint8_t* byte = ImageArea(kAreaSystemValueBlock) + kOptionByte;
  for (int i = 0; i < kOptionFlagCount; ++i) {
    AppendChar(r, MaskBitsChar(static_cast<uint8_t>(0x80 >> i), byte));
    AppendChar(r, ',');
  }
  AppendChar(r, NibbleToHexChar(GetBits210(byte)));
  return kHandlerOk;
}

// --- Slot 3: a line port code at an indexed position: SystemByteBlock bytes 42-43 (variant 1,
// positions 1-2), image area 139 bytes 6-7 (variant 2, positions 1-2), byte 3 of the four
// 39-byte records of image area 80 (variant 3, positions 0-3).

namespace {

constexpr int kSystemPortBase = 41;  // position p at byte 41 + p
constexpr int kArea139 = 139;
constexpr int kArea139PortBase = 5;  // position p at byte 5 + p
constexpr int kRecordPortByte = 3;

uint8_t* SystemPortByte(int position) { return SystemByteBlock() + kSystemPortBase + position; }
uint8_t* Area139PortByte(int position) { return ImageArea(kArea139) + kArea139PortBase + position; }
// Position p (0..3, checked by the caller) is record p of the four.
uint8_t* RecordPortByte(int position) { return Records39(position) + kRecordPortByte; }

struct IndexedPortVariant {
  uint8_t* (*byte)(int position);  // nullptr: no target
  uint8_t lowest;
  uint8_t highest;
};
const IndexedPortVariant kIndexedPorts[] = {
    /* 0 */ {nullptr, 1, 2},
    /* 1 */ {SystemPortByte, 1, 2},
    /* 2 */ {Area139PortByte, 1, 2},
    /* 3 */ {RecordPortByte, 0, 3},
};

// The byte of the position, or nullptr when the variant has no target or the position is
// outside its range.
uint8_t* IndexedPortByte(const IndexedPortVariant& v, int position) {
  if (v.byte == nullptr || position < v.lowest || position > v.highest) return nullptr;
  return v.byte(position);
}

}  // namespace

uint8_t SetIndexedPortCode(EntryRecord* r) {
  const IndexedPortVariant& v = ByVariant(kIndexedPorts, CurrentRow().variant);
  int c = FirstFieldColumn();
  uint8_t position = ParseByteField(r, c, 1, v.lowest, v.highest);
  uint8_t code = ParseRestrictedLinePortCode(r, c + 2);
  if (position == kInvalidByte || code == kInvalidPort) return kHandlerInvalid;
  uint8_t* byte = IndexedPortByte(v, position);
  if (byte == nullptr) return kHandlerInvalid;
  uint8_t port = DecodePortByte(code);
  *byte = port;
  return ReadBackResult(*byte == port);
}

uint8_t ShowIndexedPortCode(EntryRecord* r) {
  const IndexedPortVariant& v = ByVariant(kIndexedPorts, CurrentRow().variant);
  uint8_t position = ParseByteField(r, FirstFieldColumn(), 1, v.lowest, v.highest);
  if (position == kInvalidByte) return kHandlerInvalid;
  const uint8_t* byte = IndexedPortByte(v, position);
  if (byte == nullptr || !HasShowRoom(r, 3)) return kHandlerInvalid;
  AppendPortCode(r, *byte);
  return kHandlerOk;
}

// --- Slot 4: a mode field by variant.

namespace {

enum : uint8_t { kModeNothing = 0, kModeMarkSettings, kModeCapacity };

struct ModeVariant {
  ByteTarget target;
  const BitField* field;
  uint8_t min;
  uint8_t max;
  uint8_t after;
};

constexpr int kModeVariantCount = 19;
constexpr int kModeDigits = 1;
constexpr ModeVariant M(ByteTarget t, const BitField* f, uint8_t max = 2, uint8_t after = kModeNothing) {
  return {t, f, 0, max, after};
}
constexpr ModeVariant kNoMode = {NoTarget(), nullptr, 0, 0, kModeNothing};

const ModeVariant kModeVariants[kModeVariantCount] = {
    /*  0 */ kNoMode,
    /*  1 */ {AreaByte(kAreaCapacityType, 0), &kBits10Field, 1, 2, kModeCapacity},
    /*  2 */ M(AreaByte(kAreaSystemByteBlock, 18), &kBits54Field),
    /*  3 */ M(AreaByte(55, 7), &kBits32Field),
    /*  4 */ M(AreaByte(55, 5), &kBits32Field),
    /*  5 */ M(AreaByte(55, 1), &kBits76Field),
    /*  6 */ M(PointerEntry(kPointerArea63), &kBits76Field),
    /*  7 */ M(PointerEntry(kPointerWatched), &kBits10Field, 2, kModeMarkSettings),
    /*  8 */ M(AreaByte(80, 13), &kBits54Field, 3),
    /*  9 */ M(AreaByte(80, 12), &kBits10Field, 3),
    /* 10 */ M(AreaByte(80, 9), &kBits76Field, 1),
    /* 11 */ kNoMode,
    /* 12 */ M(AreaByte(80, 12), &kBits54Field),
    /* 13 */ M(AreaByte(40, 10), &kBits54Field),
    /* 14 */ kNoMode,
    /* 15 */ M(RegionByte(kRegionExtraSystem, 0), &kBits10Field),
    /* 16 */ M(RegionByte(kRegionExtraSystem, 7), &kBits54Field),
    /* 17 */ M(RegionByte(kRegionExtraSystem, 6), &kBits76Field),
    /* 18 */ M(AreaByte(139, 5), &kBits10Field),
};

// A change of the phone-book capacity type re-lays the phone books.
void ApplyCapacityChange(int old_type, int new_type) {
  ResetPhoneBookTables(old_type);
  ClearCapacityArea();
  if (!(old_type == 1 && new_type == 2)) ClearOutOfRangeCodes();
  const PhoneBookLayout& layout = kPhoneBookLayouts[new_type];
  if (old_type > new_type) {
    ResetCommonPhoneBook(old_type);
    for (int block = 0; block < kMyBlockCount; ++block) {
      for (int index = 0; index < layout.per_position; ++index) {
        MyRecordIn(PhoneBookArea(), layout, block, index)[kGroupOffset] = 0;
      }
    }
    return;
  }
  int old_capacity = kPhoneBookLayouts[old_type].common_entries;
  for (int entry = old_capacity; entry < layout.common_entries; ++entry) {
    CommonRecordIn(PhoneBookArea(), entry)[kGroupOffset] = 1;
  }
  ShiftNumberIndexUp(layout.common_entries, old_capacity);
  RebuildNumberKeys();
}

}  // namespace

uint8_t SetSystemMode(EntryRecord* r) {
  const ModeVariant* v;
  uint8_t* byte = CurrentVariantByte(kModeVariants, &v);
  if (byte == nullptr) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, FirstFieldColumn(), kModeDigits, v->min, v->max);
  if (value == kInvalidByte) return kHandlerInvalid;
  int old_value = v->field->get(byte);
  uint8_t result = StoreField(*v->field, value, byte);
  if (result != kHandlerOk) return result;
  if (v->after == kModeMarkSettings) SettingsChangedFlag() = 255;
  if (v->after == kModeCapacity && old_value != value) ApplyCapacityChange(old_value, value);
  return kHandlerOk;
}

uint8_t ShowSystemMode(EntryRecord* r) {
  const ModeVariant* v;
  uint8_t* byte = CurrentVariantByte(kModeVariants, &v);
  if (byte == nullptr) return kHandlerInvalid;
  return ShowChar(r, NibbleToHexChar(v->field->get(byte)));
}

bool SystemModeChoices(const CommandRow& row, int field, FieldChoices* out) {
  const ModeVariant& v = ByVariant(kModeVariants, row.variant);
  return field == 1 && v.field != nullptr && AddChoices(out, v.min, v.max, kModeDigits);
}

// --- Slot 5: image area 34, three hour tables of 12 bytes: a value 1..3 for each half of each
// hour, two hours a byte.

namespace {

constexpr int kHourArea = 34;
constexpr int kHourTableSize = 12;
constexpr unsigned kHourValueLowest = 1, kHourValueHighest = 3;

// The field of hour h, half s: even hours in the high half of the byte, odd in the low.
const BitField& HourField(int hour, int half) {
  if (hour % 2 == 0) return half == 0 ? kBits76Field : kBits54Field;
  return half == 0 ? kBits32Field : kBits10Field;
}

struct HourAddress {
  uint8_t* byte;
  const BitField* field;
};

bool ParseHourAddress(const EntryRecord* r, HourAddress* out) {
  int c = FirstFieldColumn();
  uint8_t table = ParseByteField(r, c, 1, 0, 2);
  uint8_t hour = ParseByteField(r, c + 2, 2, 0, 23);
  uint8_t half = ParseByteField(r, c + 5, 1, 0, 1);
  if (table == kInvalidByte || hour == kInvalidByte || half == kInvalidByte) return false;
  uint8_t* bytes = AreaRecord(kHourArea, kHourTableSize, table + 1);
  if (bytes == nullptr) return false;
  out->byte = bytes + hour / 2;
  out->field = &HourField(hour, half);
  return true;
}

}  // namespace

uint8_t SetHourlyPattern(EntryRecord* r) {
  HourAddress at;
  if (!ParseHourAddress(r, &at)) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, FirstFieldColumn() + 7, 1, kHourValueLowest, kHourValueHighest);
  if (value == kInvalidByte) return kHandlerInvalid;
  return StoreField(*at.field, value, at.byte);
}

bool HourlyPatternChoices(const CommandRow&, int field, FieldChoices* out) {
  return field == 1 && AddChoices(out, kHourValueLowest, kHourValueHighest, 1);
}

uint8_t ShowHourlyPattern(EntryRecord* r) {
  HourAddress at;
  if (!ParseHourAddress(r, &at)) return kHandlerInvalid;
  return ShowChar(r, NibbleToHexChar(at.field->get(at.byte)));
}

// --- Slot 6: image area 45, three 8-byte numbers of 16 digits, first digit in the low nibble.

namespace {

constexpr int kNumberArea = 45;
constexpr int kNumberBytes = 8;
constexpr int kNumberDigits = 16;

// Number i (0..2) is record i + 1.
uint8_t* IndexedNumber(int i) { return AreaRecord(kNumberArea, kNumberBytes, i + 1); }

}  // namespace

uint8_t SetIndexedNumber(EntryRecord* r) {
  int c = FirstFieldColumn();
  uint8_t index = ParseByteField(r, c, 1, 0, 2);
  if (index == kInvalidByte) return kHandlerInvalid;
  uint8_t* number = IndexedNumber(index);
  if (number == nullptr) return kHandlerInvalid;
  if (LineAt(r, c + 2) == '0' && LineAt(r, c + 3) == '0' && IsBlankAt(r, c + 4)) {
    return ClearBytes(number, kNumberBytes);
  }
  PackDigitsLowFirst(r, kNumberDigits, c + 2, number);
  return CompareDigitsLowFirst(r, kNumberDigits, c + 2, number);
}

uint8_t ShowIndexedNumber(EntryRecord* r) {
  uint8_t index = ParseByteField(r, FirstFieldColumn(), 1, 0, 2);
  if (index == kInvalidByte || !HasShowRoom(r, kNumberDigits)) return kHandlerInvalid;
  const uint8_t* number = IndexedNumber(index);
  if (number == nullptr) return kHandlerInvalid;
  AppendDigitsLowFirst(r, kNumberDigits, number);
  return kHandlerOk;
}

// --- Slot 7: lists of port bytes, a list every `list_stride` bytes of an image area, chosen by
// the variant (1, 2, 3 or 101).

namespace {

// clang-format off
struct PortListVariant {
  uint8_t variant;
  uint8_t area;
  uint8_t base;            // byte of position 1 of the first list
  uint8_t list_stride;
  uint8_t first_list;
  uint8_t list_count;
  uint8_t positions;
  uint8_t list_digits;
  uint8_t position_digits;
  bool unique;             // a port stands in at most one position of all the lists
  bool refuse_first_group; // the codes 101-112 are refused
};
// clang-format on

constexpr PortListVariant kPortLists[] = {
    {1, 6, 8, 20, 1, 5, 10, 1, 2, false, false},
    {2, 6, 18, 20, 1, 5, 10, 1, 2, false, false},
    {3, 85, 2, 12, 1, 2, 4, 1, 2, true, false},
    {101, 63, 169, 4, 0, 4, 4, 2, 1, true, true},
};

const PortListVariant* PortListOf(uint8_t variant) {
  for (const PortListVariant& v : kPortLists) {
    if (v.variant == variant) return &v;
  }
  return nullptr;
}

// nullptr when the byte lies outside the area.
uint8_t* PortListByte(const PortListVariant& v, int list, int position) {
  const AreaRecordByte at = {v.area, v.list_stride, static_cast<uint8_t>(v.base + position - 1)};
  return RecordByteOf(at, list - v.first_list);
}

struct PortListAddress {
  uint8_t list;
  uint8_t position;
  int port_column;
};

// The list and position fields; false when either is out of range (position 0 is allowed).
bool ParsePortListAddress(const EntryRecord* r, const PortListVariant& v, PortListAddress* out) {
  int c = FirstFieldColumn();
  out->list = ParseByteField(r, c, v.list_digits, v.first_list, v.first_list + v.list_count - 1);
  int position_column = c + v.list_digits + 1;
  out->position = ParseByteField(r, position_column, v.position_digits, 0, v.positions);
  out->port_column = position_column + v.position_digits + 1;
  return out->list != kInvalidByte && out->position != kInvalidByte;
}

}  // namespace

uint8_t SetPortList(EntryRecord* r) {
  const PortListVariant* v = PortListOf(CurrentRow().variant);
  if (v == nullptr) return kHandlerInvalid;
  PortListAddress at;
  if (!ParsePortListAddress(r, *v, &at)) return kHandlerInvalid;
  uint8_t code = ParseTerminalPortCode(r, at.port_column);
  if (code == kInvalidPort) return kHandlerInvalid;
  if (v->refuse_first_group && code >= 1 && code <= 12) return kHandlerInvalid;
  uint8_t port = kNoPort;
  if (code != 0) {
    port = DecodePortCode(code);
    if (port == 0 || port == kInvalidPort) return kHandlerInvalid;
  }
  uint8_t* target = PortListByte(*v, at.list, at.position == 0 ? 1 : at.position);
  if (target == nullptr || PortListByte(*v, at.list, v->positions) == nullptr) return kHandlerInvalid;
  if (at.position == 0) {
    if (port != kNoPort) return kHandlerInvalid;
    return ClearBytes(target, v->positions);
  }
  uint8_t result = kHandlerOk;
  if (v->unique && port != kNoPort) {
    for (int list = v->first_list; list < v->first_list + v->list_count; ++list) {
      for (int b = 1; b <= v->positions; ++b) {
        uint8_t* byte = PortListByte(*v, list, b);
        if (byte == nullptr) return kHandlerInvalid;
        if (*byte != port) continue;
        *byte = 0;
        if (*byte != 0) result = kHandlerDiffers;
        break;
      }
    }
  }
  *target = port;
  if (*target != port) result = kHandlerDiffers;
  return result;
}

uint8_t ShowPortList(EntryRecord* r) {
  const PortListVariant* v = PortListOf(CurrentRow().variant);
  if (v == nullptr) return kHandlerInvalid;
  PortListAddress at;
  if (!ParsePortListAddress(r, *v, &at) || at.position == 0) return kHandlerInvalid;
  const uint8_t* byte = PortListByte(*v, at.list, at.position);
  if (byte == nullptr || !HasShowRoom(r, 3)) return kHandlerInvalid;
  AppendPortCode(r, *byte);
  return kHandlerOk;
}

// --- Slot 12: image area 40 byte 0, bits 3 and 2.

namespace {

constexpr int kFlagPairArea = 40;
constexpr uint8_t kFlagPairFirst = 0x08;
constexpr uint8_t kFlagPairSecond = 0x04;

}  // namespace

uint8_t SetFlagPair(EntryRecord* r) {
  int c = FirstFieldColumn();
  uint8_t a = ParseFlag(r, c);
  if (a == kInvalidByte) return kHandlerInvalid;
  uint8_t b = ParseFlag(r, c + 2, a);
  if (b == kInvalidByte) return kHandlerInvalid;
  uint8_t* byte = ImageArea(kFlagPairArea);
  uint8_t first = StoreMaskBits(kFlagPairFirst, a, byte);
  uint8_t second = StoreMaskBits(kFlagPairSecond, b, byte);
  return ReadBackResult(first == kHandlerOk && second == kHandlerOk);
}

uint8_t ShowFlagPair(EntryRecord* r) {
  if (!HasShowRoom(r, 3)) return kHandlerInvalid;
  const uint8_t* byte = ImageArea(kFlagPairArea);
  AppendChar(r, MaskBitsChar(kFlagPairFirst, byte));
  AppendChar(r, ',');
  AppendChar(r, MaskBitsChar(kFlagPairSecond, byte));
  return kHandlerOk;
}
