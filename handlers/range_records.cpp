// Records, per-port table and range fields: the four 16-byte records of *355 and *356 (slots 141,
// 142), the 24 entries of image areas 54 and 84 over an entry range (slots 143-145), a byte of
// `PortTable12` over a port range (slot 148) and the two- and three-bit fields of slot 149 over
// a port range. Slots 140, 144, 146 and 147 serve no command row.
//
// Range loops store every entry or port and read each back; a difference makes the answer
// "--c" and the loop goes on. Nothing here marks a change flag.
#include "handlers/range_records.h"

#include "engine/bit_fields.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/port_codes.h"
#include "engine/regions.h"
#include "handlers/kit.h"

// --- Shared: the 24 entries of the entry-range slots 143-145.

namespace {

constexpr unsigned kRangeEntries = 24;

}  // namespace

// --- Slot 140: "2", then two hexadecimal bytes that are not zero, then nothing; stores
// nothing.

namespace {

constexpr char kHexPairLead = '2';

// Two characters, each 0-9 or A-F; any other character counts as 0.
uint8_t ParseHexByte(const EntryRecord* r, int column) {
  uint8_t value = 0;
  for (int i = 0; i < 2; ++i) {
    char c = LineAt(r, column + i);
    bool hex = IsDigitChar(c) || (c >= 'A' && c <= 'F');
    value = static_cast<uint8_t>(value << 4 | (hex ? HexCharToNibble(c) : 0));
  }
  return value;
}

}  // namespace

uint8_t CheckHexPair(EntryRecord* r) {
  const int c = FirstFieldColumn();
  // Nothing after the second byte but the separator of a field left empty.
  const int after = LineAt(r, c + 7) == ',' ? c + 8 : c + 7;
  bool good = LineAt(r, c) == kHexPairLead && ParseHexByte(r, c + 2) != 0 && ParseHexByte(r, c + 5) != 0 &&
              IsBlankAt(r, after);
  return good ? kHandlerOk : kHandlerInvalid;
}

// --- Slots 141 and 142: image area 131, four 16-byte records for the odd entries 1, 3, 5, 7:
// byte 0 a flag (0x80 on), bytes 1-4, 5-8, 9-12 three number slots.

namespace {

constexpr int kOddEntryArea = 131;
constexpr int kOddEntryRecordSize = 16;
constexpr uint8_t kOddEntryOn = 0x80;
constexpr int kNumberSlotSize = 4;
constexpr int kNumberSlots = 3;
// A slot holding 00 shows five zeros, one holding FF five nines.
constexpr uint8_t kSlotAllNines = 0xFF;

// Odd entry e is record (e + 1) / 2.
uint8_t* OddEntryRecord(int e) { return AreaRecord(kOddEntryArea, kOddEntryRecordSize, (e + 1) / 2); }

// An odd entry 01..last at the column, else 0.
int ParseOddEntry(const EntryRecord* r, int column, unsigned last) {
  uint8_t e = ParseByteField(r, column, 2, 1, last);
  return e == kInvalidByte || e % 2 == 0 ? 0 : e;
}

bool IsFiveNines(const EntryRecord* r, int column) {
  for (int i = 0; i < kNumberSlotSize + 1; ++i) {
    if (LineAt(r, column + i) != '9') return false;
  }
  return true;
}

}  // namespace

// --- Slot 141: 355=ee-v

uint8_t SetEightEntryBit(EntryRecord* r) {
  const int c = FirstFieldColumn();
  int e = ParseOddEntry(r, c, 8);
  uint8_t value = ParseByteField(r, c + 3, 1, 0, 1);
  if (e == 0 || value == kInvalidByte) return kHandlerInvalid;
  uint8_t* flag = OddEntryRecord(e);
  if (flag == nullptr) return kHandlerInvalid;
  *flag = value == 1 ? kOddEntryOn : 0;
  return ReadBackResult((*flag != 0) == (value == 1));
}

uint8_t ShowEightEntryBit(EntryRecord* r) {
  int e = ParseOddEntry(r, FirstFieldColumn(), 8);
  const uint8_t* flag = e == 0 ? nullptr : OddEntryRecord(e);
  if (flag == nullptr) return kHandlerInvalid;
  return ShowChar(r, *flag != 0 ? '1' : '0');
}

// --- Slot 142: 356=ee,s-nnnn[n]

uint8_t SetEightEntryTriple(EntryRecord* r) {
  const int c = FirstFieldColumn();
  const int number = c + 5;
  int e = ParseOddEntry(r, c, 7);
  uint8_t s = ParseByteField(r, c + 3, 1, 1, kNumberSlots);
  uint8_t* record = e == 0 ? nullptr : OddEntryRecord(e);
  if (record == nullptr || s == kInvalidByte) return kHandlerInvalid;
  uint8_t* slot = record + 1 + kNumberSlotSize * (s - 1);
  if (IsBlankAt(r, number + kNumberSlotSize)) {  // four digits: the characters as they stand
    if (DigitsAt(r, number, kNumberSlotSize) != kNumberSlotSize) return kHandlerInvalid;
    return StoreTextAsTyped(r, number, kNumberSlotSize, slot);
  }
  bool equal = true;
  uint8_t fill;
  if (IsZeroClearText(r, number)) {
    fill = 0;
  } else if (IsFiveNines(r, number)) {
    fill = kSlotAllNines;
  } else {
    return kHandlerInvalid;
  }
  for (int i = 0; i < kNumberSlotSize; ++i) {
    slot[i] = fill;
    if (slot[i] != fill) equal = false;
  }
  return ReadBackResult(equal);
}

uint8_t ShowEightEntryTriple(EntryRecord* r) {
  const int c = FirstFieldColumn();
  int e = ParseOddEntry(r, c, 7);
  uint8_t s = ParseByteField(r, c + 3, 1, 1, kNumberSlots);
  const uint8_t* record = e == 0 ? nullptr : OddEntryRecord(e);
  if (record == nullptr || s == kInvalidByte || !HasShowRoom(r, kNumberSlotSize + 1)) return kHandlerInvalid;
  const uint8_t* slot = record + 1 + kNumberSlotSize * (s - 1);
  if (slot[0] != 0 && slot[0] != kSlotAllNines) return ShowTextAsStored(r, slot, kNumberSlotSize);
  AppendText(r, slot[0] == 0 ? "00000" : "99999");
  return kHandlerOk;
}

// --- Slots 143 and 144: a field of the entries 01..24 of image area 54 or 84, over an entry
// range.

namespace {

struct EntryFieldTarget {
  AreaRecordByte at;      // entry e is record e-1
  const BitField* field;  // nullptr: no target
  uint8_t min;
  uint8_t max;
};

// Slot 143 by variant: 0 is *643, 1 is *365.
const EntryFieldTarget kRecordByteVariants[] = {
    /* 0 */ {{kRecords54Area, kRecords54Size, 0}, &kLowNibbleField, 1, 7},
    /* 1 */ {{84, 4, 0}, &kLowNibbleField, 0, 3},
};
const EntryFieldTarget kNoEntryField = {{0, 0, 0}, nullptr, 0, 0};
const EntryFieldTarget kRecordValue = {{kRecords54Area, kRecords54Size, 6}, &kWholeByteField, 1, 8};  // slot 144
constexpr int kEntryFieldDigits = 2;

// Variant 0 has a target here and a variant past the table none, so no `ByVariant`.
const EntryFieldTarget& RecordByteVariant(uint8_t variant) {
  constexpr unsigned kCount = sizeof kRecordByteVariants / sizeof kRecordByteVariants[0];
  return variant < kCount ? kRecordByteVariants[variant] : kNoEntryField;
}

uint8_t SetEntryField(const EntryRecord* r, const EntryFieldTarget& t) {
  if (t.field == nullptr) return kHandlerInvalid;
  return SetFieldOverRecordRange(
      r, 1, kRangeEntries, [&t](int e) { return RecordByteOf(t.at, e - 1); }, *t.field, kEntryFieldDigits, t.min,
      t.max);
}

bool EntryFieldChoices(const EntryFieldTarget& t, int field, FieldChoices* out) {
  return field == 1 && t.field != nullptr && AddChoices(out, t.min, t.max, kEntryFieldDigits);
}

uint8_t ShowEntryField(EntryRecord* r, const EntryFieldTarget& t) {
  if (t.field == nullptr) return kHandlerInvalid;
  return ShowRecordField(
      r, 1, kRangeEntries, [&t](int e) { return RecordByteOf(t.at, e - 1); }, *t.field, kEntryFieldDigits);
}

}  // namespace

// --- Slot 143: 643=ee,[ff]-vv and 365

uint8_t SetRangeRecordByte(EntryRecord* r) { return SetEntryField(r, RecordByteVariant(CurrentRow().variant)); }
uint8_t ShowRangeRecordByte(EntryRecord* r) { return ShowEntryField(r, RecordByteVariant(CurrentRow().variant)); }
bool RangeRecordByteChoices(const CommandRow& row, int field, FieldChoices* out) {
  return EntryFieldChoices(RecordByteVariant(row.variant), field, out);
}

// --- Slot 144

uint8_t SetRangeRecordValue(EntryRecord* r) { return SetEntryField(r, kRecordValue); }
uint8_t ShowRangeRecordValue(EntryRecord* r) { return ShowEntryField(r, kRecordValue); }

// --- Slot 145: two terminal ports of an entry of image area 54, bytes 8 and 9:
// 334=ee,[ff]-ppp,qqq; a blank second port is the first.

namespace {

constexpr int kEntryFirstPort = 8;
constexpr int kEntrySecondPort = 9;

}  // namespace

uint8_t SetRangeTerminalIndex(EntryRecord* r) {
  AddressRange range;
  uint8_t first, second;
  if (!ParseGroupRange(r, FirstFieldColumn(), 1, kRangeEntries, &range) ||
      !ParsePortPair(r, range.next, kTerminalForm, &first, &second)) {
    return kHandlerInvalid;
  }
  uint8_t result = kHandlerOk;
  for (int e = range.first; e <= range.last; ++e) {
    uint8_t* record = Record54(e);
    if (record == nullptr) return kHandlerInvalid;
    record[kEntryFirstPort] = first;
    record[kEntrySecondPort] = second;
    if (record[kEntryFirstPort] != first || record[kEntrySecondPort] != second) result = kHandlerDiffers;
  }
  return result;
}

uint8_t ShowRangeTerminalIndex(EntryRecord* r) {
  AddressRange range;
  if (!OpenGroupShow(r, 1, kRangeEntries, 7, &range)) return kHandlerInvalid;
  const uint8_t* record = Record54(range.first);
  if (record == nullptr) return kHandlerInvalid;
  AppendPortPair(r, record[kEntryFirstPort], record[kEntrySecondPort]);
  return kHandlerOk;
}

// --- Slot 146: four packed digits in PortTable12 bytes 5-6; port "000" is every port up to
// the position value 72: ppp-dddd[d]; five zeros clear.

namespace {

constexpr int kPortDialByte = 5;
constexpr int kPortDialDigits = 4;
constexpr int kAllPortsLastIndex = 72;

}  // namespace

uint8_t SetPortDialString(EntryRecord* r) {
  const int c = FirstFieldColumn();
  const int digits = c + 4;
  uint8_t index = ParsePortCodeNoGroup(r, c);
  if (index == kInvalidPort) return kHandlerInvalid;
  const bool clear = IsZeroClearText(r, digits);
  if (!clear && !IsBlankAt(r, digits + kPortDialDigits)) return kHandlerInvalid;
  // Port 000 walks the position values 1..72 that name ports.
  const int first = index == kNoPort ? 1 : index;
  const int last = index == kNoPort ? kAllPortsLastIndex : index;
  uint8_t result = kHandlerOk;
  for (int i = first; i <= last; i = NextTypedPortIndex(i)) {
    uint8_t* record = PortTable12Record(DecodePortCode(static_cast<uint8_t>(i)));
    if (record == nullptr) return kHandlerInvalid;
    uint8_t* bytes = record + kPortDialByte;
    uint8_t stored = clear ? ClearBytes(bytes, 2) : StoreDigits(r, digits, kPortDialDigits, bytes);
    if (stored != kHandlerOk) result = kHandlerDiffers;
  }
  return result;
}

uint8_t ShowPortDialString(EntryRecord* r) {
  uint8_t index = ParsePortCodeNoGroup(r, FirstFieldColumn());
  if (index == kInvalidPort || index == kNoPort) return kHandlerInvalid;
  const uint8_t* record = PortTable12Record(DecodePortCode(index));
  if (record == nullptr) return kHandlerInvalid;
  return ShowDigits(r, record + kPortDialByte, kPortDialDigits);
}

// --- Slot 147: a line linked to a terminal. TerminalRecord byte 15 of the terminal holds the
// line, the low nibble of its byte 16 the link's form (bits 3-2 = 1: the terminal also stands
// in the eight-byte list of image area 4); PortTable12 byte 2 of the line holds the partner
// terminal, whose entry record marks it in bit 5 of byte 2. lll-ttt, line lll linked to
// terminal ttt (variant 1 or 2).

namespace {

// clang-format off
constexpr int kLinkTerminals = 64;
constexpr int kLinkLineByte = 15;
constexpr int kLinkFormByte = 16;
constexpr uint8_t kLinkListed = 1;   // bits 3-2 of the form byte
constexpr uint8_t kLinkForm2 = 12;   // the low nibble of a variant-2 link
constexpr uint8_t kLinkShown1 = 0;   // bits 3-2 that the SHOW looks for, by variant
constexpr uint8_t kLinkShown2 = 3;
constexpr int kLinkPartnerByte = 2;  // of PortTable12
constexpr int kLinkListArea = 4;
constexpr int kLinkListSize = 8;
constexpr int kPartnerEntryByte = 2;
constexpr uint8_t kPartnerEntryBit = 0x20;
// clang-format on

void DropLinePartner(uint8_t line) {
  uint8_t* record = PortTable12Record(line);
  if (record == nullptr) return;
  uint8_t& partner = record[kLinkPartnerByte];
  if (partner == kNoPort) return;
  if (EntryRecord* e = EntryRecordOf(partner))
    e->terminal[kPartnerEntryByte] &= static_cast<uint8_t>(~kPartnerEntryBit);
  partner = kNoPort;
}

// Takes terminal x's line away from it, with the marks that went with the link.
void UnlinkTerminal(int x) {
  uint8_t* record = TerminalRecord(x);
  uint8_t line = record[kLinkLineByte];
  if (GetBits32(record + kLinkFormByte) == kLinkListed) {
    uint8_t* list = ImageArea(kLinkListArea);
    for (int i = 0; i < kLinkListSize; ++i) {
      if (list[i] == x) list[i] = kNoPort;
    }
  }
  record[kLinkLineByte] = kNoPort;
  SetLowNibble(0, record + kLinkFormByte);
  if (line != kNoPort && line <= kTerminalCount) DropLinePartner(line);
}

}  // namespace

uint8_t SetLineTerminalLink(EntryRecord* r) {
  const uint8_t variant = CurrentRow().variant;
  const int c = FirstFieldColumn();
  uint8_t l = ParseLinePortCode(r, c);
  uint8_t t = ParseLinePortCode(r, c + 4);
  // The terminal must be a port too: its record takes the line.
  if ((variant != 1 && variant != 2) || l == kInvalidPort || l == kNoPort || t == kInvalidPort || t == kNoPort) {
    return kHandlerInvalid;
  }
  const uint8_t line = DecodePortByte(l);
  const uint8_t terminal = DecodePortByte(t);
  if (terminal == line || terminal == KeyContext.current_terminal || TerminalRecord(line)[kLinkLineByte] != 0 ||
      PortTable12Record(line) == nullptr) {
    return kHandlerInvalid;
  }
  for (int x = 1; x <= kLinkTerminals; ++x) {
    if (TerminalRecord(x)[kLinkLineByte] == terminal) return kHandlerInvalid;
  }

  if (TerminalRecord(terminal)[kLinkLineByte] != kNoPort) UnlinkTerminal(terminal);
  for (int x = 1; x <= kLinkTerminals; ++x) {
    if (TerminalRecord(x)[kLinkLineByte] == line) UnlinkTerminal(x);
  }
  DropLinePartner(line);

  uint8_t* record = TerminalRecord(terminal);
  record[kLinkLineByte] = line;
  uint8_t form = variant == 2 ? kLinkForm2 : 0;
  uint8_t result = StoreField(kLowNibbleField, form, record + kLinkFormByte);
  if (variant == 1) {
    uint8_t& partner = PortTable12Record(line)[kLinkPartnerByte];  // checked above
    partner = terminal;
    if (partner != terminal) result = kHandlerDiffers;
  }
  if (record[kLinkLineByte] != line) result = kHandlerDiffers;
  return result;
}

uint8_t ShowLineTerminalLink(EntryRecord* r) {
  const uint8_t variant = CurrentRow().variant;
  uint8_t l = ParseLinePortCode(r, FirstFieldColumn());
  if ((variant != 1 && variant != 2) || l == kInvalidPort || l == kNoPort || !HasShowRoom(r, 3)) {
    return kHandlerInvalid;
  }
  const uint8_t line = DecodePortByte(l);
  const uint8_t form = variant == 1 ? kLinkShown1 : kLinkShown2;
  uint8_t shown = kNoPort;
  for (int x = 1; x <= kLinkTerminals && shown == kNoPort; ++x) {
    const uint8_t* record = TerminalRecord(x);
    if (record[kLinkLineByte] == line && GetBits32(record + kLinkFormByte) == form) shown = static_cast<uint8_t>(x);
  }
  AppendPortCode(r, shown);
  return kHandlerOk;
}

// --- Slot 148: 9301=ppp,[qqq]-vv into PortTable12 byte 7

namespace {

constexpr PortByte kPortByte7 = {PortTable12Record, 7};
constexpr unsigned kPortByteMax = 3;
constexpr int kPortByteDigits = 2;

}  // namespace

uint8_t SetPortByte(EntryRecord* r) {
  return SetFieldOverPortRange(r, kPlainForm, kPortByte7, kWholeByteField, kPortByteDigits, 0, kPortByteMax, true);
}

bool PortByteChoices(const CommandRow&, int field, FieldChoices* out) {
  return field == 1 && AddChoices(out, 0, kPortByteMax, kPortByteDigits);
}

uint8_t ShowPortByte(EntryRecord* r) { return ShowPortField(r, kPlainForm, kPortByte7, kWholeByteField, 2); }

// --- Slot 149: a field of a per-port table, one digit, over a port range: 829=ppp,[qqq]-v

namespace {

void SetBit0(int value, uint8_t* byte) { *byte = static_cast<uint8_t>((*byte & ~1) | (value == 1 ? 1 : 0)); }
uint8_t GetBit0(const uint8_t* byte) { return *byte & 1; }
const BitField kBit0Field = {SetBit0, GetBit0, 1};

struct RangeFieldVariant {
  const PortForm* ports;  // nullptr: no target
  PortByte at;
  const BitField* field;  // nullptr: the fields are parsed and nothing is stored
  uint8_t max;
};

// clang-format off
const RangeFieldVariant kRangeFieldVariants[] = {
    /* 0 */ {nullptr, {nullptr, 0}, nullptr, 0},
    /* 1 */ {&kLineForm, {PortTable8Record, 2}, &kBits76Field, 1},      // *829
    /* 2 */ {&kLineForm, {PortTable12Record, 0}, &kBits32Field, 3},     // *9287
    /* 3 */ {&kLineForm, {TerminalRecord, 3}, &kBits76Field, 2},        // *303
    /* 4 */ {&kLineForm, {PortTable12Record, 11}, &kBit0Field, 1},      // *315
    /* 5 */ {&kTerminalForm, {TerminalRecord, 46}, &kBits32Field, 2},   // *387
    /* 6 */ {&kLineForm, {PortTable116Record, 0}, &kBits21Field, 2},    // *183
    /* 7 */ {&kLineForm, {nullptr, 0}, nullptr, 9},
    /* 8 */ {&kLineForm, {TerminalRecord, 47}, &kBits210Field, 7},      // *818
    /* 9 */ {&kLineForm, {PortTable8Record, 2}, &kBits54Field, 1},
};
// clang-format on

}  // namespace

uint8_t SetTerminalRangeField(EntryRecord* r) {
  const RangeFieldVariant& v = ByVariant(kRangeFieldVariants, CurrentRow().variant);
  if (v.ports == nullptr) return kHandlerInvalid;
  if (v.field != nullptr) return SetFieldOverPortRange(r, *v.ports, v.at, *v.field, 1, 0, v.max, true);
  AddressRange range;
  bool parsed = ParsePortRange(r, FirstFieldColumn(), v.ports->parse, &range) &&
                ParseByteField(r, range.next, 1, 0, v.max) != kInvalidByte;
  return parsed ? kHandlerOk : kHandlerInvalid;
}

bool TerminalRangeFieldChoices(const CommandRow& row, int field, FieldChoices* out) {
  const RangeFieldVariant& v = ByVariant(kRangeFieldVariants, row.variant);
  return field == 1 && v.ports != nullptr && AddChoices(out, 0, v.max, 1);
}

uint8_t ShowTerminalRangeField(EntryRecord* r) {
  const RangeFieldVariant& v = ByVariant(kRangeFieldVariants, CurrentRow().variant);
  if (v.ports == nullptr || v.field == nullptr) return kHandlerInvalid;
  return ShowPortField(r, *v.ports, v.at, *v.field, 1);
}
