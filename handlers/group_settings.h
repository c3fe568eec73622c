// Settings of groups 01..08 over a group range (slots 13, 83, 86, 88, 89, 152), the inert members
// of the family (slots 80-82, 84, 85, 87) and a pair that stands in no slot.
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/field_choices.h"
#include "handlers/slot_line.h"

// Variant 1 stores modes 0..3 into bits 1-0 of bytes 4 and 12 of each group record, variant 2 into
// bytes 6 and 14; the walk stops at the first group that reads back different.
uint8_t SetGroupModePair(EntryRecord* r);
uint8_t ShowGroupModePair(EntryRecord* r);
bool GroupModePairChoices(const CommandRow& row, int field, FieldChoices* out);
// Entering 1 clears the row's mask bits in the variant's system byte and 2 sets them; the SHOW
// gives 2 when any mask bit is set.
uint8_t SetTwoWayChoice(EntryRecord* r);
uint8_t ShowTwoWayChoice(EntryRecord* r);
// Six blank characters clear the name; either way, the terminal's entry is relinked in the name
// order afterwards.
uint8_t SetNameListPort(EntryRecord* r);
uint8_t ShowNameListPort(EntryRecord* r);
uint8_t SetGroupNumberByte(EntryRecord* r);
uint8_t ShowGroupNumberByte(EntryRecord* r);
// Variants 4, 8 and 9 hand the character table on after each group whose store read back alike.
uint8_t SetGroupFlag(EntryRecord* r);
uint8_t ShowGroupFlag(EntryRecord* r);
uint8_t SetGroupText(EntryRecord* r);
uint8_t ShowGroupText(EntryRecord* r);
// Variant 2 also writes mode + 2 into both nibbles of byte 10, so mode 1 gives 0x33.
uint8_t SetGroupMode(EntryRecord* r);
uint8_t ShowGroupMode(EntryRecord* r);
bool GroupModeChoices(const CommandRow& row, int field, FieldChoices* out);
// The mask picks the shift: mask 24 with value 3 stores 3 << 3 = 24; masks other than 12, 24 and
// 48 shift by 0.
uint8_t SetGroupSetting(EntryRecord* r);
uint8_t ShowGroupSetting(EntryRecord* r);
uint8_t SetGroupHighLevel(EntryRecord* r);
uint8_t ShowGroupHighLevel(EntryRecord* r);
// Level 4 is refused in either member.
uint8_t SetGroupLevelPair(EntryRecord* r);
uint8_t ShowGroupLevelPair(EntryRecord* r);
bool GroupLevelPairChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetGroupFlagPair(EntryRecord* r);
uint8_t ShowGroupFlagPair(EntryRecord* r);
// No slot holds this pair; no flow calls these two.
uint8_t SetGroupRecordNibble(EntryRecord* r);
uint8_t ShowGroupRecordNibble(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kGroupSettingsSlots[] = {
    {kSlotGroupModePair, SetGroupModePair, ShowGroupModePair, GroupModePairChoices},
    {kSlotTwoWayChoice, SetTwoWayChoice, ShowTwoWayChoice, nullptr},
    {kSlotNameListPort, SetNameListPort, ShowNameListPort, nullptr},
    {kSlotGroupNumberByte, SetGroupNumberByte, ShowGroupNumberByte, nullptr},
    {kSlotGroupFlag, SetGroupFlag, ShowGroupFlag, nullptr},
    {kSlotGroupPlaceholder, AcceptNoop, AcceptNoop, nullptr},  // SetGroupPlaceholder
    {kSlotGroupText, SetGroupText, ShowGroupText, nullptr},
    {kSlotGroupMode, SetGroupMode, ShowGroupMode, GroupModeChoices},
    {kSlotGroupSetting, SetGroupSetting, ShowGroupSetting, nullptr},
    {kSlotGroupHighLevel, SetGroupHighLevel, ShowGroupHighLevel, nullptr},
    {kSlotGroupLevelPair, SetGroupLevelPair, ShowGroupLevelPair, GroupLevelPairChoices},
    {kSlotGroupFlagPair, SetGroupFlagPair, ShowGroupFlagPair, nullptr},
};
