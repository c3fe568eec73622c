// Packed numbers, IPv4 addresses and port numbers (slots 190-197).
#pragma once
#include <cstdint>

#include "engine/entry.h"
#include "handlers/slot_line.h"

// An IP terminal port code: "109".."112" give 9..12, "000" gives 0, anything else 255.
uint8_t ParseIpTerminalPort(const EntryRecord* r, int column);

uint8_t SetSixteenEntryNumber(EntryRecord* r);
uint8_t ShowSixteenEntryNumber(EntryRecord* r);
uint8_t SetWideRecordNumber(EntryRecord* r);
uint8_t ShowWideRecordNumber(EntryRecord* r);
uint8_t SetQuadEntryField(EntryRecord* r);
uint8_t ShowQuadEntryField(EntryRecord* r);
uint8_t SetEightByFiftyEntry(EntryRecord* r);
uint8_t ShowEightByFiftyEntry(EntryRecord* r);
uint8_t SetBitmapRange(EntryRecord* r);
uint8_t ShowBitmapRange(EntryRecord* r);
uint8_t SetIpAddress(EntryRecord* r);
uint8_t ShowIpAddress(EntryRecord* r);
uint8_t SetIpPortNumber(EntryRecord* r);
uint8_t ShowIpPortNumber(EntryRecord* r);
uint8_t ShowIpTerminalTable(EntryRecord* r);

// The slots this family serves: slot, SET, SHOW.
inline constexpr HandlerSlotLine kIpSettingsSlots[] = {
    {kSlotSixteenEntryNumber, SetSixteenEntryNumber, ShowSixteenEntryNumber},
    {kSlotWideRecordNumber, SetWideRecordNumber, ShowWideRecordNumber},
    {kSlotQuadEntryField, SetQuadEntryField, ShowQuadEntryField},
    {kSlotEightByFiftyEntry, SetEightByFiftyEntry, ShowEightByFiftyEntry},
    {kSlotBitmapRange, SetBitmapRange, ShowBitmapRange},
    {kSlotIpAddress, SetIpAddress, ShowIpAddress},
    {kSlotIpPortNumber, SetIpPortNumber, ShowIpPortNumber},
    {kSlotIpTerminalTable, RejectNotAvailable, ShowIpTerminalTable},  // shows only; a store is refused
};
