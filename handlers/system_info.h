// System information, number registration and schedules (slots 100-103 and 105-108).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/slot_line.h"

uint8_t ShowSystemInfo(EntryRecord* r);
uint8_t SetPackedDigitsField(EntryRecord* r);
uint8_t ShowPackedDigitsField(EntryRecord* r);
uint8_t SetNumberEntry(EntryRecord* r);
uint8_t ShowNumberEntry(EntryRecord* r);
uint8_t SetTimeSchedule(EntryRecord* r);
uint8_t ShowTimeSchedule(EntryRecord* r);
uint8_t SetFiveCodeNumbers(EntryRecord* r);
uint8_t ShowFiveCodeNumbers(EntryRecord* r);
uint8_t SetNibbleValue(EntryRecord* r);
uint8_t ShowNibbleValue(EntryRecord* r);
uint8_t ShowStatusInfo(EntryRecord* r);
uint8_t SetEightCodeNumbers(EntryRecord* r);
uint8_t ShowEightCodeNumbers(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW.
inline constexpr HandlerSlotLine kSystemInfoSlots[] = {
    {kSlotSystemInfo, AcceptNoop, ShowSystemInfo},  // shows only
    {kSlotPackedDigitsField, SetPackedDigitsField, ShowPackedDigitsField},
    {kSlotNumberEntry, SetNumberEntry, ShowNumberEntry},
    {kSlotTimeSchedule, SetTimeSchedule, ShowTimeSchedule},
    {kSlotFiveCodeNumbers, SetFiveCodeNumbers, ShowFiveCodeNumbers},
    {kSlotNibbleValue, SetNibbleValue, ShowNibbleValue},
    {kSlotStatusInfo, AcceptNoop, ShowStatusInfo},  // shows only
    {kSlotEightCodeNumbers, SetEightCodeNumbers, ShowEightCodeNumbers},
};
