// Generic system bits (slot 0), values (slot 8) and the value-pair table (slot 9).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/slot_line.h"

uint8_t SetSystemFlag(EntryRecord* r);
uint8_t ShowSystemFlag(EntryRecord* r);
uint8_t SetSystemValue(EntryRecord* r);
uint8_t ShowSystemValue(EntryRecord* r);
uint8_t SetValuePairTable(EntryRecord* r);
uint8_t ShowValuePairTable(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW.
inline constexpr HandlerSlotLine kSystemBitsSlots[] = {
    {kSlotSystemFlag, SetSystemFlag, ShowSystemFlag},
    {kSlotSystemValue, SetSystemValue, ShowSystemValue},
    {kSlotValuePairTable, SetValuePairTable, ShowValuePairTable},
};
