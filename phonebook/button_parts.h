// What the key-assignment files share among themselves beyond buttons.h: where a key lies in
// a row, the sizes of the function-code tables, and the digits of a position.
#pragma once
#include <cstdint>

// Key k (1..32, or 1..16 of a page) of a row of two-byte keys.
inline uint8_t* KeyOf(uint8_t* row, int key) { return row + 2 * (key - 1); }

// Function-code tables: 000-069, 800-899, 900-999.
constexpr int kFirstTableRows = 70;
constexpr int kOtherTableRows = 100;

inline int DigitValue(char c) { return c - '0'; }

// The slot of a three-digit position: (hundreds - 1) x 36 + tens x 10 + units.
constexpr int kSlotsPerHundred = 36;
inline int PositionSlot(int hundreds, int tens, int units) {
  return (hundreds - 1) * kSlotsPerHundred + tens * 10 + units;
}
