// Multi-field settings (slots 109-114 and 116-119).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/field_choices.h"
#include "handlers/slot_line.h"

uint8_t SetShiftedField(EntryRecord* r);
uint8_t ShowShiftedField(EntryRecord* r);
// SetMultiField and ShowMultiField are the SET and SHOW of kSlotMultiField in kMultiFieldsSlots
// below, and MultiFieldChoices is that slot line's choices entry.
uint8_t SetMultiField(EntryRecord* r);
uint8_t ShowMultiField(EntryRecord* r);
// Every choices function here takes a command row and a field number, writes into out and returns
// a bool.
bool MultiFieldChoices(const CommandRow& row, int field, FieldChoices* out);
// The pair mode, aux byte and twelve-byte slots pair a SET with a SHOW in the table below and
// leave the choices entry nullptr.
uint8_t SetPairModeField(EntryRecord* r);
uint8_t ShowPairModeField(EntryRecord* r);
uint8_t SetAuxByte(EntryRecord* r);
uint8_t ShowAuxByte(EntryRecord* r);
uint8_t SetTwelveByteField(EntryRecord* r);
uint8_t ShowTwelveByteField(EntryRecord* r);
// Each of the three five-entry slots has its own SET, SHOW and choices function in
// kMultiFieldsSlots.
uint8_t SetFiveEntryLevel(EntryRecord* r);
uint8_t ShowFiveEntryLevel(EntryRecord* r);
bool FiveEntryLevelChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetFiveEntryByte(EntryRecord* r);
uint8_t ShowFiveEntryByte(EntryRecord* r);
bool FiveEntryByteChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetFiveEntryField(EntryRecord* r);
uint8_t ShowFiveEntryField(EntryRecord* r);
bool FiveEntryFieldChoices(const CommandRow& row, int field, FieldChoices* out);
// kSlotTerminalItemBit has a nullptr choices entry in the table below, while
// kSlotPointedChangeField uses PointedChangeFieldChoices.
uint8_t SetTerminalItemBit(EntryRecord* r);
uint8_t ShowTerminalItemBit(EntryRecord* r);
uint8_t SetPointedChangeField(EntryRecord* r);
uint8_t ShowPointedChangeField(EntryRecord* r);
bool PointedChangeFieldChoices(const CommandRow& row, int field, FieldChoices* out);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kMultiFieldsSlots[] = {
    {kSlotShiftedField, SetShiftedField, ShowShiftedField, nullptr},
    {kSlotMultiField, SetMultiField, ShowMultiField, MultiFieldChoices},
    {kSlotPairModeField, SetPairModeField, ShowPairModeField, nullptr},
    {kSlotAuxByte, SetAuxByte, ShowAuxByte, nullptr},
    {kSlotTwelveByteField, SetTwelveByteField, ShowTwelveByteField, nullptr},
    {kSlotFiveEntryLevel, SetFiveEntryLevel, ShowFiveEntryLevel, FiveEntryLevelChoices},
    {kSlotFiveEntryByte, SetFiveEntryByte, ShowFiveEntryByte, FiveEntryByteChoices},
    {kSlotFiveEntryField, SetFiveEntryField, ShowFiveEntryField, FiveEntryFieldChoices},
    {kSlotTerminalItemBit, SetTerminalItemBit, ShowTerminalItemBit, nullptr},
    {kSlotPointedChangeField, SetPointedChangeField, ShowPointedChangeField, PointedChangeFieldChoices},
};
