// Code bytes, unit assignments, port lists and the common speed-dial number (slots 40-49 and
// 104).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/field_choices.h"
#include "handlers/slot_line.h"

// Set handler for the record-code-byte slot. Every handler declared here takes the entry record
// being worked on and returns a one-byte result, and is reached through its row of
// kCodeBytesUnitsSlots.
uint8_t SetRecordCodeByte(EntryRecord* r);
uint8_t ShowRecordCodeByte(EntryRecord* r);
// Adds to out the values a field of the given command row may take. Only three slots in the table
// have such a function; the rest register nullptr.
bool RecordCodeByteChoices(const CommandRow& row, int field, FieldChoices* out);
// From here to the end, only the code-or-index and two-digit-value slots also have a choices
// function.
uint8_t SetUnitItemValue(EntryRecord* r);
uint8_t ShowUnitItemValue(EntryRecord* r);
uint8_t SetUnitAssignment(EntryRecord* r);
uint8_t ShowUnitAssignment(EntryRecord* r);
uint8_t SetPortListEntry(EntryRecord* r);
uint8_t ShowPortListEntry(EntryRecord* r);
uint8_t SetDialCode(EntryRecord* r);
uint8_t ShowDialCode(EntryRecord* r);
uint8_t SetCodeOrIndex(EntryRecord* r);
uint8_t ShowCodeOrIndex(EntryRecord* r);
// Choices function registered beside the code-or-index Set and Show pair.
bool CodeOrIndexChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetTwoDigitValue(EntryRecord* r);
uint8_t ShowTwoDigitValue(EntryRecord* r);
bool TwoDigitValueChoices(const CommandRow& row, int field, FieldChoices* out);
// The common speed-dial number slot, registered as a Set and Show pair with no choices.
uint8_t SetCommonSpeedDialNumber(EntryRecord* r);
uint8_t ShowCommonSpeedDialNumber(EntryRecord* r);
uint8_t SetPackedNumberField(EntryRecord* r);
uint8_t ShowPackedNumberField(EntryRecord* r);
uint8_t SetPortAssignment(EntryRecord* r);
uint8_t ShowPortAssignment(EntryRecord* r);
// The last row of the slot table uses this pair.
uint8_t SetUnitItemSlot(EntryRecord* r);
uint8_t ShowUnitItemSlot(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kCodeBytesUnitsSlots[] = {
    {kSlotRecordCodeByte, SetRecordCodeByte, ShowRecordCodeByte, RecordCodeByteChoices},
    {kSlotUnitItemValue, SetUnitItemValue, ShowUnitItemValue, nullptr},
    {kSlotUnitAssignment, SetUnitAssignment, ShowUnitAssignment, nullptr},
    {kSlotPortListEntry, SetPortListEntry, ShowPortListEntry, nullptr},
    {kSlotDialCode, SetDialCode, ShowDialCode, nullptr},
    {kSlotCodeOrIndex, SetCodeOrIndex, ShowCodeOrIndex, CodeOrIndexChoices},
    {kSlotTwoDigitValue, SetTwoDigitValue, ShowTwoDigitValue, TwoDigitValueChoices},
    {kSlotCommonSpeedDialNumber, SetCommonSpeedDialNumber, ShowCommonSpeedDialNumber, nullptr},
    {kSlotPackedNumberField, SetPackedNumberField, ShowPackedNumberField, nullptr},
    {kSlotPortAssignment, SetPortAssignment, ShowPortAssignment, nullptr},
    {kSlotUnitItemSlot, SetUnitItemSlot, ShowUnitItemSlot, nullptr},
};
