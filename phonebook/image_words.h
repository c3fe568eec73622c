// 16-bit little-endian words inside image areas (the areas are plain byte arrays, so words are
// read and written byte by byte).
#pragma once
#include <cstdint>

inline uint16_t GetImageWord(const uint8_t* base, int index) {
  return static_cast<uint16_t>(base[2 * index] | (base[2 * index + 1] << 8));
}
inline void PutImageWord(uint8_t* base, int index, uint16_t value) {
  base[2 * index] = static_cast<uint8_t>(value);
  base[2 * index + 1] = static_cast<uint8_t>(value >> 8);
}
