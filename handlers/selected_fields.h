// Selected fields, digit fields and one-hot entries (slots 10, 11 and 14-19).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/field_choices.h"
#include "handlers/slot_line.h"

// The byte and its three-bit field come from the row's variant. After a good store into area 55
// bytes 14..20 or area 80 bytes 34..35, the character table is pushed again.
uint8_t SetSmallValueField(EntryRecord* r);
uint8_t ShowSmallValueField(EntryRecord* r);
bool SmallValueFieldChoices(const CommandRow& row, int field, FieldChoices* out);
// Entry 2 keeps its port in byte 16 and its flags in byte 17. A row with mask 0 is refused.
uint8_t SetFiveEntryFlag(EntryRecord* r);
uint8_t ShowFiveEntryFlag(EntryRecord* r);
uint8_t SetFiveEntryCode(EntryRecord* r);
uint8_t ShowFiveEntryCode(EntryRecord* r);
uint8_t SetFiveEntryText(EntryRecord* r);
uint8_t ShowFiveEntryText(EntryRecord* r);
// Variants 6 and 8 parse the value, then store nothing and answer OK. PushCharTable runs even when
// the read-back differs.
uint8_t SetSelectedField(EntryRecord* r);
uint8_t ShowSelectedField(EntryRecord* r);
bool SelectedFieldChoices(const CommandRow& row, int field, FieldChoices* out);
// Variant 12 stores 3 as 8 and 0 as 0. Variant 10 packs digits low nibble first. Variant 4 also
// sets SettingsChangedFlag.
uint8_t SetDigitField(EntryRecord* r);
uint8_t ShowDigitField(EntryRecord* r);
bool DigitFieldChoices(const CommandRow& row, int field, FieldChoices* out);
// Entry 0 uses table byte 9. Variant 3 refuses bits 1, 2 and 3. The result is OK only if the
// highest set bit read back equals n.
uint8_t SetOneHotEntry(EntryRecord* r);
uint8_t ShowOneHotEntry(EntryRecord* r);
bool OneHotEntryChoices(const CommandRow& row, int field, FieldChoices* out);
// Digit 3, length 2: the value 1 goes into bits 1-0 of class byte 3 and of WatchedSettingBytes
// byte 19. A failed mirror gives kHandlerDiffers.
uint8_t SetDialCodeLength(EntryRecord* r);
uint8_t ShowDialCodeLength(EntryRecord* r);
bool DialCodeLengthChoices(const CommandRow& row, int field, FieldChoices* out);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kSelectedFieldsSlots[] = {
    {kSlotSmallValueField, SetSmallValueField, ShowSmallValueField, SmallValueFieldChoices},
    {kSlotFiveEntryFlag, SetFiveEntryFlag, ShowFiveEntryFlag, nullptr},
    {kSlotFiveEntryCode, SetFiveEntryCode, ShowFiveEntryCode, nullptr},
    {kSlotFiveEntryText, SetFiveEntryText, ShowFiveEntryText, nullptr},
    {kSlotSelectedField, SetSelectedField, ShowSelectedField, SelectedFieldChoices},
    {kSlotDigitField, SetDigitField, ShowDigitField, DigitFieldChoices},
    {kSlotOneHotEntry, SetOneHotEntry, ShowOneHotEntry, OneHotEntryChoices},
    {kSlotDialCodeLength, SetDialCodeLength, ShowDialCodeLength, DialCodeLengthChoices},
};
