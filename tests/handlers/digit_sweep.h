// A command of one value digit swept over all ten digits after a reset: each digit in range is
// stored into its field (the other bits of the byte kept) and shown back; each digit out of
// range answers "--P" and leaves the byte alone.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/handlers/handler_lines.h"

namespace handler_lines {

// clang-format off
struct DigitSweep {
  const char* command;  // as typed, without "*"
  const char* address;  // the address digits typed before the value, or ""
  uint8_t* (*byte)();
  int shift;            // lowest bit of the field
  int width;            // bits of the field
  int lo, hi;           // the digits stored
};
// clang-format on

inline void ExpectDigitSweep(const DigitSweep& s) {
  const int mask = ((1 << s.width) - 1) << s.shift;
  const std::string typed = std::string("*") + s.command + s.address;
  std::string head = std::string(s.command) + "=";
  if (*s.address != '\0') head += std::string(s.address) + "-";
  for (int v = 0; v <= 9; ++v) {
    uint8_t* byte = s.byte();
    const int before = *byte;
    const char digit = static_cast<char>('0' + v);
    const std::string keys = typed + digit + "#";
    if (v < s.lo || v > s.hi) {
      EXPECT_EQ(Answer(keys.c_str()), "--P") << keys;
      EXPECT_EQ(*byte, before) << keys;
      continue;
    }
    EXPECT_EQ(Answer(keys.c_str()), head + digit + "P") << keys;
    EXPECT_EQ(*byte & ~mask, before & ~mask) << keys;
    EXPECT_EQ((*byte & mask) >> s.shift, v) << keys;
    EXPECT_EQ(Answer((typed + "#").c_str()), head + digit + "c") << keys;
  }
}

}  // namespace handler_lines
