// Group fields, numbering plan and unit type: member bits (slot 90), a level (slot 91), a class
// or value nibble (slot 92) and two port assignments (slot 95) of the groups 01..08, set for one
// group or a range; the numbering-plan entry of *082 that gives a directory number to a
// terminal, a group or a fixed owner code (slot 94); the unit type of a cabinet (slot 96, shown
// only); a flag over twelve records (slot 97) and three flag bytes (slots 98, 99). Slot 93 serves
// no command row.
//
// A group range is "gg,hh" or "gg," with the last left empty; a last group of one digit, an
// invalid field or a backwards range stores nothing.
#include "handlers/group_numbering.h"

#include "engine/bit_fields.h"
#include "engine/card_slots.h"
#include "engine/change_marks.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/number_plan.h"
#include "engine/port_codes.h"
#include "engine/regions.h"
#include "handlers/kit.h"
#include "phonebook/reading_index.h"

// --- Shared: the group range of slots 90-92 and 95.

namespace {

constexpr unsigned kFirstGroup = 1;
constexpr unsigned kLastGroup = kGroupCount;  // 8

bool ParseGroups(const EntryRecord* r, AddressRange* range) {
  return ParseGroupRange(r, FirstFieldColumn(), kFirstGroup, kLastGroup, range);
}

}  // namespace

// --- Slot 90: 110=gg,[hh],k-v. Member k (1..6) is bit k+1 of a group's member array; k = 0 all
// six.

namespace {

struct MemberVariant {
  uint8_t bytes[2];  // the arrays stored, in order; the first is the one shown
  uint8_t count;     // 0: no target
};
constexpr MemberVariant kMemberVariants[] = {
    /* 0 */ {{0, 0}, 0},
    /* 1 */ {{4, 12}, 2},  // *110
    /* 2 */ {{12, 0}, 1},  // *117
};
constexpr unsigned kLastMember = 6;
constexpr int kMemberBitBase = 1;

}  // namespace

uint8_t SetGroupMemberBit(EntryRecord* r) {
  const MemberVariant& v = ByVariant(kMemberVariants, CurrentRow().variant);
  AddressRange range;
  if (v.count == 0 || !ParseGroups(r, &range)) return kHandlerInvalid;
  uint8_t member = ParseByteField(r, range.next, 1, 0, kLastMember);
  uint8_t value = ParseByteField(r, range.next + 2, 1, 0, 1);
  if (member == kInvalidByte || value == kInvalidByte) return kHandlerInvalid;
  const int first_bit = member == 0 ? 1 + kMemberBitBase : member + kMemberBitBase;
  const int last_bit = member == 0 ? kLastMember + kMemberBitBase : first_bit;
  for (int g = range.first; g <= range.last; ++g) {
    for (int i = 0; i < v.count; ++i) {
      uint8_t* bits = GroupRecord(g) + v.bytes[i];
      for (int k = first_bit; k <= last_bit; ++k) {
        SetBitAt(k, value, bits);
        if (CompareBitAt(k, value, bits) != kCompareEqual) return kHandlerDiffers;
      }
    }
  }
  return kHandlerOk;
}

uint8_t ShowGroupMemberBit(EntryRecord* r) {
  const MemberVariant& v = ByVariant(kMemberVariants, CurrentRow().variant);
  AddressRange range;
  if (v.count == 0 || !OpenGroupShow(r, kFirstGroup, kLastGroup, 1, &range)) return kHandlerInvalid;
  uint8_t member = ParseByteField(r, range.next, 1, 1, kLastMember);
  if (member == kInvalidByte) return kHandlerInvalid;
  AppendBitAt(r, member + kMemberBitBase, GroupRecord(range.first) + v.bytes[0]);
  return kHandlerOk;
}

// --- Slot 91: 112=gg,[hh]-d. A level 1..4, kept less one in bits 2-0 of GroupRecord byte 2.

namespace {

constexpr int kGroupLevelByte = 2;
constexpr unsigned kLowestLevel = 1;
constexpr unsigned kHighestLevel = 4;
constexpr int kLevelDigits = 1;

}  // namespace

uint8_t SetGroupThreeBitField(EntryRecord* r) {
  AddressRange range;
  if (!ParseGroups(r, &range)) return kHandlerInvalid;
  uint8_t level = ParseByteField(r, range.next, kLevelDigits, kLowestLevel, kHighestLevel);
  if (level == kInvalidByte) return kHandlerInvalid;
  for (int g = range.first; g <= range.last; ++g) {
    if (StoreField(kBits210Field, level - 1, GroupRecord(g) + kGroupLevelByte) != kHandlerOk) return kHandlerDiffers;
  }
  return kHandlerOk;
}

bool GroupThreeBitFieldChoices(const CommandRow&, int field, FieldChoices* out) {
  return field == 1 && AddChoices(out, kLowestLevel, kHighestLevel, kLevelDigits);
}

uint8_t ShowGroupThreeBitField(EntryRecord* r) {
  AddressRange range;
  if (!OpenGroupShow(r, kFirstGroup, kLastGroup, 1, &range)) return kHandlerInvalid;
  return ShowChar(r, NibbleToHexChar(GetBits210(GroupRecord(range.first) + kGroupLevelByte) + 1));
}

// --- Slot 92: 641=gg,[hh]-vv, a nibble of two digits; every group is stored even after a
// difference.

namespace {

constexpr int kGroupArea53 = 53;  // 8 records of 16 bytes
constexpr int kGroupArea53RecordSize = 16;
uint8_t* GroupArea53Record(int g) { return AreaRecord(kGroupArea53, kGroupArea53RecordSize, g); }

struct GroupNibbleVariant {
  uint8_t* (*record)(int g);  // nullptr: no target
  uint8_t offset;
  const BitField* field;
  uint8_t min;
  uint8_t max;
};
// clang-format off
const GroupNibbleVariant kGroupNibbleVariants[] = {
    /* 0 */ {nullptr, 0, nullptr, 0, 0},
    /* 1 */ {GroupRecord, 2, &kHighNibbleField, 1, 7},         // *641, the group's class
    /* 2 */ {GroupArea53Record, 13, &kLowNibbleField, 0, 3},  // *651
};
// clang-format on
constexpr int kGroupNibbleDigits = 2;

// The variant's byte of group g's record, or nullptr.
uint8_t* GroupNibbleByte(const GroupNibbleVariant& v, int g) {
  uint8_t* record = v.record(g);
  return record ? record + v.offset : nullptr;
}

}  // namespace

uint8_t SetGroupNibble(EntryRecord* r) {
  const GroupNibbleVariant& v = ByVariant(kGroupNibbleVariants, CurrentRow().variant);
  if (v.record == nullptr) return kHandlerInvalid;
  return SetFieldOverRecordRange(
      r, kFirstGroup, kLastGroup, [&v](int g) { return GroupNibbleByte(v, g); }, *v.field, kGroupNibbleDigits, v.min,
      v.max);
}

bool GroupNibbleChoices(const CommandRow& row, int field, FieldChoices* out) {
  const GroupNibbleVariant& v = ByVariant(kGroupNibbleVariants, row.variant);
  return field == 1 && v.record != nullptr && AddChoices(out, v.min, v.max, kGroupNibbleDigits);
}

uint8_t ShowGroupNibble(EntryRecord* r) {
  const GroupNibbleVariant& v = ByVariant(kGroupNibbleVariants, CurrentRow().variant);
  if (v.record == nullptr) return kHandlerInvalid;
  return ShowRecordField(
      r, kFirstGroup, kLastGroup, [&v](int g) { return GroupNibbleByte(v, g); }, *v.field, kGroupNibbleDigits);
}

// --- Slot 93: ee,[ff],s-v1,v2, four code pairs of an entry, two two-digit values packed low
// digit first; selector 0..3 one pair, 4 all four.

namespace {

struct DialPairVariant {
  uint8_t* (*record)(int e);  // nullptr: no target
  uint8_t first_byte;         // pair j at bytes first + 2j and first + 2j + 1
  uint8_t last_entry;
};
constexpr int kDialPairArea = 121;  // 8 records of 12 bytes
constexpr int kDialPairRecordSize = 12;
uint8_t* DialPairArea121Record(int e) { return AreaRecord(kDialPairArea, kDialPairRecordSize, e); }
uint8_t* ExtensionDialPairRecord(int e) {
  return RecordAt(ExtensionDialPairs, sizeof ExtensionDialPairs, kExtensionDialPairSize, e);
}
const DialPairVariant kDialPairVariants[] = {
    /* 0 */ {nullptr, 0, 0},
    /* 1 */ {DialPairArea121Record, 2, 8},
    /* 2 */ {ExtensionDialPairRecord, 0, kExtensionDialPairCount},
};
constexpr int kDialPairsPerEntry = 4;
constexpr unsigned kAllDialPairs = 4;
constexpr unsigned kDialPairValueMax = 79;

}  // namespace

uint8_t SetDialStringPair(EntryRecord* r) {
  const DialPairVariant& v = ByVariant(kDialPairVariants, CurrentRow().variant);
  AddressRange range;
  if (v.record == nullptr || !ParseGroupRange(r, FirstFieldColumn(), 1, v.last_entry, &range)) return kHandlerInvalid;
  const int first_value = range.next + 2;
  const int second_value = range.next + 5;
  uint8_t selector = ParseByteField(r, range.next, 1, 0, kAllDialPairs);
  if (selector == kInvalidByte || ParseByteField(r, first_value, 2, 0, kDialPairValueMax) == kInvalidByte ||
      ParseByteField(r, second_value, 2, 0, kDialPairValueMax) == kInvalidByte) {
    return kHandlerInvalid;
  }
  const int first_pair = selector == kAllDialPairs ? 0 : selector;
  const int last_pair = selector == kAllDialPairs ? kDialPairsPerEntry - 1 : selector;
  for (int e = range.first; e <= range.last; ++e) {
    uint8_t* record = v.record(e);
    if (record == nullptr) return kHandlerInvalid;
    for (int j = first_pair; j <= last_pair; ++j) {
      uint8_t* pair = record + v.first_byte + 2 * j;
      PackDigitsLowFirst(r, 2, first_value, pair);
      PackDigitsLowFirst(r, 2, second_value, pair + 1);
      if (CompareDigitsLowFirst(r, 2, first_value, pair) != kCompareEqual ||
          CompareDigitsLowFirst(r, 2, second_value, pair + 1) != kCompareEqual) {
        return kHandlerDiffers;
      }
    }
  }
  return kHandlerOk;
}

uint8_t ShowDialStringPair(EntryRecord* r) {
  const DialPairVariant& v = ByVariant(kDialPairVariants, CurrentRow().variant);
  AddressRange range;
  if (v.record == nullptr || !OpenGroupShow(r, 1, v.last_entry, 5, &range)) return kHandlerInvalid;
  uint8_t selector = ParseByteField(r, range.next, 1, 0, kDialPairsPerEntry - 1);
  if (selector == kInvalidByte) return kHandlerInvalid;
  const uint8_t* record = v.record(range.first);
  if (record == nullptr) return kHandlerInvalid;
  const uint8_t* pair = record + v.first_byte + 2 * selector;
  AppendDigitsLowFirst(r, 2, pair);
  AppendChar(r, ',');
  AppendDigitsLowFirst(r, 2, pair + 1);
  return kHandlerOk;
}

// --- Slot 94: 082=ooo-dddd, the numbering plan. An owner code is three digits X y y. The
// number's length must be its first digit's code length; then every colliding code goes (so
// that one number names one owner) and the owner takes it.

namespace {

constexpr int kPlanDigitsMax = 4;
constexpr int kOwner800 = 21;  // the one settable 8yy owner
constexpr int kFirstOwner601 = 1;
constexpr int kLastOwner601 = 4;
constexpr int kDialCode700Size = 1;  // owner 7yy at byte yy of image area 16
constexpr int kDialCode601Size = 2;  // owner 6yy at record yy of `DialCodes601`

// The 7yy owners that take a code.
bool IsSettable700(int yy) {
  return yy <= 3 || (yy >= 16 && yy <= 27) || (yy >= 39 && yy <= 48) || (yy >= 81 && yy <= 86);
}

struct OwnerCode {
  bool digits;  // all three characters are digits
  char x;
  int yy;
};

OwnerCode ReadOwnerCode(const EntryRecord* r, int column) {
  OwnerCode o{};
  char a = LineAt(r, column), b = LineAt(r, column + 1), c = LineAt(r, column + 2);
  o.digits = IsDigitChar(a) && IsDigitChar(b) && IsDigitChar(c);
  o.x = a;
  o.yy = o.digits ? (b - '0') * 10 + (c - '0') : -1;
  return o;
}

uint8_t* DialCode700(int yy) { return AreaRecord(kAreaDialCodes700, kDialCode700Size, yy + 1); }
uint8_t* DialCode601(int yy) {
  return RecordAt(DialCodes601(), ImageAreaSize[kAreaDialCodes700] - kDialCodes601Offset, kDialCode601Size, yy);
}
uint8_t* TerminalNumber(int port) { return AreaRecord(kAreaTerminalNumberTable, kTerminalNumberEntrySize, port); }

// The two-byte number of a terminal or group port: the terminal's number table entry, else
// the group's destination record.
uint8_t* PortNumber(uint8_t port) { return port <= kTerminalCount ? TerminalNumber(port) : DestinationRecord(port); }

// One packed byte (one or two digits), read back.
uint8_t StoreCodeByte(uint8_t code, uint8_t* byte) {
  *byte = code;
  return ReadBackResult(*byte == code);
}

}  // namespace

uint8_t SetNumberPlanEntry(EntryRecord* r) {
  NumberPlanHook();
  const int c = FirstFieldColumn();
  const int number = c + 4;
  const int digits = DigitsAt(r, number, kPlanDigitsMax);
  if (digits == 0) return kHandlerInvalid;
  const uint8_t* classes = ImageArea(kAreaDialCodeClassTable);
  const int length = GetBits10(classes + DigitToNibble(LineAt(r, number))) + 1;
  if (digits != length) return kHandlerInvalid;
  uint8_t packed[2] = {0, 0};
  PackDigits(r, kPlanDigitsMax, number, packed);

  const OwnerCode owner = ReadOwnerCode(r, c);
  if (owner.digits && owner.x == '7' && length <= 2) {
    uint8_t* code = DialCode700(owner.yy);
    if (!IsSettable700(owner.yy) || code == nullptr) return kHandlerInvalid;
    PurgeDialCode(packed[0], packed[1], digits, kPurgeAll);
    return StoreCodeByte(packed[0], code);
  }
  if (owner.digits && owner.x == '6') {
    if (owner.yy < kFirstOwner601 || owner.yy > kLastOwner601) return kHandlerInvalid;
    uint8_t* code = DialCode601(owner.yy);
    if (code == nullptr) return kHandlerInvalid;
    PurgeDialCode(packed[0], packed[1], digits, kPurgeAll);
    return StoreDigits(r, number, kPlanDigitsMax, code);
  }
  if (owner.digits && owner.x == '8' && length <= 2) {
    if (owner.yy != kOwner800) return kHandlerInvalid;
    PurgeDialCode(packed[0], packed[1], digits, kPurgeAll);
    return StoreCodeByte(packed[0], DialCodes800 + kOwner800);
  }
  if (owner.digits && owner.x == '9' && owner.yy == 99) {  // "999": the number goes, nobody takes it
    PurgeDialCode(packed[0], packed[1], digits, kPurgeNumberCodes);
    return kHandlerOk;
  }
  uint8_t index = ParsePortCode(r, c);
  if (index == kInvalidPort || index == kNoPort) return kHandlerInvalid;
  const uint8_t port = DecodePortCode(index);
  uint8_t* terminal_number = nullptr;
  if (port <= kTerminalCount) {
    terminal_number = TerminalNumber(port);
    if (terminal_number == nullptr) return kHandlerInvalid;
  }
  PurgeDialCode(packed[0], packed[1], digits, kPurgeAll);
  if (terminal_number != nullptr) {
    uint8_t stored = StoreDigits(r, number, kPlanDigitsMax, terminal_number);
    RelinkNumberOrderEntry(port);
    if (stored != kHandlerOk) return stored;
  }
  if (StoreDigits(r, number, kPlanDigitsMax, DestinationRecord(port)) != kHandlerOk) return kHandlerDiffers;
  MarkPageChanged(port);
  return kHandlerOk;
}

uint8_t ShowNumberPlanEntry(EntryRecord* r) {
  const int c = FirstFieldColumn();
  const OwnerCode owner = ReadOwnerCode(r, c);
  const uint8_t* code = nullptr;
  int digits = 2;
  if (owner.digits && owner.x == '7') {
    if (!IsSettable700(owner.yy)) return kHandlerInvalid;
    code = DialCode700(owner.yy);
  } else if (owner.digits && owner.x == '6') {
    if (owner.yy < kFirstOwner601 || owner.yy > kLastOwner601) return kHandlerInvalid;
    code = DialCode601(owner.yy);
    digits = kPlanDigitsMax;
  } else if (owner.digits && owner.x == '8' && owner.yy == kOwner800) {
    code = DialCodes800 + kOwner800;
  } else {
    uint8_t index = ParsePortCode(r, c);  // "999" and "000" are no port
    if (index == kInvalidPort || index == kNoPort) return kHandlerInvalid;
    code = PortNumber(DecodePortCode(index));
    digits = kPlanDigitsMax;
  }
  if (code == nullptr) return kHandlerInvalid;
  return ShowDigits(r, code, digits);
}

// --- Slot 95: 333=gg,[hh]-ppp,qqq, two terminal ports of a group; a blank second port is the
// first.

namespace {

constexpr int kGroupClassByte = 2;  // high nibble
constexpr int kPortClassBits = 5;   // TerminalRecord bytes 5-6, bit k for class k
struct PortPairVariant {
  uint8_t first;  // GroupRecord bytes; first 0: no target
  uint8_t second;
  bool class_check;  // every non-zero port must carry the group's class
};
constexpr PortPairVariant kPortPairVariants[] = {
    /* 0 */ {0, 0, false},
    /* 1 */ {9, 17, false},  // *333
    /* 2 */ {8, 16, true},   // *323
};

bool PortHasClass(uint8_t port, int group_class) {
  return port == kNoPort || CompareBitAt(group_class, 1, TerminalRecord(port) + kPortClassBits) == kCompareEqual;
}

}  // namespace

uint8_t SetGroupPortIndex(EntryRecord* r) {
  const PortPairVariant& v = ByVariant(kPortPairVariants, CurrentRow().variant);
  AddressRange range;
  if (v.first == 0 || !ParseGroups(r, &range)) return kHandlerInvalid;
  uint8_t first, second;
  if (!ParsePortPair(r, range.next, kTerminalForm, &first, &second)) return kHandlerInvalid;
  if (v.class_check) {
    for (int g = range.first; g <= range.last; ++g) {
      int group_class = GetHighNibble(GroupRecord(g) + kGroupClassByte);
      if (group_class != 0 && (!PortHasClass(first, group_class) || !PortHasClass(second, group_class))) {
        return kHandlerInvalid;
      }
    }
  }
  for (int g = range.first; g <= range.last; ++g) {
    uint8_t* record = GroupRecord(g);
    record[v.first] = first;
    record[v.second] = second;
    if (record[v.first] != first || record[v.second] != second) return kHandlerDiffers;
  }
  return kHandlerOk;
}

uint8_t ShowGroupPortIndex(EntryRecord* r) {
  const PortPairVariant& v = ByVariant(kPortPairVariants, CurrentRow().variant);
  AddressRange range;
  if (v.first == 0 || !OpenGroupShow(r, kFirstGroup, kLastGroup, 7, &range)) return kHandlerInvalid;
  const uint8_t* record = GroupRecord(range.first);
  AppendPortPair(r, record[v.first], record[v.second]);
  return kHandlerOk;
}

// --- Slot 96: 011=nn, the unit type of a cabinet number 11..39; only cabinets that name a
// card slot answer.

namespace {

constexpr uint8_t kCircuitUnitType = 31;  // such a unit shows the values of its four circuits

}  // namespace

uint8_t ShowUnitType(EntryRecord* r) {
  uint8_t cabinet = ParseByteField(r, FirstFieldColumn(), 2, 11, 39);
  if (cabinet == kInvalidByte) return kHandlerInvalid;
  int slot = SlotOfCabinetNumber(cabinet);
  if (slot == kNoCardSlot) return kHandlerInvalid;
  uint8_t type = SlotUnitTypeOf(slot);
  if (type != kCircuitUnitType) return ShowDecimal(r, type, 3);
  if (!HasShowRoom(r, kSlotCircuits * 4 - 1)) return kHandlerInvalid;
  for (int circuit = 0; circuit < kSlotCircuits; ++circuit) {
    if (circuit > 0) AppendChar(r, ',');
    AppendNumber(r, SlotCircuitValueOf(slot, circuit), 3, 10);
  }
  return kHandlerOk;
}

// --- Slot 97: 016=ee,[ff]-v, the row's mask bits of byte 0 of the flag records 01..12.

uint8_t SetRangeMaskFlag(EntryRecord* r) {
  const uint8_t mask = CurrentRow().mask;
  AddressRange range;
  if (mask == 0 || !ParseGroupRange(r, FirstFieldColumn(), 1, kFlagRecordCount, &range)) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, range.next, 1, 0, 1);
  if (value == kInvalidByte) return kHandlerInvalid;
  for (int e = range.first; e <= range.last; ++e) {
    if (StoreMaskBits(mask, value, FlagRecord(e)) != kHandlerOk) return kHandlerDiffers;
  }
  return kHandlerOk;
}

uint8_t ShowRangeMaskFlag(EntryRecord* r) {
  const uint8_t mask = CurrentRow().mask;
  AddressRange range;
  if (mask == 0 || !OpenGroupShow(r, 1, kFlagRecordCount, 1, &range)) return kHandlerInvalid;
  return ShowChar(r, MaskBitsChar(mask, FlagRecord(range.first)));
}

// --- Slots 98 and 99: bits 1, 0 (018) and bit 7 (017) of a flag byte chosen by an index 00..02.

namespace {

constexpr unsigned kLastEntryFlagIndex = 2;
constexpr uint8_t kEntryFlagBit = 0x80;
constexpr int kTerminalFlagByte = 2;  // of the entry record

// Index 0 is `EntryFlagByte`; 1 and 2 are byte 2 of the entry record of the terminal that
// `FlagTerminalNumbers` holds at index - 1. A number outside 1..128 names no terminal.
uint8_t* EntryFlagTarget(uint8_t index) {
  if (index == 0) return &EntryFlagByte;
  EntryRecord* terminal = EntryRecordOf(FlagTerminalNumbers[index - 1]);
  return terminal == nullptr ? nullptr : &terminal->terminal[kTerminalFlagByte];
}

uint8_t* ParseEntryFlagIndex(const EntryRecord* r, uint8_t* index) {
  *index = ParseByteField(r, FirstFieldColumn(), 2, 0, kLastEntryFlagIndex);
  return *index == kInvalidByte ? nullptr : EntryFlagTarget(*index);
}

}  // namespace

// 018=ii: bits 1 and 0 (index 0) or "0" and bit 0 (index 1, 2).
uint8_t ShowEntryFlags(EntryRecord* r) {
  uint8_t index;
  const uint8_t* byte = ParseEntryFlagIndex(r, &index);
  if (byte == nullptr || !HasShowRoom(r, 2)) return kHandlerInvalid;
  AppendChar(r, index == 0 ? static_cast<char>('0' + (*byte >> 1 & 1)) : '0');
  AppendChar(r, static_cast<char>('0' + (*byte & 1)));
  return kHandlerOk;
}

// 017=ii-v: bit 7; nothing read back.
uint8_t SetEntryFlag(EntryRecord* r) {
  uint8_t index;
  uint8_t* byte = ParseEntryFlagIndex(r, &index);
  uint8_t value = ParseByteField(r, FirstFieldColumn() + 3, 1, 0, 1);
  if (byte == nullptr || value == kInvalidByte) return kHandlerInvalid;
  *byte = static_cast<uint8_t>(value == 1 ? *byte | kEntryFlagBit : *byte & ~kEntryFlagBit);
  return kHandlerOk;
}

uint8_t ShowEntryFlag(EntryRecord* r) {
  uint8_t index;
  const uint8_t* byte = ParseEntryFlagIndex(r, &index);
  if (byte == nullptr) return kHandlerInvalid;
  return ShowChar(r, MaskBitsChar(kEntryFlagBit, byte));
}
