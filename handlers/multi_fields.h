// Multi-field settings (slots 109-114 and 116-119).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/slot_line.h"

uint8_t SetShiftedField(EntryRecord* r);
uint8_t ShowShiftedField(EntryRecord* r);
uint8_t SetMultiField(EntryRecord* r);
uint8_t ShowMultiField(EntryRecord* r);
uint8_t SetPairModeField(EntryRecord* r);
uint8_t ShowPairModeField(EntryRecord* r);
uint8_t SetAuxByte(EntryRecord* r);
uint8_t ShowAuxByte(EntryRecord* r);
uint8_t SetTwelveByteField(EntryRecord* r);
uint8_t ShowTwelveByteField(EntryRecord* r);
uint8_t SetFiveEntryLevel(EntryRecord* r);
uint8_t ShowFiveEntryLevel(EntryRecord* r);
uint8_t SetFiveEntryByte(EntryRecord* r);
uint8_t ShowFiveEntryByte(EntryRecord* r);
uint8_t SetFiveEntryField(EntryRecord* r);
uint8_t ShowFiveEntryField(EntryRecord* r);
uint8_t SetTerminalItemBit(EntryRecord* r);
uint8_t ShowTerminalItemBit(EntryRecord* r);
uint8_t SetPointedChangeField(EntryRecord* r);
uint8_t ShowPointedChangeField(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW.
inline constexpr HandlerSlotLine kMultiFieldsSlots[] = {
    {kSlotShiftedField, SetShiftedField, ShowShiftedField},
    {kSlotMultiField, SetMultiField, ShowMultiField},
    {kSlotPairModeField, SetPairModeField, ShowPairModeField},
    {kSlotAuxByte, SetAuxByte, ShowAuxByte},
    {kSlotTwelveByteField, SetTwelveByteField, ShowTwelveByteField},
    {kSlotFiveEntryLevel, SetFiveEntryLevel, ShowFiveEntryLevel},
    {kSlotFiveEntryByte, SetFiveEntryByte, ShowFiveEntryByte},
    {kSlotFiveEntryField, SetFiveEntryField, ShowFiveEntryField},
    {kSlotTerminalItemBit, SetTerminalItemBit, ShowTerminalItemBit},
    {kSlotPointedChangeField, SetPointedChangeField, ShowPointedChangeField},
};
