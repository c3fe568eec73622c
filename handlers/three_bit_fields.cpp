// Three-bit fields, record nibbles and per-destination slots (slots 150, 151 and 153-159).
// Slots 153 and 154 serve commands; the others serve no command row and keep the same contract.
#include "handlers/three_bit_fields.h"

#include "engine/bit_fields.h"
#include "engine/change_marks.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/port_codes.h"
#include "engine/regions.h"
#include "handlers/kit.h"
#include "phonebook/records.h"

// --- Shared: the values 0..5 of slots 153 and 154, and the fields that keep them raised by 2
// (so a stored 0 or 1 shows as 6 or 7).

namespace {

constexpr uint8_t kSmallValueMax = 5;
constexpr int kRaise = 2;

// The shown form of a raised field: the field less 2, wrapping within three bits.
char RaisedFieldChar(uint8_t field) { return NibbleToHexChar((field + 8 - kRaise) % 8); }

}  // namespace

// --- Slot 150: a value 1..12 into the low nibble of a watched setting byte chosen by the item.

uint8_t SetPointedChangeValue(EntryRecord* r) {
  uint8_t* byte = FieldPointerByte(kPointerWatched, CurrentRow().item);
  if (byte == nullptr) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, FirstFieldColumn(), 2, 1, 12);
  if (value == kInvalidByte) return kHandlerInvalid;
  uint8_t result = StoreField(kLowNibbleField, value, byte);
  if (result == kHandlerOk) SettingsChangedFlag() = 255;
  return result;
}

uint8_t ShowPointedChangeValue(EntryRecord* r) {
  const uint8_t* byte = FieldPointerByte(kPointerWatched, CurrentRow().item);
  if (byte == nullptr) return kHandlerInvalid;
  return ShowDecimal(r, GetLowNibble(byte), 2);
}

// --- Slot 151: a byte value 0..255 into watched setting byte 4.

namespace {

constexpr int kChangeByte = 4;  // of the watched setting bytes

}  // namespace

uint8_t SetChangeByte(EntryRecord* r) {
  // A word parse: 255 is a value here, not the invalid marker.
  uint16_t value = ParseWordField(r, FirstFieldColumn(), 3, 0, 255);
  if (value == kInvalidWord) return kHandlerInvalid;
  uint8_t* byte = WatchedSettingBytes + kChangeByte;
  uint8_t result = StoreField(kWholeByteField, value, byte);
  if (result == kHandlerOk) SettingsChangedFlag() = 255;
  return result;
}

uint8_t ShowChangeByte(EntryRecord* r) { return ShowDecimal(r, WatchedSettingBytes[kChangeByte], 3); }

// --- Slot 153: a value 0..5 into a field chosen by the variant: bits 2-0 of an area-55 byte of
// the pointer table chosen by the item (read back, the character table handed on after a good
// store), the byte of image area 105 (variant 4) or a nibble of the option byte (variants 5, 6;
// the character table handed on), those three stored without a read-back.

namespace {

constexpr int kValueArea = 105;
// The pointer entry whose field keeps the value raised.
constexpr int kRaisedEntryItem = 55 - kPointerArea55;

struct ThreeBitVariant {
  ByteTarget target;
  const BitField* field;
  bool read_back;  // false: stored and answered 0 without a read-back
  bool push_chars;
};

// Variant 0 and every variant past the table take the pointer entry of the row's item.
const ThreeBitVariant kThreeBitVariants[] = {
    /* 0 */ {PointerEntry(kPointerArea55), &kBits210Field, true, true},
    /* 1 */ {PointerEntry(kPointerArea55), &kBits210Field, true, true},
    /* 2 */ {PointerEntry(kPointerArea55), &kBits210Field, true, true},
    /* 3 */ {PointerEntry(kPointerArea55), &kBits210Field, true, true},
    /* 4 */ {AreaByte(kValueArea, 0), &kWholeByteField, false, false},
    /* 5 */ {RegionByte(kRegionNibbleOption, 0), &kLowNibbleField, false, true},
    /* 6 */ {RegionByte(kRegionNibbleOption, 0), &kHighNibbleField, false, true},
};

bool IsRaisedField(const ThreeBitVariant& v, uint8_t item) {
  return v.target.base == kTargetPointer && item == kRaisedEntryItem;
}

}  // namespace

uint8_t SetThreeBitField(EntryRecord* r) {
  const CommandRow& row = CurrentRow();
  uint8_t value = ParseByteField(r, FirstFieldColumn(), 1, 0, kSmallValueMax);
  if (value == kInvalidByte) return kHandlerInvalid;
  const ThreeBitVariant* v;
  uint8_t* byte = CurrentVariantByte(kThreeBitVariants, &v);
  if (byte == nullptr) return kHandlerInvalid;
  if (!v->read_back) {
    v->field->set(value, byte);
    if (v->push_chars) PushCharTable();
    return kHandlerOk;
  }
  int stored = IsRaisedField(*v, row.item) ? value + kRaise : value;
  uint8_t result = StoreField(*v->field, stored, byte);
  if (result == kHandlerOk && v->push_chars) PushCharTable();
  return result;
}

bool ThreeBitFieldChoices(const CommandRow&, int field, FieldChoices* out) {
  return field == 1 && AddChoices(out, 0, kSmallValueMax, 1);
}

uint8_t ShowThreeBitField(EntryRecord* r) {
  const ThreeBitVariant* v;
  const uint8_t* byte = CurrentVariantByte(kThreeBitVariants, &v);
  if (byte == nullptr) return kHandlerInvalid;
  uint8_t field = v->field->get(byte);
  return ShowChar(r, IsRaisedField(*v, CurrentRow().item) ? RaisedFieldChar(field) : NibbleToHexChar(field));
}

// --- Slot 154: entries of image area 80 bytes 17-18 (variant 2, a nibble each) or bits 2-0 of
// byte 5 of the two 8-byte records of image area 64 (variant 1, kept raised).

namespace {

constexpr int kEightArea = 80;
constexpr int kEightFirstByte = 17;
constexpr int kPairRecordArea = 64;
constexpr int kPairRecordSize = 8;
constexpr int kPairRecordByte = 5;

struct EightTarget {
  uint8_t* byte;
  const BitField* field;
  bool raised;
};

// False when the variant has no target or the entry is out of its range. The variants lay
// their entries out differently (two a byte against one a record): no table of one target.
bool EightTargetOf(uint8_t variant, uint8_t entry, EightTarget* out) {
  if (variant == 2 && entry >= 1 && entry <= 4) {
    out->byte = ImageArea(kEightArea) + kEightFirstByte + (entry - 1) / 2;
    out->field = entry % 2 == 1 ? &kLowNibbleField : &kHighNibbleField;
    out->raised = false;
    return true;
  }
  uint8_t* record = variant == 1 ? AreaRecord(kPairRecordArea, kPairRecordSize, entry) : nullptr;
  if (record != nullptr) {
    out->byte = record + kPairRecordByte;
    out->field = &kBits210Field;
    out->raised = true;
    return true;
  }
  return false;
}

}  // namespace

uint8_t SetRecordEightField(EntryRecord* r) {
  int c = FirstFieldColumn();
  uint8_t entry = ParseByteField(r, c, 1, 0, 9);
  uint8_t value = ParseByteField(r, c + 2, 1, 0, kSmallValueMax);
  EightTarget at;
  if (entry == kInvalidByte || value == kInvalidByte || !EightTargetOf(CurrentRow().variant, entry, &at)) {
    return kHandlerInvalid;
  }
  return StoreField(*at.field, at.raised ? value + kRaise : value, at.byte);
}

bool RecordEightFieldChoices(const CommandRow& row, int field, FieldChoices* out) {
  EightTarget at;
  return field == 1 && EightTargetOf(row.variant, 1, &at) && AddChoices(out, 0, kSmallValueMax, 1);
}

uint8_t ShowRecordEightField(EntryRecord* r) {
  uint8_t entry = ParseByteField(r, FirstFieldColumn(), 1, 0, 9);
  EightTarget at;
  if (entry == kInvalidByte || !EightTargetOf(CurrentRow().variant, entry, &at)) return kHandlerInvalid;
  uint8_t field = at.field->get(at.byte);
  return ShowChar(r, at.raised ? RaisedFieldChar(field) : NibbleToHexChar(field));
}

// --- Slot 155: image area 53, 8 records of 16 bytes: a value 0..7 in a three-bit field of byte
// 11 or 12 over a range of records, chosen by the variant.

namespace {

constexpr int kGroupArea = 53;
constexpr int kGroupPairRecordSize = 16;
constexpr int kGroupEntries = 8;

struct GroupPairVariant {
  int8_t offset;  // -1: no target
  const BitField* field;
};
const GroupPairVariant kGroupPairVariants[] = {
    /* 0 */ {-1, nullptr},
    /* 1 */ {-1, nullptr},
    /* 2 */ {11, &kBits210Field},
    /* 3 */ {11, &kBits654Field},
    /* 4 */ {12, &kBits210Field},
    /* 5 */ {12, &kBits654Field},
};

// The variant's byte of group g's record, or nullptr.
uint8_t* GroupPairByte(const GroupPairVariant& v, int g) {
  uint8_t* record = AreaRecord(kGroupArea, kGroupPairRecordSize, g);
  return record ? record + v.offset : nullptr;
}

}  // namespace

uint8_t SetGroupThreeBitPair(EntryRecord* r) {
  const GroupPairVariant& v = ByVariant(kGroupPairVariants, CurrentRow().variant);
  if (v.offset < 0) return kHandlerInvalid;
  uint8_t result = SetFieldOverRecordRange(
      r, 1, kGroupEntries, [&v](int g) { return GroupPairByte(v, g); }, *v.field, 1, 0, v.field->largest);
  if (result == kHandlerOk) PushCharTable();
  return result;
}

uint8_t ShowGroupThreeBitPair(EntryRecord* r) {
  const GroupPairVariant& v = ByVariant(kGroupPairVariants, CurrentRow().variant);
  if (v.offset < 0) return kHandlerInvalid;
  return ShowRecordField(
      r, 1, kGroupEntries, [&v](int g) { return GroupPairByte(v, g); }, *v.field, 1);
}

// --- Slot 156: the flag bits of the row's mask in byte 8 of the destination records, over a
// port range; each destination's page is marked changed.

namespace {

constexpr int kDestinationFlagByte = 8;

uint8_t* DestinationAt(int port) {
  return RecordAt(DestinationRecords, sizeof DestinationRecords, kDestinationRecordSize, port);
}

}  // namespace

uint8_t SetExtensionFlag(EntryRecord* r) {
  const uint8_t mask = CurrentRow().mask;
  if (mask == 0) return kHandlerInvalid;
  AddressRange range;
  if (!ParsePortRange(r, FirstFieldColumn(), ParsePortCode, &range)) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, range.next, 1, 0, 1);
  if (value == kInvalidByte) return kHandlerInvalid;
  for (int index = range.first; index <= range.last; index = NextTypedPortIndex(index)) {
    int port = DecodePortCode(static_cast<uint8_t>(index));
    uint8_t* record = DestinationAt(port);
    if (record == nullptr) return kHandlerInvalid;
    uint8_t result = StoreMaskBits(mask, value, record + kDestinationFlagByte);
    MarkPageChanged(port);
    if (result != kHandlerOk) return result;
  }
  return kHandlerOk;
}

uint8_t ShowExtensionFlag(EntryRecord* r) {
  const uint8_t mask = CurrentRow().mask;
  AddressRange range;
  if (mask == 0 || !OpenPortShow(r, ParsePortCode, 1, &range)) return kHandlerInvalid;
  const uint8_t* record = DestinationAt(DecodePortCode(range.first));
  if (record == nullptr) return kHandlerInvalid;
  return ShowChar(r, MaskBitsChar(mask, record + kDestinationFlagByte));
}

// --- Slots 157 and 158: two 2-byte slots a destination, each an entry number in its slot form
// (0xF0 | first digit, then two digits) or, for slot 157, a number of up to four packed digits.
// A port range and a slot number 1..2 address them; the clear-all form empties every slot.

namespace {

constexpr uint8_t kEntryFormMark = 0xF0;  // first byte of a slot that holds an entry number
constexpr int kSlotDigits = 4;

bool IsEntryForm(const uint8_t* slot) { return slot[0] >= kEntryFormMark; }

// Writes an entry number as 0xF0 | its first digit, then its two other digits.
void StoreEntryForm(unsigned value, uint8_t* slot) {
  slot[0] = static_cast<uint8_t>(kEntryFormMark | DigitToNibble(static_cast<char>('0' + value / 100)));
  slot[1] = static_cast<uint8_t>(DigitToNibble(static_cast<char>('0' + value / 10 % 10)) << 4 |
                                 DigitToNibble(static_cast<char>('0' + value % 10)));
}

// The three digits of an entry-form slot.
void AppendEntryForm(EntryRecord* r, const uint8_t* slot) {
  AppendChar(r, DigitNibbleToChar(slot[0] & 0x0F));
  AppendChar(r, DigitNibbleToChar(slot[1] >> 4));
  AppendChar(r, DigitNibbleToChar(slot[1] & 0x0F));
}

// A common phone-book entry number of the current capacity type, or -1: two digits below 80
// (type 0), three below 600 (type 1), or three below `type2_limit` (type 2).
int ParseEntryNumber(const EntryRecord* r, int column, int digits, unsigned type2_limit) {
  int type = CurrentCapacityType();
  int want = type == 0 ? 2 : 3;
  unsigned limit = type == 0 ? 80 : type == 1 ? 600 : type2_limit;
  if (type > 2 || digits != want) return -1;
  uint16_t value = ParseWordField(r, column, digits, 0, limit - 1);
  return value == kInvalidWord ? -1 : value;
}

// The digit count of the number field at the column (up to the first blank, 1..4), or -1.
int NumberDigits(const EntryRecord* r, int column) {
  uint8_t n = MeasureDigitField(r, column);
  if (n == 0 || n > kSlotDigits || !IsDigitChar(LineAt(r, column))) return -1;
  return n;
}

// The clear-all form: port "000", no last port, slot 0, (kind 0,) and a single "0".
bool IsClearAllForm(const EntryRecord* r, bool with_kind) {
  int c = FirstFieldColumn();
  if (LineAt(r, c) != '0' || LineAt(r, c + 1) != '0' || LineAt(r, c + 2) != '0') return false;
  if (IsDigitChar(LineAt(r, c + 4))) return false;
  int slot = c + 5;
  if (LineAt(r, slot) != '0') return false;
  int number = slot + 2;
  if (with_kind) {
    if (LineAt(r, number) != '0') return false;
    number += 2;
  }
  return IsLoneZero(r, number);
}

// Empties both slots of every destination through `slot_of`.
uint8_t ClearAllSlots(uint8_t* (*slot_of)(int port, int k)) {
  uint8_t result = kHandlerOk;
  for (int port = 1; port <= kDestinationCount; ++port) {
    for (int k = 1; k <= 2; ++k) {
      uint8_t* slot = slot_of(port, k);
      if (slot == nullptr) return kHandlerInvalid;
      if (ClearBytes(slot, 2) != kHandlerOk) result = kHandlerDiffers;
    }
    MarkPageChanged(port);
  }
  return result;
}

// Copies two slot bytes and reports whether they read back so.
uint8_t StoreSlot(const uint8_t value[2], uint8_t* slot) {
  slot[0] = value[0];
  slot[1] = value[1];
  return ReadBackResult(slot[0] == value[0] && slot[1] == value[1]);
}

// Stores `value` into slot k of every destination of the range.
uint8_t StoreSlotOverRange(const AddressRange& range, uint8_t* (*slot_of)(int port, int k), int k,
                           const uint8_t value[2]) {
  uint8_t result = kHandlerOk;
  for (int index = range.first; index <= range.last; index = NextTypedPortIndex(index)) {
    int port = DecodePortCode(static_cast<uint8_t>(index));
    uint8_t* slot = slot_of(port, k);
    if (slot == nullptr) return kHandlerInvalid;
    if (StoreSlot(value, slot) != kHandlerOk) result = kHandlerDiffers;
    MarkPageChanged(port);
  }
  return result;
}

// The address of slots 157 and 158: a port range and a slot number 1..2.
bool ParseSlotAddress(const EntryRecord* r, AddressRange* range, uint8_t* k) {
  if (!ParsePortRange(r, FirstFieldColumn(), ParsePortCode, range)) return false;
  *k = ParseByteField(r, range->next, 1, 1, 2);
  return *k != kInvalidByte;
}

// An entry number in its slot form, or a single "0" that empties the slot.
bool ParseEntrySlotValue(const EntryRecord* r, int column, int digits, unsigned type2_limit, uint8_t value[2]) {
  value[0] = value[1] = 0;
  if (IsLoneZero(r, column)) return true;
  int entry = ParseEntryNumber(r, column, digits, type2_limit);
  if (entry < 0) return false;
  StoreEntryForm(static_cast<unsigned>(entry), value);
  return true;
}

}  // namespace

// --- Slot 157: destination record bytes 2 + 2k and 3 + 2k for slot k; the fields
// port[,last],slot-kind,number.

namespace {

constexpr int kNumberSlotFirstByte = 2;

uint8_t* NumberSlot(int port, int k) {
  uint8_t* record = DestinationAt(port);
  return record ? record + kNumberSlotFirstByte + 2 * k : nullptr;
}

}  // namespace

uint8_t SetExtensionNumberSlots(EntryRecord* r) {
  if (IsClearAllForm(r, true)) return ClearAllSlots(NumberSlot);
  AddressRange range;
  uint8_t k;
  if (!ParseSlotAddress(r, &range, &k)) return kHandlerInvalid;
  uint8_t kind = ParseByteField(r, range.next + 2, 1, 0, 1);
  int number_column = range.next + 4;
  int digits = NumberDigits(r, number_column);
  if (kind == kInvalidByte || digits < 0) return kHandlerInvalid;
  uint8_t value[2] = {0, 0};
  if (kind == 0) {
    uint8_t first = DigitToNibble(LineAt(r, number_column));
    int length = GetBits10(ImageArea(kAreaDialCodeClassTable) + first) + 1;
    if (digits != length) return kHandlerInvalid;
    PackDigits(r, kSlotDigits, number_column, value);
  } else if (!ParseEntrySlotValue(r, number_column, digits, 1000, value)) {
    return kHandlerInvalid;
  }
  return StoreSlotOverRange(range, NumberSlot, k, value);
}

uint8_t ShowExtensionNumberSlots(EntryRecord* r) {
  AddressRange range;
  uint8_t k;
  if (!ParseSlotAddress(r, &range, &k) || !ShowsOneAddress(r, range, 2 + kSlotDigits)) return kHandlerInvalid;
  const uint8_t* slot = NumberSlot(DecodePortCode(range.first), k);
  if (slot == nullptr) return kHandlerInvalid;
  if (IsEntryForm(slot)) {
    AppendText(r, "1,");
    AppendEntryForm(r, slot);
  } else {
    AppendText(r, "0,");
    AppendDigits(r, kSlotDigits, slot);
  }
  return kHandlerOk;
}

// --- Slot 158: the code slot records, slot k at bytes 2(k-1) and 2(k-1) + 1; the fields
// port[,last],slot-number.

namespace {

uint8_t* CodeSlot(int port, int k) {
  uint8_t* record = RecordAt(CodeSlotRecords, sizeof CodeSlotRecords, kCodeSlotRecordSize, port);
  return record ? record + 2 * (k - 1) : nullptr;
}

}  // namespace

uint8_t SetExtensionCodeSlots(EntryRecord* r) {
  if (IsClearAllForm(r, false)) return ClearAllSlots(CodeSlot);
  AddressRange range;
  uint8_t k;
  if (!ParseSlotAddress(r, &range, &k)) return kHandlerInvalid;
  int number_column = range.next + 2;
  int digits = NumberDigits(r, number_column);
  uint8_t value[2];
  if (digits < 0 || !ParseEntrySlotValue(r, number_column, digits, 990, value)) return kHandlerInvalid;
  return StoreSlotOverRange(range, CodeSlot, k, value);
}

uint8_t ShowExtensionCodeSlots(EntryRecord* r) {
  AddressRange range;
  uint8_t k;
  if (!ParseSlotAddress(r, &range, &k) || !ShowsOneAddress(r, range, 3)) return kHandlerInvalid;
  const uint8_t* slot = CodeSlot(DecodePortCode(range.first), k);
  if (slot == nullptr) return kHandlerInvalid;
  if (IsEntryForm(slot)) AppendEntryForm(r, slot);  // any other slot shows nothing
  return kHandlerOk;
}

// --- Slot 159: image area 41, records of 20 bytes; record a (1..15) after one the commands do
// not reach, field b (1..3) the low nibble of byte 13 + b, a value 1..15.

namespace {

constexpr int kNibbleRecordArea = 41;
constexpr int kNibbleRecordSize = 20;
constexpr int kNibbleFieldBase = 13;

bool ParseRecordNibbleAddress(const EntryRecord* r, uint8_t** byte) {
  int c = FirstFieldColumn();
  uint8_t record = ParseByteField(r, c, 2, 1, 15);
  uint8_t field = ParseByteField(r, c + 3, 1, 1, 3);
  if (record == kInvalidByte || field == kInvalidByte) return false;
  uint8_t* bytes = AreaRecord(kNibbleRecordArea, kNibbleRecordSize, record + 1);
  if (bytes == nullptr) return false;
  *byte = bytes + kNibbleFieldBase + field;
  return true;
}

}  // namespace

uint8_t SetRecordNibble(EntryRecord* r) {
  uint8_t* byte;
  if (!ParseRecordNibbleAddress(r, &byte)) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, FirstFieldColumn() + 5, 2, 1, 15);
  if (value == kInvalidByte) return kHandlerInvalid;
  return StoreField(kLowNibbleField, value, byte);
}

uint8_t ShowRecordNibble(EntryRecord* r) {
  uint8_t* byte;
  if (!ParseRecordNibbleAddress(r, &byte)) return kHandlerInvalid;
  return ShowDecimal(r, GetLowNibble(byte), 2);
}
