// System flags, modes, numbers and port lists (slots 1-7 and 12).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/field_choices.h"
#include "handlers/slot_line.h"

// Parses a record range, then two flags (a blank second flag copies the first), and stores the
// row's mask bits in bytes 4 and 5 of every record in the range.
uint8_t SetRangeFlagPair(EntryRecord* r);
// Only the first record of the range is shown.
uint8_t ShowRangeFlagPair(EntryRecord* r);
// Only a fully good store sets byte 0 of image area 147 to 1.
uint8_t SetOptionByte(EntryRecord* r);
uint8_t ShowOptionByte(EntryRecord* r);
uint8_t SetIndexedPortCode(EntryRecord* r);
uint8_t ShowIndexedPortCode(EntryRecord* r);
// A changed capacity type (variant 1) re-lays the phone books.
uint8_t SetSystemMode(EntryRecord* r);
uint8_t ShowSystemMode(EntryRecord* r);
bool SystemModeChoices(const CommandRow& row, int field, FieldChoices* out);
// Hour 13, half 1 lands in byte 6, bits 1..0.
uint8_t SetHourlyPattern(EntryRecord* r);
uint8_t ShowHourlyPattern(EntryRecord* r);
bool HourlyPatternChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetIndexedNumber(EntryRecord* r);
uint8_t ShowIndexedNumber(EntryRecord* r);
// Position 0 takes only a no-port code and clears the whole list; unique variants first remove the
// port from every list.
uint8_t SetPortList(EntryRecord* r);
uint8_t ShowPortList(EntryRecord* r);
uint8_t SetFlagPair(EntryRecord* r);
uint8_t ShowFlagPair(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kSystemFlagsSlots[] = {
    {kSlotRangeFlagPair, SetRangeFlagPair, ShowRangeFlagPair, nullptr},
    {kSlotOptionByte, SetOptionByte, ShowOptionByte, nullptr},
    {kSlotIndexedPortCode, SetIndexedPortCode, ShowIndexedPortCode, nullptr},
    {kSlotSystemMode, SetSystemMode, ShowSystemMode, SystemModeChoices},
    {kSlotHourlyPattern, SetHourlyPattern, ShowHourlyPattern, HourlyPatternChoices},
    {kSlotIndexedNumber, SetIndexedNumber, ShowIndexedNumber, nullptr},
    {kSlotPortList, SetPortList, ShowPortList, nullptr},
    {kSlotFlagPair, SetFlagPair, ShowFlagPair, nullptr},
};
