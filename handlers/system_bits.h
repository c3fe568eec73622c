// Generic system bits (slot 0), values (slot 8) and the value-pair table (slot 9).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/field_choices.h"
#include "handlers/slot_line.h"

uint8_t SetSystemFlag(EntryRecord* r);
uint8_t ShowSystemFlag(EntryRecord* r);
uint8_t SetSystemValue(EntryRecord* r);
uint8_t ShowSystemValue(EntryRecord* r);
bool SystemValueChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetValuePairTable(EntryRecord* r);
uint8_t ShowValuePairTable(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kSystemBitsSlots[] = {
    {kSlotSystemFlag, SetSystemFlag, ShowSystemFlag, nullptr},
    {kSlotSystemValue, SetSystemValue, ShowSystemValue, SystemValueChoices},
    {kSlotValuePairTable, SetValuePairTable, ShowValuePairTable, nullptr},
};
