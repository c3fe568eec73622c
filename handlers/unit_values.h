// Unit values, number lists and codes (slots 50-53, 57-59).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/slot_line.h"

// These are the handlers for the rows of kUnitValuesSlots below. Each Set reads fields from the
// entry line at FirstFieldColumn, writes image bytes and answers with a handler result code. Each
// Show appends the stored value to r.
uint8_t SetUnitValuePair(EntryRecord* r);
uint8_t ShowUnitValuePair(EntryRecord* r);
// A day of 0 clears the day, hour and minute bytes, but only when the line is blank after the day
// field. The Show function then prints only a zero.
uint8_t SetDayHourMinute(EntryRecord* r);
uint8_t ShowDayHourMinute(EntryRecord* r);
uint8_t SetNumberListEntry(EntryRecord* r);
uint8_t ShowNumberListEntry(EntryRecord* r);
uint8_t SetSixDigitGrid(EntryRecord* r);
uint8_t ShowSixDigitGrid(EntryRecord* r);
// A five-character code is accepted only as 00000, which clears, or as 9990d with d from 0 to 3.
// The 9990d form is stored as the two bytes FF and F0 + d.
uint8_t SetFourDigitCodeEntry(EntryRecord* r);
uint8_t ShowFourDigitCodeEntry(EntryRecord* r);
// This pair works on bits 2-0 of byte 8 of the 12-byte port records. The value range is 0 to 7,
// applied over a range of lines.
uint8_t SetTerminalThreeBitField(EntryRecord* r);
uint8_t ShowTerminalThreeBitField(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kUnitValuesSlots[] = {
    {kSlotUnitValuePair, SetUnitValuePair, ShowUnitValuePair, nullptr},
    {kSlotPlaceholder, AcceptNoop, AcceptNoop, nullptr},  // SetPlaceholder, ShowPlaceholder
    {kSlotDayHourMinute, SetDayHourMinute, ShowDayHourMinute, nullptr},
    {kSlotNumberListEntry, SetNumberListEntry, ShowNumberListEntry, nullptr},
    {kSlotSixDigitGrid, SetSixDigitGrid, ShowSixDigitGrid, nullptr},
    {kSlotFourDigitCodeEntry, SetFourDigitCodeEntry, ShowFourDigitCodeEntry, nullptr},
    {kSlotTerminalThreeBitField, SetTerminalThreeBitField, ShowTerminalThreeBitField, nullptr},
};
