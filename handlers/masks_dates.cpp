// Masks, dates, unique codes and digit fields: six two-bit modes (slot 30), two 16-bit masks
// and a cabinet-number test (slot 31), twenty dates (slot 32), eight numbers with a value
// (slot 33), port lists that hold a port at most once (slot 35), a digit 1..9 in a nibble and
// a nine-digit number from the data-set apply (slot 36), three clears of settings shown in
// hexadecimal (slot 38) and a nibble or a code byte chosen by the variant (slot 39).
// Slots 30, 33 and 38 serve no command row and keep the same contract.
#include "handlers/masks_dates.h"

#include "engine/bit_fields.h"
#include "engine/card_slots.h"
#include "engine/change_marks.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/port_codes.h"
#include "engine/regions.h"
#include "handlers/kit.h"

// --- Slot 30: fields 1..4 are bits 1-0, 3-2, 5-4, 7-6 of system byte 11, fields 5 and 6 bits
// 1-0 and 3-2 of byte 12.

namespace {

constexpr int kSixModeFields = 6;
constexpr uint8_t kSixModeHighest = 2;
constexpr int kSixModeFirstByte = 11;
constexpr int kSixModesPerByte = 4;
const BitField* const kSixModeField[kSixModeFields] = {&kBits10Field, &kBits32Field, &kBits54Field,
                                                       &kBits76Field, &kBits10Field, &kBits32Field};

uint8_t* SixModeByte(int f) { return SystemByteBlock() + kSixModeFirstByte + (f - 1) / kSixModesPerByte; }

}  // namespace

uint8_t SetSixModeField(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t f = ParseByteField(r, c, 1, 1, kSixModeFields);
  uint8_t value = ParseByteField(r, c + 2, 1, 0, kSixModeHighest);
  if (f == kInvalidByte || value == kInvalidByte) return kHandlerInvalid;
  return StoreField(*kSixModeField[f - 1], value, SixModeByte(f));
}

uint8_t ShowSixModeField(EntryRecord* r) {
  uint8_t f = ParseByteField(r, FirstFieldColumn(), 1, 1, kSixModeFields);
  if (f == kInvalidByte) return kHandlerInvalid;
  return ShowFieldValue(r, *kSixModeField[f - 1], SixModeByte(f), 1);
}

// --- Slot 31: image area 71, mask word 0 at bytes 0-1 and word 1 at bytes 2-3; bit n-1 for
// number n; number 00 stands for all sixteen bits.

namespace {

constexpr int kMaskArea = 71;
constexpr uint8_t kMaskNumberHighest = 4;
constexpr uint16_t kAllMaskBits = 0xFFFF;
constexpr uint8_t kVariantCabinet = 2;
constexpr uint8_t kCabinetLowest = 11;
constexpr uint8_t kCabinetHighest = 39;

// The byte of the mask word by variant; -1: no word (variant 2 tests a cabinet number).
constexpr int kMaskWordBytes[] = {-1, 0, -1, 2};

uint8_t* MaskWord(uint8_t variant) {
  const int offset = ByVariant(kMaskWordBytes, variant);
  return offset < 0 ? nullptr : ImageArea(kMaskArea) + offset;
}

}  // namespace

uint8_t SetWordMaskPair(EntryRecord* r) {
  const uint8_t variant = CurrentRow().variant;
  const int c = FirstFieldColumn();
  uint8_t flag = ParseByteField(r, c + 3, 1, 0, 1);
  if (variant == kVariantCabinet) {
    uint8_t cabinet = ParseByteField(r, c, 2, kCabinetLowest, kCabinetHighest);
    if (cabinet == kInvalidByte || flag == kInvalidByte) return kHandlerInvalid;
    return SlotOfCabinetNumber(cabinet) < kNoCardSlot ? kHandlerOk : kHandlerInvalid;
  }
  uint8_t* bytes = MaskWord(variant);
  uint8_t n = ParseByteField(r, c, 2, 0, kMaskNumberHighest);
  if (bytes == nullptr || n == kInvalidByte || flag == kInvalidByte) return kHandlerInvalid;
  uint16_t word = LoadWord(bytes);
  if (n == 0) {
    word = flag == 1 ? kAllMaskBits : 0;
    StoreWord(word, bytes);
    return ReadBackResult(LoadWord(bytes) == word);
  }
  SetWordBitAt(n - 1, flag, &word);
  StoreWord(word, bytes);
  uint16_t back = LoadWord(bytes);
  return CompareWordBitAt(n - 1, flag, &back);
}

uint8_t ShowWordMaskPair(EntryRecord* r) {
  const uint8_t* bytes = MaskWord(CurrentRow().variant);
  uint8_t n = ParseByteField(r, FirstFieldColumn(), 2, 1, kMaskNumberHighest);
  if (bytes == nullptr || n == kInvalidByte || !HasShowRoom(r, 1)) return kHandlerInvalid;
  uint16_t word = LoadWord(bytes);
  AppendWordBitAt(r, n - 1, &word);
  return kHandlerOk;
}

// --- Slot 32: image area 122, entry n (1..20) at bytes 115 + 2n (day) and 116 + 2n (month,
// with the flag in bit 7). Each byte keeps two typed digits, tens in the high nibble. The
// fields: entry-month,day,flag.

namespace {

constexpr int kDateArea = 122;
constexpr int kDateFirst = 117;  // entry 1
constexpr int kDateEntrySize = 2;
constexpr uint8_t kDateEntries = 20;
constexpr uint8_t kDateFlagBit = 0x80;
constexpr uint8_t kMonthHighest = 12;
constexpr uint8_t kDayHighest = 31;

uint8_t* DateEntry(int n) {  // day, month
  return RecordAt(ImageArea(kDateArea) + kDateFirst, ImageAreaSize[kDateArea] - kDateFirst, kDateEntrySize, n);
}

// Two typed digits as one byte, the first in the high nibble.
uint8_t TwoDigitByte(const EntryRecord* r, int column) {
  return static_cast<uint8_t>((LineAt(r, column) - '0') << 4 | (LineAt(r, column + 1) - '0'));
}

}  // namespace

uint8_t SetDateEntry(EntryRecord* r) {
  const int c = FirstFieldColumn();
  const int month_column = c + 3, day_column = c + 6, flag_column = c + 9;
  uint8_t n = ParseByteField(r, c, 2, 1, kDateEntries);
  if (n == kInvalidByte) return kHandlerInvalid;
  uint8_t* entry = DateEntry(n);
  if (entry == nullptr) return kHandlerInvalid;
  const bool no_day = IsBlankAt(r, day_column) && IsBlankAt(r, day_column + 1);
  uint8_t month = ParseByteField(r, month_column, 2, 0, kMonthHighest);
  uint8_t day = ParseByteField(r, day_column, 2, 0, kDayHighest);
  uint8_t flag = ParseByteField(r, flag_column, 1, 0, 1);
  if (month == 0 && (no_day || (day == 0 && flag == 0))) return ClearBytes(entry, 2);
  if (month == kInvalidByte || month == 0 || day == kInvalidByte || day == 0 || flag == kInvalidByte) {
    return kHandlerInvalid;
  }
  const uint8_t day_byte = TwoDigitByte(r, day_column);
  const uint8_t month_byte = TwoDigitByte(r, month_column);
  entry[0] = day_byte;
  entry[1] = static_cast<uint8_t>(month_byte | (flag == 1 ? kDateFlagBit : 0));
  const bool flag_back = (entry[1] & kDateFlagBit) != 0;
  return ReadBackResult(entry[0] == day_byte && (entry[1] & ~kDateFlagBit) == month_byte && flag_back == (flag == 1));
}

uint8_t ShowDateEntry(EntryRecord* r) {
  uint8_t n = ParseByteField(r, FirstFieldColumn(), 2, 1, kDateEntries);
  if (n == kInvalidByte || !HasShowRoom(r, 7)) return kHandlerInvalid;
  const uint8_t* entry = DateEntry(n);
  if (entry == nullptr) return kHandlerInvalid;
  const uint8_t month = entry[1] & ~kDateFlagBit;
  AppendChar(r, NibbleToHexChar(month >> 4));
  AppendChar(r, NibbleToHexChar(month & 0x0F));
  AppendChar(r, ',');
  AppendChar(r, NibbleToHexChar(entry[0] >> 4));
  AppendChar(r, NibbleToHexChar(entry[0] & 0x0F));
  AppendChar(r, ',');
  AppendChar(r, (entry[1] & kDateFlagBit) != 0 ? '1' : '0');
  return kHandlerOk;
}

// --- Slot 33: image area 30, eight records of 8 bytes: a number of up to 12 packed digits in
// bytes 1..6, a value in byte 7. The fields: entry-value,number.

namespace {

constexpr int kNumberValueArea = 30;
constexpr int kNumberValueRecordSize = 8;
constexpr uint8_t kNumberValueEntries = 8;
constexpr int kNumberValueDigits = 12;
constexpr int kNumberValueNumber = 1;
constexpr int kNumberValueValue = 7;

uint8_t* NumberValueRecord(int e) { return AreaRecord(kNumberValueArea, kNumberValueRecordSize, e); }

}  // namespace

uint8_t SetNumberAndValue(EntryRecord* r) {
  const int c = FirstFieldColumn();
  const int number_column = c + 6;
  uint8_t e = ParseByteField(r, c, 1, 1, kNumberValueEntries);
  // A word parse: 255 is a value here, not the invalid marker.
  uint16_t value = ParseWordField(r, c + 2, 3, 0, 255);
  if (e == kInvalidByte || value == kInvalidWord) return kHandlerInvalid;
  uint8_t* record = NumberValueRecord(e);
  if (record == nullptr) return kHandlerInvalid;
  if (IsBlankAt(r, number_column)) {
    if (value != 0) return kHandlerInvalid;
    return ClearBytes(record + kNumberValueNumber, kNumberValueValue);
  }
  record[kNumberValueValue] = static_cast<uint8_t>(value);
  const uint8_t number = StoreDigits(r, number_column, kNumberValueDigits, record + kNumberValueNumber);
  return ReadBackResult(record[kNumberValueValue] == value && number == kHandlerOk);
}

uint8_t ShowNumberAndValue(EntryRecord* r) {
  uint8_t e = ParseByteField(r, FirstFieldColumn(), 1, 1, kNumberValueEntries);
  if (e == kInvalidByte || !HasShowRoom(r, 4 + kNumberValueDigits)) return kHandlerInvalid;
  const uint8_t* record = NumberValueRecord(e);
  if (record == nullptr) return kHandlerInvalid;
  AppendNumber(r, record[kNumberValueValue], 3, 10);
  AppendChar(r, ',');
  AppendDigits(r, kNumberValueDigits, record + kNumberValueNumber);
  return kHandlerOk;
}

// --- Slot 35: two lists of port bytes.

namespace {

struct UniqueList {
  uint8_t* (*bytes)();
  uint8_t count;
  PortParser parse;
};
uint8_t* Area56() { return ImageArea(56); }
uint8_t* PortList328() { return PortListBytes; }
const UniqueList kUniqueLists[] = {
    /* 0 */ {nullptr, 0, nullptr},
    /* 1 */ {Area56, 8, ParseLinePortCode},
    /* 2 */ {PortList328, 4, ParseRestrictedLinePortCode},
};

}  // namespace

uint8_t SetUniqueCode(EntryRecord* r) {
  const UniqueList& list = ByVariant(kUniqueLists, CurrentRow().variant);
  if (list.bytes == nullptr) return kHandlerInvalid;
  const int c = FirstFieldColumn();
  uint8_t entry = ParseByteField(r, c, 1, 1, list.count);
  uint8_t code = list.parse(r, c + 2);
  if (entry == kInvalidByte || code == kInvalidPort) return kHandlerInvalid;
  return StoreUniqueByte(list.bytes(), list.count, entry - 1, DecodePortByte(code));
}

uint8_t ShowUniqueCode(EntryRecord* r) {
  const UniqueList& list = ByVariant(kUniqueLists, CurrentRow().variant);
  if (list.bytes == nullptr) return kHandlerInvalid;
  uint8_t entry = ParseByteField(r, FirstFieldColumn(), 1, 1, list.count);
  if (entry == kInvalidByte || !HasShowRoom(r, 3)) return kHandlerInvalid;
  AppendPortCode(r, list.bytes()[entry - 1]);
  return kHandlerOk;
}

// --- Slot 36: a digit 1..9 in a nibble; variant 6 shows the data-set number only.

namespace {

struct NonZeroVariant {
  ByteTarget target;
  const BitField* field;
  bool marks;  // SettingsChangedFlag after an equal read-back
};
constexpr NonZeroVariant kNoNonZero = {NoTarget(), nullptr, false};
constexpr uint8_t kVariantDataSetNumber = 6;
constexpr uint8_t kNonZeroLowest = 1, kNonZeroHighest = 9;
constexpr int kDataSetNumberDigits = 9;

const NonZeroVariant kNonZeroVariants[] = {
    /* 0 */ kNoNonZero,
    /* 1 */ {AreaByte(40, 1), &kLowNibbleField, false},
    /* 2 */ {AreaByte(55, 12), &kLowNibbleField, false},
    /* 3 */ {RegionByte(kRegionWatched, 16), &kLowNibbleField, true},
    /* 4 */ {AreaByte(40, 5), &kHighNibbleField, false},
    /* 5 */ {AreaByte(80, 46), &kLowNibbleField, false},
};

uint32_t DataSetNumber() {
  uint32_t value = 0;
  for (uint8_t b : DataSetNumberBytes) value = value << 8 | b;
  return value;
}

}  // namespace

uint8_t SetNonZeroDigitField(EntryRecord* r) {
  const NonZeroVariant* v;
  uint8_t* byte = CurrentVariantByte(kNonZeroVariants, &v);
  uint8_t value = ParseByteField(r, FirstFieldColumn(), 1, kNonZeroLowest, kNonZeroHighest);
  if (byte == nullptr || value == kInvalidByte) return kHandlerInvalid;
  uint8_t result = StoreField(*v->field, value, byte);
  if (result == kHandlerOk && v->marks) SettingsChangedFlag() = 255;
  return result;
}

bool NonZeroDigitFieldChoices(const CommandRow& row, int field, FieldChoices* out) {
  return field == 1 && ByVariant(kNonZeroVariants, row.variant).field != nullptr &&
         AddChoices(out, kNonZeroLowest, kNonZeroHighest, 1);
}

uint8_t ShowNonZeroDigitField(EntryRecord* r) {
  if (CurrentRow().variant == kVariantDataSetNumber) {
    if (!HasShowRoom(r, kDataSetNumberDigits)) return kHandlerInvalid;
    AppendLongNumber(r, DataSetNumber(), kDataSetNumberDigits, 10);
    return kHandlerOk;
  }
  const NonZeroVariant* v;
  const uint8_t* byte = CurrentVariantByte(kNonZeroVariants, &v);
  if (byte == nullptr) return kHandlerInvalid;
  return ShowFieldValue(r, *v->field, byte, 1);
}

// --- Slot 38: clears by variant, only by "00": the byte of image area 144 (variant 1), the low
// nibble of image area 122 byte 73 (variant 2), image area 122 bytes 74-77 (variant 3). Each
// variant clears and shows in its own way (a byte, a nibble, four bytes): the switches stay.

namespace {

constexpr int kHexByteArea = 144;
constexpr int kHexNibbleArea = 122;
constexpr int kHexNibbleByte = 73;
constexpr int kHexBytesFirst = 74;
constexpr int kHexBytesCount = 4;

}  // namespace

uint8_t SetHexSetting(EntryRecord* r) {
  if (ParseByteField(r, FirstFieldColumn(), 2, 0, 0) == kInvalidByte) return kHandlerInvalid;
  switch (CurrentRow().variant) {
    case 1: return ClearBytes(ImageArea(kHexByteArea), 1);
    case 2: return StoreField(kLowNibbleField, 0, ImageArea(kHexNibbleArea) + kHexNibbleByte);
    case 3: return ClearBytes(ImageArea(kHexNibbleArea) + kHexBytesFirst, kHexBytesCount);
    default: return kHandlerInvalid;
  }
}

uint8_t ShowHexSetting(EntryRecord* r) {
  switch (CurrentRow().variant) {
    case 1:
      if (!HasShowRoom(r, 2)) return kHandlerInvalid;
      AppendNumber(r, ImageArea(kHexByteArea)[0], 2, 16);
      return kHandlerOk;
    case 2: return ShowFieldValue(r, kLowNibbleField, ImageArea(kHexNibbleArea) + kHexNibbleByte, 2);
    case 3: {
      if (!HasShowRoom(r, 3 * kHexBytesCount - 1)) return kHandlerInvalid;
      const uint8_t* bytes = ImageArea(kHexNibbleArea) + kHexBytesFirst;
      for (int i = 0; i < kHexBytesCount; ++i) {
        if (i > 0) AppendChar(r, ',');
        AppendNumber(r, bytes[i], 2, 16);
      }
      return kHandlerOk;
    }
    default: return kHandlerInvalid;
  }
}

// --- Slot 39: two digits into a nibble, or a code byte.

namespace {

struct PointedVariant {
  ByteTarget target;
  const BitField* field;  // nullptr: a code byte
};
constexpr uint8_t kNibbleHighest = 15;
const PointedVariant kPointedVariants[] = {
    /* 0 */ {NoTarget(), nullptr},
    /* 1 */ {PointerEntry(kPointerSystemBytes), &kLowNibbleField},
    /* 2 */ {PointerEntry(kPointerSystemBytes), &kHighNibbleField},
    /* 3 */ {RegionByte(kRegionRegistered, 36), &kLowNibbleField},
    /* 4 */ {RegionByte(kRegionExtraSystem, 8), nullptr},
};
// The row of *611 (variant 2, item 11) refuses 00.
constexpr uint8_t kNonZeroPointedVariant = 2;
constexpr uint8_t kNonZeroPointedItem = 11;
// The code byte: a first digit 1..2 and a second digit 0..4.
constexpr unsigned kCodeFirstLowest = 1, kCodeFirstHighest = 2, kCodeSecondHighest = 4;
constexpr int kPointedDigits = 2;

// The lowest nibble value a row takes.
unsigned PointedLowest(const CommandRow& row) {
  return row.variant == kNonZeroPointedVariant && row.item == kNonZeroPointedItem ? 1 : 0;
}

}  // namespace

uint8_t SetPointedField(EntryRecord* r) {
  const CommandRow& row = CurrentRow();
  const PointedVariant* v;
  uint8_t* byte = CurrentVariantByte(kPointedVariants, &v);
  if (byte == nullptr) return kHandlerInvalid;
  const int c = FirstFieldColumn();
  if (v->field == nullptr) {
    if (ParseByteField(r, c, 1, kCodeFirstLowest, kCodeFirstHighest) == kInvalidByte ||
        ParseByteField(r, c + 1, 1, 0, kCodeSecondHighest) == kInvalidByte) {
      return kHandlerInvalid;
    }
    return StoreCodeByte(r, c, byte);
  }
  uint8_t value = ParseByteField(r, c, kPointedDigits, PointedLowest(row), kNibbleHighest);
  if (value == kInvalidByte) return kHandlerInvalid;
  return StoreField(*v->field, value, byte);
}

// The code byte takes the two digits of a code, first digit 1..2 and second 0..4.
bool PointedFieldChoices(const CommandRow& row, int field, FieldChoices* out) {
  const PointedVariant& v = ByVariant(kPointedVariants, row.variant);
  if (field != 1 || v.target.base == kTargetNone) return false;
  if (v.field != nullptr) return AddChoices(out, PointedLowest(row), kNibbleHighest, kPointedDigits);
  for (unsigned first = kCodeFirstLowest; first <= kCodeFirstHighest; ++first)
    if (!AddChoices(out, 10 * first, 10 * first + kCodeSecondHighest, kPointedDigits)) return false;
  return true;
}

uint8_t ShowPointedField(EntryRecord* r) {
  const PointedVariant* v;
  const uint8_t* byte = CurrentVariantByte(kPointedVariants, &v);
  if (byte == nullptr) return kHandlerInvalid;
  if (v->field != nullptr) return ShowFieldValue(r, *v->field, byte, 2);
  if (!HasShowRoom(r, 2)) return kHandlerInvalid;
  AppendCodeByte(r, *byte);
  return kHandlerOk;
}
