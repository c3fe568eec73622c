// Per-extension digit records and dial-number tables (slots 180-189).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/slot_line.h"

uint8_t SetExtensionTableBit(EntryRecord* r);
uint8_t ShowExtensionTableBit(EntryRecord* r);
uint8_t SetEightEntryNumber(EntryRecord* r);
uint8_t ShowEightEntryNumber(EntryRecord* r);
uint8_t SetLineRecordField(EntryRecord* r);
uint8_t ShowLineRecordField(EntryRecord* r);
uint8_t SetExtensionDigits8(EntryRecord* r);
uint8_t ShowExtensionDigits8(EntryRecord* r);
uint8_t SetExtensionDigits24(EntryRecord* r);
uint8_t ShowExtensionDigits24(EntryRecord* r);
uint8_t SetEightEntrySetting(EntryRecord* r);
uint8_t ShowEightEntrySetting(EntryRecord* r);
uint8_t SetDialNumberTableEntry(EntryRecord* r);
uint8_t ShowDialNumberTableEntry(EntryRecord* r);
uint8_t SetSingleByteSetting(EntryRecord* r);
uint8_t ShowSingleByteSetting(EntryRecord* r);
uint8_t SetBlockEntryField(EntryRecord* r);
uint8_t ShowBlockEntryField(EntryRecord* r);
uint8_t SetWideRecordEntry(EntryRecord* r);
uint8_t ShowWideRecordEntry(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW.
inline constexpr HandlerSlotLine kExtensionDigitsSlots[] = {
    {kSlotExtensionTableBit, SetExtensionTableBit, ShowExtensionTableBit},
    {kSlotEightEntryNumber, SetEightEntryNumber, ShowEightEntryNumber},
    {kSlotLineRecordField, SetLineRecordField, ShowLineRecordField},
    {kSlotExtensionDigits8, SetExtensionDigits8, ShowExtensionDigits8},
    {kSlotExtensionDigits24, SetExtensionDigits24, ShowExtensionDigits24},
    {kSlotEightEntrySetting, SetEightEntrySetting, ShowEightEntrySetting},
    {kSlotDialNumberTableEntry, SetDialNumberTableEntry, ShowDialNumberTableEntry},
    {kSlotSingleByteSetting, SetSingleByteSetting, ShowSingleByteSetting},
    {kSlotBlockEntryField, SetBlockEntryField, ShowBlockEntryField},
    {kSlotWideRecordEntry, SetWideRecordEntry, ShowWideRecordEntry},
};
