// The bit-field setters and getters that handlers store into image bytes with.
#include "engine/bit_fields.h"

namespace {

// One bit field: its lowest bit and its width.
struct BitField {
  // `shift` is the field's lowest bit number and `width` its bit count; in every field below,
  // shift + width is at most 8, so the mask fits in the byte.
  int shift;
  int width;
};

// Each name lists the covered bits, highest first: kBits43 is shift 3, width 2, mask 0x18.
constexpr BitField kBits76{6, 2};
constexpr BitField kBits54{4, 2};
constexpr BitField kBits32{2, 2};
constexpr BitField kBits10{0, 2};
constexpr BitField kBits43{3, 2};
constexpr BitField kBits21{1, 2};
constexpr BitField kBits765{5, 3};
constexpr BitField kBits654{4, 3};
constexpr BitField kBits210{0, 3};
constexpr BitField kHighNibble{4, 4};
constexpr BitField kLowNibble{0, 4};

// For example, kBits54 on 0xFF gives largest 3 and mask 0x30, and the clear leaves 0xCF. A value
// of 2 then gives 0xEF, while a value of 4 or 0 leaves 0xCF.
void SetField(BitField f, int value, uint8_t* byte) {
  const int largest = (1 << f.width) - 1;
  const uint8_t mask = static_cast<uint8_t>(largest << f.shift);
  *byte = static_cast<uint8_t>(*byte & ~mask);
  if (value >= 1 && value <= largest) *byte = static_cast<uint8_t>(*byte | (value << f.shift));
}

// Shifts the field down and masks it: kBits765 on 0xB4 gives 0xB4 >> 5 = 5, and 5 & 7 = 5.
uint8_t GetField(BitField f, const uint8_t* byte) {
  return static_cast<uint8_t>((*byte >> f.shift) & ((1 << f.width) - 1));
}

}  // namespace

void SetBits76(int value, uint8_t* byte) { SetField(kBits76, value, byte); }
void SetBits54(int value, uint8_t* byte) { SetField(kBits54, value, byte); }
void SetBits32(int value, uint8_t* byte) { SetField(kBits32, value, byte); }
void SetBits10(int value, uint8_t* byte) { SetField(kBits10, value, byte); }
void SetBits43(int value, uint8_t* byte) { SetField(kBits43, value, byte); }
void SetBits21(int value, uint8_t* byte) { SetField(kBits21, value, byte); }
void SetBits765(int value, uint8_t* byte) { SetField(kBits765, value, byte); }
void SetBits654(int value, uint8_t* byte) { SetField(kBits654, value, byte); }
void SetBits210(int value, uint8_t* byte) { SetField(kBits210, value, byte); }
void SetHighNibble(int value, uint8_t* byte) { SetField(kHighNibble, value, byte); }
void SetLowNibble(int value, uint8_t* byte) { SetField(kLowNibble, value, byte); }

uint8_t GetBits76(const uint8_t* byte) { return GetField(kBits76, byte); }
uint8_t GetBits54(const uint8_t* byte) { return GetField(kBits54, byte); }
uint8_t GetBits32(const uint8_t* byte) { return GetField(kBits32, byte); }
uint8_t GetBits10(const uint8_t* byte) { return GetField(kBits10, byte); }
uint8_t GetBits43(const uint8_t* byte) { return GetField(kBits43, byte); }
uint8_t GetBits21(const uint8_t* byte) { return GetField(kBits21, byte); }
uint8_t GetBits765(const uint8_t* byte) { return GetField(kBits765, byte); }
uint8_t GetBits654(const uint8_t* byte) { return GetField(kBits654, byte); }
uint8_t GetBits210(const uint8_t* byte) { return GetField(kBits210, byte); }
uint8_t GetHighNibble(const uint8_t* byte) { return GetField(kHighNibble, byte); }
uint8_t GetLowNibble(const uint8_t* byte) { return GetField(kLowNibble, byte); }

void StoreByte(uint8_t value, uint8_t* byte) { *byte = value; }
uint8_t LoadByte(const uint8_t* byte) { return *byte; }

// Writes the low byte first, so 0x1234 stores 0x34 then 0x12; each byte is written on its own, so
// no alignment is needed.
void StoreWord(uint16_t value, uint8_t* bytes) {
  bytes[0] = static_cast<uint8_t>(value);
  bytes[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t LoadWord(const uint8_t* bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

void StoreDword(uint32_t value, uint8_t* bytes) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t LoadDword(const uint8_t* bytes) {
  uint32_t v = 0;
  // Walks from the top byte down and shifts in one byte per step, so {0x78, 0x56, 0x34, 0x12}
  // loads as 0x12345678.
  for (int i = 3; i >= 0; --i) v = (v << 8) | bytes[i];
  return v;
}

// Replaces the whole byte rather than setting one bit in it: n = 3 gives 0x04, and a negative n or
// an n above 8 gives 0.
void SetOneHotBit(int n, uint8_t* byte) {
  *byte = (n >= 1 && n <= 8) ? static_cast<uint8_t>(1u << (n - 1)) : uint8_t{0};
}

int HighestBitNumber(const uint8_t* byte) {
  int n = 0;
  // Counts right shifts until the value is empty: 0x05 gives 3 and 0x80 gives 8.
  for (unsigned v = *byte; v != 0; v >>= 1) ++n;
  return n;
}
