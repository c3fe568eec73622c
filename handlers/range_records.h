// Records, per-port table and range fields (slots 140-149).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/field_choices.h"
#include "handlers/slot_line.h"

// Registered in kRangeRecordsSlots as the SET of kSlotHexPairCheck, whose SHOW is AcceptNoop
// rather than a handler of this header.
uint8_t CheckHexPair(EntryRecord* r);
// kSlotEightEntryBit's SET and SHOW; its slot line gives no choices function, so it lists no
// fixed-set fields.
uint8_t SetEightEntryBit(EntryRecord* r);
uint8_t ShowEightEntryBit(EntryRecord* r);
uint8_t SetEightEntryTriple(EntryRecord* r);
uint8_t ShowEightEntryTriple(EntryRecord* r);
// Both are paired with RangeRecordByteChoices on kSlotRangeRecordByte, one of the three slots here
// that list field choices.
uint8_t SetRangeRecordByte(EntryRecord* r);
uint8_t ShowRangeRecordByte(EntryRecord* r);
// Like PortByteChoices and TerminalRangeFieldChoices, it takes the row, a field number and the
// list to fill, and returns bool.
bool RangeRecordByteChoices(const CommandRow& row, int field, FieldChoices* out);
// The value, terminal index, dial string and line link slots each have a SET and SHOW here, with
// nullptr for choices.
uint8_t SetRangeRecordValue(EntryRecord* r);
uint8_t ShowRangeRecordValue(EntryRecord* r);
uint8_t SetRangeTerminalIndex(EntryRecord* r);
uint8_t ShowRangeTerminalIndex(EntryRecord* r);
uint8_t SetPortDialString(EntryRecord* r);
uint8_t ShowPortDialString(EntryRecord* r);
uint8_t SetLineTerminalLink(EntryRecord* r);
uint8_t ShowLineTerminalLink(EntryRecord* r);
uint8_t SetPortByte(EntryRecord* r);
uint8_t ShowPortByte(EntryRecord* r);
bool PortByteChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetTerminalRangeField(EntryRecord* r);
uint8_t ShowTerminalRangeField(EntryRecord* r);
bool TerminalRangeFieldChoices(const CommandRow& row, int field, FieldChoices* out);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kRangeRecordsSlots[] = {
    {kSlotHexPairCheck, CheckHexPair, AcceptNoop, nullptr},  // stores only
    {kSlotEightEntryBit, SetEightEntryBit, ShowEightEntryBit, nullptr},
    {kSlotEightEntryTriple, SetEightEntryTriple, ShowEightEntryTriple, nullptr},
    {kSlotRangeRecordByte, SetRangeRecordByte, ShowRangeRecordByte, RangeRecordByteChoices},
    {kSlotRangeRecordValue, SetRangeRecordValue, ShowRangeRecordValue, nullptr},
    {kSlotRangeTerminalIndex, SetRangeTerminalIndex, ShowRangeTerminalIndex, nullptr},
    {kSlotPortDialString, SetPortDialString, ShowPortDialString, nullptr},
    {kSlotLineTerminalLink, SetLineTerminalLink, ShowLineTerminalLink, nullptr},
    {kSlotPortByte, SetPortByte, ShowPortByte, PortByteChoices},
    {kSlotTerminalRangeField, SetTerminalRangeField, ShowTerminalRangeField, TerminalRangeFieldChoices},
};
