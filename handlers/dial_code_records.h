// Dial-code owner and record handlers (slots 20-29 and 54).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/field_choices.h"
#include "handlers/slot_line.h"

// SET and SHOW of kSlotTextTable in kDialCodeRecordsSlots; that slot has no choices function.
uint8_t SetTextTable(EntryRecord* r);
uint8_t ShowTextTable(EntryRecord* r);
// SET and SHOW of kSlotDigitByte; kDialCodeRecordsSlots gives this slot no choices function.
uint8_t SetDigitByte(EntryRecord* r);
uint8_t ShowDigitByte(EntryRecord* r);
// The SHOW of kSlotDialCodeOwner; the table pairs it with AcceptNoop for SET, so this slot only
// shows.
uint8_t ShowDialCodeOwner(EntryRecord* r);
// SET and SHOW of kSlotModeAndNumber.
uint8_t SetModeAndNumber(EntryRecord* r);
uint8_t ShowModeAndNumber(EntryRecord* r);
// SET and SHOW of kSlotIndexedFlag.
uint8_t SetIndexedFlag(EntryRecord* r);
uint8_t ShowIndexedFlag(EntryRecord* r);
uint8_t SetFourEntryMode(EntryRecord* r);
uint8_t ShowFourEntryMode(EntryRecord* r);
// SET and SHOW of kSlotRecordField, whose fields are offered by RecordFieldChoices.
uint8_t SetRecordField(EntryRecord* r);
uint8_t ShowRecordField(EntryRecord* r);
// Choices function of kSlotRecordField; only this slot and kSlotSmallChoice have one in this
// family.
bool RecordFieldChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetFourEntryLevel(EntryRecord* r);
uint8_t ShowFourEntryLevel(EntryRecord* r);
uint8_t SetRecordNumber(EntryRecord* r);
uint8_t ShowRecordNumber(EntryRecord* r);
// SET and SHOW of kSlotSmallChoice, paired in the table with SmallChoiceChoices.
uint8_t SetSmallChoice(EntryRecord* r);
uint8_t ShowSmallChoice(EntryRecord* r);
bool SmallChoiceChoices(const CommandRow& row, int field, FieldChoices* out);
// SET and SHOW of kSlotFourDigitValue.
uint8_t SetFourDigitValue(EntryRecord* r);
uint8_t ShowFourDigitValue(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kDialCodeRecordsSlots[] = {
    {kSlotTextTable, SetTextTable, ShowTextTable, nullptr},
    {kSlotDigitByte, SetDigitByte, ShowDigitByte, nullptr},
    {kSlotDialCodeOwner, AcceptNoop, ShowDialCodeOwner, nullptr},  // shows only
    {kSlotModeAndNumber, SetModeAndNumber, ShowModeAndNumber, nullptr},
    {kSlotIndexedFlag, SetIndexedFlag, ShowIndexedFlag, nullptr},
    {kSlotFourEntryMode, SetFourEntryMode, ShowFourEntryMode, nullptr},
    {kSlotRecordField, SetRecordField, ShowRecordField, RecordFieldChoices},
    {kSlotFourEntryLevel, SetFourEntryLevel, ShowFourEntryLevel, nullptr},
    {kSlotRecordNumber, SetRecordNumber, ShowRecordNumber, nullptr},
    {kSlotSmallChoice, SetSmallChoice, ShowSmallChoice, SmallChoiceChoices},
    {kSlotFourDigitValue, SetFourDigitValue, ShowFourDigitValue, nullptr},
};
