// Range levels, small values, entry texts and port codes (slots 120-129; 122 and 126 accept only).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/field_choices.h"
#include "handlers/slot_line.h"

// Writes both levels into bits 6-4 of bytes 4 and 5 of each area-54 record in the range and
// accepts only 0 or 5; a read-back mismatch gives kHandlerDiffers, but the loop stops early on a
// missing record.
uint8_t SetRangeLevelPair(EntryRecord* r);
// Reads only the range's first record and shows each level as one hexadecimal character.
uint8_t ShowRangeLevelPair(EntryRecord* r);
bool RangeLevelPairChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetSmallByteValue(EntryRecord* r);
uint8_t ShowSmallByteValue(EntryRecord* r);
bool SmallByteValueChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetCountValue(EntryRecord* r);
uint8_t ShowCountValue(EntryRecord* r);
bool CountValueChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetLimitValue(EntryRecord* r);
uint8_t ShowLimitValue(EntryRecord* r);
bool LimitValueChoices(const CommandRow& row, int field, FieldChoices* out);
// Entry 0 with a lone "0" clears all sixteen numbers; before a number is stored, any entry holding
// the same two packed bytes is cleared.
uint8_t SetSpecialNumber(EntryRecord* r);
uint8_t ShowSpecialNumber(EntryRecord* r);
uint8_t SetEightEntryText(EntryRecord* r);
uint8_t ShowEightEntryText(EntryRecord* r);
// Entry 0 writes the value to all twelve bits.
uint8_t SetTwelveEntryFlags(EntryRecord* r);
uint8_t ShowTwelveEntryFlags(EntryRecord* r);
// For variants 2 and 5, entries 1..unique that already hold the port byte are zeroed before the
// store.
uint8_t SetUniquePortCode(EntryRecord* r);
uint8_t ShowUniquePortCode(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kRangeLevelsSlots[] = {
    {kSlotRangeLevelPair, SetRangeLevelPair, ShowRangeLevelPair, RangeLevelPairChoices},
    {kSlotSmallByteValue, SetSmallByteValue, ShowSmallByteValue, SmallByteValueChoices},
    {kSlotCountValue, SetCountValue, ShowCountValue, CountValueChoices},
    {kSlotLimitValue, SetLimitValue, ShowLimitValue, LimitValueChoices},
    {kSlotSpecialNumber, SetSpecialNumber, ShowSpecialNumber, nullptr},
    {kSlotEightEntryText, SetEightEntryText, ShowEightEntryText, nullptr},
    {kSlotTwelveEntryFlags, SetTwelveEntryFlags, ShowTwelveEntryFlags, nullptr},
    {kSlotUniquePortCode, SetUniquePortCode, ShowUniquePortCode, nullptr},
};
