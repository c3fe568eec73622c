// Packed numbers, IPv4 addresses and port numbers (slots 190-197).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/field_choices.h"
#include "handlers/slot_line.h"

// An IP terminal port code: "109".."112" give 9..12, "000" gives 0, anything else 255.
uint8_t ParseIpTerminalPort(const EntryRecord* r, int column);

// Reads entry 1..16 and the kind, which must be 1, then stores the kind in bits 2-0 and six packed
// digits in the entry of area 89 or 90 chosen by the row's variant; a lone "0" clears the digits
// and keeps the kind.
uint8_t SetSixteenEntryNumber(EntryRecord* r);
uint8_t ShowSixteenEntryNumber(EntryRecord* r);
// Only field 1, the kind, has choices: the single value 1, and only when the row's variant names
// an area.
bool SixteenEntryNumberChoices(const CommandRow& row, int field, FieldChoices* out);
// Pair 0 half 0 with a lone "0" empties all six pairs; storing a first half empties its second
// half; a second half is refused while the first half's last digit is 0.
uint8_t SetWideRecordNumber(EntryRecord* r);
uint8_t ShowWideRecordNumber(EntryRecord* r);
uint8_t SetQuadEntryField(EntryRecord* r);
uint8_t ShowQuadEntryField(EntryRecord* r);
bool QuadEntryFieldChoices(const CommandRow& row, int field, FieldChoices* out);
// Stores nothing but blanks: record 00 empties all eight, each item byte becomes 0xFF and the
// count 0.
uint8_t SetEightByFiftyEntry(EntryRecord* r);
uint8_t ShowEightByFiftyEntry(EntryRecord* r);
uint8_t SetBitmapRange(EntryRecord* r);
uint8_t ShowBitmapRange(EntryRecord* r);
// Variant 9419 goes to the terminal-mode store; every other variant parses, checks its octet
// ranges and clashes, then stores the four octets with the first in the lowest byte.
uint8_t SetIpAddress(EntryRecord* r);
uint8_t ShowIpAddress(EntryRecord* r);
bool IpAddressChoices(const CommandRow& row, int field, FieldChoices* out);
uint8_t SetIpPortNumber(EntryRecord* r);
uint8_t ShowIpPortNumber(EntryRecord* r);
// Has no SET of its own: its slot line pairs it with the refusal.
uint8_t ShowIpTerminalTable(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW, choices.
inline constexpr HandlerSlotLine kIpSettingsSlots[] = {
    {kSlotSixteenEntryNumber, SetSixteenEntryNumber, ShowSixteenEntryNumber, SixteenEntryNumberChoices},
    {kSlotWideRecordNumber, SetWideRecordNumber, ShowWideRecordNumber, nullptr},
    {kSlotQuadEntryField, SetQuadEntryField, ShowQuadEntryField, QuadEntryFieldChoices},
    {kSlotEightByFiftyEntry, SetEightByFiftyEntry, ShowEightByFiftyEntry, nullptr},
    {kSlotBitmapRange, SetBitmapRange, ShowBitmapRange, nullptr},
    {kSlotIpAddress, SetIpAddress, ShowIpAddress, IpAddressChoices},
    {kSlotIpPortNumber, SetIpPortNumber, ShowIpPortNumber, nullptr},
    {kSlotIpTerminalTable, RejectNotAvailable, ShowIpTerminalTable, nullptr},  // shows only; a store is refused
};
