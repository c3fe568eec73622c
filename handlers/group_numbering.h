// Group fields, numbering plan and unit type (slots 90-99).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/field_choices.h"
#include "handlers/slot_line.h"

// SET and SHOW of the kSlotGroupMemberBit line in the table below, whose choices column is
// nullptr.
uint8_t SetGroupMemberBit(EntryRecord* r);
uint8_t ShowGroupMemberBit(EntryRecord* r);
uint8_t SetGroupThreeBitField(EntryRecord* r);
uint8_t ShowGroupThreeBitField(EntryRecord* r);
// Choices hook of the kSlotGroupThreeBitField line; only this slot and kSlotGroupNibble name a
// choices function in this table.
bool GroupThreeBitFieldChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetGroupNibble(EntryRecord* r);
uint8_t ShowGroupNibble(EntryRecord* r);
bool GroupNibbleChoices(const CommandRow& row, int field, FieldChoices* out);
// SET and SHOW of the kSlotDialStringPair line; like most lines of the table, it names no choices
// function.
uint8_t SetDialStringPair(EntryRecord* r);
uint8_t ShowDialStringPair(EntryRecord* r);
uint8_t SetNumberPlanEntry(EntryRecord* r);
uint8_t ShowNumberPlanEntry(EntryRecord* r);
uint8_t SetGroupPortIndex(EntryRecord* r);
uint8_t ShowGroupPortIndex(EntryRecord* r);
// The kSlotUnitType line puts AcceptNoop in its SET column, so this SHOW is the only handler in
// this family that reads that slot.
uint8_t ShowUnitType(EntryRecord* r);
uint8_t SetRangeMaskFlag(EntryRecord* r);
uint8_t ShowRangeMaskFlag(EntryRecord* r);
// Serves kSlotEntryFlags, whose SET column is AcceptNoop; kSlotEntryFlag, served by the two
// declarations below, is a separate line with its own setter.
uint8_t ShowEntryFlags(EntryRecord* r);
uint8_t SetEntryFlag(EntryRecord* r);
uint8_t ShowEntryFlag(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kGroupNumberingSlots[] = {
    {kSlotGroupMemberBit, SetGroupMemberBit, ShowGroupMemberBit, nullptr},
    {kSlotGroupThreeBitField, SetGroupThreeBitField, ShowGroupThreeBitField, GroupThreeBitFieldChoices},
    {kSlotGroupNibble, SetGroupNibble, ShowGroupNibble, GroupNibbleChoices},
    {kSlotDialStringPair, SetDialStringPair, ShowDialStringPair, nullptr},
    {kSlotNumberPlanEntry, SetNumberPlanEntry, ShowNumberPlanEntry, nullptr},
    {kSlotGroupPortIndex, SetGroupPortIndex, ShowGroupPortIndex, nullptr},
    {kSlotUnitType, AcceptNoop, ShowUnitType, nullptr},  // shows only
    {kSlotRangeMaskFlag, SetRangeMaskFlag, ShowRangeMaskFlag, nullptr},
    {kSlotEntryFlags, AcceptNoop, ShowEntryFlags, nullptr},  // shows only
    {kSlotEntryFlag, SetEntryFlag, ShowEntryFlag, nullptr},
};
