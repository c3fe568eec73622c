// Group fields, numbering plan and unit type (slots 90-99).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/slot_line.h"

uint8_t SetGroupMemberBit(EntryRecord* r);
uint8_t ShowGroupMemberBit(EntryRecord* r);
uint8_t SetGroupThreeBitField(EntryRecord* r);
uint8_t ShowGroupThreeBitField(EntryRecord* r);
uint8_t SetGroupNibble(EntryRecord* r);
uint8_t ShowGroupNibble(EntryRecord* r);
uint8_t SetDialStringPair(EntryRecord* r);
uint8_t ShowDialStringPair(EntryRecord* r);
uint8_t SetNumberPlanEntry(EntryRecord* r);
uint8_t ShowNumberPlanEntry(EntryRecord* r);
uint8_t SetGroupPortIndex(EntryRecord* r);
uint8_t ShowGroupPortIndex(EntryRecord* r);
uint8_t ShowUnitType(EntryRecord* r);
uint8_t SetRangeMaskFlag(EntryRecord* r);
uint8_t ShowRangeMaskFlag(EntryRecord* r);
uint8_t ShowEntryFlags(EntryRecord* r);
uint8_t SetEntryFlag(EntryRecord* r);
uint8_t ShowEntryFlag(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW.
inline constexpr HandlerSlotLine kGroupNumberingSlots[] = {
    {kSlotGroupMemberBit, SetGroupMemberBit, ShowGroupMemberBit},
    {kSlotGroupThreeBitField, SetGroupThreeBitField, ShowGroupThreeBitField},
    {kSlotGroupNibble, SetGroupNibble, ShowGroupNibble},
    {kSlotDialStringPair, SetDialStringPair, ShowDialStringPair},
    {kSlotNumberPlanEntry, SetNumberPlanEntry, ShowNumberPlanEntry},
    {kSlotGroupPortIndex, SetGroupPortIndex, ShowGroupPortIndex},
    {kSlotUnitType, AcceptNoop, ShowUnitType},  // shows only
    {kSlotRangeMaskFlag, SetRangeMaskFlag, ShowRangeMaskFlag},
    {kSlotEntryFlags, AcceptNoop, ShowEntryFlags},  // shows only
    {kSlotEntryFlag, SetEntryFlag, ShowEntryFlag},
};
