// The number class table (slot 37): sorted keys of up to five digits with three classes each,
// listed one entry per "#".
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/slot_line.h"

uint8_t SetNumberClassEntry(EntryRecord* r);
uint8_t ShowNumberClassEntries(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kNumberClassesSlots[] = {
    {kSlotNumberClassEntry, SetNumberClassEntry, ShowNumberClassEntries, nullptr},
};
