// Multi-field settings: an index and a value stored into one of many small fields by variant
// (slot 110, the 16-digit numbers of `NumberBlocks` among them), five-entry levels, bytes and
// fields (slots 114, 116, 117) and a value into a pointed field (slot 119). Slots 109
// (five shifted flags), 111 (two modes), 112 (two auxiliary bytes), 113 (a twelve-character
// field) and 118 (per-terminal item bits) serve no command row and keep the same contract.
#include "handlers/multi_fields.h"

#include "engine/bit_fields.h"
#include "engine/change_marks.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/port_codes.h"
#include "engine/regions.h"
#include "handlers/kit.h"

// --- Shared: an index at the first field and a value after its "-", stored into a field of
// the byte that the index names (slots 110-112, 114, 116, 117); the byte accessors give nullptr
// for a byte their table does not hold, and the handler answers "--P".

namespace {

// clang-format off
struct IndexedField {
  uint8_t variant;
  uint8_t index_digits, index_lo, index_hi;
  uint8_t digits, lo, hi;          // the value
  uint8_t* (*byte_of)(int index);
  const BitField* field;           // nullptr: bits of a mask
  uint8_t (*mask_of)(int index);   // the mask of a bit entry; nullptr: the row's mask
  uint8_t shown;                   // SHOW: 1 hexadecimal digit or 2 decimal digits
  bool (*refuses)(int index, int value);
  void (*after)(const EntryRecord* r, int index, uint8_t result);
};
// clang-format on

// An entry of one-digit index and one-digit value shown as one digit.
constexpr IndexedField Digit(uint8_t variant, uint8_t index_lo, uint8_t index_hi, uint8_t lo, uint8_t hi,
                             uint8_t* (*byte_of)(int), const BitField* field) {
  return {variant, 1, index_lo, index_hi, 1, lo, hi, byte_of, field, nullptr, 1, nullptr, nullptr};
}
// The same with a two-digit value shown as two digits.
constexpr IndexedField TwoDigits(uint8_t variant, uint8_t index_lo, uint8_t index_hi, uint8_t lo, uint8_t hi,
                                 uint8_t* (*byte_of)(int), const BitField* field) {
  return {variant, 1, index_lo, index_hi, 2, lo, hi, byte_of, field, nullptr, 2, nullptr, nullptr};
}
// A flag 0..1 into the bits of a mask.
constexpr IndexedField Flag(uint8_t variant, uint8_t index_lo, uint8_t index_hi, uint8_t* (*byte_of)(int),
                            uint8_t (*mask_of)(int)) {
  return {variant, 1, index_lo, index_hi, 1, 0, 1, byte_of, nullptr, mask_of, 1, nullptr, nullptr};
}
constexpr IndexedField With(IndexedField f, bool (*refuses)(int, int),
                            void (*after)(const EntryRecord*, int, uint8_t) = nullptr) {
  f.refuses = refuses;
  f.after = after;
  return f;
}

template <std::size_t N>
const IndexedField* FindIndexed(const IndexedField (&table)[N], uint8_t variant) {
  for (const IndexedField& f : table) {
    if (f.variant == variant) return &f;
  }
  return nullptr;
}

struct IndexedAt {
  uint8_t index;
  int value_column;
};

bool ParseIndex(const EntryRecord* r, const IndexedField& f, IndexedAt* at) {
  const int c = FirstFieldColumn();
  at->index = ParseByteField(r, c, f.index_digits, f.index_lo, f.index_hi);
  at->value_column = c + f.index_digits + 1;
  return at->index != kInvalidByte;
}

uint8_t MaskOf(const IndexedField& f, int index) { return f.mask_of ? f.mask_of(index) : CurrentRow().mask; }

uint8_t SetIndexed(EntryRecord* r, const IndexedField* f) {
  IndexedAt at;
  if (f == nullptr || !ParseIndex(r, *f, &at)) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, at.value_column, f->digits, f->lo, f->hi);
  if (value == kInvalidByte || (f->refuses && f->refuses(at.index, value))) return kHandlerInvalid;
  uint8_t* byte = f->byte_of(at.index);
  if (byte == nullptr) return kHandlerInvalid;
  uint8_t result;
  if (f->field != nullptr) {
    result = StoreField(*f->field, value, byte);
  } else {
    const uint8_t mask = MaskOf(*f, at.index);
    if (mask == 0) return kHandlerInvalid;
    result = StoreMaskBits(mask, value, byte);
  }
  if (f->after) f->after(r, at.index, result);
  return result;
}

// The values of an entry's value field; a value that some index refuses is not offered.
bool IndexedChoices(const IndexedField* f, int field, FieldChoices* out) {
  if (f == nullptr || field != 1) return false;
  return AddChoicesWhere(out, f->lo, f->hi, f->digits, [f](unsigned value) {
    for (unsigned index = f->index_lo; f->refuses != nullptr && index <= f->index_hi; ++index)
      if (f->refuses(index, value)) return false;
    return true;
  });
}

uint8_t ShowIndexed(EntryRecord* r, const IndexedField* f) {
  IndexedAt at;
  if (f == nullptr || !ParseIndex(r, *f, &at)) return kHandlerInvalid;
  const uint8_t* byte = f->byte_of(at.index);
  if (byte == nullptr) return kHandlerInvalid;
  if (f->field != nullptr) return ShowFieldValue(r, *f->field, byte, f->shown);
  const uint8_t mask = MaskOf(*f, at.index);
  if (mask == 0) return kHandlerInvalid;
  return ShowChar(r, (*byte & mask) == mask ? '1' : '0');
}

// Byte `offset` of a record, or nullptr when there is no record.
uint8_t* ByteOfRecord(uint8_t* record, int offset) { return record ? record + offset : nullptr; }
// Byte b (0..) of an image area, or nullptr past its end.
uint8_t* AreaByteAt(int area, int b) { return AreaRecord(area, 1, b + 1); }

// Image area 64: two 8-byte records (slots 110, 112).
constexpr int kRecord64Area = 64;
constexpr int kRecord64Size = 8;
uint8_t* Record64(int i) { return AreaRecord(kRecord64Area, kRecord64Size, i); }

}  // namespace

// --- Slot 109: five flags into bits of the system value block.

namespace {

struct ShiftedFlag {
  uint8_t byte;
  uint8_t mask;
};
constexpr ShiftedFlag kShiftedFlags[] = {{12, 0x10}, {12, 0x20}, {12, 0x40}, {25, 0x40}, {25, 0x80}};
constexpr int kShiftedFlagCount = sizeof kShiftedFlags / sizeof kShiftedFlags[0];

}  // namespace

uint8_t SetShiftedField(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t flags[kShiftedFlagCount];
  for (int i = 0; i < kShiftedFlagCount; ++i) {
    flags[i] = ParseByteField(r, c + 2 * i, 1, 0, 1);
    if (flags[i] == kInvalidByte) return kHandlerInvalid;
  }
  uint8_t result = kHandlerOk;
  for (int i = 0; i < kShiftedFlagCount; ++i) {
    uint8_t* byte = ImageArea(kAreaSystemValueBlock) + kShiftedFlags[i].byte;
    if (StoreMaskBits(kShiftedFlags[i].mask, flags[i], byte) != kHandlerOk) result = kHandlerDiffers;
  }
  return result;
}

uint8_t ShowShiftedField(EntryRecord* r) {
  if (!HasShowRoom(r, 2 * kShiftedFlagCount - 1)) return kHandlerInvalid;
  for (int i = 0; i < kShiftedFlagCount; ++i) {
    if (i > 0) AppendChar(r, ',');
    AppendChar(r, MaskBitsChar(kShiftedFlags[i].mask, ImageArea(kAreaSystemValueBlock) + kShiftedFlags[i].byte));
  }
  return kHandlerOk;
}

// --- Slot 110: an index and a value by variant; variants 3 (five bits), 17 and 19 (two
// fields), 18 (a block number) and 10, 11, 15 (nothing stored) take forms of their own.

namespace {

// Image area 85: four 12-byte records.
constexpr int kRecord85Area = 85;
constexpr int kRecord85Size = 12;
uint8_t* Record85(int i) { return AreaRecord(kRecord85Area, kRecord85Size, i); }
uint8_t* Rec85Byte0(int i) { return Record85(i); }
uint8_t* Rec85Byte1(int i) { return ByteOfRecord(Record85(i), 1); }
uint8_t* Rec85Byte6(int i) { return ByteOfRecord(Record85(i), 6); }
uint8_t* Rec85Byte7(int i) { return ByteOfRecord(Record85(i), 7); }
uint8_t* Rec85Byte8(int i) { return ByteOfRecord(Record85(i), 8); }
// 684: indexes 1..4 are two bits of byte 7 of records 1..2, bit 2 for an odd index, 3 for even.
uint8_t* Rec85PairByte7(int i) { return ByteOfRecord(Record85((i - 1) / 2 + 1), 7); }
uint8_t OddEvenBit(int i) { return i % 2 == 1 ? 0x04 : 0x08; }

constexpr int kArea148 = 148;
uint8_t* Area148Byte(int i) { return AreaByteAt(kArea148, i - 1); }
uint8_t* After58Byte(int i) { return RecordAt(BytesAfterArea58, sizeof BytesAfterArea58, 1, i); }
uint8_t* Records39Byte37(int i) { return Records39(i) + 37; }
uint8_t* Records39Byte4(int i) { return Records39(i) + 4; }
uint8_t* Rec64Byte5(int i) { return ByteOfRecord(Record64(i), 5); }
constexpr int kValueBlockFirst = 28;  // index i at byte 28 + i
uint8_t* ValueBlockByte28(int i) { return AreaByteAt(kAreaSystemValueBlock, kValueBlockFirst + i); }
// Image area 82: eight 4-byte records 00..07.
constexpr int kRecord82Area = 82;
constexpr int kRecord82Size = 4;
constexpr uint8_t kRecord82Highest = 7;
uint8_t* Rec82Byte1(int i) { return ByteOfRecord(AreaRecord(kRecord82Area, kRecord82Size, i + 1), 1); }

// 314: index 1 and 2 take 01..10, index 3 and 4 01..11.
bool Refuses314(int index, int value) { return index <= 2 && value == 11; }
// 685: 91..98 are refused.
bool Refuses685(int, int value) { return value >= 91 && value <= 98; }
// Variant 2: index 2 refuses 1, 6 and 7.
bool RefusesVariant2(int index, int value) { return index == 2 && (value == 1 || value == 6 || value == 7); }

// Variant 2 marks its index in image area 147 after a good store.
constexpr int kMarkArea = 147;
void MarkArea147(const EntryRecord*, int index, uint8_t result) {
  if (result != kHandlerOk) return;
  if (uint8_t* mark = AreaByteAt(kMarkArea, index - 1)) *mark = 1;
}
// Variant 1 hands the character table on for command 061 only.
void PushFor061(const EntryRecord* r, int, uint8_t) {
  if (LineAt(r, 0) == '0' && LineAt(r, 1) == '6' && LineAt(r, 2) == '1' && LineAt(r, 3) == '=') PushCharTable();
}

const IndexedField kMultiFields[] = {
    With(Digit(1, 1, 2, 0, 7, Rec64Byte5, &kBits654Field), nullptr, PushFor061),
    With(Digit(2, 1, 2, 0, 7, ValueBlockByte28, &kBits210Field), RefusesVariant2, MarkArea147),
    With(TwoDigits(4, 1, 4, 1, 11, Area148Byte, &kLowNibbleField), Refuses314),
    {5, 2, 0, kRecord82Highest, 1, 1, 9, Rec82Byte1, &kLowNibbleField, nullptr, 1, nullptr, nullptr},
    Flag(6, 1, 2, Rec85Byte0, nullptr),
    Digit(7, 1, 2, 0, 6, Rec85Byte1, &kBits654Field),
    Digit(8, 1, 2, 1, 6, Rec85Byte1, &kBits210Field),
    With(TwoDigits(9, 1, 2, 1, 99, Rec85Byte6, &kWholeByteField), Refuses685),
    Digit(12, 1, 2, 0, 3, Rec85Byte7, &kBits10Field),
    Flag(13, 1, 4, Rec85PairByte7, OddEvenBit),
    Digit(14, 0, 3, 0, 6, Records39Byte4, &kBits210Field),
    TwoDigits(16, 1, 2, 1, 3, Rec85Byte8, &kLowNibbleField),
    Digit(20, 1, 9, 0, 7, After58Byte, &kBits210Field),
    Digit(21, 0, 3, 0, 7, Records39Byte37, &kBits210Field),
    Digit(22, 0, 3, 0, 7, Records39Byte4, &kBits654Field),
};

// Variants 10, 11 and 15 parse an index and a value and store nothing.
constexpr uint8_t kQuietVariants[] = {10, 11, 15};
constexpr uint8_t kQuietHighest = 9;
bool IsQuietVariant(uint8_t variant) {
  for (uint8_t v : kQuietVariants) {
    if (v == variant) return true;
  }
  return false;
}

// Variant 3: image area 87 bytes 0..3, bits 4-0 a value 00..16; index 0 with 00 clears all four.
constexpr uint8_t kVariantFiveBits = 3;
constexpr int kFiveBitsArea = 87;
constexpr int kFiveBitsEntries = 4;
constexpr uint8_t kFiveBitsMask = 0x1F;
constexpr uint8_t kFiveBitsHighest = 16;
constexpr int kFiveBitsDigits = 2;

uint8_t* FiveBitsByte(int index) { return AreaByteAt(kFiveBitsArea, index - 1); }

uint8_t StoreFiveBits(uint8_t value, uint8_t* byte) {
  *byte = static_cast<uint8_t>((*byte & ~kFiveBitsMask) | value);
  return ReadBackResult((*byte & kFiveBitsMask) == value);
}

// Variants 17 and 19: two data fields and no address field.
struct PairPart {
  uint8_t* (*byte)();
  const BitField* field;
  uint8_t digits, lo, hi;
};
struct PairVariant {
  uint8_t variant;
  PairPart first, second;
};
uint8_t* ExtraByte9() { return ExtraSystemBytes + 9; }
uint8_t* ExtraByte0() { return ExtraSystemBytes + 0; }
uint8_t* SystemByte10() { return SystemByteBlock() + 10; }
const PairVariant kPairVariants[] = {
    {17, {ExtraByte9, &kBits10Field, 1, 0, 3}, {ExtraByte9, &kBits654Field, 1, 1, 2}},
    {19, {ExtraByte0, &kBits76Field, 1, 0, 2}, {SystemByte10, &kLowNibbleField, 2, 0, 15}},
};

const PairVariant* PairVariantOf(uint8_t variant) {
  for (const PairVariant& p : kPairVariants) {
    if (p.variant == variant) return &p;
  }
  return nullptr;
}

// Variant 18 (615): `NumberBlocks` block 01..07, entry 00..20, a number of 16 packed digits.
constexpr uint8_t kVariantBlockNumber = 18;
constexpr int kBlockNumberDigits = 16;
constexpr int kBlockNumberBytes = 8;

uint8_t SetBlockNumber(EntryRecord* r) {
  const int c = FirstFieldColumn();
  const int number = c + 6;
  uint8_t block = ParseByteField(r, c, 2, 1, kNumberBlockCount);
  uint8_t entry = ParseByteField(r, c + 3, 2, 0, kNumberBlockEntries);
  if (block == kInvalidByte || entry == kInvalidByte) return kHandlerInvalid;
  if (IsLoneZero(r, number)) {  // a single "0" clears
    if (entry != 0) return ClearBytes(NumberBlockEntry(block, entry), kBlockNumberBytes);
    uint8_t result = kHandlerOk;
    for (int e = 1; e <= kNumberBlockEntries; ++e) {
      if (ClearBytes(NumberBlockEntry(block, e), kBlockNumberBytes) != kHandlerOk) result = kHandlerDiffers;
    }
    return result;
  }
  if (entry == 0) return kHandlerInvalid;
  uint8_t* bytes = NumberBlockEntry(block, entry);
  return StoreDigits(r, number, kBlockNumberDigits, bytes);
}

uint8_t ShowBlockNumber(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t block = ParseByteField(r, c, 2, 1, kNumberBlockCount);
  uint8_t entry = ParseByteField(r, c + 3, 2, 1, kNumberBlockEntries);
  if (block == kInvalidByte || entry == kInvalidByte) return kHandlerInvalid;
  return ShowDigits(r, NumberBlockEntry(block, entry), kBlockNumberDigits);
}

}  // namespace

uint8_t SetMultiField(EntryRecord* r) {
  const uint8_t variant = CurrentRow().variant;
  const int c = FirstFieldColumn();
  if (variant == kVariantBlockNumber) return SetBlockNumber(r);
  if (const PairVariant* p = PairVariantOf(variant)) {
    const int second_column = c + p->first.digits + 1;
    uint8_t a = ParseByteField(r, c, p->first.digits, p->first.lo, p->first.hi);
    uint8_t b = ParseByteField(r, second_column, p->second.digits, p->second.lo, p->second.hi);
    if (a == kInvalidByte || b == kInvalidByte) return kHandlerInvalid;
    uint8_t first = StoreField(*p->first.field, a, p->first.byte());
    uint8_t second = StoreField(*p->second.field, b, p->second.byte());
    return first != kHandlerOk ? first : second;
  }
  if (variant == kVariantFiveBits) {
    uint8_t index = ParseByteField(r, c, 1, 0, kFiveBitsEntries);
    uint8_t value = ParseByteField(r, c + 2, kFiveBitsDigits, 0, kFiveBitsHighest);
    if (index == kInvalidByte || value == kInvalidByte) return kHandlerInvalid;
    if (index != 0) {
      uint8_t* byte = FiveBitsByte(index);
      if (byte == nullptr) return kHandlerInvalid;
      return StoreFiveBits(value, byte);
    }
    if (value != 0) return kHandlerInvalid;
    uint8_t result = kHandlerOk;
    for (int i = 1; i <= kFiveBitsEntries; ++i) {
      uint8_t* byte = FiveBitsByte(i);
      if (byte == nullptr) return kHandlerInvalid;
      if (StoreFiveBits(0, byte) != kHandlerOk) result = kHandlerDiffers;
    }
    return result;
  }
  if (IsQuietVariant(variant)) {
    if (ParseByteField(r, c, 1, 0, kQuietHighest) == kInvalidByte ||
        ParseByteField(r, c + 2, 1, 0, kQuietHighest) == kInvalidByte) {
      return kHandlerInvalid;
    }
    return kHandlerOk;
  }
  return SetIndexed(r, FindIndexed(kMultiFields, variant));
}

uint8_t ShowMultiField(EntryRecord* r) {
  const uint8_t variant = CurrentRow().variant;
  if (variant == kVariantBlockNumber) return ShowBlockNumber(r);
  if (const PairVariant* p = PairVariantOf(variant)) {
    if (!HasShowRoom(r, p->first.digits + 1 + p->second.digits)) return kHandlerInvalid;
    ShowFieldValue(r, *p->first.field, p->first.byte(), p->first.digits);
    AppendChar(r, ',');
    return ShowFieldValue(r, *p->second.field, p->second.byte(), p->second.digits);
  }
  if (variant == kVariantFiveBits) {
    uint8_t index = ParseByteField(r, FirstFieldColumn(), 1, 1, kFiveBitsEntries);
    if (index == kInvalidByte) return kHandlerInvalid;
    const uint8_t* byte = FiveBitsByte(index);
    if (byte == nullptr) return kHandlerInvalid;
    const uint8_t value = *byte & kFiveBitsMask;
    if (value == 0) return kHandlerOk;  // nothing shown for 0
    return ShowDecimal(r, value, 2);
  }
  if (IsQuietVariant(variant)) return kHandlerOk;
  return ShowIndexed(r, FindIndexed(kMultiFields, variant));
}

bool MultiFieldChoices(const CommandRow& row, int field, FieldChoices* out) {
  if (row.variant == kVariantBlockNumber) return false;
  if (const PairVariant* p = PairVariantOf(row.variant)) {
    const PairPart* part = field == 1 ? &p->first : field == 2 ? &p->second : nullptr;
    return part != nullptr && AddChoices(out, part->lo, part->hi, part->digits);
  }
  if (row.variant == kVariantFiveBits) return field == 1 && AddChoices(out, 0, kFiveBitsHighest, kFiveBitsDigits);
  if (IsQuietVariant(row.variant)) return field == 1 && AddChoices(out, 0, kQuietHighest, 1);
  return IndexedChoices(FindIndexed(kMultiFields, row.variant), field, out);
}

// --- Slots 111 and 112: two modes of image area 63 bytes 9-10; two auxiliary bytes of the
// records of image areas 64 and 98.

namespace {

constexpr int kModeArea = 63;
constexpr int kModeFirst = 8;  // index i at byte 8 + i
constexpr int kRecord98Area = 98;
constexpr int kRecord98Size = 4;
uint8_t* Area63Byte8(int i) { return AreaByteAt(kModeArea, kModeFirst + i); }
uint8_t* Rec64Byte0(int i) { return Record64(i); }
uint8_t* Rec98Byte0(int i) { return AreaRecord(kRecord98Area, kRecord98Size, i); }

const IndexedField kPairModeFields[] = {Digit(0, 1, 2, 0, 3, Area63Byte8, &kBits10Field)};
const IndexedField kAuxBytes[] = {
    Digit(1, 1, 2, 0, 2, Rec64Byte0, &kBits10Field),
    TwoDigits(2, 1, 2, 0, 8, Rec98Byte0, &kWholeByteField),
};

}  // namespace

uint8_t SetPairModeField(EntryRecord* r) { return SetIndexed(r, &kPairModeFields[0]); }
uint8_t ShowPairModeField(EntryRecord* r) { return ShowIndexed(r, &kPairModeFields[0]); }
uint8_t SetAuxByte(EntryRecord* r) { return SetIndexed(r, FindIndexed(kAuxBytes, CurrentRow().variant)); }
uint8_t ShowAuxByte(EntryRecord* r) { return ShowIndexed(r, FindIndexed(kAuxBytes, CurrentRow().variant)); }

// --- Slot 113: image area 62 bytes 10-21, twelve characters as typed.

namespace {

constexpr int kTwelveArea = 62;
constexpr int kTwelveFirst = 10;
constexpr int kTwelveCount = 12;

}  // namespace

uint8_t SetTwelveByteField(EntryRecord* r) {
  return StoreTextAsTyped(r, FirstFieldColumn(), kTwelveCount, ImageArea(kTwelveArea) + kTwelveFirst);
}

uint8_t ShowTwelveByteField(EntryRecord* r) {
  return ShowTextAsStored(r, ImageArea(kTwelveArea) + kTwelveFirst, kTwelveCount);
}

// --- Slots 114, 116 and 117: five entries, image area 61 (five 4-byte records) and the five
// bytes after image area 116; 9208 and 9209 take entries 1..3 of image area 80 bytes 14-16.

namespace {

constexpr int kRecord61Area = 61;
constexpr int kRecord61Size = 4;
constexpr int kArea80 = 80;
constexpr int kArea80First = 13;  // entry e at byte 13 + e
uint8_t* Rec61Byte(int e, int b) { return ByteOfRecord(AreaRecord(kRecord61Area, kRecord61Size, e), b); }
uint8_t* Rec61Byte0(int e) { return Rec61Byte(e, 0); }
uint8_t* Rec61Byte1(int e) { return Rec61Byte(e, 1); }
uint8_t* Rec61Byte2(int e) { return Rec61Byte(e, 2); }
uint8_t* Rec61Byte3(int e) { return Rec61Byte(e, 3); }
uint8_t* After116Byte(int e) { return RecordAt(BytesAfterArea116, sizeof BytesAfterArea116, 1, e); }
uint8_t* Area80Byte13(int e) { return AreaByteAt(kArea80, kArea80First + e); }
uint8_t Bit0(int) { return 0x01; }
uint8_t Bit1(int) { return 0x02; }

// 050, 051 and 052 hand the character table on whatever the store gave.
void PushAlways(const EntryRecord*, int, uint8_t) { PushCharTable(); }

const IndexedField kFiveEntryLevels[] = {
    With(Digit(1, 1, 5, 0, 7, Rec61Byte2, &kBits210Field), nullptr, PushAlways),
    With(Digit(2, 1, 5, 0, 7, Rec61Byte3, &kBits210Field), nullptr, PushAlways),
    With(Digit(3, 1, 5, 0, 7, Rec61Byte3, &kBits654Field), nullptr, PushAlways),
    Digit(4, 1, 5, 0, 7, After116Byte, &kBits210Field),
    Digit(5, 1, 5, 0, 7, After116Byte, &kBits654Field),
};
const IndexedField kFiveEntryBytes[] = {Digit(1, 1, 5, 0, 3, Rec61Byte0, &kBits10Field)};
const IndexedField kFiveEntryFields[] = {
    Digit(1, 1, 5, 1, 9, Rec61Byte1, &kHighNibbleField),
    Digit(2, 1, 5, 1, 9, Rec61Byte1, &kLowNibbleField),
    Flag(3, 1, 3, Area80Byte13, Bit0),
    Flag(4, 1, 3, Area80Byte13, Bit1),
};

}  // namespace

uint8_t SetFiveEntryLevel(EntryRecord* r) { return SetIndexed(r, FindIndexed(kFiveEntryLevels, CurrentRow().variant)); }
uint8_t ShowFiveEntryLevel(EntryRecord* r) {
  return ShowIndexed(r, FindIndexed(kFiveEntryLevels, CurrentRow().variant));
}
uint8_t SetFiveEntryByte(EntryRecord* r) { return SetIndexed(r, FindIndexed(kFiveEntryBytes, CurrentRow().variant)); }
uint8_t ShowFiveEntryByte(EntryRecord* r) { return ShowIndexed(r, FindIndexed(kFiveEntryBytes, CurrentRow().variant)); }
uint8_t SetFiveEntryField(EntryRecord* r) { return SetIndexed(r, FindIndexed(kFiveEntryFields, CurrentRow().variant)); }
uint8_t ShowFiveEntryField(EntryRecord* r) {
  return ShowIndexed(r, FindIndexed(kFiveEntryFields, CurrentRow().variant));
}
bool FiveEntryLevelChoices(const CommandRow& row, int field, FieldChoices* out) {
  return IndexedChoices(FindIndexed(kFiveEntryLevels, row.variant), field, out);
}
bool FiveEntryByteChoices(const CommandRow& row, int field, FieldChoices* out) {
  return IndexedChoices(FindIndexed(kFiveEntryBytes, row.variant), field, out);
}
bool FiveEntryFieldChoices(const CommandRow& row, int field, FieldChoices* out) {
  return IndexedChoices(FindIndexed(kFiveEntryFields, row.variant), field, out);
}

// --- Slot 118: ports[,last]-item,value. A 16-bit item map in bytes 2-3 of each terminal's
// destination record; an item may stand on at most 50 terminals.

namespace {

constexpr int kItemMapByte = 2;
constexpr uint8_t kItemHighest = 16;
constexpr int kItemHolderLimit = 50;
constexpr int kTerminalPorts = 128;
constexpr uint16_t kAllItems = 0xFFFF;

uint16_t ItemMap(int port) { return LoadWord(DestinationRecord(port) + kItemMapByte); }

}  // namespace

uint8_t SetTerminalItemBit(EntryRecord* r) {
  AddressRange range;
  if (!ParsePortRange(r, FirstFieldColumn(), ParsePortCodeNoGroup, &range)) return kHandlerInvalid;
  uint8_t item = ParseByteField(r, range.next, 2, 0, kItemHighest);
  uint8_t value = ParseByteField(r, range.next + 3, 1, 0, 1);
  if (item == kInvalidByte || value == kInvalidByte) return kHandlerInvalid;
  bool in_range[kTerminalPorts + 1] = {};
  int range_ports = 0;
  for (int index = range.first; index <= range.last; index = NextTypedPortIndex(index)) {
    in_range[DecodePortCode(static_cast<uint8_t>(index))] = true;
    ++range_ports;
  }
  const uint16_t bits = item == 0 ? kAllItems : static_cast<uint16_t>(1u << (item - 1));
  if (value == 1) {
    for (int k = 0; k < kItemHighest; ++k) {
      if ((bits >> k & 1) == 0) continue;
      int holders = 0;
      for (int port = 1; port <= kTerminalPorts; ++port) {
        if (!in_range[port] && (ItemMap(port) >> k & 1) != 0) ++holders;
      }
      if (holders + range_ports > kItemHolderLimit) return kHandlerInvalid;
    }
  }
  uint8_t result = kHandlerOk;
  for (int port = 1; port <= kTerminalPorts; ++port) {
    if (!in_range[port]) continue;
    const uint16_t map = static_cast<uint16_t>(value == 1 ? ItemMap(port) | bits : ItemMap(port) & ~bits);
    StoreWord(map, DestinationRecord(port) + kItemMapByte);
    if (ItemMap(port) != map) result = kHandlerDiffers;
    MarkPageChanged(port);
  }
  return result;
}

uint8_t ShowTerminalItemBit(EntryRecord* r) {
  AddressRange range;
  if (!OpenPortShow(r, ParsePortCodeNoGroup, 1, &range)) return kHandlerInvalid;
  uint8_t item = ParseByteField(r, range.next, 2, 1, kItemHighest);
  if (item == kInvalidByte) return kHandlerInvalid;
  const int port = DecodePortCode(range.first);
  return ShowChar(r, (ItemMap(port) >> (item - 1) & 1) != 0 ? '1' : '0');
}

// --- Slot 119: a value 0..6 into a pointed field.

namespace {

struct PointedChange {
  ByteTarget target;
  const BitField* field;
  bool marks;  // SettingsChangedFlag after a good store
};
constexpr uint8_t kPointedChangeHighest = 6;
const PointedChange kPointedChanges[] = {
    /* 0 */ {NoTarget(), nullptr, false},
    /* 1 */ {RegionByte(kRegionWatched, 25), &kLowNibbleField, false},
    /* 2 */ {AreaByte(55, 7), &kBits765Field, false},
    /* 3 */ {NoTarget(), nullptr, false},
    /* 4 */ {PointerEntry(kPointerWatched), &kBits210Field, true},
};

}  // namespace

uint8_t SetPointedChangeField(EntryRecord* r) {
  const PointedChange* v;
  uint8_t* byte = CurrentVariantByte(kPointedChanges, &v);
  uint8_t value = ParseByteField(r, FirstFieldColumn(), 1, 0, kPointedChangeHighest);
  if (value == kInvalidByte) return kHandlerInvalid;
  if (v->field == nullptr) return kHandlerOk;  // a variant without a field stores nothing
  if (byte == nullptr) return kHandlerInvalid;
  uint8_t result = StoreField(*v->field, value, byte);
  if (result == kHandlerOk && v->marks) SettingsChangedFlag() = 255;
  return result;
}

bool PointedChangeFieldChoices(const CommandRow&, int field, FieldChoices* out) {
  return field == 1 && AddChoices(out, 0, kPointedChangeHighest, 1);
}

uint8_t ShowPointedChangeField(EntryRecord* r) {
  const PointedChange* v;
  const uint8_t* byte = CurrentVariantByte(kPointedChanges, &v);
  if (v->field == nullptr) return kHandlerOk;
  if (byte == nullptr) return kHandlerInvalid;
  return ShowFieldValue(r, *v->field, byte, 1);
}
