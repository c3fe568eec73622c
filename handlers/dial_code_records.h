// Dial-code owner and record handlers (slots 20-29 and 54).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/slot_line.h"

uint8_t SetTextTable(EntryRecord* r);
uint8_t ShowTextTable(EntryRecord* r);
uint8_t SetDigitByte(EntryRecord* r);
uint8_t ShowDigitByte(EntryRecord* r);
uint8_t ShowDialCodeOwner(EntryRecord* r);
uint8_t SetModeAndNumber(EntryRecord* r);
uint8_t ShowModeAndNumber(EntryRecord* r);
uint8_t SetIndexedFlag(EntryRecord* r);
uint8_t ShowIndexedFlag(EntryRecord* r);
uint8_t SetFourEntryMode(EntryRecord* r);
uint8_t ShowFourEntryMode(EntryRecord* r);
uint8_t SetRecordField(EntryRecord* r);
uint8_t ShowRecordField(EntryRecord* r);
uint8_t SetFourEntryLevel(EntryRecord* r);
uint8_t ShowFourEntryLevel(EntryRecord* r);
uint8_t SetRecordNumber(EntryRecord* r);
uint8_t ShowRecordNumber(EntryRecord* r);
uint8_t SetSmallChoice(EntryRecord* r);
uint8_t ShowSmallChoice(EntryRecord* r);
uint8_t SetFourDigitValue(EntryRecord* r);
uint8_t ShowFourDigitValue(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW.
inline constexpr HandlerSlotLine kDialCodeRecordsSlots[] = {
    {kSlotTextTable, SetTextTable, ShowTextTable},
    {kSlotDigitByte, SetDigitByte, ShowDigitByte},
    {kSlotDialCodeOwner, AcceptNoop, ShowDialCodeOwner},  // shows only
    {kSlotModeAndNumber, SetModeAndNumber, ShowModeAndNumber},
    {kSlotIndexedFlag, SetIndexedFlag, ShowIndexedFlag},
    {kSlotFourEntryMode, SetFourEntryMode, ShowFourEntryMode},
    {kSlotRecordField, SetRecordField, ShowRecordField},
    {kSlotFourEntryLevel, SetFourEntryLevel, ShowFourEntryLevel},
    {kSlotRecordNumber, SetRecordNumber, ShowRecordNumber},
    {kSlotSmallChoice, SetSmallChoice, ShowSmallChoice},
    {kSlotFourDigitValue, SetFourDigitValue, ShowFourDigitValue},
};
