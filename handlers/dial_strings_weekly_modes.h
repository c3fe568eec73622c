// Dial strings and the weekly mode table (slots 204-208).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/slot_line.h"

uint8_t SetExtensionDialString(EntryRecord* r);
uint8_t ShowExtensionDialString(EntryRecord* r);
uint8_t SetRecordIndexField(EntryRecord* r);
uint8_t ShowRecordIndexField(EntryRecord* r);
uint8_t SetThreeEntryNumber(EntryRecord* r);
uint8_t ShowThreeEntryNumber(EntryRecord* r);
uint8_t SetWeeklyModeEntry(EntryRecord* r);
uint8_t ShowWeeklyModeEntry(EntryRecord* r);
uint8_t SetFiveEntryDialDigits(EntryRecord* r);
uint8_t ShowFiveEntryDialDigits(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW.
inline constexpr HandlerSlotLine kDialStringsWeeklyModesSlots[] = {
    {kSlotExtensionDialString, SetExtensionDialString, ShowExtensionDialString},
    {kSlotRecordIndexField, SetRecordIndexField, ShowRecordIndexField},
    {kSlotThreeEntryNumber, SetThreeEntryNumber, ShowThreeEntryNumber},
    {kSlotWeeklyModeEntry, SetWeeklyModeEntry, ShowWeeklyModeEntry},
    {kSlotFiveEntryDialDigits, SetFiveEntryDialDigits, ShowFiveEntryDialDigits},
};
