// The unit item tables of image areas 37 and 38.
//
// Area 38: a 96-byte row per unit u (0..3; units 1..3 are addressed) at byte 96u; item k
// (1..30) at byte 96u + k - 1 holds a code-entry number 1..24, 0 = none.
// Area 37: 24 code entries of 6 bytes, entry v (1..24) at byte 6(v - 1): bytes 0-3 its 4-digit
// code, bytes 4-5 a 16-bit unit mask (low byte first) whose bit u is set while some item of
// unit u holds v.
#pragma once
#include <cstdint>

#include "engine/image.h"

constexpr int kAreaUnitCodeEntries = 37;
constexpr int kAreaUnitItemRows = 38;
constexpr int kUnitRowSize = 96;
constexpr int kUnitRowCount = 4;
constexpr int kUnitItemCount = 30;
constexpr int kUnitCodeEntrySize = 6;
constexpr int kUnitCodeEntryCount = 24;
constexpr int kUnitCodeEntryMask = 4;  // bytes 4-5

inline uint8_t* UnitItemByte(int unit, int item) {
  return ImageArea(kAreaUnitItemRows) + kUnitRowSize * unit + item - 1;
}
inline uint8_t* UnitCodeEntry(int value) { return ImageArea(kAreaUnitCodeEntries) + kUnitCodeEntrySize * (value - 1); }
