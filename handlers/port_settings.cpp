// Per-terminal and per-port settings, set for one port or a range of ports: two levels (slot 70),
// item and class bits (slots 72, 75), value nibbles (slot 74), two- and three-bit fields
// (slot 76), flag arrays (slots 77, 79), the partner line (slot 78) and the partner terminal
// (slot 161); the twelve dial-string records of *351 (slot 71) and the line counters that *009
// clears (slot 73). Slot 76 variants 1-3, slot 77 variants 1-2 and slot 79 variants 1-2 serve
// no command row.
//
// A port range is "ppp,qqq" or "ppp," with the last left empty; every later field moves three
// columns to the right in the range form. Everything is parsed before the first store, and a
// read-back that differs ends the walk with "--c" (the ports before it stay stored).
#include "handlers/port_settings.h"

#include "engine/bit_fields.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/port_codes.h"
#include "engine/regions.h"
#include "handlers/kit.h"

// --- Shared: records beside the named tables (slots 74, 77), and the bit arrays of slots 72,
// 75, 77 and 79, addressed by an item after the port range.

namespace {

constexpr int kNibbleArea = 127;  // 128 records of 4 bytes
constexpr int kNibbleRecordSize = 4;
constexpr int kFlagArrayArea = 69;  // 128 records of 24 bytes
constexpr int kFlagArrayRecordSize = 24;

uint8_t* NibbleAreaRecord(int port) { return AreaRecord(kNibbleArea, kNibbleRecordSize, port); }
uint8_t* FlagArrayRecord(int port) { return AreaRecord(kFlagArrayArea, kFlagArrayRecordSize, port); }

// Item i is bit i - 1 + `item_bit_base` of the array; item 0 is every bit of `all_first` ..
// `all_first + all_count - 1`.
struct ItemBits {
  const PortForm* ports;  // nullptr: no target
  PortByte first;         // the array's first byte
  uint8_t item_digits;
  uint8_t last_item;
  uint8_t item_bit_base;
  uint8_t all_first;
  uint8_t all_count;
  uint8_t flag_bytes;  // the bytes an item-0 SHOW checks over a range; 0: item 0 is not shown
};

constexpr ItemBits kNoItemBits = {nullptr, {nullptr, 0}, 0, 0, 0, 0, 0, 0};

bool ParseItemAddress(const EntryRecord* r, const ItemBits& b, AddressRange* range, uint8_t* item) {
  if (b.ports == nullptr || !ParsePortRange(r, FirstFieldColumn(), b.ports->parse, range)) return false;
  *item = ParseByteField(r, range->next, b.item_digits, 0, b.last_item);
  return *item != kInvalidByte;
}

uint8_t SetItemBits(const EntryRecord* r, const ItemBits& b) {
  AddressRange range;
  uint8_t item;
  if (!ParseItemAddress(r, b, &range, &item)) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, range.next + b.item_digits + 1, 1, 0, 1);
  if (value == kInvalidByte) return kHandlerInvalid;
  const int first_bit = item == 0 ? b.all_first : item - 1 + b.item_bit_base;
  const int bits = item == 0 ? b.all_count : 1;
  for (int index = range.first; index <= range.last; index = NextTypedPortIndex(index)) {
    uint8_t* bytes = PortByteOf(b.first, b.ports->decode(static_cast<uint8_t>(index)));
    if (bytes == nullptr) return kHandlerInvalid;
    for (int k = first_bit; k < first_bit + bits; ++k) {
      SetBitAt(k, value, bytes);
      if (CompareBitAt(k, value, bytes) != kCompareEqual) return kHandlerDiffers;
    }
  }
  return kHandlerOk;
}

// One item's bit of one port; item 0 (where the array allows it) answers whether every port of
// the range, single or not, holds all its flag bytes set or all clear, as the first port's
// first flag says.
uint8_t ShowItemBits(EntryRecord* r, const ItemBits& b) {
  AddressRange range;
  uint8_t item;
  if (!ParseItemAddress(r, b, &range, &item)) return kHandlerInvalid;
  if (item != 0) {
    if (!ShowsOneAddress(r, range, 1)) return kHandlerInvalid;
    const uint8_t* bytes = PortByteOf(b.first, b.ports->decode(range.first));
    if (bytes == nullptr) return kHandlerInvalid;
    return ShowChar(r, CompareBitAt(item - 1 + b.item_bit_base, 1, bytes) == kCompareEqual ? '1' : '0');
  }
  if (b.flag_bytes == 0) return kHandlerInvalid;
  const uint8_t* first = PortByteOf(b.first, b.ports->decode(range.first));
  if (first == nullptr) return kHandlerInvalid;
  const bool set = *first & 1;
  const uint8_t pattern = set ? 0xFF : 0x00;
  for (int index = range.first; index <= range.last; index = NextTypedPortIndex(index)) {
    const uint8_t* bytes = PortByteOf(b.first, b.ports->decode(static_cast<uint8_t>(index)));
    if (bytes == nullptr) return kHandlerInvalid;
    for (int j = 0; j < b.flag_bytes; ++j) {
      if (bytes[j] != pattern) return kHandlerInvalid;
    }
  }
  return ShowChar(r, set ? '1' : '0');
}

}  // namespace

// --- Slot 70: two levels 0..6 in bits 2-0 of two TerminalRecord bytes.

namespace {

constexpr PortByte kLevelA = {TerminalTableRecord, 20};
constexpr PortByte kLevelB = {TerminalTableRecord, 28};
constexpr unsigned kLevelMax = 6;

}  // namespace

uint8_t SetTerminalLevelPair(EntryRecord* r) {
  AddressRange range;
  if (!ParsePortRange(r, FirstFieldColumn(), kPlainForm.parse, &range)) return kHandlerInvalid;
  uint8_t a, b;
  if (!ParseValuePair(r, range.next, 0, kLevelMax, &a, &b)) return kHandlerInvalid;
  for (int index = range.first; index <= range.last; index = NextTypedPortIndex(index)) {
    int port = DecodePortCode(static_cast<uint8_t>(index));
    uint8_t first = StoreField(kBits210Field, a, PortByteOf(kLevelA, port));
    uint8_t second = StoreField(kBits210Field, b, PortByteOf(kLevelB, port));
    if (first != kHandlerOk || second != kHandlerOk) return kHandlerDiffers;
  }
  return kHandlerOk;
}

// Both levels take the same values; the second may be left empty and takes the first.
bool TerminalLevelPairChoices(const CommandRow&, int field, FieldChoices* out) {
  return (field == 1 || field == 2) && AddChoices(out, 0, kLevelMax, 1);
}

uint8_t ShowTerminalLevelPair(EntryRecord* r) {
  AddressRange range;
  if (!OpenPortShow(r, kPlainForm.parse, 3, &range)) return kHandlerInvalid;
  int port = DecodePortCode(range.first);
  return ShowCharPair(r, NibbleToHexChar(GetBits210(PortByteOf(kLevelA, port))),
                      NibbleToHexChar(GetBits210(PortByteOf(kLevelB, port))));
}

// --- Slot 71: twelve dial-string records of image area 97: bytes 0-1 a number of up to four
// digits, byte 2 an internal terminal port, byte 3 the flag bits of the row's mask. A port
// holds the flag in one record only, and a number stands in one record only.

namespace {

constexpr int kDialStringArea = 97;
constexpr int kDialStringRecordSize = 4;
constexpr int kDialStringCount = 12;
constexpr int kDialStringDigits = 4;
constexpr int kDialStringPortByte = 2;
constexpr int kDialStringFlagByte = 3;
constexpr int kRequiredDigitsByte = 19;  // SystemByteBlock, bits 2-0: the digits a number needs

uint8_t* DialStringRecord(int n) { return AreaRecord(kDialStringArea, kDialStringRecordSize, n); }

void ClearDialString(int n, uint8_t mask) {
  uint8_t* record = DialStringRecord(n);
  if (record == nullptr) return;
  record[0] = record[1] = record[kDialStringPortByte] = 0;
  record[kDialStringFlagByte] &= static_cast<uint8_t>(~mask);
}

}  // namespace

// 351=nn-ppp,f,dddd

uint8_t SetTerminalDialString(EntryRecord* r) {
  const uint8_t mask = CurrentRow().mask;
  const int c = FirstFieldColumn();
  const int flag_column = c + 7;
  const int number_column = c + 9;
  uint8_t n = ParseByteField(r, c, 2, 0, kDialStringCount);
  uint8_t index = ParseTerminalPortCode(r, c + 3);
  if (mask == 0 || n == kInvalidByte || index == kInvalidPort) return kHandlerInvalid;

  // Port 000 with no number (and no flag, or flag 0) clears record n, or all for 00.
  const bool no_number = IsBlankAt(r, number_column);
  if (index == kNoPort && no_number && (IsBlankAt(r, flag_column) || LineAt(r, flag_column) == '0')) {
    for (int k = 1; k <= kDialStringCount; ++k) {
      if (n == 0 || k == n) ClearDialString(k, mask);
    }
    return kHandlerOk;
  }
  uint8_t flag = ParseByteField(r, flag_column, 1, 0, 1);
  if (n == 0 || index == kNoPort || flag == kInvalidByte) return kHandlerInvalid;
  const int digits = DigitsAt(r, number_column, kDialStringDigits);
  if (digits != GetBits210(SystemByteBlock() + kRequiredDigitsByte)) return kHandlerInvalid;

  uint8_t* record = DialStringRecord(n);
  if (record == nullptr) return kHandlerInvalid;
  const uint8_t port = DecodePortCode(index);
  uint8_t packed[2] = {0, 0};
  PackDigits(r, kDialStringDigits, number_column, packed);
  if (flag == 1) {
    for (int k = 1; k <= kDialStringCount; ++k) {
      uint8_t* other = DialStringRecord(k);
      if (k != n && other != nullptr && other[kDialStringPortByte] == port)
        other[kDialStringFlagByte] &= static_cast<uint8_t>(~mask);
    }
  }
  for (int k = 1; digits > 0 && k <= kDialStringCount; ++k) {
    uint8_t* other = DialStringRecord(k);
    if (k != n && other != nullptr && other[0] == packed[0] && other[1] == packed[1]) {
      ClearBytes(other, kDialStringRecordSize);
      break;
    }
  }
  uint8_t number_result = StoreDigits(r, number_column, kDialStringDigits, record);
  record[kDialStringPortByte] = port;
  uint8_t flag_result = StoreMaskBits(mask, flag, record + kDialStringFlagByte);
  bool equal = number_result == kHandlerOk && record[kDialStringPortByte] == port && flag_result == kHandlerOk;
  return ReadBackResult(equal);
}

uint8_t ShowTerminalDialString(EntryRecord* r) {
  const uint8_t mask = CurrentRow().mask;
  uint8_t n = ParseByteField(r, FirstFieldColumn(), 2, 1, kDialStringCount);
  if (mask == 0 || n == kInvalidByte || !HasShowRoom(r, 3 + 1 + 1 + 1 + kDialStringDigits)) return kHandlerInvalid;
  const uint8_t* record = DialStringRecord(n);
  if (record == nullptr) return kHandlerInvalid;
  AppendPortCode(r, record[kDialStringPortByte]);
  AppendChar(r, ',');
  AppendChar(r, MaskBitsChar(mask, record + kDialStringFlagByte));
  AppendChar(r, ',');
  return ShowDigits(r, record, kDialStringDigits);
}

// --- Slot 72, *113: items 1..4 are bits 0..3 of TerminalRecord byte 4; item 0 sets all eight.

namespace {

const ItemBits kItemMaskA = {&kPlainForm, {TerminalTableRecord, 4}, 1, 4, 0, 0, 8, 0};

}  // namespace

uint8_t SetTerminalItemMaskA(EntryRecord* r) { return SetItemBits(r, kItemMaskA); }
uint8_t ShowTerminalItemMaskA(EntryRecord* r) { return ShowItemBits(r, kItemMaskA); }

// --- Slot 73: four one-byte counters per internal line port.

namespace {

constexpr int kLineCounterCount = 4;
constexpr uint8_t kCounterClearRequest = 5;
uint8_t* LineCounters(int port) { return RecordAt(LineCounterTable, kLineCounterTableSize, kLineCounterCount, port); }

}  // namespace

// 009=lll,[mmm]-00 over the internal ports from the first line to the last

uint8_t ClearLineCounters(EntryRecord* r) {
  AddressRange range;
  if (!ParsePortRange(r, FirstFieldColumn(), kLineForm.parse, &range)) return kHandlerInvalid;
  if (LineAt(r, range.next) != '0' || LineAt(r, range.next + 1) != '0') return kHandlerInvalid;
  const uint8_t first = DecodePortByte(range.first);
  const uint8_t last = DecodePortByte(range.last);
  for (int port = first; port <= last; ++port) {
    uint8_t* counters = LineCounters(port);
    if (counters == nullptr) return kHandlerInvalid;
    if (ClearBytes(counters, kLineCounterCount) != kHandlerOk) return kHandlerDiffers;
    KeyContext.result = kCounterClearRequest;
    KeyContext.request_byte = first;
  }
  return kHandlerOk;
}

uint8_t ShowLineCounters(EntryRecord* r) {
  AddressRange range;
  if (!OpenPortShow(r, kLineForm.parse, kLineCounterCount * 4 - 1, &range)) return kHandlerInvalid;
  const uint8_t* counters = LineCounters(DecodePortByte(range.first));
  if (counters == nullptr) return kHandlerInvalid;
  for (int i = 0; i < kLineCounterCount; ++i) {
    if (i > 0) AppendChar(r, ',');
    AppendNumber(r, counters[i], 3, 10);
  }
  return kHandlerOk;
}

// --- Slot 74: a nibble value of two digits.

namespace {

struct NibbleVariant {
  const PortForm* ports;  // nullptr: no target
  PortByte at;
  uint8_t min;
  uint8_t max;
};

// clang-format off
const NibbleVariant kNibbleVariants[] = {
    /* 0 */ {nullptr, {nullptr, 0}, 0, 0},
    /* 1 */ {&kLineForm, {TerminalTableRecord, 3}, 0, 4},      // *325
    /* 2 */ {&kTerminalForm, {TerminalTableRecord, 2}, 1, 3},  // *710
    /* 3 */ {&kTerminalForm, {NibbleAreaRecord, 0}, 0, 3},  // *718
};
// clang-format on
constexpr int kNibbleDigits = 2;

}  // namespace

uint8_t SetLineTerminalNibble(EntryRecord* r) {
  const NibbleVariant& v = ByVariant(kNibbleVariants, CurrentRow().variant);
  if (v.ports == nullptr) return kHandlerInvalid;
  return SetFieldOverPortRange(r, *v.ports, v.at, kLowNibbleField, kNibbleDigits, v.min, v.max, false);
}

bool LineTerminalNibbleChoices(const CommandRow& row, int field, FieldChoices* out) {
  const NibbleVariant& v = ByVariant(kNibbleVariants, row.variant);
  return field == 1 && v.ports != nullptr && AddChoices(out, v.min, v.max, kNibbleDigits);
}

uint8_t ShowLineTerminalNibble(EntryRecord* r) {
  const NibbleVariant& v = ByVariant(kNibbleVariants, CurrentRow().variant);
  if (v.ports == nullptr) return kHandlerInvalid;
  return ShowPortField(r, *v.ports, v.at, kLowNibbleField, kNibbleDigits);
}

// --- Slot 75, *642: classes 1..7 are bits 1..7 of the array at TerminalRecord bytes 5-6;
// class 0 sets bits 1..15.

namespace {

const ItemBits kItemMaskB = {&kLineForm, {TerminalTableRecord, 5}, 2, 7, 1, 1, 15, 0};

}  // namespace

uint8_t SetTerminalItemMaskB(EntryRecord* r) { return SetItemBits(r, kItemMaskB); }
uint8_t ShowTerminalItemMaskB(EntryRecord* r) { return ShowItemBits(r, kItemMaskB); }

// --- Slot 76: two- and three-bit fields of one digit.

namespace {

struct LineFieldVariant {
  const PortForm* ports;  // nullptr: no target
  PortByte at;
  const BitField* field;
  uint8_t min;
  uint8_t max;
  bool push_chars;  // hands the character table on after a good store
};

const LineFieldVariant kLineFieldVariants[] = {
    /* 0 */ {nullptr, {nullptr, 0}, nullptr, 0, 0, false},
    /* 1 */ {&kLineForm, {PortTable12Record, 10}, &kBits10Field, 0, 3, true},
    /* 2 */ {&kTerminalForm, {PortTable12Record, 9}, &kBits10Field, 0, 3, false},
    /* 3 */ {&kLineForm, {PortTable8Record, 1}, &kBits10Field, 0, 1, false},
    /* 4 */ {&kTerminalForm, {PortTable8Record, 1}, &kBits654Field, 1, 2, false},  // *9140
    /* 5 */ {&kTerminalForm, {PortTable8Record, 0}, &kBits54Field, 0, 2, false},   // *520
    /* 6 */ {&kLineForm, {PortTable8Record, 1}, &kBits210Field, 0, 4, false},      // *701
};
constexpr int kLineFieldDigits = 1;

}  // namespace

uint8_t SetTerminalLineFields(EntryRecord* r) {
  const LineFieldVariant& v = ByVariant(kLineFieldVariants, CurrentRow().variant);
  if (v.ports == nullptr) return kHandlerInvalid;
  uint8_t result = SetFieldOverPortRange(r, *v.ports, v.at, *v.field, kLineFieldDigits, v.min, v.max, false);
  if (result == kHandlerOk && v.push_chars) PushCharTable();
  return result;
}

bool TerminalLineFieldsChoices(const CommandRow& row, int field, FieldChoices* out) {
  const LineFieldVariant& v = ByVariant(kLineFieldVariants, row.variant);
  return field == 1 && v.ports != nullptr && AddChoices(out, v.min, v.max, kLineFieldDigits);
}

uint8_t ShowTerminalLineFields(EntryRecord* r) {
  const LineFieldVariant& v = ByVariant(kLineFieldVariants, CurrentRow().variant);
  if (v.ports == nullptr) return kHandlerInvalid;
  return ShowPortField(r, *v.ports, v.at, *v.field, 1);
}

// --- Slot 77: 24 flags of three bytes.

namespace {

const ItemBits kItemFlags[] = {
    /* 0 */ kNoItemBits,
    /* 1 */ {&kTerminalForm, {FlagArrayRecord, 0}, 2, 24, 0, 0, 24, 3},
    /* 2 */ {&kTerminalForm, {FlagArrayRecord, 12}, 2, 24, 0, 0, 24, 3},
    /* 3 */ {&kTerminalForm, {PortTable116Record, 1}, 2, 24, 0, 0, 24, 3},  // *366
};

}  // namespace

uint8_t SetTerminalItemFlags(EntryRecord* r) { return SetItemBits(r, ByVariant(kItemFlags, CurrentRow().variant)); }
uint8_t ShowTerminalItemFlags(EntryRecord* r) { return ShowItemBits(r, ByVariant(kItemFlags, CurrentRow().variant)); }

// --- Slot 78: the partner line of a line, TerminalRecord byte 14.

namespace {

constexpr PortByte kLinePartner = {TerminalTableRecord, 14};

}  // namespace

uint8_t SetLinePartner(EntryRecord* r) {
  AddressRange range;
  if (!ParsePortRange(r, FirstFieldColumn(), kLineForm.parse, &range)) return kHandlerInvalid;
  uint8_t partner = ParseLinePortCode(r, range.next);  // "000": none
  if (partner == kInvalidPort) return kHandlerInvalid;
  return StoreFieldOverPorts(range, kLineForm, kLinePartner, kWholeByteField, DecodePortByte(partner), false);
}

uint8_t ShowLinePartner(EntryRecord* r) {
  AddressRange range;
  if (!OpenPortShow(r, kLineForm.parse, 3, &range)) return kHandlerInvalid;
  AppendPortCode(r, *PortByteOf(kLinePartner, DecodePortByte(range.first)));
  return kHandlerOk;
}

// --- Slot 79: eight bits of one byte.

namespace {

const ItemBits kItemByteBits[] = {
    /* 0 */ kNoItemBits,
    /* 1 */ {&kTerminalForm, {TerminalTableRecord, 21}, 2, 8, 0, 0, 8, 1},
    /* 2 */ {&kTerminalForm, {TerminalTableRecord, 29}, 2, 8, 0, 0, 8, 1},
    /* 3 */ {&kPlainForm, {TerminalTableRecord, 7}, 2, 8, 0, 0, 8, 1},  // *180
};

}  // namespace

uint8_t SetTerminalBitAndValues(EntryRecord* r) {
  return SetItemBits(r, ByVariant(kItemByteBits, CurrentRow().variant));
}
uint8_t ShowTerminalBitAndValues(EntryRecord* r) {
  return ShowItemBits(r, ByVariant(kItemByteBits, CurrentRow().variant));
}

// --- Slot 161: the partner terminal, TerminalRecord byte 13.

namespace {

constexpr int kTerminalPartnerByte = 13;

}  // namespace

// 711=ppp-qqq, the partner qqq (000 none) of terminal ppp; nothing read back

uint8_t SetTerminalPartner(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t port = ParseTerminalPortCode(r, c);
  uint8_t partner = ParseTerminalPortCode(r, c + 4);
  if (port == kInvalidPort || port == kNoPort || partner == kInvalidPort || partner == port) return kHandlerInvalid;
  TerminalRecord(DecodePortCode(port))[kTerminalPartnerByte] = DecodePortCode(partner);
  return kHandlerOk;
}

uint8_t ShowTerminalPartner(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t port = ParseTerminalPortCode(r, c);
  if (port == kInvalidPort || port == kNoPort || LineAt(r, c + 3) != '-' || !HasShowRoom(r, 3)) return kHandlerInvalid;
  AppendPortCode(r, TerminalRecord(DecodePortCode(port))[kTerminalPartnerByte]);
  return kHandlerOk;
}
