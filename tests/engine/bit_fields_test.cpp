// The bit-field setters and getters over any background, words at any alignment, one-hot bytes.
#include <gtest/gtest.h>

#include "engine/bit_fields.h"

namespace {

struct FieldCase {
  const char* name;
  void (*set)(int, uint8_t*);
  uint8_t (*get)(const uint8_t*);
  uint8_t mask;  // the field's bits
  int largest;
};

// clang-format off
const FieldCase kFields[] = {
    {"76", SetBits76, GetBits76, 0xC0, 3},          {"54", SetBits54, GetBits54, 0x30, 3},
    {"32", SetBits32, GetBits32, 0x0C, 3},          {"10", SetBits10, GetBits10, 0x03, 3},
    {"43", SetBits43, GetBits43, 0x18, 3},          {"21", SetBits21, GetBits21, 0x06, 3},
    {"765", SetBits765, GetBits765, 0xE0, 7},       {"654", SetBits654, GetBits654, 0x70, 7},
    {"210", SetBits210, GetBits210, 0x07, 7},       {"high", SetHighNibble, GetHighNibble, 0xF0, 15},
    {"low", SetLowNibble, GetLowNibble, 0x0F, 15},
};
// clang-format on

// Every value of every field round-trips, over both a clear and a full background, and the bits
// outside the field keep what they held.
TEST(BitFields, EachPairStoresOnlyItsField) {
  for (const FieldCase& f : kFields) {
    for (uint8_t background : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0xA5}}) {
      for (int v = 0; v <= f.largest; ++v) {
        uint8_t b = background;
        f.set(v, &b);
        EXPECT_EQ(f.get(&b), v) << f.name << " value " << v;
        EXPECT_EQ(b & ~f.mask & 0xFF, background & ~f.mask & 0xFF) << f.name << " value " << v;
      }
      // A value beyond the field leaves it 0, as do negative values.
      for (int v : {f.largest + 1, f.largest + 2, -1}) {
        uint8_t b = background;
        f.set(v, &b);
        EXPECT_EQ(f.get(&b), 0) << f.name << " value " << v;
        EXPECT_EQ(b & ~f.mask & 0xFF, background & ~f.mask & 0xFF) << f.name;
      }
    }
  }
}

TEST(BitFields, Bits54Examples) {
  uint8_t b = 0x0F;
  SetBits54(3, &b);
  EXPECT_EQ(b, 0x3F);
  b = 0xFF;
  SetBits54(0, &b);
  EXPECT_EQ(b, 0xCF);
  b = 0xFF;
  SetBits54(5, &b);
  EXPECT_EQ(b, 0xCF);
}

TEST(BitFields, WordsAreLittleEndianAtAnyAlignment) {
  uint8_t buf[7] = {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
  StoreWord(0x1F90, buf + 1);
  EXPECT_EQ(buf[0], 0x11);
  EXPECT_EQ(buf[1], 0x90);
  EXPECT_EQ(buf[2], 0x1F);
  EXPECT_EQ(buf[3], 0x11);
  EXPECT_EQ(LoadWord(buf + 1), 0x1F90);
  StoreDword(0x0A01A8C0u, buf + 3);
  EXPECT_EQ(buf[3], 0xC0);
  EXPECT_EQ(buf[6], 0x0A);
  EXPECT_EQ(buf[2], 0x1F);
  EXPECT_EQ(LoadDword(buf + 3), 0x0A01A8C0u);
  StoreByte(0xFE, buf);
  EXPECT_EQ(LoadByte(buf), 0xFE);
}

TEST(BitFields, OneHotAndHighestBitAreInverse) {
  for (int n = 0; n <= 8; ++n) {
    uint8_t b = 0xAA;
    SetOneHotBit(n, &b);
    EXPECT_EQ(b, n == 0 ? 0 : 1 << (n - 1));
    EXPECT_EQ(HighestBitNumber(&b), n);
  }
  uint8_t b = 0x20;
  EXPECT_EQ(HighestBitNumber(&b), 6);
  b = 0x21;
  EXPECT_EQ(HighestBitNumber(&b), 6);
  b = 0xFF;
  EXPECT_EQ(HighestBitNumber(&b), 8);
}

}  // namespace
