// Per-terminal and per-port settings (slots 70-79 and 161).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/field_choices.h"
#include "handlers/slot_line.h"

// Pairs with ShowTerminalLevelPair as the SET and SHOW of kSlotTerminalLevelPair in
// kPortSettingsSlots, and TerminalLevelPairChoices fills that slot's field choices.
uint8_t SetTerminalLevelPair(EntryRecord* r);
uint8_t ShowTerminalLevelPair(EntryRecord* r);
// This is one of the only three choice functions in kPortSettingsSlots; the other eight slots
// carry nullptr in the choices position.
bool TerminalLevelPairChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetTerminalDialString(EntryRecord* r);
uint8_t ShowTerminalDialString(EntryRecord* r);
uint8_t SetTerminalItemMaskA(EntryRecord* r);
uint8_t ShowTerminalItemMaskA(EntryRecord* r);
// This takes the SET position of kSlotLineCounters in kPortSettingsSlots, so a SET on that slot
// calls it; the slot has no choices function.
uint8_t ClearLineCounters(EntryRecord* r);
uint8_t ShowLineCounters(EntryRecord* r);
uint8_t SetLineTerminalNibble(EntryRecord* r);
uint8_t ShowLineTerminalNibble(EntryRecord* r);
// Serves kSlotLineTerminalNibble together with SetLineTerminalNibble and ShowLineTerminalNibble.
bool LineTerminalNibbleChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetTerminalItemMaskB(EntryRecord* r);
uint8_t ShowTerminalItemMaskB(EntryRecord* r);
uint8_t SetTerminalLineFields(EntryRecord* r);
uint8_t ShowTerminalLineFields(EntryRecord* r);
// This is the third and last choices function of the table, for kSlotTerminalLineFields.
bool TerminalLineFieldsChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetTerminalItemFlags(EntryRecord* r);
uint8_t ShowTerminalItemFlags(EntryRecord* r);
// The line partner and the terminal partner are separate slots, kSlotLinePartner and
// kSlotTerminalPartner, and neither offers choices.
uint8_t SetLinePartner(EntryRecord* r);
uint8_t ShowLinePartner(EntryRecord* r);
uint8_t SetTerminalBitAndValues(EntryRecord* r);
uint8_t ShowTerminalBitAndValues(EntryRecord* r);
uint8_t SetTerminalPartner(EntryRecord* r);
uint8_t ShowTerminalPartner(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kPortSettingsSlots[] = {
    {kSlotTerminalLevelPair, SetTerminalLevelPair, ShowTerminalLevelPair, TerminalLevelPairChoices},
    {kSlotTerminalDialString, SetTerminalDialString, ShowTerminalDialString, nullptr},
    {kSlotTerminalItemMaskA, SetTerminalItemMaskA, ShowTerminalItemMaskA, nullptr},
    {kSlotLineCounters, ClearLineCounters, ShowLineCounters, nullptr},
    {kSlotLineTerminalNibble, SetLineTerminalNibble, ShowLineTerminalNibble, LineTerminalNibbleChoices},
    {kSlotTerminalItemMaskB, SetTerminalItemMaskB, ShowTerminalItemMaskB, nullptr},
    {kSlotTerminalLineFields, SetTerminalLineFields, ShowTerminalLineFields, TerminalLineFieldsChoices},
    {kSlotTerminalItemFlags, SetTerminalItemFlags, ShowTerminalItemFlags, nullptr},
    {kSlotLinePartner, SetLinePartner, ShowLinePartner, nullptr},
    {kSlotTerminalBitAndValues, SetTerminalBitAndValues, ShowTerminalBitAndValues, nullptr},
    {kSlotTerminalPartner, SetTerminalPartner, ShowTerminalPartner, nullptr},
};
