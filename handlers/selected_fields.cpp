// Selected fields, digit fields and one-hot entries: a value 0..4 in a three-bit field chosen
// by the variant (slot 10), the flag and the port of five entries (slots 11 and 14), the texts
// of five entries (slot 15), a value 0..7 in one of thirteen fields (slot 16), a digit in one
// of fourteen nibbles (slot 17), one-hot bytes of four ten-entry tables (slot 18) and the code
// length of a first dialled digit (slot 19).
#include "handlers/selected_fields.h"

#include "engine/bit_fields.h"
#include "engine/change_marks.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/number_plan.h"
#include "engine/port_codes.h"
#include "engine/regions.h"
#include "handlers/kit.h"

// --- Shared: the bytes that the character table follows (slots 10, 16) and the five entries
// 0..4 of slots 11, 14 and 15.

namespace {

// The bytes whose settings the display's character table follows: after a store into one of
// them the table is handed on again (PushCharTable).
struct ByteSpan {
  uint8_t area;
  uint8_t first;
  uint8_t last;
};
constexpr ByteSpan kCharTableBytes[] = {{55, 14, 20}, {80, 34, 35}};

bool FeedsCharTable(const uint8_t* byte) {
  for (const ByteSpan& span : kCharTableBytes) {
    const uint8_t* area = ImageArea(span.area);
    if (byte >= area + span.first && byte <= area + span.last) return true;
  }
  return false;
}

constexpr int kEntryHighest = 4;

uint8_t ParseEntry(const EntryRecord* r) { return ParseByteField(r, FirstFieldColumn(), 1, 0, kEntryHighest); }

}  // namespace

// --- Slot 10: a value 0..4.

namespace {

// A target byte and its field.
struct FieldVariant {
  ByteTarget target;
  const BitField* field;
};
constexpr FieldVariant kNoField = {NoTarget(), nullptr};

constexpr uint8_t kSmallValueMax = 4;

const FieldVariant kSmallVariants[] = {
    /* 0 */ kNoField,
    /* 1 */ {AreaByte(kAreaSystemValueBlock, 12), &kBits210Field},
    /* 2 */ {AreaByte(kAreaSystemByteBlock, 19), &kBits210Field},
    /* 3 */ {PointerEntry(kPointerArea55), &kBits210Field},
    /* 4 */ {PointerEntry(kPointerArea55), &kBits654Field},
    /* 5 */ {RegionByte(kRegionWorkArea, 0), &kBits210Field},
    /* 6 */ {RegionByte(kRegionExtraSystem, 2), &kBits210Field},
    /* 7 */ {RegionByte(kRegionExtraSystem, 3), &kBits210Field},
};

}  // namespace

uint8_t SetSmallValueField(EntryRecord* r) {
  const FieldVariant* v;
  uint8_t* byte = CurrentVariantByte(kSmallVariants, &v);
  uint8_t value = ParseByteField(r, FirstFieldColumn(), 1, 0, kSmallValueMax);
  if (byte == nullptr || value == kInvalidByte) return kHandlerInvalid;
  uint8_t result = StoreField(*v->field, value, byte);
  if (result == kHandlerOk && FeedsCharTable(byte)) PushCharTable();
  return result;
}

bool SmallValueFieldChoices(const CommandRow& row, int field, FieldChoices* out) {
  return field == 1 && ByVariant(kSmallVariants, row.variant).field != nullptr && AddChoices(out, 0, kSmallValueMax, 1);
}

uint8_t ShowSmallValueField(EntryRecord* r) {
  const FieldVariant* v;
  const uint8_t* byte = CurrentVariantByte(kSmallVariants, &v);
  if (byte == nullptr) return kHandlerInvalid;
  return ShowFieldValue(r, *v->field, byte, 1);
}

// --- Slots 11 and 14: image area 40, bytes 8..27: entry 0 keeps its port in byte 9 and its
// flags in byte 10, entry e (1..4) its port in byte 8 + 4e and its flags in byte 9 + 4e. Slot
// 11 sets the flag bits of the row's mask, slot 14 the port.

namespace {

constexpr int kEntryArea = 40;
constexpr int kEntryStride = 4;
constexpr int kEntryZeroPort = 9;
constexpr int kEntryPortBase = 8;

// Entry e (1..4) is record e + 1 of the 4-byte records from byte 8; entry 0 stands apart.
uint8_t* EntryPortByte(int e) {
  uint8_t* area = ImageArea(kEntryArea);
  if (e == 0) return area + kEntryZeroPort;
  return RecordAt(area + kEntryPortBase, ImageAreaSize[kEntryArea] - kEntryPortBase, kEntryStride, e + 1);
}
uint8_t* FiveEntryFlagByte(int e) {
  uint8_t* port = EntryPortByte(e);
  return port ? port + 1 : nullptr;
}

}  // namespace

uint8_t SetFiveEntryFlag(EntryRecord* r) {
  const uint8_t mask = CurrentRow().mask;
  uint8_t entry = ParseEntry(r);
  uint8_t value = ParseByteField(r, FirstFieldColumn() + 2, 1, 0, 1);
  if (mask == 0 || entry == kInvalidByte || value == kInvalidByte) return kHandlerInvalid;
  uint8_t* flags = FiveEntryFlagByte(entry);
  if (flags == nullptr) return kHandlerInvalid;
  return StoreMaskBits(mask, value, flags);
}

uint8_t ShowFiveEntryFlag(EntryRecord* r) {
  const uint8_t mask = CurrentRow().mask;
  uint8_t entry = ParseEntry(r);
  if (mask == 0 || entry == kInvalidByte) return kHandlerInvalid;
  const uint8_t* flags = FiveEntryFlagByte(entry);
  if (flags == nullptr) return kHandlerInvalid;
  return ShowChar(r, MaskBitsChar(mask, flags));
}

uint8_t SetFiveEntryCode(EntryRecord* r) {
  uint8_t entry = ParseEntry(r);
  uint8_t code = ParseLinePortCode(r, FirstFieldColumn() + 2);
  if (entry == kInvalidByte || code == kInvalidPort) return kHandlerInvalid;
  uint8_t port = DecodePortByte(code);
  uint8_t* byte = EntryPortByte(entry);
  if (byte == nullptr) return kHandlerInvalid;
  *byte = port;
  return ReadBackResult(*byte == port);
}

uint8_t ShowFiveEntryCode(EntryRecord* r) {
  uint8_t entry = ParseEntry(r);
  const uint8_t* byte = entry == kInvalidByte ? nullptr : EntryPortByte(entry);
  if (byte == nullptr || !HasShowRoom(r, 3)) return kHandlerInvalid;
  AppendPortCode(r, *byte);
  return kHandlerOk;
}

// --- Slot 15: image area 11, five 12-byte text records, one an entry; a SET copies ten line
// characters, a SHOW shows 8.

namespace {

constexpr int kTextArea = 11;
constexpr int kTextRecordSize = 12;
constexpr int kTextStored = 10;
constexpr int kTextShown = 8;

uint8_t* TextRecord(int e) { return AreaRecord(kTextArea, kTextRecordSize, e + 1); }

}  // namespace

uint8_t SetFiveEntryText(EntryRecord* r) {
  uint8_t entry = ParseEntry(r);
  uint8_t* text = entry == kInvalidByte ? nullptr : TextRecord(entry);
  if (text == nullptr) return kHandlerInvalid;
  return StoreTextAsTyped(r, FirstFieldColumn() + 2, kTextStored, text);
}

uint8_t ShowFiveEntryText(EntryRecord* r) {
  uint8_t entry = ParseEntry(r);
  const uint8_t* text = entry == kInvalidByte ? nullptr : TextRecord(entry);
  if (text == nullptr) return kHandlerInvalid;
  return ShowTextAsStored(r, text, kTextShown);
}

// --- Slot 16: a value 0..7 (1..7 where zero is refused).

namespace {

constexpr uint8_t kSelectedMax = 7;

struct SelectedVariant {
  ByteTarget target;
  const BitField* field;
  bool quiet;  // stores nothing and answers 0
};
constexpr SelectedVariant S(ByteTarget t, const BitField* f) { return {t, f, false}; }
constexpr SelectedVariant kNoSelected = {NoTarget(), nullptr, false};
constexpr SelectedVariant kQuietSelected = {NoTarget(), nullptr, true};

const SelectedVariant kSelectedVariants[] = {
    /*  0 */ kNoSelected,
    /*  1 */ S(AreaByte(kAreaSystemValueBlock, 17), &kBits210Field),
    /*  2 */ S(PointerEntry(kPointerSystemBytes), &kBits765Field),
    /*  3 */ S(PointerEntry(kPointerSystemBytes), &kBits210Field),
    /*  4 */ S(PointerEntry(kPointerArea55), &kBits210Field),
    /*  5 */ S(PointerEntry(kPointerArea55), &kBits654Field),
    /*  6 */ kQuietSelected,
    /*  7 */ S(AreaByte(78, 8), &kBits654Field),
    /*  8 */ kQuietSelected,
    /*  9 */ S(AreaByte(80, 34), &kBits654Field),
    /* 10 */ S(AreaByte(80, 34), &kBits210Field),
    /* 11 */ S(AreaByte(80, 35), &kLowNibbleField),
    /* 12 */ S(PointerEntry(kPointerSystemBytes), &kLowNibbleField),
    /* 13 */ S(AreaByte(kAreaSystemValueBlock, 29), &kBits210Field),
};

// Zero is refused by variant 7 and by the rows of *712 (variant 2, item 27) and *9218
// (variant 3, item 22).
constexpr uint8_t kVariantNonZero = 7;
struct VariantItem {
  uint8_t variant;
  uint8_t item;
};
constexpr VariantItem kNonZeroRows[] = {{2, 27}, {3, 22}};

uint8_t SelectedMin(const CommandRow& row) {
  if (row.variant == kVariantNonZero) return 1;
  for (const VariantItem& v : kNonZeroRows) {
    if (v.variant == row.variant && v.item == row.item) return 1;
  }
  return 0;
}

}  // namespace

uint8_t SetSelectedField(EntryRecord* r) {
  const SelectedVariant* v;
  uint8_t* byte = CurrentVariantByte(kSelectedVariants, &v);
  uint8_t value = ParseByteField(r, FirstFieldColumn(), 1, SelectedMin(CurrentRow()), kSelectedMax);
  if (value == kInvalidByte) return kHandlerInvalid;
  if (v->quiet) return kHandlerOk;
  if (byte == nullptr) return kHandlerInvalid;
  uint8_t result = StoreField(*v->field, value, byte);
  if (FeedsCharTable(byte)) PushCharTable();  // whatever the read-back gave
  return result;
}

bool SelectedFieldChoices(const CommandRow& row, int field, FieldChoices* out) {
  const SelectedVariant& v = ByVariant(kSelectedVariants, row.variant);
  return field == 1 && (v.quiet || v.field != nullptr) && AddChoices(out, SelectedMin(row), kSelectedMax, 1);
}

uint8_t ShowSelectedField(EntryRecord* r) {
  const SelectedVariant* v;
  const uint8_t* byte = CurrentVariantByte(kSelectedVariants, &v);
  if (v->quiet) return kHandlerOk;
  if (byte == nullptr) return kHandlerInvalid;
  return ShowFieldValue(r, *v->field, byte, 1);
}

// --- Slot 17: a digit 0..9 in a nibble.

namespace {

enum DigitForm : uint8_t {
  kDigitPlain,
  kDigitPacked,  // the digit's packed nibble, low nibble first ("0" as 10)
  kDigitRaised,  // 1..9 kept as value + 5, 0 as 0
};
constexpr uint8_t kDigitHighest = 9;
constexpr uint8_t kDigitRaise = 5;
constexpr uint8_t kRaisedLowest = 1 + kDigitRaise;
constexpr uint8_t kRaisedHighest = 9 + kDigitRaise;

struct DigitVariant {
  ByteTarget target;
  const BitField* field;
  uint8_t form;
  bool marks;  // SettingsChangedFlag after an equal read-back
};
constexpr DigitVariant Low(ByteTarget t, uint8_t form = kDigitPlain) { return {t, &kLowNibbleField, form, false}; }
constexpr DigitVariant High(ByteTarget t) { return {t, &kHighNibbleField, kDigitPlain, false}; }

// Variant 0 has a target here; a variant past the table has none.
const DigitVariant kDigitVariants[] = {
    /*  0 */ Low(PointerEntry(kPointerRegistered)),
    /*  1 */ Low(PointerEntry(kPointerSystemBytes)),
    /*  2 */ Low(PointerEntry(kPointerArea40)),
    /*  3 */ Low(AreaByte(55, 8)),
    /*  4 */ {PointerEntry(kPointerWatched), &kLowNibbleField, kDigitPlain, true},
    /*  5 */ Low(AreaByte(63, 0)),
    /*  6 */ Low(AreaByte(55, 13)),
    /*  7 */ High(AreaByte(55, 13)),
    /*  8 */ High(PointerEntry(kPointerSystemBytes)),
    /*  9 */ High(PointerEntry(kPointerArea40)),
    /* 10 */ Low(AreaByte(kAreaSystemByteBlock, 5), kDigitPacked),
    /* 11 */ High(RegionByte(kRegionRegistered, 48)),
    /* 12 */ Low(RegionByte(kRegionRegistered, 47), kDigitRaised),
    /* 13 */ Low(RegionByte(kRegionExtraSystem, 1)),
};
constexpr int kDigitVariantCount = sizeof kDigitVariants / sizeof kDigitVariants[0];

uint8_t* DigitTarget(const DigitVariant** v) {
  const CommandRow& row = CurrentRow();
  if (row.variant >= kDigitVariantCount) return nullptr;
  *v = &kDigitVariants[row.variant];
  return ResolveTarget((*v)->target, row.item);
}

}  // namespace

uint8_t SetDigitField(EntryRecord* r) {
  const DigitVariant* v = nullptr;
  uint8_t* byte = DigitTarget(&v);
  const int c = FirstFieldColumn();
  uint8_t value = ParseByteField(r, c, 1, 0, kDigitHighest);
  if (byte == nullptr || value == kInvalidByte) return kHandlerInvalid;
  uint8_t result;
  if (v->form == kDigitPacked) {
    PackDigitsLowFirst(r, 1, c, byte);
    result = CompareDigitsLowFirst(r, 1, c, byte);
  } else {
    int stored = v->form == kDigitRaised && value != 0 ? value + kDigitRaise : value;
    result = StoreField(*v->field, stored, byte);
  }
  if (result == kHandlerOk && v->marks) SettingsChangedFlag() = 255;
  return result;
}

bool DigitFieldChoices(const CommandRow& row, int field, FieldChoices* out) {
  return field == 1 && row.variant < kDigitVariantCount && AddChoices(out, 0, kDigitHighest, 1);
}

uint8_t ShowDigitField(EntryRecord* r) {
  const DigitVariant* v = nullptr;
  uint8_t* byte = DigitTarget(&v);
  if (byte == nullptr) return kHandlerInvalid;
  if (v->form == kDigitPacked) {
    if (!HasShowRoom(r, 1)) return kHandlerInvalid;
    AppendDigitsLowFirst(r, 1, byte);
    return kHandlerOk;
  }
  uint8_t nibble = v->field->get(byte);
  if (v->form == kDigitRaised) {
    if (nibble == 0) return ShowChar(r, '0');
    if (nibble < kRaisedLowest || nibble > kRaisedHighest) return ShowChar(r, ' ');
    return ShowChar(r, NibbleToHexChar(nibble - kDigitRaise));
  }
  return ShowChar(r, NibbleToHexChar(nibble));
}

// --- Slot 18: image area 9, four tables of ten one-hot bytes.

namespace {

constexpr int kOneHotArea = 9;
constexpr int kOneHotEntries = 10;
constexpr uint8_t kOneHotHighest = 8;

struct OneHotVariant {
  uint8_t table;     // 1..4; 0: no table
  uint16_t refused;  // bit n set: the bit number n is refused
};
const OneHotVariant kOneHotVariants[] = {
    /* 0 */ {0, 0},
    /* 1 */ {2, 0},
    /* 2 */ {1, 0},
    /* 3 */ {4, 1 << 1 | 1 << 2 | 1 << 3},
    /* 4 */ {3, 1 << 1 | 1 << 2},
};

// Entries 1..9 are bytes 0..8 of a table, entry 0 byte 9.
int OneHotIndex(int entry) { return entry == 0 ? kOneHotEntries - 1 : entry - 1; }

uint8_t* OneHotByte(const OneHotVariant& v, const EntryRecord* r) {
  uint8_t entry = ParseByteField(r, FirstFieldColumn(), 1, 0, 9);
  uint8_t* table = v.table == 0 ? nullptr : AreaRecord(kOneHotArea, kOneHotEntries, v.table);
  if (table == nullptr || entry == kInvalidByte) return nullptr;
  return table + OneHotIndex(entry);
}

}  // namespace

uint8_t SetOneHotEntry(EntryRecord* r) {
  const OneHotVariant& v = ByVariant(kOneHotVariants, CurrentRow().variant);
  uint8_t* byte = OneHotByte(v, r);
  uint8_t n = ParseByteField(r, FirstFieldColumn() + 2, 1, 0, kOneHotHighest);
  if (byte == nullptr || n == kInvalidByte || (v.refused >> n & 1) != 0) return kHandlerInvalid;
  SetOneHotBit(n, byte);
  return ReadBackResult(HighestBitNumber(byte) == n);
}

bool OneHotEntryChoices(const CommandRow& row, int field, FieldChoices* out) {
  const OneHotVariant& v = ByVariant(kOneHotVariants, row.variant);
  if (field != 1 || v.table == 0) return false;
  return AddChoicesWhere(out, 0, kOneHotHighest, 1, [&v](unsigned n) { return (v.refused >> n & 1) == 0; });
}

uint8_t ShowOneHotEntry(EntryRecord* r) {
  const uint8_t* byte = OneHotByte(ByVariant(kOneHotVariants, CurrentRow().variant), r);
  if (byte == nullptr) return kHandlerInvalid;
  return ShowChar(r, NibbleToHexChar(HighestBitNumber(byte)));
}

// --- Slot 19: the code length of a first dialled digit, bits 1-0 of its class byte, with a
// mirror of digits 1..7 in the watched setting bytes.

namespace {

constexpr int kClassOfZero = 10;
constexpr int kMirrorFirst = 16;  // digit d at WatchedSettingBytes byte 16 + d
constexpr int kMirroredHighest = 7;
constexpr uint8_t kLengthLowest = 1;
constexpr uint8_t kLengthHighest = 4;

uint8_t* DialClassByte(int digit) { return ImageArea(kAreaDialCodeClassTable) + (digit == 0 ? kClassOfZero : digit); }

}  // namespace

uint8_t SetDialCodeLength(EntryRecord* r) {
  NumberPlanHook();
  const int c = FirstFieldColumn();
  uint8_t digit = ParseByteField(r, c, 1, 0, 9);
  uint8_t length = ParseByteField(r, c + 2, 1, kLengthLowest, kLengthHighest);
  if (digit == kInvalidByte || length == kInvalidByte) return kHandlerInvalid;
  uint8_t result = StoreField(kBits10Field, length - 1, DialClassByte(digit));
  if (digit >= 1 && digit <= kMirroredHighest) {
    if (StoreField(kBits10Field, length - 1, WatchedSettingBytes + kMirrorFirst + digit) == kHandlerOk) {
      SettingsChangedFlag() = 255;
    } else {
      result = kHandlerDiffers;
    }
  }
  return result;
}

bool DialCodeLengthChoices(const CommandRow&, int field, FieldChoices* out) {
  return field == 1 && AddChoices(out, kLengthLowest, kLengthHighest, 1);
}

uint8_t ShowDialCodeLength(EntryRecord* r) {
  uint8_t digit = ParseByteField(r, FirstFieldColumn(), 1, 0, 9);
  if (digit == kInvalidByte) return kHandlerInvalid;
  return ShowChar(r, NibbleToHexChar(GetBits10(DialClassByte(digit)) + 1));
}
