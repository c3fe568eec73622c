// The checks that refuse an IPv4 address or a line-entry pair already in use elsewhere.
#include "engine/address_checks.h"

#include <cstring>

#include "engine/bit_fields.h"
#include "engine/line_regions.h"
#include "engine/regions.h"
#include "engine/unit_tables.h"

// Table of status bytes, kLineStatusStride bytes for each line entry; ClearLineStatusBytes zeroes
// all of it at once.
uint8_t LineStatusBytes[kLineEntryCount * kLineStatusStride];

void ClearLineStatusBytes() { std::memset(LineStatusBytes, 0, sizeof LineStatusBytes); }

namespace {

constexpr int kIpTerminalCount = 128;
constexpr int kIpPairCount = 2;
// Steps in the line walk; steps 7 and 8 are skipped, so only 10 of the 12 steps reach an entry.
constexpr int kLineWalk = 12;

bool SameAddress(const uint8_t* stored, const uint8_t octets[4]) { return std::memcmp(stored, octets, 4) == 0; }

bool AllZero(const uint8_t octets[4]) { return (octets[0] | octets[1] | octets[2] | octets[3]) == 0; }

bool AnyZero(const uint8_t octets[4]) { return octets[0] == 0 || octets[1] == 0 || octets[2] == 0 || octets[3] == 0; }

// Whether an address table entry first..last other than `own` holds the address.
bool HeldByAnother(uint8_t* (*entry)(int), int first, int last, int own, const uint8_t octets[4]) {
  // `entry` maps an index to that record's four address bytes. Skipping `own` keeps a record from
  // matching itself. An `own` outside first..last, such as 0 or -1, checks every record.
  for (int i = first; i <= last; ++i)
    if (i != own && SameAddress(entry(i), octets)) return true;
  return false;
}

// Line entry of walk step i (1..12, steps 7 and 8 name no entry).
int LineEntryOfStep(int i) { return i < 9 ? i : i - 2; }

bool ValidUnitItem(int unit, int item) {
  return unit >= 0 && unit < kUnitRowCount && item >= 1 && item <= kUnitRowSize;
}

}  // namespace

bool IsOwnIpAddress(const uint8_t octets[4]) { return SameAddress(OwnIpSettings + kOwnIpAddress, octets); }
bool IsSubnetMaskValue(const uint8_t octets[4]) { return SameAddress(OwnIpSettings + kOwnSubnetMask, octets); }
bool IsGatewayAddress(const uint8_t octets[4]) { return SameAddress(OwnIpSettings + kOwnGateway, octets); }

// An all-zero address is never reported as the second auxiliary address, even when that field is
// zero too.
bool IsAuxIpAddress(const uint8_t octets[4]) {
  return !AllZero(octets) && SameAddress(AuxIpSettings + kAuxIpSecondAddress, octets);
}

bool IsIpTerminalAddressInUse(int own_port, const uint8_t octets[4]) {
  // An address with any zero octet is never reported as in use.
  return !AnyZero(octets) && HeldByAnother(IpTerminalRecord, 1, kIpTerminalCount, own_port, octets);
}

// Port 0 is outside 1..128, so every terminal record is compared.
bool IsIpTerminalAddressUsed(const uint8_t octets[4]) { return IsIpTerminalAddressInUse(0, octets); }

bool IsListIpAddressInUse(int own_index, const uint8_t octets[4]) {
  return !AllZero(octets) && HeldByAnother(CabinetIpAddress, 0, kCabinetIpAddressCount - 1, own_index, octets);
}

// Index -1 is outside the 0-based list, so every cabinet address is compared.
bool IsListIpAddressUsed(const uint8_t octets[4]) { return IsListIpAddressInUse(-1, octets); }

bool IsPairIpAddressInUse(int own_index, const uint8_t octets[4]) {
  return !AllZero(octets) && HeldByAnother(IpPairRecord, 1, kIpPairCount, own_index, octets);
}

bool IsPairIpAddressUsed(const uint8_t octets[4]) { return IsPairIpAddressInUse(0, octets); }

int LineEntryCount() { return kLineWalk; }

bool IsLineEntryPairUsed(int own_entry, uint8_t value, uint8_t id) {
  for (int i = 1; i <= LineEntryCount(); ++i) {
    if (i == 7 || i == 8) continue;
    // Steps above 8 shift down by two: step 9 reads entry 7 and step 12 reads entry 10.
    int g = LineEntryOfStep(i);
    if (g == own_entry) continue;
    const uint8_t* e = LineEntry(g);
    // A clash needs byte 1 to equal `value`, the low five bits of byte 0 to equal `id`, and the
    // entry not marked out of use.
    if (e[1] == value && (e[0] & 0x1F) == id && LineStatus(g) != kLineOutOfUse) return true;
  }
  return false;
}

int IsUnitValueUnused(int unit, int item, uint8_t value) {
  // A unit out of range counts as unused (1). Otherwise the result is 0 as soon as another item of
  // the unit holds `value`.
  if (unit < 0 || unit >= kUnitRowCount) return 1;
  for (int k = 1; k <= kUnitItemCount; ++k)
    if (k != item && *UnitItemByte(unit, k) == value) return 0;
  return 1;
}

// The item byte may hold anything a data file put there; only code entries 1..24 have a mask.
void ReleaseUnitAssignment(int unit, int item) {
  if (!ValidUnitItem(unit, item)) return;
  uint8_t* byte = UnitItemByte(unit, item);
  uint8_t v = *byte;
  if (v == 0) return;
  // The mask bit is cleared only when no other item of the unit still uses the code. Values above
  // kUnitCodeEntryCount just zero the byte.
  if (v <= kUnitCodeEntryCount && IsUnitValueUnused(unit, item, v)) {
    uint8_t* mask = UnitCodeEntry(v) + kUnitCodeEntryMask;
    // Bit unit % 32 is cleared, so unit 35 clears bit 3.
    StoreWord(static_cast<uint16_t>(LoadWord(mask) & ~(1u << (unit % 32))), mask);
  }
  *byte = 0;
}
