// Masks, dates, unique codes and digit fields (slots 30-33, 35, 36, 38 and 39).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/slot_line.h"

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
uint8_t SetHexSetting(EntryRecord* r);
uint8_t ShowHexSetting(EntryRecord* r);
uint8_t SetPointedField(EntryRecord* r);
uint8_t ShowPointedField(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW.
inline constexpr HandlerSlotLine kMasksDatesSlots[] = {
    {kSlotSixModeField, SetSixModeField, ShowSixModeField},
    {kSlotWordMaskPair, SetWordMaskPair, ShowWordMaskPair},
    {kSlotDateEntry, SetDateEntry, ShowDateEntry},
    {kSlotNumberAndValue, SetNumberAndValue, ShowNumberAndValue},
    {kSlotUniqueCode, SetUniqueCode, ShowUniqueCode},
    {kSlotNonZeroDigitField, SetNonZeroDigitField, ShowNonZeroDigitField},
    {kSlotHexSetting, SetHexSetting, ShowHexSetting},
    {kSlotPointedField, SetPointedField, ShowPointedField},
};
