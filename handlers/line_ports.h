// Line and port settings (slots 170-179): the fields of the line entries with their pair kept
// unique, and the records of the internal ports 65..128.
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/field_choices.h"
#include "handlers/slot_line.h"

// "000" 0; "101".."106" 1..6; "107", "108" 0; "109".."112" 7..10; anything else 255.
uint8_t ParseLinePort(const EntryRecord* r, int column);
// 0 for "000", 255 for anything else.
uint8_t ParseEmptyPortCode(const EntryRecord* r, int column);
// 1 when giving entry d the value byte e and the id f would collide with another line in use.
int IsLineValueDuplicate(int d, uint8_t e, uint8_t f);

uint8_t SetLineEntryPort(EntryRecord* r);
uint8_t ShowLineEntryPort(EntryRecord* r);
uint8_t SetLineEntryId(EntryRecord* r);
uint8_t ShowLineEntryId(EntryRecord* r);
bool LineEntryIdChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetLineEntryPortB(EntryRecord* r);
uint8_t ShowLineEntryPortB(EntryRecord* r);
uint8_t SetLineEntryPortC(EntryRecord* r);
uint8_t ShowLineEntryPortC(EntryRecord* r);
uint8_t SetHexNumber(EntryRecord* r);
uint8_t ShowHexNumber(EntryRecord* r);
uint8_t SetLineEntryValue(EntryRecord* r);
uint8_t ShowLineEntryValue(EntryRecord* r);
uint8_t SetPortLongValue(EntryRecord* r);
uint8_t ShowPortLongValue(EntryRecord* r);
uint8_t SetPortShortNumber(EntryRecord* r);
uint8_t ShowPortShortNumber(EntryRecord* r);
uint8_t SetPortCodeByte(EntryRecord* r);
uint8_t ShowPortCodeByte(EntryRecord* r);
bool PortCodeByteChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetPortFourDigitNumber(EntryRecord* r);
uint8_t ShowPortFourDigitNumber(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kLinePortsSlots[] = {
    {kSlotLineEntryPort, SetLineEntryPort, ShowLineEntryPort, nullptr},
    {kSlotLineEntryId, SetLineEntryId, ShowLineEntryId, LineEntryIdChoices},
    {kSlotLineEntryPortB, SetLineEntryPortB, ShowLineEntryPortB, nullptr},
    {kSlotLineEntryPortC, SetLineEntryPortC, ShowLineEntryPortC, nullptr},
    {kSlotHexNumber, SetHexNumber, ShowHexNumber, nullptr},
    {kSlotLineEntryValue, SetLineEntryValue, ShowLineEntryValue, nullptr},
    {kSlotPortLongValue, SetPortLongValue, ShowPortLongValue, nullptr},
    {kSlotPortShortNumber, SetPortShortNumber, ShowPortShortNumber, nullptr},
    {kSlotPortCodeByte, SetPortCodeByte, ShowPortCodeByte, PortCodeByteChoices},
    {kSlotPortFourDigitNumber, SetPortFourDigitNumber, ShowPortFourDigitNumber, nullptr},
};
