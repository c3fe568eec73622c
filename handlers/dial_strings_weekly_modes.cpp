// Dial strings and the weekly mode table: a four-digit number per terminal (slot 204), a small
// value in each of the four `Records39` (slot 205), two records that hold a value or a number
// (slot 206), the mode half of `WeeklyModeTable` (slot 207) and the numbers and codes of
// `DialDigitRecords` (slot 208, which serves no command row and keeps the same contract).
#include "handlers/dial_strings_weekly_modes.h"

#include "engine/bit_fields.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/port_codes.h"
#include "engine/regions.h"
#include "handlers/kit.h"

// --- Slot 204: image area 140, record t for internal terminal port t; four packed digits in
// bytes 2-3.

namespace {

constexpr int kDialStringArea = 140;
constexpr int kDialStringRecordSize = 4;
constexpr int kDialStringByte = 2;
constexpr int kDialStringDigits = 4;

// The dial string of the terminal port code at the first field, or nullptr.
uint8_t* DialStringOf(const EntryRecord* r) {
  uint8_t index = ParseTerminalPortCode(r, FirstFieldColumn());
  if (index == kInvalidPort || index == kNoPort) return nullptr;
  uint8_t* record = AreaRecord(kDialStringArea, kDialStringRecordSize, DecodePortCode(index));
  return record == nullptr ? nullptr : record + kDialStringByte;
}

}  // namespace

uint8_t SetExtensionDialString(EntryRecord* r) {
  uint8_t* digits = DialStringOf(r);
  if (digits == nullptr) return kHandlerInvalid;
  const int column = FirstFieldColumn() + 4;
  return StoreDigits(r, column, kDialStringDigits, digits);
}

uint8_t ShowExtensionDialString(EntryRecord* r) {
  const uint8_t* digits = DialStringOf(r);
  if (digits == nullptr) return kHandlerInvalid;
  return ShowDigits(r, digits, kDialStringDigits);
}

// --- Slot 205: the high nibble of byte 2 of a `Records39` record, 1..7 or 0 for none; a lone
// "0" empties the value, else two digits 01..07.

namespace {

constexpr int kRecordIndexByte = 2;
constexpr uint8_t kRecordIndexMin = 1;
constexpr uint8_t kRecordIndexMax = 7;
constexpr int kRecordIndexDigits = 2;

uint8_t* RecordIndexByte(const EntryRecord* r) {
  uint8_t i = ParseRecord39(r, FirstFieldColumn());
  return i == kInvalidByte ? nullptr : Records39(i) + kRecordIndexByte;
}

}  // namespace

uint8_t SetRecordIndexField(EntryRecord* r) {
  uint8_t* byte = RecordIndexByte(r);
  if (byte == nullptr) return kHandlerInvalid;
  const int column = FirstFieldColumn() + 2;
  switch (DigitsAt(r, column, kRecordIndexDigits)) {
    case 1:
      if (!IsLoneZero(r, column)) return kHandlerInvalid;
      return StoreField(kHighNibbleField, 0, byte);
    case kRecordIndexDigits: {
      uint8_t value = ParseByteField(r, column, kRecordIndexDigits, kRecordIndexMin, kRecordIndexMax);
      if (value == kInvalidByte) return kHandlerInvalid;
      return StoreField(kHighNibbleField, value, byte);
    }
    default: return kHandlerInvalid;
  }
}

// A lone "0", or a value in two digits.
bool RecordIndexFieldChoices(const CommandRow&, int field, FieldChoices* out) {
  return field == 1 && AddChoice(out, 0, 1) && AddChoices(out, kRecordIndexMin, kRecordIndexMax, kRecordIndexDigits);
}

uint8_t ShowRecordIndexField(EntryRecord* r) {
  const uint8_t* byte = RecordIndexByte(r);
  if (byte == nullptr) return kHandlerInvalid;
  const uint8_t value = GetHighNibble(byte);
  return value == 0 ? ShowChar(r, '0') : ShowDecimal(r, value, 2);
}

// --- Slot 206: e-k,n; item 1 a value 1..8 in byte 0 (or "00" to empty), item 2 up to four
// packed digits in bytes 1-2 with byte 0 at 0.

namespace {

constexpr int kNumberRecordBytes = 3;
constexpr int kNumberRecordDigits = 4;
constexpr int kNumberDataColumns = 5;  // the data is measured over five columns
constexpr uint8_t kRecordValueMax = 8;
constexpr uint8_t kValueItem = 1, kNumberItem = 2;

bool IsDoubleZero(const EntryRecord* r, int column) {
  return DigitsAt(r, column, kNumberDataColumns) == 2 && !IsFieldNonZero(r, column, 2);
}

}  // namespace

uint8_t SetThreeEntryNumber(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t e = ParseByteField(r, c, 1, 0, kIndexOrNumberRecordCount);
  uint8_t k = ParseByteField(r, c + 2, 1, kValueItem, kNumberItem);
  if (e == kInvalidByte || k == kInvalidByte) return kHandlerInvalid;
  const int data = c + 4;
  if (k == 1 && IsDoubleZero(r, data)) {
    uint8_t result = kHandlerOk;
    for (int n = e == 0 ? 1 : e; n <= (e == 0 ? kIndexOrNumberRecordCount : e); ++n) {
      if (ClearBytes(IndexOrNumberRecord(n), kNumberRecordBytes) != kHandlerOk) result = kHandlerDiffers;
    }
    return result;
  }
  if (e == 0) return kHandlerInvalid;
  uint8_t* record = IndexOrNumberRecord(e);
  if (k == 1) {
    if (DigitsAt(r, data, kNumberDataColumns) != 2) return kHandlerInvalid;
    uint8_t value = ParseByteField(r, data, 2, 1, kRecordValueMax);
    if (value == kInvalidByte) return kHandlerInvalid;
    // stored without a read-back
    record[0] = value;
    record[1] = record[2] = 0;
    return kHandlerOk;
  }
  record[0] = 0;
  return StoreDigits(r, data, kNumberRecordDigits, record + 1);
}

// The item; the value or number after it is digits.
bool ThreeEntryNumberChoices(const CommandRow&, int field, FieldChoices* out) {
  return field == 1 && AddChoices(out, kValueItem, kNumberItem, 1);
}

// An empty record shows as item 1 with the value 00.
uint8_t ShowThreeEntryNumber(EntryRecord* r) {
  uint8_t e = ParseByteField(r, FirstFieldColumn(), 1, 1, kIndexOrNumberRecordCount);
  if (e == kInvalidByte || !HasShowRoom(r, 2 + kNumberRecordDigits)) return kHandlerInvalid;
  const uint8_t* record = IndexOrNumberRecord(e);
  if (record[0] != 0 || (record[1] == 0 && record[2] == 0)) {
    AppendText(r, "1,");
    AppendNumber(r, record[0], 2, 10);
  } else {
    AppendText(r, "2,");
    AppendDigits(r, kNumberRecordDigits, record + 1);
  }
  return kHandlerOk;
}

// --- Slot 207: gg,d,p-tt,a,b over blocks 1..7 of `WeeklyModeTable`; group 00, day 7 and
// period 0 select all. Byte 4 low nibble the type, byte 5 the first (low) and second (high)
// digit, byte 6 low nibble a window digit.

namespace {

constexpr uint8_t kModeBlocks = 7;
constexpr uint8_t kAllDays = 7;
constexpr uint8_t kAllPeriods = 0;
constexpr uint8_t kModeTypeMin = 1;
constexpr uint8_t kModeTypeMax = 11;
constexpr int kModeTypeDigits = 2;
constexpr int kTypeByte = 4;
constexpr int kDigitsByte = 5;
constexpr int kWindowByte = 6;

// One further digit of a type: its range and where it goes; no digit when `field` is null.
struct ModeDigit {
  uint8_t least, most;
  uint8_t byte;
  const BitField* field;
};
constexpr ModeDigit kNoDigit = {0, 0, 0, nullptr};
constexpr ModeDigit kFirstDigit = {1, 6, kDigitsByte, &kLowNibbleField};
constexpr ModeDigit kSecondDigit = {1, 6, kDigitsByte, &kHighNibbleField};
constexpr ModeDigit kWindowDigit = {0, 3, kWindowByte, &kLowNibbleField};

struct ModeForm {
  ModeDigit a, b;
};

// Types 09, 11 and any value beyond them take no digit.
ModeForm FormOfType(uint8_t type) {
  // clang-format off
  switch (type) {
    case 1: case 4: return {kFirstDigit, kNoDigit};
    case 2: case 3: case 5: case 6: return {kFirstDigit, kSecondDigit};
    case 7: case 8: return {kWindowDigit, kNoDigit};
    case 10: return {kWindowDigit, kFirstDigit};
    default: return {kNoDigit, kNoDigit};
  }
  // clang-format on
}

// The digit a form takes at the column: its value, or kBlankDigit when the form takes none.
// False for a missing digit, a digit out of range or one where the column must be blank.
bool ParseModeDigit(const EntryRecord* r, int column, const ModeDigit& d, uint8_t* out) {
  *out = ParseOptionalDigit(r, column, d.least, d.most);
  if (d.field == nullptr) return *out == kBlankDigit;
  return *out != kBlankDigit && *out != kInvalidByte;
}

// A range of blocks, days or periods: one, or all of first..last.
struct Span {
  uint8_t first, last;
};
Span SpanOf(uint8_t value, uint8_t all, uint8_t all_first, uint8_t all_last) {
  return value == all ? Span{all_first, all_last} : Span{value, value};
}

}  // namespace

uint8_t SetWeeklyModeEntry(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t group = ParseByteField(r, c, 2, 0, kModeBlocks);
  uint8_t day = ParseByteField(r, c + 3, 1, 0, kAllDays);
  uint8_t period = ParseByteField(r, c + 5, 1, kAllPeriods, kWeeklyModePeriods);
  uint8_t type = ParseByteField(r, c + 7, kModeTypeDigits, kModeTypeMin, kModeTypeMax);
  if (group == kInvalidByte || day == kInvalidByte || period == kInvalidByte || type == kInvalidByte) {
    return kHandlerInvalid;
  }
  const ModeForm form = FormOfType(type);
  uint8_t a, b = kBlankDigit;
  if (!ParseModeDigit(r, c + 10, form.a, &a)) return kHandlerInvalid;
  if (form.a.field != nullptr && !ParseModeDigit(r, c + 12, form.b, &b)) return kHandlerInvalid;
  const Span blocks = SpanOf(group, 0, 1, kModeBlocks);
  const Span days = SpanOf(day, kAllDays, 0, kWeeklyModeDays - 1);
  const Span periods = SpanOf(period, kAllPeriods, 1, kWeeklyModePeriods);
  for (int g = blocks.first; g <= blocks.last; ++g) {
    for (int d = days.first; d <= days.last; ++d) {
      for (int p = periods.first; p <= periods.last; ++p) {
        uint8_t* entry = WeeklyModeEntry(g, d, p);
        // in this order, each read back before the next is written; what came before stays
        if (StoreField(kLowNibbleField, type, entry + kTypeByte) != kHandlerOk) return kHandlerDiffers;
        if (form.a.field != nullptr && StoreField(*form.a.field, a, entry + form.a.byte) != kHandlerOk) {
          return kHandlerDiffers;
        }
        if (form.b.field != nullptr && StoreField(*form.b.field, b, entry + form.b.byte) != kHandlerOk) {
          return kHandlerDiffers;
        }
      }
    }
  }
  return kHandlerOk;
}

// The type, then the further digits that some type takes (which ones depends on the type).
bool WeeklyModeEntryChoices(const CommandRow&, int field, FieldChoices* out) {
  if (field == 1) return AddChoices(out, kModeTypeMin, kModeTypeMax, kModeTypeDigits);
  if (field != 2 && field != 3) return false;
  uint16_t taken = 0;
  for (uint8_t type = kModeTypeMin; type <= kModeTypeMax; ++type) {
    const ModeForm form = FormOfType(type);
    const ModeDigit& d = field == 2 ? form.a : form.b;
    for (unsigned v = d.least; d.field != nullptr && v <= d.most; ++v) taken |= static_cast<uint16_t>(1u << v);
  }
  return AddChoiceBits(out, taken, 1);
}

// The shown text has the form of the SET's data fields, the closing "," kept where the last
// field is empty.
uint8_t ShowWeeklyModeEntry(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t group = ParseByteField(r, c, 2, 1, kModeBlocks);
  uint8_t day = ParseByteField(r, c + 3, 1, 0, kWeeklyModeDays - 1);
  uint8_t period = ParseByteField(r, c + 5, 1, 1, kWeeklyModePeriods);
  if (group == kInvalidByte || day == kInvalidByte || period == kInvalidByte || !HasShowRoom(r, 6)) {
    return kHandlerInvalid;
  }
  const uint8_t* entry = WeeklyModeEntry(group, day, period);
  const uint8_t type = GetLowNibble(entry + kTypeByte);
  const ModeForm form = FormOfType(type);
  AppendNumber(r, type, 2, 10);
  AppendChar(r, ',');
  if (form.a.field != nullptr) AppendChar(r, NibbleToHexChar(form.a.field->get(entry + form.a.byte)));
  AppendChar(r, ',');
  if (form.b.field != nullptr) AppendChar(r, NibbleToHexChar(form.b.field->get(entry + form.b.byte)));
  return kHandlerOk;
}

// --- Slot 208: five records of 18 bytes: two 16-digit numbers, then two codes in bytes 16,
// 17; variant 1 the numbers (a lone "0" empties one), variant 2 the codes, any other variant
// stores and shows nothing.

namespace {

constexpr int kDialDigitEntries = 5;
constexpr int kDialNumberBytes = 8;
constexpr int kDialNumberDigits = 16;
constexpr int kDialCodeFirstByte = 16;
constexpr int kDialCodeDigits = 2;

struct DialDigitsVariant {
  uint8_t first;   // record byte of item 1
  uint8_t bytes;   // bytes of one item
  uint8_t digits;  // 0: nothing stored or shown
  bool lone_zero_clears;
};

constexpr DialDigitsVariant kDialDigitsVariants[] = {
    /* 0 */ {0, kDialNumberBytes, 0, false},
    /* 1 */ {0, kDialNumberBytes, kDialNumberDigits, true},
    /* 2 */ {kDialCodeFirstByte, 1, kDialCodeDigits, false},
};

// Item k of entry e (c0: e, c0+2: k) in the variant's form, or nullptr for an invalid address.
uint8_t* DialDigitsOf(const EntryRecord* r, const DialDigitsVariant& v) {
  const int c = FirstFieldColumn();
  uint8_t e = ParseByteField(r, c, 1, 1, kDialDigitEntries);
  uint8_t k = ParseByteField(r, c + 2, 1, 1, 2);
  if (e == kInvalidByte || k == kInvalidByte) return nullptr;
  uint8_t* record = RecordAt(DialDigitRecords, sizeof DialDigitRecords, kDialDigitRecordSize, e);
  if (record == nullptr) return nullptr;
  return RecordAt(record + v.first, kDialDigitRecordSize - v.first, v.bytes, k);
}

}  // namespace

uint8_t SetFiveEntryDialDigits(EntryRecord* r) {
  const DialDigitsVariant& v = ByVariant(kDialDigitsVariants, CurrentRow().variant);
  uint8_t* digits = DialDigitsOf(r, v);
  if (digits == nullptr) return kHandlerInvalid;
  if (v.digits == 0) return kHandlerOk;
  const int data = FirstFieldColumn() + 4;
  if (v.lone_zero_clears && IsLoneZero(r, data)) return ClearPackedDigits(v.digits, digits);
  return StoreDigits(r, data, v.digits, digits);
}

uint8_t ShowFiveEntryDialDigits(EntryRecord* r) {
  const DialDigitsVariant& v = ByVariant(kDialDigitsVariants, CurrentRow().variant);
  const uint8_t* digits = DialDigitsOf(r, v);
  if (digits == nullptr) return kHandlerInvalid;
  return ShowDigits(r, digits, v.digits);
}
