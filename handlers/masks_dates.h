// Masks, dates, unique codes and digit fields (slots 30-33, 35, 36, 38 and 39).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/field_choices.h"
#include "handlers/slot_line.h"

// Each SET and SHOW pair declared here is entered in kMasksDatesSlots under its slot, so a
// signature change must match HandlerSlotLine's function fields.
uint8_t SetSixModeField(EntryRecord* r);
uint8_t ShowSixModeField(EntryRecord* r);
uint8_t SetWordMaskPair(EntryRecord* r);
uint8_t ShowWordMaskPair(EntryRecord* r);
uint8_t SetDateEntry(EntryRecord* r);
uint8_t ShowDateEntry(EntryRecord* r);
uint8_t SetNumberAndValue(EntryRecord* r);
uint8_t ShowNumberAndValue(EntryRecord* r);
uint8_t SetUniqueCode(EntryRecord* r);
uint8_t ShowUniqueCode(EntryRecord* r);
uint8_t SetNonZeroDigitField(EntryRecord* r);
uint8_t ShowNonZeroDigitField(EntryRecord* r);
// One of only two choices functions in this family; kMasksDatesSlots gives it to
// kSlotNonZeroDigitField, while the other six slots carry nullptr.
bool NonZeroDigitFieldChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetHexSetting(EntryRecord* r);
uint8_t ShowHexSetting(EntryRecord* r);
uint8_t SetPointedField(EntryRecord* r);
uint8_t ShowPointedField(EntryRecord* r);
// The second choices function, listed with kSlotPointedField in kMasksDatesSlots; it takes the
// row, the field number and the output the same way NonZeroDigitFieldChoices does.
bool PointedFieldChoices(const CommandRow& row, int field, FieldChoices* out);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kMasksDatesSlots[] = {
    {kSlotSixModeField, SetSixModeField, ShowSixModeField, nullptr},
    {kSlotWordMaskPair, SetWordMaskPair, ShowWordMaskPair, nullptr},
    {kSlotDateEntry, SetDateEntry, ShowDateEntry, nullptr},
    {kSlotNumberAndValue, SetNumberAndValue, ShowNumberAndValue, nullptr},
    {kSlotUniqueCode, SetUniqueCode, ShowUniqueCode, nullptr},
    {kSlotNonZeroDigitField, SetNonZeroDigitField, ShowNonZeroDigitField, NonZeroDigitFieldChoices},
    {kSlotHexSetting, SetHexSetting, ShowHexSetting, nullptr},
    {kSlotPointedField, SetPointedField, ShowPointedField, PointedFieldChoices},
};
