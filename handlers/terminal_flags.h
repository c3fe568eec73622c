// Per-terminal flags, the data clear request and status displays (slots 55, 56, 61-69 and the
// SHOW of slot 34).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/field_choices.h"
#include "handlers/slot_line.h"

// The SHOW of the status value slot. Its table line takes AcceptNoop as the SET, so a SET on this
// slot is accepted and does nothing.
uint8_t ShowStatusValue(EntryRecord* r);
// From here on, each Set/Show pair fills one line of kTerminalFlagsSlots. The pairs follow the
// table's order, so keep both in step when adding a slot.
uint8_t SetTerminalListEntry(EntryRecord* r);
uint8_t ShowTerminalListEntry(EntryRecord* r);
uint8_t SetTerminalNumberByte(EntryRecord* r);
uint8_t ShowTerminalNumberByte(EntryRecord* r);
// The SET of the data clear slot. Its table line takes AcceptNoop as the SHOW, so this family
// displays nothing for a data clear.
uint8_t RequestDataClear(EntryRecord* r);
uint8_t SetRegisteredNumber(EntryRecord* r);
uint8_t ShowRegisteredNumber(EntryRecord* r);
uint8_t SetValueFlagMode(EntryRecord* r);
uint8_t ShowValueFlagMode(EntryRecord* r);
// This is the only choices callback in kTerminalFlagsSlots, and it belongs to the value flag mode
// line. Every other line passes nullptr.
bool ValueFlagModeChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetFourDigitCode(EntryRecord* r);
uint8_t ShowFourDigitCode(EntryRecord* r);
uint8_t SetFiveDigitValue(EntryRecord* r);
uint8_t ShowFiveDigitValue(EntryRecord* r);
uint8_t SetSixDigitNumber(EntryRecord* r);
uint8_t ShowSixDigitNumber(EntryRecord* r);
// Paired with AcceptNoop as its SET, like ShowStatusValue.
uint8_t ShowTerminalState(EntryRecord* r);
uint8_t SetTerminalFlag(EntryRecord* r);
uint8_t ShowTerminalFlag(EntryRecord* r);
uint8_t SetTerminalModePair(EntryRecord* r);
uint8_t ShowTerminalModePair(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kTerminalFlagsSlots[] = {
    {kSlotStatusValue, AcceptNoop, ShowStatusValue, nullptr},  // shows only
    {kSlotTerminalListEntry, SetTerminalListEntry, ShowTerminalListEntry, nullptr},
    {kSlotTerminalNumberByte, SetTerminalNumberByte, ShowTerminalNumberByte, nullptr},
    {kSlotDataClear, RequestDataClear, AcceptNoop, nullptr},  // stores only
    {kSlotRegisteredNumber, SetRegisteredNumber, ShowRegisteredNumber, nullptr},
    {kSlotValueFlagMode, SetValueFlagMode, ShowValueFlagMode, ValueFlagModeChoices},
    {kSlotFourDigitCode, SetFourDigitCode, ShowFourDigitCode, nullptr},
    {kSlotFiveDigitValue, SetFiveDigitValue, ShowFiveDigitValue, nullptr},
    {kSlotSixDigitNumber, SetSixDigitNumber, ShowSixDigitNumber, nullptr},
    {kSlotTerminalState, AcceptNoop, ShowTerminalState, nullptr},  // shows only
    {kSlotTerminalFlag, SetTerminalFlag, ShowTerminalFlag, nullptr},
    {kSlotTerminalModePair, SetTerminalModePair, ShowTerminalModePair, nullptr},
};
