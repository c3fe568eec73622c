// Checks that refuse a value already used elsewhere: IPv4 addresses against the unit's own
// settings and the address tables, line-entry pairs against the other lines in use, and the
// release of a unit item's code-entry claim.
//
// Every address check takes the four octets in dotted order.
#pragma once
#include <cstdint>

bool IsOwnIpAddress(const uint8_t octets[4]);
bool IsSubnetMaskValue(const uint8_t octets[4]);
bool IsGatewayAddress(const uint8_t octets[4]);
// Equal to the second auxiliary address (`AuxIpSettings` bytes 7-10) and not all zero.
bool IsAuxIpAddress(const uint8_t octets[4]);

// IP terminal records 1..128; an address counts only when none of its octets is 0. The first
// form skips the caller's own port.
bool IsIpTerminalAddressInUse(int own_port, const uint8_t octets[4]);
bool IsIpTerminalAddressUsed(const uint8_t octets[4]);
// Cabinet addresses 0..26; an all-zero address never counts.
bool IsListIpAddressInUse(int own_index, const uint8_t octets[4]);
bool IsListIpAddressUsed(const uint8_t octets[4]);
// Pair records 1..2; an all-zero address never counts.
bool IsPairIpAddressInUse(int own_index, const uint8_t octets[4]);
bool IsPairIpAddressUsed(const uint8_t octets[4]);

// The line entries the line commands reach, walked as 1..12 without 7 and 8 (entries 1-6, 7-10).
int LineEntryCount();
// True when another line entry in use holds the pair: byte 1 equal to `value`, bits 4-0 of
// byte 0 equal to `id`.
bool IsLineEntryPairUsed(int own_entry, uint8_t value, uint8_t id);

// 1 when no item of the unit's row other than `item` holds `value`, else 0.
int IsUnitValueUnused(int unit, int item, uint8_t value);
// Empties item `item` of unit `unit`; the unit's bit in the old value's mask goes when no other
// item of the unit holds it.
void ReleaseUnitAssignment(int unit, int item);
