// Dial strings and the weekly mode table (slots 204-208).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/field_choices.h"
#include "handlers/slot_line.h"

// A port code that is invalid, absent or outside area 140 gives kHandlerInvalid.
uint8_t SetExtensionDialString(EntryRecord* r);
uint8_t ShowExtensionDialString(EntryRecord* r);
// A lone "0" empties the high nibble; two digits set 01..07.
uint8_t SetRecordIndexField(EntryRecord* r);
uint8_t ShowRecordIndexField(EntryRecord* r);
bool RecordIndexFieldChoices(const CommandRow& row, int field, FieldChoices* out);
// Entry 0 with item 1 and "00" empties every record; otherwise entry 0 is refused.
uint8_t SetThreeEntryNumber(EntryRecord* r);
uint8_t ShowThreeEntryNumber(EntryRecord* r);
bool ThreeEntryNumberChoices(const CommandRow& row, int field, FieldChoices* out);
// A failed read-back returns kHandlerDiffers at once, and the entries already written keep their
// new values.
uint8_t SetWeeklyModeEntry(EntryRecord* r);
uint8_t ShowWeeklyModeEntry(EntryRecord* r);
// Field 2 offers every digit any type takes there: window 0..3 plus first 1..6 gives 0..6.
bool WeeklyModeEntryChoices(const CommandRow& row, int field, FieldChoices* out);
// The row variant picks the form: 1 numbers, 2 codes, others nothing.
uint8_t SetFiveEntryDialDigits(EntryRecord* r);
uint8_t ShowFiveEntryDialDigits(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kDialStringsWeeklyModesSlots[] = {
    {kSlotExtensionDialString, SetExtensionDialString, ShowExtensionDialString, nullptr},
    {kSlotRecordIndexField, SetRecordIndexField, ShowRecordIndexField, RecordIndexFieldChoices},
    {kSlotThreeEntryNumber, SetThreeEntryNumber, ShowThreeEntryNumber, ThreeEntryNumberChoices},
    {kSlotWeeklyModeEntry, SetWeeklyModeEntry, ShowWeeklyModeEntry, WeeklyModeEntryChoices},
    {kSlotFiveEntryDialDigits, SetFiveEntryDialDigits, ShowFiveEntryDialDigits, nullptr},
};
