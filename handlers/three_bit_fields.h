// Three-bit fields, record nibbles and per-destination slots (slots 150, 151 and 153-159).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/field_choices.h"
#include "handlers/slot_line.h"

// Each Set/Show pair here is a handler for the slot row of the same name in kThreeBitFieldsSlots
// below. A Set function takes the entry record and returns a uint8_t handler result code, and the
// matching Show function does the same.
uint8_t SetPointedChangeValue(EntryRecord* r);
uint8_t ShowPointedChangeValue(EntryRecord* r);
uint8_t SetChangeByte(EntryRecord* r);
uint8_t ShowChangeByte(EntryRecord* r);
// ThreeBitField is one of only two rows in the table that has a choices function. The other seven
// rows pass nullptr for choices.
uint8_t SetThreeBitField(EntryRecord* r);
uint8_t ShowThreeBitField(EntryRecord* r);
// A choices function is called with the command row, a data field number and an output list. Only
// this function and RecordEightFieldChoices are installed in kThreeBitFieldsSlots.
bool ThreeBitFieldChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetRecordEightField(EntryRecord* r);
uint8_t ShowRecordEightField(EntryRecord* r);
bool RecordEightFieldChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetGroupThreeBitPair(EntryRecord* r);
uint8_t ShowGroupThreeBitPair(EntryRecord* r);
uint8_t SetExtensionFlag(EntryRecord* r);
uint8_t ShowExtensionFlag(EntryRecord* r);
uint8_t SetExtensionNumberSlots(EntryRecord* r);
uint8_t ShowExtensionNumberSlots(EntryRecord* r);
uint8_t SetExtensionCodeSlots(EntryRecord* r);
uint8_t ShowExtensionCodeSlots(EntryRecord* r);
// SetRecordNibble and ShowRecordNibble form the last of the nine rows. The table has one row per
// slot constant, and each row lists its Set before its Show.
uint8_t SetRecordNibble(EntryRecord* r);
uint8_t ShowRecordNibble(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kThreeBitFieldsSlots[] = {
    {kSlotPointedChangeValue, SetPointedChangeValue, ShowPointedChangeValue, nullptr},
    {kSlotChangeByte, SetChangeByte, ShowChangeByte, nullptr},
    {kSlotThreeBitField, SetThreeBitField, ShowThreeBitField, ThreeBitFieldChoices},
    {kSlotRecordEightField, SetRecordEightField, ShowRecordEightField, RecordEightFieldChoices},
    {kSlotGroupThreeBitPair, SetGroupThreeBitPair, ShowGroupThreeBitPair, nullptr},
    {kSlotExtensionFlag, SetExtensionFlag, ShowExtensionFlag, nullptr},
    {kSlotExtensionNumberSlots, SetExtensionNumberSlots, ShowExtensionNumberSlots, nullptr},
    {kSlotExtensionCodeSlots, SetExtensionCodeSlots, ShowExtensionCodeSlots, nullptr},
    {kSlotRecordNibble, SetRecordNibble, ShowRecordNibble, nullptr},
};
