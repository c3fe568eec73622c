// Value grids, number records, range flags and the slot-138 sub-dispatch (slots 131-139).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/slot_line.h"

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
uint8_t SetEightEntryCode(EntryRecord* r);
uint8_t ShowEightEntryCode(EntryRecord* r);
uint8_t SetRangeFlag(EntryRecord* r);
uint8_t ShowRangeFlag(EntryRecord* r);
uint8_t SelectSubSetHandler(EntryRecord* r);
uint8_t SelectSubShowHandler(EntryRecord* r);
uint8_t SetRangeHighLevel(EntryRecord* r);
uint8_t ShowRangeHighLevel(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW.
inline constexpr HandlerSlotLine kValueGridsSlots[] = {
    {kSlotRangedCount, SetRangedCount, ShowRangedCount},
    {kSlotValueGrid, SetValueGrid, ShowValueGrid},
    {kSlotNumberRecord, SetNumberRecord, ShowNumberRecord},
    {kSlotEightEntryFlags, SetEightEntryFlags, ShowEightEntryFlags},
    {kSlotEightEntryNibble, SetEightEntryNibble, ShowEightEntryNibble},
    {kSlotEightEntryCode, SetEightEntryCode, ShowEightEntryCode},
    {kSlotRangeFlag, SetRangeFlag, ShowRangeFlag},
    {kSlotSubDispatch, SelectSubSetHandler, SelectSubShowHandler},
    {kSlotRangeHighLevel, SetRangeHighLevel, ShowRangeHighLevel},
};
