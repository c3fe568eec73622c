// Per-extension digit records and dial-number tables (slots 180-189).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/field_choices.h"
#include "handlers/slot_line.h"

uint8_t SetExtensionTableBit(EntryRecord* r);
uint8_t ShowExtensionTableBit(EntryRecord* r);
uint8_t SetEightEntryNumber(EntryRecord* r);
uint8_t ShowEightEntryNumber(EntryRecord* r);
uint8_t SetLineRecordField(EntryRecord* r);
uint8_t ShowLineRecordField(EntryRecord* r);
// Each choices function has the ChoicesOf signature so it can sit in a slot line. Keep its list in
// step with the values its SET parses, because a form offers exactly that list.
bool LineRecordFieldChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetExtensionDigits8(EntryRecord* r);
uint8_t ShowExtensionDigits8(EntryRecord* r);
bool ExtensionDigits8Choices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetExtensionDigits24(EntryRecord* r);
uint8_t ShowExtensionDigits24(EntryRecord* r);
bool ExtensionDigits24Choices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetEightEntrySetting(EntryRecord* r);
uint8_t ShowEightEntrySetting(EntryRecord* r);
bool EightEntrySettingChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetDialNumberTableEntry(EntryRecord* r);
uint8_t ShowDialNumberTableEntry(EntryRecord* r);
bool DialNumberTableEntryChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetSingleByteSetting(EntryRecord* r);
uint8_t ShowSingleByteSetting(EntryRecord* r);
bool SingleByteSettingChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetBlockEntryField(EntryRecord* r);
uint8_t ShowBlockEntryField(EntryRecord* r);
bool BlockEntryFieldChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetWideRecordEntry(EntryRecord* r);
uint8_t ShowWideRecordEntry(EntryRecord* r);
bool WideRecordEntryChoices(const CommandRow& row, int field, FieldChoices* out);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kExtensionDigitsSlots[] = {
    {kSlotExtensionTableBit, SetExtensionTableBit, ShowExtensionTableBit, nullptr},
    {kSlotEightEntryNumber, SetEightEntryNumber, ShowEightEntryNumber, nullptr},
    {kSlotLineRecordField, SetLineRecordField, ShowLineRecordField, LineRecordFieldChoices},
    {kSlotExtensionDigits8, SetExtensionDigits8, ShowExtensionDigits8, ExtensionDigits8Choices},
    {kSlotExtensionDigits24, SetExtensionDigits24, ShowExtensionDigits24, ExtensionDigits24Choices},
    {kSlotEightEntrySetting, SetEightEntrySetting, ShowEightEntrySetting, EightEntrySettingChoices},
    {kSlotDialNumberTableEntry, SetDialNumberTableEntry, ShowDialNumberTableEntry, DialNumberTableEntryChoices},
    {kSlotSingleByteSetting, SetSingleByteSetting, ShowSingleByteSetting, SingleByteSettingChoices},
    {kSlotBlockEntryField, SetBlockEntryField, ShowBlockEntryField, BlockEntryFieldChoices},
    {kSlotWideRecordEntry, SetWideRecordEntry, ShowWideRecordEntry, WideRecordEntryChoices},
};
