// Per-terminal flags, the data clear request and status displays (slots 55, 56, 61-69 and the
// SHOW of slot 34).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/slot_line.h"

uint8_t ShowStatusValue(EntryRecord* r);
uint8_t SetTerminalListEntry(EntryRecord* r);
uint8_t ShowTerminalListEntry(EntryRecord* r);
uint8_t SetTerminalNumberByte(EntryRecord* r);
uint8_t ShowTerminalNumberByte(EntryRecord* r);
uint8_t RequestDataClear(EntryRecord* r);
uint8_t SetRegisteredNumber(EntryRecord* r);
uint8_t ShowRegisteredNumber(EntryRecord* r);
uint8_t SetValueFlagMode(EntryRecord* r);
uint8_t ShowValueFlagMode(EntryRecord* r);
uint8_t SetFourDigitCode(EntryRecord* r);
uint8_t ShowFourDigitCode(EntryRecord* r);
uint8_t SetFiveDigitValue(EntryRecord* r);
uint8_t ShowFiveDigitValue(EntryRecord* r);
uint8_t SetSixDigitNumber(EntryRecord* r);
uint8_t ShowSixDigitNumber(EntryRecord* r);
uint8_t ShowTerminalState(EntryRecord* r);
uint8_t SetTerminalFlag(EntryRecord* r);
uint8_t ShowTerminalFlag(EntryRecord* r);
uint8_t SetTerminalModePair(EntryRecord* r);
uint8_t ShowTerminalModePair(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW.
inline constexpr HandlerSlotLine kTerminalFlagsSlots[] = {
    {kSlotStatusValue, AcceptNoop, ShowStatusValue},  // shows only
    {kSlotTerminalListEntry, SetTerminalListEntry, ShowTerminalListEntry},
    {kSlotTerminalNumberByte, SetTerminalNumberByte, ShowTerminalNumberByte},
    {kSlotDataClear, RequestDataClear, AcceptNoop},  // stores only
    {kSlotRegisteredNumber, SetRegisteredNumber, ShowRegisteredNumber},
    {kSlotValueFlagMode, SetValueFlagMode, ShowValueFlagMode},
    {kSlotFourDigitCode, SetFourDigitCode, ShowFourDigitCode},
    {kSlotFiveDigitValue, SetFiveDigitValue, ShowFiveDigitValue},
    {kSlotSixDigitNumber, SetSixDigitNumber, ShowSixDigitNumber},
    {kSlotTerminalState, AcceptNoop, ShowTerminalState},  // shows only
    {kSlotTerminalFlag, SetTerminalFlag, ShowTerminalFlag},
    {kSlotTerminalModePair, SetTerminalModePair, ShowTerminalModePair},
};
