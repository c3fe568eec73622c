// Range levels, small values, entry texts and port codes: two levels over a range of the 24
// records of image area 54 (slot 120), small byte and nibble values by variant (slots 121, 123,
// 124), the twelve-character texts of eight entries typed as character codes (slot 127) and
// port codes into five port tables, two of them kept free of repeats (slot 129). Rows select
// neither slot 125 (sixteen special numbers beside the areas) nor slot 128 (twelve flags of
// image area 5).
#include "handlers/range_levels.h"

#include "engine/bit_fields.h"
#include "engine/change_marks.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/port_codes.h"
#include "engine/regions.h"
#include "handlers/kit.h"

// --- Slot 120: bits 6-4 of bytes 4 and 5 of a record of image area 54, over a range.

namespace {

constexpr int kFirstLevelByte = 4;
constexpr int kSecondLevelByte = 5;
constexpr uint8_t kLevelLow = 0;  // the only two levels taken
constexpr uint8_t kLevelHigh = 5;

bool IsTakenLevel(uint8_t v) { return v == kLevelLow || v == kLevelHigh; }

}  // namespace

uint8_t SetRangeLevelPair(EntryRecord* r) {
  AddressRange range;
  uint8_t first, second;
  if (!ParseGroupRange(r, FirstFieldColumn(), 1, kRecords54Count, &range)) return kHandlerInvalid;
  if (!ParseValuePair(r, range.next, 0, kLevelHigh, &first, &second)) return kHandlerInvalid;
  if (!IsTakenLevel(first) || !IsTakenLevel(second)) return kHandlerInvalid;
  for (int n = range.first; n <= range.last; ++n) {
    uint8_t* record = Record54(n);
    if (record == nullptr) return kHandlerInvalid;
    uint8_t a = StoreField(kBits654Field, first, record + kFirstLevelByte);
    uint8_t b = StoreField(kBits654Field, second, record + kSecondLevelByte);
    if (a != kHandlerOk || b != kHandlerOk) return kHandlerDiffers;
  }
  return kHandlerOk;
}

// Both levels take the two taken levels; the second may be left empty and takes the first.
bool RangeLevelPairChoices(const CommandRow&, int field, FieldChoices* out) {
  return (field == 1 || field == 2) && AddChoice(out, kLevelLow, 1) && AddChoice(out, kLevelHigh, 1);
}

uint8_t ShowRangeLevelPair(EntryRecord* r) {
  AddressRange range;
  if (!OpenGroupShow(r, 1, kRecords54Count, 3, &range)) return kHandlerInvalid;
  const uint8_t* record = Record54(range.first);
  if (record == nullptr) return kHandlerInvalid;
  return ShowCharPair(r, NibbleToHexChar(GetBits654(record + kFirstLevelByte)),
                      NibbleToHexChar(GetBits654(record + kSecondLevelByte)));
}

// --- Slot 121: a small value by variant.

namespace {

struct SmallValue {
  ByteTarget target;
  const BitField* field;
  uint8_t digits;
  uint8_t max;
};

const SmallValue kSmallValues[] = {
    /* 0 */ {NoTarget(), nullptr, 0, 0},
    /* 1 */ {AreaByte(55, 3), &kLowNibbleField, 2, 10},
    /* 2 */ {RegionByte(kRegionRegistered, 36), &kLowNibbleField, 2, 15},
    /* 3 */ {AreaByte(80, 13), &kLowNibbleField, 2, 10},
    /* 4 */ {RegionByte(kRegionExtraSystem, 3), &kBits654Field, 1, 5},
};

}  // namespace

uint8_t SetSmallByteValue(EntryRecord* r) {
  const SmallValue* v;
  uint8_t* byte = CurrentVariantByte(kSmallValues, &v);
  if (byte == nullptr) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, FirstFieldColumn(), v->digits, 0, v->max);
  if (value == kInvalidByte) return kHandlerInvalid;
  return StoreField(*v->field, value, byte);
}

bool SmallByteValueChoices(const CommandRow& row, int field, FieldChoices* out) {
  const SmallValue& v = ByVariant(kSmallValues, row.variant);
  return field == 1 && v.field != nullptr && AddChoices(out, 0, v.max, v.digits);
}

uint8_t ShowSmallByteValue(EntryRecord* r) {
  const SmallValue* v;
  const uint8_t* byte = CurrentVariantByte(kSmallValues, &v);
  if (byte == nullptr) return kHandlerInvalid;
  return ShowFieldValue(r, *v->field, byte, v->digits);
}

// --- Slot 123: a whole byte of two digits by variant.

namespace {

struct CountValue {
  ByteTarget target;
  uint8_t min;
  uint8_t max;
  bool marks_settings;
};

constexpr int kCountDigits = 2;
constexpr CountValue kCountValues[] = {
    /* 0 */ {NoTarget(), 0, 0, false},
    /* 1 */ {AreaByte(55, 10), 0, 30, false},
    /* 2 */ {PointerEntry(kPointerWatched), 0, 30, true},
    /* 3 */ {RegionByte(kRegionRegistered, 34), 0, 18, false},
    /* 4 */ {RegionByte(kRegionRegistered, 35), 0, 18, false},
    /* 5 */ {AreaByte(80, 10), 1, 30, false},
};

}  // namespace

uint8_t SetCountValue(EntryRecord* r) {
  const CountValue* v;
  uint8_t* byte = CurrentVariantByte(kCountValues, &v);
  if (byte == nullptr) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, FirstFieldColumn(), kCountDigits, v->min, v->max);
  if (value == kInvalidByte) return kHandlerInvalid;
  uint8_t result = StoreField(kWholeByteField, value, byte);
  if (result == kHandlerOk && v->marks_settings) SettingsChangedFlag() = 255;
  return result;
}

bool CountValueChoices(const CommandRow& row, int field, FieldChoices* out) {
  const CountValue& v = ByVariant(kCountValues, row.variant);
  return field == 1 && v.target.base != kTargetNone && AddChoices(out, v.min, v.max, kCountDigits);
}

uint8_t ShowCountValue(EntryRecord* r) {
  const CountValue* v;
  const uint8_t* byte = CurrentVariantByte(kCountValues, &v);
  if (byte == nullptr) return kHandlerInvalid;
  return ShowDecimal(r, *byte, 2);
}

// --- Slot 124: image area 58 byte 3.

namespace {

constexpr int kLimitArea = 58;
constexpr int kLimitByte = 3;
constexpr uint8_t kLimitMin = 1;
constexpr uint8_t kLimitMax = 18;
constexpr int kLimitDigits = 2;

}  // namespace

uint8_t SetLimitValue(EntryRecord* r) {
  uint8_t value = ParseByteField(r, FirstFieldColumn(), kLimitDigits, kLimitMin, kLimitMax);
  if (value == kInvalidByte) return kHandlerInvalid;
  return StoreField(kWholeByteField, value, ImageArea(kLimitArea) + kLimitByte);
}

bool LimitValueChoices(const CommandRow&, int field, FieldChoices* out) {
  return field == 1 && AddChoices(out, kLimitMin, kLimitMax, kLimitDigits);
}

uint8_t ShowLimitValue(EntryRecord* r) { return ShowDecimal(r, ImageArea(kLimitArea)[kLimitByte], 2); }

// --- Slot 125: sixteen two-byte numbers; a number's digit count is fixed by its first digit.

namespace {

constexpr int kSpecialDigits = 4;
constexpr char kLastSpecialFirstDigit = '7';
constexpr int kClassByteOfDigit0 = 10;      // the class of the first digit 0 is kept in byte 10
constexpr uint8_t kClassLengthMask = 0x03;  // bits 1-0: the code length minus 1

uint8_t* SpecialNumber(int n) { return RecordAt(SpecialNumbers, sizeof SpecialNumbers, kSpecialNumberSize, n); }

int CodeLengthOf(char first) {
  int digit = first - '0';
  const uint8_t* classes = ImageArea(kAreaDialCodeClassTable);
  return (classes[digit == 0 ? kClassByteOfDigit0 : digit] & kClassLengthMask) + 1;
}

}  // namespace

uint8_t SetSpecialNumber(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t n = ParseByteField(r, c, 2, 0, kSpecialNumberCount);
  if (n == kInvalidByte) return kHandlerInvalid;
  const int number = c + 3;
  const uint8_t length = MeasureDigitField(r, number);
  if (length == 0 || length > kSpecialDigits) return kHandlerInvalid;
  uint8_t result = kHandlerOk;
  if (IsLoneZero(r, number)) {  // a single "0" clears
    for (int e = n == 0 ? 1 : n; e <= (n == 0 ? kSpecialNumberCount : n); ++e) {
      uint8_t* entry = SpecialNumber(e);
      if (entry == nullptr) return kHandlerInvalid;
      if (ClearBytes(entry, kSpecialNumberSize) != kHandlerOk) result = kHandlerDiffers;
    }
  } else {
    const char first = LineAt(r, number);
    if (n == 0 || first > kLastSpecialFirstDigit || length != CodeLengthOf(first)) return kHandlerInvalid;
    uint8_t* entry = SpecialNumber(n);
    if (entry == nullptr) return kHandlerInvalid;
    uint8_t packed[kSpecialNumberSize] = {};
    PackDigits(r, kSpecialDigits, number, packed);
    for (int e = 1; e <= kSpecialNumberCount; ++e) {  // a number stands in one entry only
      uint8_t* other = SpecialNumber(e);
      if (other == nullptr) return kHandlerInvalid;
      if (other[0] == packed[0] && other[1] == packed[1] && ClearBytes(other, kSpecialNumberSize) != kHandlerOk)
        result = kHandlerDiffers;
    }
    if (StoreDigits(r, number, kSpecialDigits, entry) != kHandlerOk) result = kHandlerDiffers;
  }
  if (result == kHandlerOk) SettingsChangedFlag() = 255;
  return result;
}

uint8_t ShowSpecialNumber(EntryRecord* r) {
  uint8_t n = ParseByteField(r, FirstFieldColumn(), 2, 1, kSpecialNumberCount);
  if (n == kInvalidByte) return kHandlerInvalid;
  const uint8_t* entry = SpecialNumber(n);
  if (entry == nullptr) return kHandlerInvalid;
  return ShowDigits(r, entry, kSpecialDigits);
}

// --- Slot 127: the first 12 bytes of the 16-byte records of image area 59.

namespace {

constexpr int kTextArea = 59;
constexpr int kTextRecordSize = 16;
constexpr int kTextRecords = 8;
constexpr int kTextChars = 12;

uint8_t* TextRecord(int e) { return AreaRecord(kTextArea, kTextRecordSize, e); }

}  // namespace

uint8_t SetEightEntryText(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t e = ParseByteField(r, c, 1, 0, kTextRecords);
  if (e == kInvalidByte) return kHandlerInvalid;
  if (e != 0) {
    uint8_t* text = TextRecord(e);
    if (text == nullptr) return kHandlerInvalid;
    return StoreTextAsTyped(r, c + 2, kTextChars, text);
  }
  uint8_t result = kHandlerOk;
  for (int n = 1; n <= kTextRecords; ++n) {
    uint8_t* text = TextRecord(n);
    if (text == nullptr) return kHandlerInvalid;
    if (StoreTextAsTyped(r, c + 2, kTextChars, text) != kHandlerOk) result = kHandlerDiffers;
  }
  return result;
}

uint8_t ShowEightEntryText(EntryRecord* r) {
  uint8_t e = ParseByteField(r, FirstFieldColumn(), 1, 1, kTextRecords);
  if (e == kInvalidByte) return kHandlerInvalid;
  const uint8_t* text = TextRecord(e);
  if (text == nullptr) return kHandlerInvalid;
  return ShowTextZeroAsBlank(r, text, kTextChars);
}

// --- Slot 128: bits 0..11 of the bit array of image area 5.

namespace {

constexpr int kEntryFlagArea = 5;
constexpr int kEntryFlagCount = 12;

}  // namespace

uint8_t SetTwelveEntryFlags(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t n = ParseByteField(r, c, 2, 0, kEntryFlagCount);
  uint8_t value = ParseByteField(r, c + 3, 1, 0, 1);
  if (n == kInvalidByte || value == kInvalidByte) return kHandlerInvalid;
  uint8_t* bits = ImageArea(kEntryFlagArea);
  uint8_t result = kHandlerOk;
  for (int e = n == 0 ? 1 : n; e <= (n == 0 ? kEntryFlagCount : n); ++e) {
    SetBitAt(e - 1, value, bits);
    if (CompareBitAt(e - 1, value, bits) != kCompareEqual) result = kHandlerDiffers;
  }
  return result;
}

uint8_t ShowTwelveEntryFlags(EntryRecord* r) {
  uint8_t n = ParseByteField(r, FirstFieldColumn(), 2, 1, kEntryFlagCount);
  if (n == kInvalidByte || !HasShowRoom(r, 1)) return kHandlerInvalid;
  AppendBitAt(r, n - 1, ImageArea(kEntryFlagArea));
  return kHandlerOk;
}

// --- Slot 129: port codes into port tables by variant.

namespace {

enum : uint8_t {
  kPortsAny = 0,
  kPortsNotFirstSix,  // the line codes 101..106 are refused
  kPortsOnly107And108,
};

// clang-format off
struct PortEntryList {
  uint8_t* (*byte)(int n);  // nullptr: no list; gives nullptr for an entry past its table
  PortParser parse;
  uint8_t first;     // lowest entry a SET takes; 0 writes both entries of a two-entry list
  uint8_t last;
  bool odd_only;
  uint8_t rule;
  uint8_t unique;    // entries 1..unique keep a port byte once, or 0
};
// clang-format on

// A byte of record n, or nullptr when the table does not hold the record.
uint8_t* ByteOf(uint8_t* record, int offset) { return record == nullptr ? nullptr : record + offset; }

constexpr int kPortListFirstByte = 4;  // entry n at byte 3 + n

uint8_t* Area60Byte(int n) { return ByteOf(AreaRecord(60, 4, n), 1); }
uint8_t* Area81Byte(int n) { return ByteOf(AreaRecord(81, 4, n), 2); }
uint8_t* GroupPortByte(int n) { return GroupRecord(n) + 3; }
uint8_t* Area54Byte(int n) { return ByteOf(Record54(n), 10); }
uint8_t* PortListByte(int n) {
  return RecordAt(PortListBytes + kPortListFirstByte, kPortListBytesSize - kPortListFirstByte, 1, n);
}

constexpr int kLastRestrictedFirstSix = 6;
constexpr uint8_t kLine107 = 7;
constexpr uint8_t kLine108 = 8;

const PortEntryList kPortEntryLists[] = {
    /* 0 */ {nullptr, nullptr, 0, 0, false, kPortsAny, 0},
    /* 1 */ {Area60Byte, ParseRestrictedLinePortCode, 0, 2, false, kPortsAny, 0},
    /* 2 */ {Area81Byte, ParseLinePortCode, 1, 8, true, kPortsOnly107And108, 8},
    /* 3 */ {GroupPortByte, ParseLinePortCode, 1, 8, false, kPortsNotFirstSix, 0},
    /* 4 */ {Area54Byte, ParseLinePortCode, 1, 24, false, kPortsNotFirstSix, 0},
    /* 5 */ {PortListByte, ParseLinePortCode, 1, 6, false, kPortsNotFirstSix, 6},
};

bool PortRuleAllows(uint8_t rule, uint8_t line) {
  switch (rule) {
    case kPortsNotFirstSix: return line == kNoPort || line > kLastRestrictedFirstSix;
    case kPortsOnly107And108: return line == kNoPort || line == kLine107 || line == kLine108;
    default: return true;
  }
}

// The entry of a port list that a SHOW (lowest 1) or a SET names; kInvalidByte when invalid.
uint8_t ParsePortEntry(const EntryRecord* r, const PortEntryList& list, bool show) {
  uint8_t first = show && list.first == 0 ? 1 : list.first;
  uint8_t n = ParseByteField(r, FirstFieldColumn(), 2, first, list.last);
  if (n == kInvalidByte || (list.odd_only && n % 2 == 0)) return kInvalidByte;
  return n;
}

}  // namespace

uint8_t SetUniquePortCode(EntryRecord* r) {
  const PortEntryList& list = ByVariant(kPortEntryLists, CurrentRow().variant);
  if (list.byte == nullptr) return kHandlerInvalid;
  uint8_t n = ParsePortEntry(r, list, false);
  uint8_t line = list.parse(r, FirstFieldColumn() + 3);
  if (n == kInvalidByte || line == kInvalidPort || !PortRuleAllows(list.rule, line)) return kHandlerInvalid;
  const uint8_t port = DecodePortByte(line);
  uint8_t result = kHandlerOk;
  for (int e = 1; e <= list.unique; ++e) {
    uint8_t* other = list.byte(e);
    if (other == nullptr) return kHandlerInvalid;
    if (*other == port) {
      *other = 0;
      if (*other != 0) result = kHandlerDiffers;
    }
  }
  for (int e = n == 0 ? 1 : n; e <= (n == 0 ? list.last : n); ++e) {
    uint8_t* byte = list.byte(e);
    if (byte == nullptr) return kHandlerInvalid;
    *byte = port;
    if (*byte != port) result = kHandlerDiffers;
  }
  return result;
}

uint8_t ShowUniquePortCode(EntryRecord* r) {
  const PortEntryList& list = ByVariant(kPortEntryLists, CurrentRow().variant);
  if (list.byte == nullptr) return kHandlerInvalid;
  uint8_t n = ParsePortEntry(r, list, true);
  if (n == kInvalidByte || !HasShowRoom(r, 3)) return kHandlerInvalid;
  const uint8_t* byte = list.byte(n);
  if (byte == nullptr) return kHandlerInvalid;
  AppendPortCode(r, *byte);
  return kHandlerOk;
}
