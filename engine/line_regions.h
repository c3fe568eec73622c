// Region beside the line entries: one status byte per line entry, the bytes 8 apart. 99 takes
// an entry out of use; 0 after a reset.
#pragma once
#include <cstdint>

#include "engine/regions.h"

constexpr uint8_t kLineOutOfUse = 99;
constexpr int kLineStatusStride = 8;
extern uint8_t LineStatusBytes[kLineEntryCount * kLineStatusStride];
inline uint8_t& LineStatus(int g) { return LineStatusBytes[(g - 1) * kLineStatusStride]; }

// Zeroes the status bytes; the reset calls it beside the other regions.
void ClearLineStatusBytes();
