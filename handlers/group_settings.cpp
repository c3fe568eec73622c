// Settings of the eight groups 01..08, group g in record g-1 of each per-group table. Every SET
// takes a group range (a first group and an optional last one) and stores into each group of
// it; every SHOW takes a single group. Slot 83 sets the row's mask bits in a group byte chosen
// by the variant, slot 86 a mode, slot 13 a pair of modes, slot 89 a pair of levels, slot 152 a
// pair of flags, slot 88 a level into both members of a pair. Rows select none of slots 80
// (a two-way choice of a system byte), 81 (a terminal's name in the name-ordered list), 82 (a
// group number byte), 84 (accepts only), 85 (a group's text) and 87 (a value in the group
// setting records beside the areas), nor the record nibble pair that stands in no slot. None of
// them marks the change flags.
#include "handlers/group_settings.h"

#include "engine/bit_fields.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "engine/port_codes.h"
#include "engine/regions.h"
#include "handlers/kit.h"
#include "phonebook/reading_index.h"

// --- Shared: the group range, the byte forms of the per-group tables (slots 83, 86 and the
// record nibble pair), and the two members of a field pair of a group record (slots 13, 88, 89,
// 152).

namespace {

bool ParseGroups(const EntryRecord* r, AddressRange* range) {
  return ParseGroupRange(r, FirstFieldColumn(), 1, kGroupCount, range);
}

bool OpenGroup(const EntryRecord* r, int n, AddressRange* range) { return OpenGroupShow(r, 1, kGroupCount, n, range); }

// Byte b of the record of group g (record g-1) of a per-group table.
constexpr AreaRecordByte kNoGroupByte = {0, 0, 0};
constexpr AreaRecordByte Area121(int b) { return {121, 12, static_cast<uint8_t>(b)}; }
constexpr AreaRecordByte Area53(int b) { return {53, 16, static_cast<uint8_t>(b)}; }
constexpr AreaRecordByte Groups(int b) { return {kAreaGroupRecords, kGroupRecordSize, static_cast<uint8_t>(b)}; }
constexpr AreaRecordByte Area81(int b) { return {81, 4, static_cast<uint8_t>(b)}; }
constexpr AreaRecordByte Area138(int b) { return {138, 4, static_cast<uint8_t>(b)}; }
constexpr AreaRecordByte Area82(int b) { return {82, 4, static_cast<uint8_t>(b)}; }
constexpr AreaRecordByte Area41(int b) { return {41, 20, static_cast<uint8_t>(b)}; }

// nullptr when the table holds no record for the group.
uint8_t* GroupByteOf(const AreaRecordByte& at, int g) { return RecordByteOf(at, g - 1); }

struct MemberPair {
  uint8_t first;   // byte of the first member; 0xFF: no pair
  uint8_t second;  // byte of the second member
};
constexpr MemberPair kNoPair = {0xFF, 0xFF};
constexpr MemberPair kLevelPair = {5, 13};  // slots 88, 89
constexpr uint8_t kLevelMax = 5;

// Stores a value pair into the field of both members of every group of the range; `stop` ends
// the walk at the first group that reads back different.
uint8_t StorePairOverGroups(const AddressRange& range, const MemberPair& pair, const BitField& field, uint8_t first,
                            uint8_t second, bool stop) {
  uint8_t result = kHandlerOk;
  for (int g = range.first; g <= range.last; ++g) {
    uint8_t* record = GroupRecord(g);
    uint8_t a = StoreField(field, first, record + pair.first);
    uint8_t b = StoreField(field, second, record + pair.second);
    if (a == kHandlerOk && b == kHandlerOk) continue;
    result = kHandlerDiffers;
    if (stop) break;
  }
  return result;
}

uint8_t ShowFieldPair(EntryRecord* r, const MemberPair& pair, const BitField& field) {
  AddressRange range;
  if (!OpenGroup(r, 3, &range)) return kHandlerInvalid;
  const uint8_t* record = GroupRecord(range.first);
  return ShowCharPair(r, NibbleToHexChar(field.get(record + pair.first)),
                      NibbleToHexChar(field.get(record + pair.second)));
}

}  // namespace

// --- Slot 83: the mask bits of a byte of group g's record, by variant.

namespace {

struct GroupFlagTarget {
  AreaRecordByte at;     // stride 0: no target
  uint8_t second;        // a second byte of the same record set alike, or 0
  bool push_char_table;  // the character table is handed on after a good store
};

constexpr GroupFlagTarget kGroupFlags[] = {
    /*  0 */ {kNoGroupByte, 0, false},
    /*  1 */ {Area121(0), 0, false},
    /*  2 */ {Groups(0), 0, false},
    /*  3 */ {Groups(5), 13, false},
    /*  4 */ {Area53(11), 0, true},
    /*  5 */ {Groups(2), 0, false},
    /*  6 */ {Area53(0), 0, false},
    /*  7 */ {Area53(9), 0, false},
    /*  8 */ {Area53(12), 0, true},
    /*  9 */ {Area53(11), 0, true},
    /* 10 */ {Area138(0), 0, false},
    /* 11 */ {Area81(3), 0, false},
    /* 12 */ {Area82(2), 0, false},
};

}  // namespace

uint8_t SetGroupFlag(EntryRecord* r) {
  const CommandRow& row = CurrentRow();
  const GroupFlagTarget& t = ByVariant(kGroupFlags, row.variant);
  AddressRange range;
  if (!ParseGroups(r, &range) || t.at.stride == 0 || row.mask == 0) return kHandlerInvalid;
  uint8_t flag = ParseByteField(r, range.next, 1, 0, 1);
  if (flag == kInvalidByte) return kHandlerInvalid;
  const AreaRecordByte second_at = {t.at.area, t.at.stride, t.second};
  uint8_t result = kHandlerOk;
  for (int g = range.first; g <= range.last; ++g) {
    uint8_t* byte = GroupByteOf(t.at, g);
    uint8_t* second = t.second != 0 ? GroupByteOf(second_at, g) : nullptr;
    if (byte == nullptr || (t.second != 0 && second == nullptr)) return kHandlerInvalid;
    uint8_t stored = StoreMaskBits(row.mask, flag, byte);
    if (second != nullptr && StoreMaskBits(row.mask, flag, second) != kHandlerOk) stored = kHandlerDiffers;
    if (stored != kHandlerOk) {
      result = kHandlerDiffers;
    } else if (t.push_char_table) {
      PushCharTable();
    }
  }
  return result;
}

uint8_t ShowGroupFlag(EntryRecord* r) {
  const CommandRow& row = CurrentRow();
  const GroupFlagTarget& t = ByVariant(kGroupFlags, row.variant);
  AddressRange range;
  if (t.at.stride == 0 || row.mask == 0 || !OpenGroup(r, 1, &range)) return kHandlerInvalid;
  const uint8_t* byte = GroupByteOf(t.at, range.first);
  if (byte == nullptr) return kHandlerInvalid;
  AppendChar(r, MaskBitsChar(row.mask, byte));
  return kHandlerOk;
}

// --- Slot 86: a mode 0..2 in bits 1-0 of a byte of the group's record, by variant; the second
// variant also keeps both nibbles of the next byte at mode + 2 and hands the character table on.

namespace {

constexpr int kModeMax = 2;
constexpr int kModeByte = 9;
constexpr int kModeNibblesByte = 10;
constexpr int kModeNibbleRaise = 2;

struct ModeTarget {
  AreaRecordByte at;    // stride 0: no target
  bool raises_nibbles;  // byte kModeNibblesByte of the same record follows the mode
};

constexpr ModeTarget kModeTargets[] = {
    /* 0 */ {kNoGroupByte, false},
    /* 1 */ {Groups(0), false},
    /* 2 */ {Area53(kModeByte), true},
};

}  // namespace

uint8_t SetGroupMode(EntryRecord* r) {
  const ModeTarget& t = ByVariant(kModeTargets, CurrentRow().variant);
  AddressRange range;
  if (!ParseGroups(r, &range) || t.at.stride == 0) return kHandlerInvalid;
  uint8_t mode = ParseByteField(r, range.next, 1, 0, kModeMax);
  if (mode == kInvalidByte) return kHandlerInvalid;
  const uint8_t raised = static_cast<uint8_t>((mode + kModeNibbleRaise) << 4 | (mode + kModeNibbleRaise));
  const AreaRecordByte nibbles_at = {t.at.area, t.at.stride, kModeNibblesByte};
  for (int g = range.first; g <= range.last; ++g) {
    uint8_t* byte = GroupByteOf(t.at, g);
    uint8_t* nibbles = t.raises_nibbles ? GroupByteOf(nibbles_at, g) : nullptr;
    if (byte == nullptr || (t.raises_nibbles && nibbles == nullptr)) return kHandlerInvalid;
    uint8_t result = StoreField(kBits10Field, mode, byte);
    if (t.raises_nibbles) {
      *nibbles = raised;
      if (*nibbles != raised) result = kHandlerDiffers;
      PushCharTable();
    }
    if (result != kHandlerOk) return kHandlerDiffers;
  }
  return kHandlerOk;
}

bool GroupModeChoices(const CommandRow& row, int field, FieldChoices* out) {
  return field == 1 && ByVariant(kModeTargets, row.variant).at.stride != 0 && AddChoices(out, 0, kModeMax, 1);
}

uint8_t ShowGroupMode(EntryRecord* r) {
  const ModeTarget& t = ByVariant(kModeTargets, CurrentRow().variant);
  AddressRange range;
  if (t.at.stride == 0 || !OpenGroup(r, 1, &range)) return kHandlerInvalid;
  const uint8_t* byte = GroupByteOf(t.at, range.first);
  if (byte == nullptr) return kHandlerInvalid;
  return ShowFieldValue(r, kBits10Field, byte, 1);
}

// --- Slot 13: a pair of modes 0..3 in bits 1-0 of two bytes of the group record.

namespace {

constexpr MemberPair kModePairs[] = {kNoPair, {4, 12}, {6, 14}};
constexpr uint8_t kModePairMax = 3;

}  // namespace

uint8_t SetGroupModePair(EntryRecord* r) {
  const MemberPair& pair = ByVariant(kModePairs, CurrentRow().variant);
  AddressRange range;
  uint8_t first, second;
  if (pair.first == kNoPair.first || !ParseGroups(r, &range)) return kHandlerInvalid;
  if (!ParseValuePair(r, range.next, 0, kModePairMax, &first, &second)) return kHandlerInvalid;
  return StorePairOverGroups(range, pair, kBits10Field, first, second, true);
}

// Both members take the same values; the second may be left empty and takes the first.
bool GroupModePairChoices(const CommandRow& row, int field, FieldChoices* out) {
  return (field == 1 || field == 2) && ByVariant(kModePairs, row.variant).first != kNoPair.first &&
         AddChoices(out, 0, kModePairMax, 1);
}

uint8_t ShowGroupModePair(EntryRecord* r) {
  const MemberPair& pair = ByVariant(kModePairs, CurrentRow().variant);
  if (pair.first == kNoPair.first) return kHandlerInvalid;
  return ShowFieldPair(r, pair, kBits10Field);
}

// --- Slot 89: a pair of levels 0..5 (4 refused) in bits 2-0 of the level pair.

namespace {

constexpr uint8_t kRefusedLevel = 4;

}  // namespace

uint8_t SetGroupLevelPair(EntryRecord* r) {
  AddressRange range;
  uint8_t first, second;
  if (!ParseGroups(r, &range)) return kHandlerInvalid;
  if (!ParseValuePair(r, range.next, 0, kLevelMax, &first, &second)) return kHandlerInvalid;
  if (first == kRefusedLevel || second == kRefusedLevel) return kHandlerInvalid;
  return StorePairOverGroups(range, kLevelPair, kBits210Field, first, second, true);
}

uint8_t ShowGroupLevelPair(EntryRecord* r) { return ShowFieldPair(r, kLevelPair, kBits210Field); }

bool GroupLevelPairChoices(const CommandRow&, int field, FieldChoices* out) {
  if (field != 1 && field != 2) return false;
  return AddChoicesWhere(out, 0, kLevelMax, 1, [](unsigned level) { return level != kRefusedLevel; });
}

// --- Slot 152: a pair of flags, the row's mask bits of two bytes of the group record.

namespace {

constexpr MemberPair kFlagPairs[] = {kNoPair, {7, 15}, {5, 13}};

}  // namespace

uint8_t SetGroupFlagPair(EntryRecord* r) {
  const CommandRow& row = CurrentRow();
  const MemberPair& pair = ByVariant(kFlagPairs, row.variant);
  AddressRange range;
  uint8_t first, second;
  if (pair.first == kNoPair.first || row.mask == 0 || !ParseGroups(r, &range)) return kHandlerInvalid;
  if (!ParseValuePair(r, range.next, 0, 1, &first, &second)) return kHandlerInvalid;
  uint8_t result = kHandlerOk;
  for (int g = range.first; g <= range.last; ++g) {
    uint8_t* record = GroupRecord(g);
    if (StoreMaskBits(row.mask, first, record + pair.first) != kHandlerOk) result = kHandlerDiffers;
    if (StoreMaskBits(row.mask, second, record + pair.second) != kHandlerOk) result = kHandlerDiffers;
  }
  return result;
}

uint8_t ShowGroupFlagPair(EntryRecord* r) {
  const CommandRow& row = CurrentRow();
  const MemberPair& pair = ByVariant(kFlagPairs, row.variant);
  AddressRange range;
  if (pair.first == kNoPair.first || row.mask == 0 || !OpenGroup(r, 3, &range)) return kHandlerInvalid;
  const uint8_t* record = GroupRecord(range.first);
  return ShowCharPair(r, MaskBitsChar(row.mask, record + pair.first), MaskBitsChar(row.mask, record + pair.second));
}

// --- Slot 88: one level 0..5 into bits 7-5 of both members of the level pair.

uint8_t SetGroupHighLevel(EntryRecord* r) {
  AddressRange range;
  if (!ParseGroups(r, &range)) return kHandlerInvalid;
  uint8_t level = ParseByteField(r, range.next, 1, 0, kLevelMax);
  if (level == kInvalidByte) return kHandlerInvalid;
  return StorePairOverGroups(range, kLevelPair, kBits765Field, level, level, false);
}

uint8_t ShowGroupHighLevel(EntryRecord* r) {
  AddressRange range;
  if (!OpenGroup(r, 1, &range)) return kHandlerInvalid;
  return ShowFieldValue(r, kBits765Field, GroupRecord(range.first) + kLevelPair.first, 1);
}

// --- Slot 80: a choice 1..2 kept as the row's mask bits of a system byte.

namespace {

constexpr ByteTarget kChoiceBytes[] = {NoTarget(), AreaByte(5, 2), AreaByte(55, 7)};

}  // namespace

uint8_t SetTwoWayChoice(EntryRecord* r) {
  const CommandRow& row = CurrentRow();
  uint8_t* byte = ResolveTarget(ByVariant(kChoiceBytes, row.variant), 0);
  uint8_t choice = ParseByteField(r, FirstFieldColumn(), 1, 1, 2);
  if (byte == nullptr || row.mask == 0 || choice == kInvalidByte) return kHandlerInvalid;
  return StoreMaskBits(row.mask, choice - 1, byte);  // 1 clears, 2 sets
}

uint8_t ShowTwoWayChoice(EntryRecord* r) {
  const CommandRow& row = CurrentRow();
  const uint8_t* byte = ResolveTarget(ByVariant(kChoiceBytes, row.variant), 0);
  if (byte == nullptr || row.mask == 0) return kHandlerInvalid;
  return ShowChar(r, (*byte & row.mask) ? '2' : '1');
}

// --- Slot 81: six characters at the head of a terminal's 20-byte name entry.

namespace {

constexpr int kNameEntrySize = 20;
constexpr int kNameChars = 6;

uint8_t* NameEntryOf(const EntryRecord* r, int* terminal) {
  uint8_t code = ParseTerminalPortCode(r, FirstFieldColumn());
  if (code == kInvalidPort || code == kNoPort) return nullptr;
  *terminal = DecodePortCode(code);
  return AreaRecord(kAreaNameOrderNames, kNameEntrySize, *terminal);
}

}  // namespace

uint8_t SetNameListPort(EntryRecord* r) {
  int terminal = 0;
  uint8_t* entry = NameEntryOf(r, &terminal);
  if (entry == nullptr) return kHandlerInvalid;
  const int column = FirstFieldColumn() + 4;
  uint8_t result;
  if (IsFieldNonBlank(r, column, kNameChars)) {
    result = StoreTextAsTyped(r, column, kNameChars, entry);
  } else {
    result = ClearBytes(entry, kNameChars);
  }
  RelinkNameOrderEntry(terminal);
  return result;
}

uint8_t ShowNameListPort(EntryRecord* r) {
  int terminal = 0;
  const uint8_t* entry = NameEntryOf(r, &terminal);
  if (entry == nullptr) return kHandlerInvalid;
  return ShowTextZeroAsBlank(r, entry, kNameChars);
}

// --- Slot 82: a group number 00..08 in image area 40.

namespace {

constexpr int kGroupNumberArea = 40;
constexpr ByteTarget kGroupNumberBytes[] = {NoTarget(), AreaByte(kGroupNumberArea, 6), AreaByte(kGroupNumberArea, 3)};

uint8_t* GroupNumberByte() { return ResolveTarget(ByVariant(kGroupNumberBytes, CurrentRow().variant), 0); }

}  // namespace

uint8_t SetGroupNumberByte(EntryRecord* r) {
  uint8_t* byte = GroupNumberByte();
  uint8_t value = ParseByteField(r, FirstFieldColumn(), 2, 0, kGroupCount);
  if (byte == nullptr || value == kInvalidByte) return kHandlerInvalid;
  return StoreField(kWholeByteField, value, byte);
}

uint8_t ShowGroupNumberByte(EntryRecord* r) {
  const uint8_t* byte = GroupNumberByte();
  if (byte == nullptr) return kHandlerInvalid;
  return ShowDecimal(r, *byte, 2);
}

// --- Slot 85: ten characters of an odd group's 15-byte entry of image area 36.

namespace {

constexpr int kGroupTextArea = 36;
constexpr int kGroupTextEntrySize = 15;
constexpr int kGroupTextChars = 10;

uint8_t* GroupTextEntry(int g) { return AreaRecord(kGroupTextArea, kGroupTextEntrySize, g); }

}  // namespace

uint8_t SetGroupText(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t g = ParseByteField(r, c, 2, 1, kGroupCount);
  if (g == kInvalidByte || g % 2 == 0) return kHandlerInvalid;
  uint8_t* entry = GroupTextEntry(g);
  if (entry == nullptr) return kHandlerInvalid;
  if (IsZeroClearText(r, c + 3)) return ClearBytes(entry, kGroupTextChars);
  return StoreTextBlankAsZero(r, c + 3, kGroupTextChars, entry);
}

uint8_t ShowGroupText(EntryRecord* r) {
  uint8_t g = ParseByteField(r, FirstFieldColumn(), 2, 1, kGroupCount);
  if (g == kInvalidByte || g % 2 == 0) return kHandlerInvalid;
  const uint8_t* entry = GroupTextEntry(g);
  if (entry == nullptr) return kHandlerInvalid;
  return ShowTextUpToZero(r, entry, kGroupTextChars);
}

// --- Slot 87: a value 0..3 shifted into the row's mask of a byte of the group setting records,
// byte 0 (variant 1) or 1 (variant 2, which also raises the marker bit).

namespace {

constexpr uint8_t kSettingMarkerBit = 0x02;
constexpr uint8_t kSettingMax = 3;

struct GroupSettingTarget {
  int8_t byte;  // -1: no target
  bool marks;   // raises kSettingMarkerBit of `GroupSettingMarker`
};
constexpr GroupSettingTarget kGroupSettingTargets[] = {{-1, false}, {0, false}, {1, true}};

uint8_t* GroupSettingByte(const GroupSettingTarget& t, int g) {
  uint8_t* record = RecordAt(GroupSettingRecords, sizeof GroupSettingRecords, kGroupSettingRecordSize, g);
  return record ? record + t.byte : nullptr;
}

int SettingShift(uint8_t mask) {
  switch (mask) {
    case 12: return 2;
    case 24: return 3;
    case 48: return 4;
    default: return 0;
  }
}

}  // namespace

uint8_t SetGroupSetting(EntryRecord* r) {
  const CommandRow& row = CurrentRow();
  const GroupSettingTarget& t = ByVariant(kGroupSettingTargets, row.variant);
  AddressRange range;
  if (t.byte < 0 || row.mask == 0 || !ParseGroups(r, &range)) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, range.next, 1, 0, kSettingMax);
  if (value == kInvalidByte) return kHandlerInvalid;
  const int shift = SettingShift(row.mask);
  uint8_t result = kHandlerOk;
  for (int g = range.first; g <= range.last; ++g) {
    uint8_t* byte = GroupSettingByte(t, g);
    if (byte == nullptr) return kHandlerInvalid;
    *byte = static_cast<uint8_t>((*byte & ~row.mask) | ((value << shift) & row.mask));
    if (((*byte & row.mask) >> shift) != value) result = kHandlerDiffers;
    if (t.marks) GroupSettingMarker |= kSettingMarkerBit;
  }
  return result;
}

uint8_t ShowGroupSetting(EntryRecord* r) {
  const CommandRow& row = CurrentRow();
  const GroupSettingTarget& t = ByVariant(kGroupSettingTargets, row.variant);
  AddressRange range;
  if (t.byte < 0 || !OpenGroup(r, 1, &range)) return kHandlerInvalid;
  const uint8_t* byte = GroupSettingByte(t, range.first);
  if (byte == nullptr) return kHandlerInvalid;
  AppendChar(r, NibbleToHexChar((*byte & row.mask) >> SettingShift(row.mask)));
  return kHandlerOk;
}

// --- The record nibble pair: the low nibble of a byte of the 20-byte records of image area 41.

namespace {

constexpr AreaRecordByte kRecordNibbles[] = {kNoGroupByte, Area41(9), Area41(5)};
constexpr uint8_t kRecordNibbleMax = 11;
constexpr int kRecordNibbleDigits = 2;

}  // namespace

uint8_t SetGroupRecordNibble(EntryRecord* r) {
  const AreaRecordByte& at = ByVariant(kRecordNibbles, CurrentRow().variant);
  if (at.stride == 0) return kHandlerInvalid;
  return SetFieldOverRecordRange(
      r, 1, kGroupCount, [&at](int g) { return GroupByteOf(at, g); }, kLowNibbleField, kRecordNibbleDigits, 0,
      kRecordNibbleMax);
}

uint8_t ShowGroupRecordNibble(EntryRecord* r) {
  const AreaRecordByte& at = ByVariant(kRecordNibbles, CurrentRow().variant);
  if (at.stride == 0) return kHandlerInvalid;
  return ShowRecordField(
      r, 1, kGroupCount, [&at](int g) { return GroupByteOf(at, g); }, kLowNibbleField, kRecordNibbleDigits);
}
