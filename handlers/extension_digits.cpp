// Per-extension digit records and dial-number tables: one bit per extension (slot 180), eight
// four-digit numbers with a small value (slot 181), the value bytes of a line's record (slot
// 182), the digit arrays of `ExtensionDigitRecords` (slots 183, 184), signed levels (slot 185),
// the four dial-number tables (slot 186), one setting byte (slot 187) and the kind-and-digits
// fields of the number blocks and of image area 150 (slots 188, 189). Slots 180 and 181 serve
// no command row and keep the same contract.
#include "handlers/extension_digits.h"

#include "engine/bit_fields.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/port_codes.h"
#include "engine/regions.h"
#include "handlers/kit.h"

// --- Shared: the field writes of slots 188 and 189 and their kind-and-digits entry: a kind
// 01..11 and up to two further digits 1..6.

namespace {

// Stores a value into one field and reads it back; used for the runs of fields a SET writes.
struct FieldWrite {
  uint8_t* byte;
  const BitField* field;
  uint8_t value;
};

// Writes every field in turn; 2 when any one reads back differently, else 0.
uint8_t StoreFields(const FieldWrite* writes, int n) {
  uint8_t result = kHandlerOk;
  for (int i = 0; i < n; ++i) {
    if (StoreField(*writes[i].field, writes[i].value, writes[i].byte) != kHandlerOk) result = kHandlerDiffers;
  }
  return result;
}

constexpr uint8_t kKindMin = 1;
constexpr uint8_t kKindMax = 11;
constexpr int kKindDigits = 2;
constexpr uint8_t kKindDigitMin = 1;
constexpr uint8_t kKindDigitMax = 6;

enum KindForm : uint8_t { kOneDigit, kNoDigit, kTwoDigits };

KindForm FormOfKind(uint8_t kind) {
  // clang-format off
  switch (kind) {
    case 1: case 4: case 10: return kOneDigit;
    case 7: case 8: case 9: case 11: return kNoDigit;
    default: return kTwoDigits;
  }
  // clang-format on
}

struct KindEntry {
  uint8_t kind;
  KindForm form;
  uint8_t first;
  uint8_t second;
};

// The kind at the column and the further digits its form needs: a missing or an extra digit
// refuses the line.
bool ParseKindEntry(const EntryRecord* r, int column, KindEntry* out) {
  out->kind = ParseByteField(r, column, kKindDigits, kKindMin, kKindMax);
  if (out->kind == kInvalidByte) return false;
  out->form = FormOfKind(out->kind);
  out->first = ParseOptionalDigit(r, column + 3, kKindDigitMin, kKindDigitMax);
  if (out->form == kNoDigit) return out->first == kBlankDigit;
  out->second = ParseOptionalDigit(r, column + 5, kKindDigitMin, kKindDigitMax);
  if (out->first == kInvalidByte || out->first == kBlankDigit || out->second == kInvalidByte) return false;
  return (out->form == kTwoDigits) == (out->second != kBlankDigit);
}

// The kind, then its further digits; which digits a kind takes depends on the kind.
bool KindEntryChoices(int field, FieldChoices* out) {
  if (field == 1) return AddChoices(out, kKindMin, kKindMax, kKindDigits);
  return (field == 2 || field == 3) && AddChoices(out, kKindDigitMin, kKindDigitMax, 1);
}

// kind ",", then the digits the kind's form shows, each followed by "," but the last of two.
uint8_t ShowKindEntry(EntryRecord* r, uint8_t kind, uint8_t first, uint8_t second) {
  if (kind == 0 || kind > kKindMax || !HasShowRoom(r, 6)) return kHandlerInvalid;
  AppendNumber(r, kind, 2, 10);
  AppendChar(r, ',');
  switch (FormOfKind(kind)) {
    case kOneDigit:
      AppendChar(r, NibbleToHexChar(first));
      AppendChar(r, ',');
      break;
    case kNoDigit: AppendChar(r, ','); break;
    case kTwoDigits:
      AppendChar(r, NibbleToHexChar(first));
      AppendChar(r, ',');
      AppendChar(r, NibbleToHexChar(second));
      break;
  }
  return kHandlerOk;
}

}  // namespace

// --- Slot 180: image area 129 bytes 0-15, bit p-1 for internal terminal port p.

namespace {

constexpr int kExtensionBitArea = 129;

}  // namespace

uint8_t SetExtensionTableBit(EntryRecord* r) {
  AddressRange range;
  if (!ParsePortRange(r, FirstFieldColumn(), ParseTerminalPortCode, &range)) return kHandlerInvalid;
  uint8_t flag = ParseByteField(r, range.next, 1, 0, 1);
  if (flag == kInvalidByte) return kHandlerInvalid;
  uint8_t* bits = ImageArea(kExtensionBitArea);
  for (int index = range.first; index <= range.last; index = NextTypedPortIndex(index)) {
    const int bit = DecodePortCode(static_cast<uint8_t>(index)) - 1;
    SetBitAt(bit, flag, bits);
    if (CompareBitAt(bit, flag, bits) != kCompareEqual) return kHandlerDiffers;
  }
  return kHandlerOk;
}

uint8_t ShowExtensionTableBit(EntryRecord* r) {
  AddressRange range;
  if (!OpenPortShow(r, ParseTerminalPortCode, 1, &range)) return kHandlerInvalid;
  AppendBitAt(r, DecodePortCode(range.first) - 1, ImageArea(kExtensionBitArea));
  return kHandlerOk;
}

// --- Slot 181: image area 128, 8 records of 4 bytes: four digits in bytes 0-1, a value 0..3 in
// bits 1-0 of byte 2.

namespace {

constexpr int kEightNumberArea = 128;
constexpr int kEightNumberRecordSize = 4;
constexpr int kEightNumberEntries = 8;
constexpr int kEightNumberDigits = 4;
constexpr int kEightNumberValueByte = 2;

uint8_t* EightNumberRecord(int n) { return AreaRecord(kEightNumberArea, kEightNumberRecordSize, n); }

}  // namespace

uint8_t SetEightEntryNumber(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t entry = ParseByteField(r, c, 1, 1, kEightNumberEntries);
  uint8_t value = ParseByteField(r, c + 2, 1, 0, 3);
  const int digits = c + 4;
  if (entry == kInvalidByte || value == kInvalidByte || DigitsAt(r, digits, kEightNumberDigits) != kEightNumberDigits) {
    return kHandlerInvalid;
  }
  uint8_t* record = EightNumberRecord(entry);
  if (record == nullptr) return kHandlerInvalid;
  const bool zeros = !IsFieldNonZero(r, digits, kEightNumberDigits);
  if (value == 0 && zeros) return ClearBytes(record, kEightNumberRecordSize);
  if (value == 0 || zeros) return kHandlerInvalid;
  uint8_t result = StoreField(kBits10Field, value, record + kEightNumberValueByte);
  if (StoreDigits(r, digits, kEightNumberDigits, record) != kHandlerOk) result = kHandlerDiffers;
  return result;
}

uint8_t ShowEightEntryNumber(EntryRecord* r) {
  uint8_t entry = ParseByteField(r, FirstFieldColumn(), 1, 1, kEightNumberEntries);
  if (entry == kInvalidByte || !HasShowRoom(r, 2 + kEightNumberDigits)) return kHandlerInvalid;
  const uint8_t* record = EightNumberRecord(entry);
  if (record == nullptr) return kHandlerInvalid;
  AppendChar(r, NibbleToHexChar(GetBits10(record + kEightNumberValueByte)));
  AppendChar(r, ',');
  AppendDigits(r, kEightNumberDigits, record);
  return kHandlerOk;
}

// --- Slot 182: bytes 4-13 of a line's `PortTable116` record; item ii in byte 3 + ii.

namespace {

constexpr int kLineItemCount = 10;
constexpr int kLineItemBase = 3;
constexpr uint8_t kLineValueMax = 24;
constexpr int kLineValueDigits = 2;

}  // namespace

uint8_t SetLineRecordField(EntryRecord* r) {
  AddressRange range;
  if (!ParsePortRange(r, FirstFieldColumn(), ParseLinePortCode, &range)) return kHandlerInvalid;
  uint8_t item = ParseByteField(r, range.next, 2, 0, kLineItemCount);
  uint8_t value = ParseByteField(r, range.next + 3, kLineValueDigits, 0, kLineValueMax);
  if (item == kInvalidByte || value == kInvalidByte || (item == 0 && value != 0)) return kHandlerInvalid;
  for (int index = range.first; index <= range.last; index = NextTypedPortIndex(index)) {
    uint8_t* record = PortTable116Record(DecodePortByte(static_cast<uint8_t>(index)));
    if (record == nullptr) return kHandlerInvalid;
    uint8_t result = item == 0 ? ClearBytes(record + kLineItemBase + 1, kLineItemCount)
                               : StoreField(kWholeByteField, value, record + kLineItemBase + item);
    if (result != kHandlerOk) return result;
  }
  return kHandlerOk;
}

bool LineRecordFieldChoices(const CommandRow&, int field, FieldChoices* out) {
  return field == 1 && AddChoices(out, 0, kLineValueMax, kLineValueDigits);
}

uint8_t ShowLineRecordField(EntryRecord* r) {
  AddressRange range;
  if (!OpenPortShow(r, ParseLinePortCode, 2, &range)) return kHandlerInvalid;
  uint8_t item = ParseByteField(r, range.next, 2, 1, kLineItemCount);
  if (item == kInvalidByte) return kHandlerInvalid;
  const uint8_t* record = PortTable116Record(DecodePortByte(range.first));
  if (record == nullptr) return kHandlerInvalid;
  return ShowDecimal(r, record[kLineItemBase + item], 2);
}

// --- Slots 183 and 184: the digit arrays of an `ExtensionDigitRecord`, one digit per nibble;
// item k in byte (k + 1) / 2 - 1 of its array, odd items in the low nibble.

namespace {

constexpr int kDigitRecordSize = 32;
constexpr uint8_t kDigitMax = 9;

struct DigitArray {
  uint8_t offset;  // first byte of the array in the record
  uint8_t items;   // 0: no array
};
constexpr DigitArray kNoArray = {0, 0};
constexpr DigitArray kEightDigitArrays[] = {kNoArray, {0, 8}, {4, 8}};          // 310, 311
constexpr DigitArray kTwentyFourDigitArrays[] = {kNoArray, {8, 24}, {20, 24}};  // 312, 313

uint8_t* DigitArrayOf(int port, const DigitArray& a) {
  uint8_t* record = AreaRecord(kAreaExtensionDigitRecords, kDigitRecordSize, port);
  return record ? record + a.offset : nullptr;
}
uint8_t* ItemByte(uint8_t* array, int k) { return array + (k + 1) / 2 - 1; }
const BitField& ItemField(int k) { return k % 2 == 1 ? kLowNibbleField : kHighNibbleField; }

// Fields ppp[,qqq],ii-d: item 00 writes every item of the array.
uint8_t SetDigitArray(EntryRecord* r, const DigitArray& a) {
  if (a.items == 0) return kHandlerInvalid;
  AddressRange range;
  if (!ParsePortRange(r, FirstFieldColumn(), ParseTerminalPortCode, &range)) return kHandlerInvalid;
  uint8_t item = ParseByteField(r, range.next, 2, 0, a.items);
  uint8_t digit = ParseByteField(r, range.next + 3, 1, 0, kDigitMax);
  if (item == kInvalidByte || digit == kInvalidByte) return kHandlerInvalid;
  const int first = item == 0 ? 1 : item;
  const int last = item == 0 ? a.items : item;
  for (int index = range.first; index <= range.last; index = NextTypedPortIndex(index)) {
    uint8_t* array = DigitArrayOf(DecodePortCode(static_cast<uint8_t>(index)), a);
    if (array == nullptr) return kHandlerInvalid;
    uint8_t result = kHandlerOk;
    for (int k = first; k <= last; ++k) {
      if (StoreField(ItemField(k), digit, ItemByte(array, k)) != kHandlerOk) result = kHandlerDiffers;
    }
    if (result != kHandlerOk) return result;  // the ports after it keep their digits
  }
  return kHandlerOk;
}

// Item 00 shows the digit that every item holds, and refuses an array of mixed digits.
uint8_t ShowDigitArray(EntryRecord* r, const DigitArray& a) {
  AddressRange range;
  if (a.items == 0 || !OpenPortShow(r, ParseTerminalPortCode, 1, &range)) return kHandlerInvalid;
  uint8_t item = ParseByteField(r, range.next, 2, 0, a.items);
  if (item == kInvalidByte) return kHandlerInvalid;
  uint8_t* array = DigitArrayOf(DecodePortCode(range.first), a);
  if (array == nullptr) return kHandlerInvalid;
  const uint8_t shown = ItemField(item == 0 ? 1 : item).get(ItemByte(array, item == 0 ? 1 : item));
  if (item == 0) {
    for (int k = 2; k <= a.items; ++k) {
      if (ItemField(k).get(ItemByte(array, k)) != shown) return kHandlerInvalid;
    }
  }
  return ShowChar(r, NibbleToHexChar(shown));
}

}  // namespace

uint8_t SetExtensionDigits8(EntryRecord* r) {
  return SetDigitArray(r, ByVariant(kEightDigitArrays, CurrentRow().variant));
}
uint8_t ShowExtensionDigits8(EntryRecord* r) {
  return ShowDigitArray(r, ByVariant(kEightDigitArrays, CurrentRow().variant));
}
bool ExtensionDigits8Choices(const CommandRow& row, int field, FieldChoices* out) {
  return field == 1 && ByVariant(kEightDigitArrays, row.variant).items != 0 && AddChoices(out, 0, kDigitMax, 1);
}
uint8_t SetExtensionDigits24(EntryRecord* r) {
  return SetDigitArray(r, ByVariant(kTwentyFourDigitArrays, CurrentRow().variant));
}
uint8_t ShowExtensionDigits24(EntryRecord* r) {
  return ShowDigitArray(r, ByVariant(kTwentyFourDigitArrays, CurrentRow().variant));
}
bool ExtensionDigits24Choices(const CommandRow& row, int field, FieldChoices* out) {
  return field == 1 && ByVariant(kTwentyFourDigitArrays, row.variant).items != 0 && AddChoices(out, 0, kDigitMax, 1);
}

// --- Slot 185: signed levels, a magnitude in bits 4-0 and bit 7 for a negative value.

namespace {

constexpr int kLevelEntries = 8;
constexpr uint8_t kNegativeBit = 0x80;
constexpr uint8_t kMagnitudeBits = 0x1F;
constexpr uint8_t kLevelMax = 16;
constexpr int kMagnitudeDigits = 2;
constexpr int kLevelArea = 88;
constexpr int kLevelAreaRecordSize = 4;

uint8_t* LevelAreaRecord(int e) { return AreaRecord(kLevelArea, kLevelAreaRecordSize, e); }

struct LevelTable {
  uint8_t* (*record)(int e);  // nullptr: no table
  uint8_t levels;             // k runs 1..levels
  uint8_t least;              // the smallest magnitude
};
constexpr LevelTable kLevelTables[] = {
    {nullptr, 0, 0},
    {SignedLevelRecord, 8, 0},  // 160
    {LevelAreaRecord, 4, 1},
};

}  // namespace

uint8_t SetEightEntrySetting(EntryRecord* r) {
  const LevelTable& t = ByVariant(kLevelTables, CurrentRow().variant);
  AddressRange range;
  if (t.record == nullptr || !ParseGroupRange(r, FirstFieldColumn(), 1, kLevelEntries, &range)) return kHandlerInvalid;
  uint8_t k = ParseByteField(r, range.next, 1, 1, t.levels);
  uint8_t sign = ParseByteField(r, range.next + 2, 1, 0, 1);
  uint8_t magnitude = ParseByteField(r, range.next + 4, kMagnitudeDigits, t.least, kLevelMax);
  if (k == kInvalidByte || sign == kInvalidByte || magnitude == kInvalidByte) return kHandlerInvalid;
  const uint8_t value = static_cast<uint8_t>(magnitude | (sign == 1 ? kNegativeBit : 0));
  uint8_t result = kHandlerOk;  // a difference does not stop the range
  for (int e = range.first; e <= range.last; ++e) {
    uint8_t* record = t.record(e);
    if (record == nullptr) return kHandlerInvalid;
    if (StoreField(kWholeByteField, value, record + k - 1) != kHandlerOk) result = kHandlerDiffers;
  }
  return result;
}

// The sign, then the magnitude.
bool EightEntrySettingChoices(const CommandRow& row, int field, FieldChoices* out) {
  const LevelTable& t = ByVariant(kLevelTables, row.variant);
  if (t.record == nullptr) return false;
  if (field == 1) return AddChoices(out, 0, 1, 1);
  return field == 2 && AddChoices(out, t.least, kLevelMax, kMagnitudeDigits);
}

uint8_t ShowEightEntrySetting(EntryRecord* r) {
  const LevelTable& t = ByVariant(kLevelTables, CurrentRow().variant);
  AddressRange range;
  if (t.record == nullptr || !OpenGroupShow(r, 1, kLevelEntries, 4, &range)) return kHandlerInvalid;
  uint8_t k = ParseByteField(r, range.next, 1, 1, t.levels);
  if (k == kInvalidByte) return kHandlerInvalid;
  const uint8_t* record = t.record(range.first);
  if (record == nullptr) return kHandlerInvalid;
  const uint8_t byte = record[k - 1];
  AppendChar(r, (byte & kNegativeBit) ? '1' : '0');
  AppendChar(r, ',');
  AppendNumber(r, byte & kMagnitudeBits, 2, 10);
  return kHandlerOk;
}

// --- Slot 186: the four dial-number tables: tables 0, 1 and 3 keep a number with an attribute,
// table 2 (9284) a text with a flag.

namespace {

// clang-format off
struct DialTable {
  uint8_t* (*record)(int n);
  uint8_t entries;
  uint8_t attribute_digits;
  uint8_t attribute_max;
  uint8_t attribute_least;   // smaller attributes but 0 are refused
  uint8_t attribute_shift;   // the byte keeps the attribute less this
  uint8_t attribute_byte;
  uint8_t number_byte;       // first byte of the packed number
  uint8_t digits;
  uint8_t record_bytes;      // number and attribute bytes, cleared together
};
// clang-format on

constexpr int kDialTable0Area = 116;
constexpr int kDialTable1Area = 94;
constexpr int kDialTableRecordSize = 8;
uint8_t* DialTable0Record(int n) { return AreaRecord(kDialTable0Area, kDialTableRecordSize, n); }
uint8_t* DialTable1Record(int n) { return AreaRecord(kDialTable1Area, kDialTableRecordSize, n); }
uint8_t* DialTable3Record(int n) {
  return RecordAt(DialNumberTable3, sizeof DialNumberTable3, kDialNumberTable3Size, n);
}

constexpr DialTable kDialTable0 = {DialTable0Record, 80, 1, 6, 1, 0, 6, 0, 12, 7};  // 185
constexpr DialTable kDialTable1 = {DialTable1Record, 10, 2, 8, 1, 0, 6, 0, 12, 7};
constexpr DialTable kDialTable3 = {DialTable3Record, 32, 1, 8, 5, 4, 0, 1, 6, 4};  // 161
enum : uint8_t { kVariantTextTable = 2 };

// By variant. Variant 0 is a table of its own, so this table has no empty entry 0 and a
// variant past it names none.
constexpr const DialTable* kDialTables[] = {&kDialTable0, &kDialTable1, nullptr, &kDialTable3};

const DialTable* DialTableOf(uint8_t variant) {
  return variant < sizeof kDialTables / sizeof kDialTables[0] ? kDialTables[variant] : nullptr;
}

uint8_t SetDialNumber(EntryRecord* r, const DialTable& t) {
  const int c = FirstFieldColumn();
  uint8_t entry = ParseByteField(r, c, 2, 0, t.entries);
  uint8_t attribute = ParseByteField(r, c + 3, t.attribute_digits, 0, t.attribute_max);
  if (entry == kInvalidByte || attribute == kInvalidByte) return kHandlerInvalid;
  const int number = c + 3 + t.attribute_digits + 1;
  const bool empty = !IsDigitChar(LineAt(r, number));
  if (attribute == 0 && empty) {
    uint8_t result = kHandlerOk;
    for (int n = entry == 0 ? 1 : entry; n <= (entry == 0 ? t.entries : entry); ++n) {
      uint8_t* record = t.record(n);
      if (record == nullptr) return kHandlerInvalid;
      if (ClearBytes(record, t.record_bytes) != kHandlerOk) result = kHandlerDiffers;
    }
    return result;
  }
  if (entry == 0 || attribute < t.attribute_least || empty) return kHandlerInvalid;
  uint8_t* record = t.record(entry);
  if (record == nullptr) return kHandlerInvalid;
  const uint8_t stored = static_cast<uint8_t>(attribute - t.attribute_shift);
  uint8_t result = StoreField(kWholeByteField, stored, record + t.attribute_byte);
  if (StoreDigits(r, number, t.digits, record + t.number_byte) != kHandlerOk) result = kHandlerDiffers;
  return result;
}

uint8_t ShowDialNumber(EntryRecord* r, const DialTable& t) {
  uint8_t entry = ParseByteField(r, FirstFieldColumn(), 2, 1, t.entries);
  if (entry == kInvalidByte || !HasShowRoom(r, t.attribute_digits + 1 + t.digits)) return kHandlerInvalid;
  const uint8_t* record = t.record(entry);
  if (record == nullptr) return kHandlerInvalid;
  const uint8_t byte = record[t.attribute_byte];
  const unsigned attribute = byte == 0 ? 0 : byte + t.attribute_shift;
  AppendNumber(r, static_cast<uint16_t>(attribute), t.attribute_digits, 10);
  AppendChar(r, ',');
  AppendDigits(r, t.digits, record + t.number_byte);
  return kHandlerOk;
}

// Table 2 (9284): image area 36, 8 records of 15 bytes: eleven characters, then a flag in byte 12.
constexpr int kTextTableArea = 36;
constexpr int kTextRecordSize = 15;
constexpr int kTextEntries = 8;
constexpr int kTextChars = 11;
constexpr int kTextFlagByte = 12;

uint8_t* TextRecord(int n) { return AreaRecord(kTextTableArea, kTextRecordSize, n); }

uint8_t SetDialText(EntryRecord* r) {
  AddressRange range;
  if (!ParseGroupRange(r, FirstFieldColumn(), 1, kTextEntries, &range)) return kHandlerInvalid;
  uint8_t flag = ParseByteField(r, range.next, 1, 0, 1);
  if (flag == kInvalidByte) return kHandlerInvalid;
  const int text = range.next + 2;
  const bool clear = IsZeroClearText(r, text);  // five zeros empty the entry
  uint8_t result = kHandlerOk;                  // a difference does not stop the range
  for (int n = range.first; n <= range.last; ++n) {
    uint8_t* record = TextRecord(n);
    if (record == nullptr) return kHandlerInvalid;
    if (StoreField(kWholeByteField, flag, record + kTextFlagByte) != kHandlerOk) result = kHandlerDiffers;
    if (clear) {
      if (ClearBytes(record, kTextChars) != kHandlerOk) result = kHandlerDiffers;
      continue;
    }
    if (StoreTextBlankAsZero(r, text, kTextChars, record) != kHandlerOk) result = kHandlerDiffers;
  }
  return result;
}

uint8_t ShowDialText(EntryRecord* r) {
  AddressRange range;
  if (!OpenGroupShow(r, 1, kTextEntries, 2 + kTextChars, &range)) return kHandlerInvalid;
  const uint8_t* record = TextRecord(range.first);
  if (record == nullptr) return kHandlerInvalid;
  AppendChar(r, NibbleToHexChar(record[kTextFlagByte]));
  AppendChar(r, ',');
  return ShowTextUpToZero(r, record, kTextChars);
}

}  // namespace

uint8_t SetDialNumberTableEntry(EntryRecord* r) {
  const uint8_t variant = CurrentRow().variant;
  if (variant == kVariantTextTable) return SetDialText(r);
  const DialTable* t = DialTableOf(variant);
  if (t == nullptr) return kHandlerInvalid;
  return SetDialNumber(r, *t);
}

uint8_t ShowDialNumberTableEntry(EntryRecord* r) {
  const uint8_t variant = CurrentRow().variant;
  if (variant == kVariantTextTable) return ShowDialText(r);
  const DialTable* t = DialTableOf(variant);
  if (t == nullptr) return kHandlerInvalid;
  return ShowDialNumber(r, *t);
}

// The attribute: 0 (with no number it clears) or one the table keeps; the number is digits.
bool DialNumberTableEntryChoices(const CommandRow& row, int field, FieldChoices* out) {
  if (row.variant == kVariantTextTable) return field == 1 && AddChoices(out, 0, 1, 1);
  const DialTable* t = DialTableOf(row.variant);
  if (t == nullptr || field != 1) return false;
  return AddChoice(out, 0, t->attribute_digits) &&
         AddChoices(out, t->attribute_least, t->attribute_max, t->attribute_digits);
}

// --- Slot 187: image area 80 byte 8: bit 4 the set flag, bits 3-0 a value 1..7. "0" clears;
// two digits 01..07 set the flag and the value.

namespace {

constexpr int kSettingArea = 80;
constexpr int kSettingByte = 8;
constexpr uint8_t kSettingSetBit = 0x10;
constexpr uint8_t kSettingBits = 0x1F;
constexpr uint8_t kSettingMin = 1;
constexpr uint8_t kSettingMax = 7;
constexpr int kSettingDigits = 2;

uint8_t* SettingByte() { return ImageArea(kSettingArea) + kSettingByte; }

}  // namespace

uint8_t SetSingleByteSetting(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t* byte = SettingByte();
  switch (DigitsAt(r, c, kSettingDigits)) {
    case 1:
      if (!IsLoneZero(r, c)) return kHandlerInvalid;
      return StoreMaskBits(kSettingBits, 0, byte);
    case kSettingDigits: {
      uint8_t value = ParseByteField(r, c, kSettingDigits, kSettingMin, kSettingMax);
      if (value == kInvalidByte) return kHandlerInvalid;
      uint8_t result = StoreMaskBits(kSettingSetBit, 1, byte);
      if (StoreField(kLowNibbleField, value, byte) != kHandlerOk) result = kHandlerDiffers;
      return result;
    }
    default: return kHandlerInvalid;
  }
}

// A lone "0", or a value in two digits.
bool SingleByteSettingChoices(const CommandRow&, int field, FieldChoices* out) {
  return field == 1 && AddChoice(out, 0, 1) && AddChoices(out, kSettingMin, kSettingMax, kSettingDigits);
}

uint8_t ShowSingleByteSetting(EntryRecord* r) {
  const uint8_t* byte = SettingByte();
  if ((*byte & kSettingSetBit) == 0) return ShowChar(r, '0');
  return ShowDecimal(r, GetLowNibble(byte), 2);
}

// --- Slot 188: entry e of block b of `NumberBlocks`: the kind in the low nibble of byte 8, the
// digits in byte 9. The second digit goes to 0 unless the kind takes two, and a kind without
// digits clears both.

namespace {

constexpr int kBlockKindByte = 8;
constexpr int kBlockDigitsByte = 9;
constexpr uint8_t kBlockEntries = 20;

bool ParseBlockEntry(const EntryRecord* r, uint8_t** entry) {
  const int c = FirstFieldColumn();
  uint8_t block = ParseByteField(r, c, 2, 1, kNumberBlockCount);
  uint8_t e = ParseByteField(r, c + 3, 2, 1, kBlockEntries);
  if (block == kInvalidByte || e == kInvalidByte) return false;
  *entry = NumberBlockEntry(block, e);
  return true;
}

}  // namespace

uint8_t SetBlockEntryField(EntryRecord* r) {
  uint8_t* entry;
  KindEntry k;
  if (!ParseBlockEntry(r, &entry) || !ParseKindEntry(r, FirstFieldColumn() + 6, &k)) return kHandlerInvalid;
  const FieldWrite writes[] = {
      {entry + kBlockKindByte, &kLowNibbleField, k.kind},
      {entry + kBlockDigitsByte, &kLowNibbleField, static_cast<uint8_t>(k.form == kNoDigit ? 0 : k.first)},
      {entry + kBlockDigitsByte, &kHighNibbleField, static_cast<uint8_t>(k.form == kTwoDigits ? k.second : 0)},
  };
  return StoreFields(writes, 3);
}

bool BlockEntryFieldChoices(const CommandRow&, int field, FieldChoices* out) { return KindEntryChoices(field, out); }

uint8_t ShowBlockEntryField(EntryRecord* r) {
  uint8_t* entry;
  if (!ParseBlockEntry(r, &entry)) return kHandlerInvalid;
  const uint8_t* digits = entry + kBlockDigitsByte;
  return ShowKindEntry(r, GetLowNibble(entry + kBlockKindByte), GetLowNibble(digits), GetHighNibble(digits));
}

// --- Slot 189: record r (1..7) of image area 150, after its record 0: the kind in the low
// nibble of byte 0, the digits in byte 1 and a copy of them in byte 76. Digits the kind does
// not take keep their values; byte 76 follows byte 1.

namespace {

constexpr int kWideDigitsByte = 1;
constexpr int kWideDigitsCopy = 76;

uint8_t* ParseWideRecord(const EntryRecord* r) {
  uint8_t n = ParseByteField(r, FirstFieldColumn(), 2, 1, kWideRecords);
  return n == kInvalidByte ? nullptr : WideRecord(n);
}

}  // namespace

uint8_t SetWideRecordEntry(EntryRecord* r) {
  uint8_t* record = ParseWideRecord(r);
  KindEntry k;
  if (record == nullptr || !ParseKindEntry(r, FirstFieldColumn() + 3, &k)) return kHandlerInvalid;
  FieldWrite writes[5] = {{record, &kLowNibbleField, k.kind}};
  int n = 1;
  if (k.form != kNoDigit) {
    writes[n++] = {record + kWideDigitsByte, &kLowNibbleField, k.first};
    writes[n++] = {record + kWideDigitsCopy, &kLowNibbleField, k.first};
  }
  if (k.form == kTwoDigits) {
    writes[n++] = {record + kWideDigitsByte, &kHighNibbleField, k.second};
    writes[n++] = {record + kWideDigitsCopy, &kHighNibbleField, k.second};
  }
  return StoreFields(writes, n);
}

bool WideRecordEntryChoices(const CommandRow&, int field, FieldChoices* out) { return KindEntryChoices(field, out); }

uint8_t ShowWideRecordEntry(EntryRecord* r) {
  const uint8_t* record = ParseWideRecord(r);
  if (record == nullptr) return kHandlerInvalid;
  const uint8_t* digits = record + kWideDigitsByte;
  return ShowKindEntry(r, GetLowNibble(record), GetLowNibble(digits), GetHighNibble(digits));
}
