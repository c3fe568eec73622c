// Code bytes, unit assignments, port lists and the common speed-dial number (slots 40-49 and
// 104).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/slot_line.h"

uint8_t SetRecordCodeByte(EntryRecord* r);
uint8_t ShowRecordCodeByte(EntryRecord* r);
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
uint8_t SetTwoDigitValue(EntryRecord* r);
uint8_t ShowTwoDigitValue(EntryRecord* r);
uint8_t SetCommonSpeedDialNumber(EntryRecord* r);
uint8_t ShowCommonSpeedDialNumber(EntryRecord* r);
uint8_t SetPackedNumberField(EntryRecord* r);
uint8_t ShowPackedNumberField(EntryRecord* r);
uint8_t SetPortAssignment(EntryRecord* r);
uint8_t ShowPortAssignment(EntryRecord* r);
uint8_t SetUnitItemSlot(EntryRecord* r);
uint8_t ShowUnitItemSlot(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW.
inline constexpr HandlerSlotLine kCodeBytesUnitsSlots[] = {
    {kSlotRecordCodeByte, SetRecordCodeByte, ShowRecordCodeByte},
    {kSlotUnitItemValue, SetUnitItemValue, ShowUnitItemValue},
    {kSlotUnitAssignment, SetUnitAssignment, ShowUnitAssignment},
    {kSlotPortListEntry, SetPortListEntry, ShowPortListEntry},
    {kSlotDialCode, SetDialCode, ShowDialCode},
    {kSlotCodeOrIndex, SetCodeOrIndex, ShowCodeOrIndex},
    {kSlotTwoDigitValue, SetTwoDigitValue, ShowTwoDigitValue},
    {kSlotCommonSpeedDialNumber, SetCommonSpeedDialNumber, ShowCommonSpeedDialNumber},
    {kSlotPackedNumberField, SetPackedNumberField, ShowPackedNumberField},
    {kSlotPortAssignment, SetPortAssignment, ShowPortAssignment},
    {kSlotUnitItemSlot, SetUnitItemSlot, ShowUnitItemSlot},
};
