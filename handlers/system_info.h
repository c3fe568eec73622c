// System information, number registration and schedules (slots 100-103 and 105-108).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/field_choices.h"
#include "handlers/slot_line.h"

// Serves SHOW for kSystemInfoSlots' system information entry, where SET is given AcceptNoop rather
// than a handler of its own.
uint8_t ShowSystemInfo(EntryRecord* r);
// Each Set/Show pair from here on fills the SET and SHOW columns of one kSystemInfoSlots line.
uint8_t SetPackedDigitsField(EntryRecord* r);
uint8_t ShowPackedDigitsField(EntryRecord* r);
uint8_t SetNumberEntry(EntryRecord* r);
uint8_t ShowNumberEntry(EntryRecord* r);
uint8_t SetTimeSchedule(EntryRecord* r);
uint8_t ShowTimeSchedule(EntryRecord* r);
// Fills the choices column for the time schedule slot: it takes the row and a field number and
// writes into out.
bool TimeScheduleChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetFiveCodeNumbers(EntryRecord* r);
uint8_t ShowFiveCodeNumbers(EntryRecord* r);
uint8_t SetNibbleValue(EntryRecord* r);
uint8_t ShowNibbleValue(EntryRecord* r);
// Of the eight slots listed, only the nibble value and time schedule slots supply a choices
// function.
bool NibbleValueChoices(const CommandRow& row, int field, FieldChoices* out);
// Like ShowSystemInfo, this is paired with AcceptNoop, so its slot has SHOW only.
uint8_t ShowStatusInfo(EntryRecord* r);
uint8_t SetEightCodeNumbers(EntryRecord* r);
uint8_t ShowEightCodeNumbers(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kSystemInfoSlots[] = {
    {kSlotSystemInfo, AcceptNoop, ShowSystemInfo, nullptr},  // shows only
    {kSlotPackedDigitsField, SetPackedDigitsField, ShowPackedDigitsField, nullptr},
    {kSlotNumberEntry, SetNumberEntry, ShowNumberEntry, nullptr},
    {kSlotTimeSchedule, SetTimeSchedule, ShowTimeSchedule, TimeScheduleChoices},
    {kSlotFiveCodeNumbers, SetFiveCodeNumbers, ShowFiveCodeNumbers, nullptr},
    {kSlotNibbleValue, SetNibbleValue, ShowNibbleValue, NibbleValueChoices},
    {kSlotStatusInfo, AcceptNoop, ShowStatusInfo, nullptr},  // shows only
    {kSlotEightCodeNumbers, SetEightCodeNumbers, ShowEightCodeNumbers, nullptr},
};
