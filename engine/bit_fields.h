// Setters and getters of the bit fields that handlers store into image bytes. A setter clears its
// field first and writes the value only when it fits (1..largest); any other value leaves the
// field 0. The other bits of the byte are kept. Getters return the field right-aligned.
#pragma once
#include <cstdint>

void SetBits76(int value, uint8_t* byte);
void SetBits54(int value, uint8_t* byte);
void SetBits32(int value, uint8_t* byte);
void SetBits10(int value, uint8_t* byte);
void SetBits43(int value, uint8_t* byte);
void SetBits21(int value, uint8_t* byte);
void SetBits765(int value, uint8_t* byte);
void SetBits654(int value, uint8_t* byte);
void SetBits210(int value, uint8_t* byte);
void SetHighNibble(int value, uint8_t* byte);
void SetLowNibble(int value, uint8_t* byte);

uint8_t GetBits76(const uint8_t* byte);
uint8_t GetBits54(const uint8_t* byte);
uint8_t GetBits32(const uint8_t* byte);
uint8_t GetBits10(const uint8_t* byte);
uint8_t GetBits43(const uint8_t* byte);
uint8_t GetBits21(const uint8_t* byte);
uint8_t GetBits765(const uint8_t* byte);
uint8_t GetBits654(const uint8_t* byte);
uint8_t GetBits210(const uint8_t* byte);
uint8_t GetHighNibble(const uint8_t* byte);
uint8_t GetLowNibble(const uint8_t* byte);

// Whole byte, and little-endian 16- and 32-bit words at any alignment.
void StoreByte(uint8_t value, uint8_t* byte);
uint8_t LoadByte(const uint8_t* byte);
void StoreWord(uint16_t value, uint8_t* bytes);
uint16_t LoadWord(const uint8_t* bytes);
void StoreDword(uint32_t value, uint8_t* bytes);
uint32_t LoadDword(const uint8_t* bytes);

// n = 0 gives 0, n = 1..8 a byte with only bit n-1 set.
void SetOneHotBit(int n, uint8_t* byte);
// 0 for a zero byte, else the 1-based number of the highest set bit.
int HighestBitNumber(const uint8_t* byte);
