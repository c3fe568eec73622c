// Value grids, number records, range flags and the slot-138 sub-dispatch (slots 131-139).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/field_choices.h"
#include "handlers/slot_line.h"

// SetRangedCount and ShowRangedCount are the SET and SHOW handlers that kValueGridsSlots binds to
// kSlotRangedCount; every handler in this family takes an EntryRecord and returns a uint8_t.
uint8_t SetRangedCount(EntryRecord* r);
uint8_t ShowRangedCount(EntryRecord* r);
uint8_t SetValueGrid(EntryRecord* r);
uint8_t ShowValueGrid(EntryRecord* r);
uint8_t SetNumberRecord(EntryRecord* r);
uint8_t ShowNumberRecord(EntryRecord* r);
uint8_t SetEightEntryFlags(EntryRecord* r);
uint8_t ShowEightEntryFlags(EntryRecord* r);
uint8_t SetEightEntryNibble(EntryRecord* r);
uint8_t ShowEightEntryNibble(EntryRecord* r);
// This is the only choices function besides SubHandlerChoices; the table gives nullptr for choices
// in every other slot.
bool EightEntryNibbleChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetEightEntryCode(EntryRecord* r);
uint8_t ShowEightEntryCode(EntryRecord* r);
uint8_t SetRangeFlag(EntryRecord* r);
uint8_t ShowRangeFlag(EntryRecord* r);
// These are the SET and SHOW handlers of kSlotSubDispatch, the slot whose table entry also names a
// choices function.
uint8_t SelectSubSetHandler(EntryRecord* r);
uint8_t SelectSubShowHandler(EntryRecord* r);
bool SubHandlerChoices(const CommandRow& row, int field, FieldChoices* out);
// kSlotRangeHighLevel is the last of the nine entries in kValueGridsSlots.
uint8_t SetRangeHighLevel(EntryRecord* r);
uint8_t ShowRangeHighLevel(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kValueGridsSlots[] = {
    {kSlotRangedCount, SetRangedCount, ShowRangedCount, nullptr},
    {kSlotValueGrid, SetValueGrid, ShowValueGrid, nullptr},
    {kSlotNumberRecord, SetNumberRecord, ShowNumberRecord, nullptr},
    {kSlotEightEntryFlags, SetEightEntryFlags, ShowEightEntryFlags, nullptr},
    {kSlotEightEntryNibble, SetEightEntryNibble, ShowEightEntryNibble, EightEntryNibbleChoices},
    {kSlotEightEntryCode, SetEightEntryCode, ShowEightEntryCode, nullptr},
    {kSlotRangeFlag, SetRangeFlag, ShowRangeFlag, nullptr},
    {kSlotSubDispatch, SelectSubSetHandler, SelectSubShowHandler, SubHandlerChoices},
    {kSlotRangeHighLevel, SetRangeHighLevel, ShowRangeHighLevel, nullptr},
};
