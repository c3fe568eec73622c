// Selected fields, digit fields and one-hot entries (slots 10, 11 and 14-19).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/slot_line.h"

uint8_t SetSmallValueField(EntryRecord* r);
uint8_t ShowSmallValueField(EntryRecord* r);
uint8_t SetFiveEntryFlag(EntryRecord* r);
uint8_t ShowFiveEntryFlag(EntryRecord* r);
uint8_t SetFiveEntryCode(EntryRecord* r);
uint8_t ShowFiveEntryCode(EntryRecord* r);
uint8_t SetFiveEntryText(EntryRecord* r);
uint8_t ShowFiveEntryText(EntryRecord* r);
uint8_t SetSelectedField(EntryRecord* r);
uint8_t ShowSelectedField(EntryRecord* r);
uint8_t SetDigitField(EntryRecord* r);
uint8_t ShowDigitField(EntryRecord* r);
uint8_t SetOneHotEntry(EntryRecord* r);
uint8_t ShowOneHotEntry(EntryRecord* r);
uint8_t SetDialCodeLength(EntryRecord* r);
uint8_t ShowDialCodeLength(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW.
inline constexpr HandlerSlotLine kSelectedFieldsSlots[] = {
    {kSlotSmallValueField, SetSmallValueField, ShowSmallValueField},
    {kSlotFiveEntryFlag, SetFiveEntryFlag, ShowFiveEntryFlag},
    {kSlotFiveEntryCode, SetFiveEntryCode, ShowFiveEntryCode},
    {kSlotFiveEntryText, SetFiveEntryText, ShowFiveEntryText},
    {kSlotSelectedField, SetSelectedField, ShowSelectedField},
    {kSlotDigitField, SetDigitField, ShowDigitField},
    {kSlotOneHotEntry, SetOneHotEntry, ShowOneHotEntry},
    {kSlotDialCodeLength, SetDialCodeLength, ShowDialCodeLength},
};
