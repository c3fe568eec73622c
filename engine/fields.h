// The handlers' toolbox: reading digit fields out of the entry line, packing them into the
// image's compact forms, comparing what was stored and appending values for a SHOW.
//
// Columns are entry-line columns. Parse functions give all ones (255, 0xFFFF, 0xFFFFFFFF) for
// an invalid field; compare functions give 0 (equal) or 2 (differs); append functions write at
// the record's length and advance it (never past column 26).
#pragma once
#include <cstdint>

#include "engine/entry.h"

constexpr uint8_t kInvalidByte = 0xFF;
constexpr uint16_t kInvalidWord = 0xFFFF;
constexpr uint32_t kInvalidLong = 0xFFFFFFFFu;
constexpr uint8_t kCompareEqual = 0;
constexpr uint8_t kCompareDiffers = 2;

// The character at a column; columns outside 0..26 read as 0.
inline char LineAt(const EntryRecord* r, int column) {
  return column >= 0 && column < kEntryLineColumns ? r->line[column] : '\0';
}
inline bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// Character and number conversion.
uint8_t DigitToNibble(char c);  // "1"-"9" 1-9, "0" 10, else 0
// 0-9 "0"-"9", above 9 value + 55
inline char NibbleToHexChar(unsigned value) { return static_cast<char>(value <= 9 ? '0' + value : value + 55); }
// "0"-"9" 0-9, else c - 55
inline uint8_t HexCharToNibble(char c) {
  if (IsDigitChar(c)) return static_cast<uint8_t>(c - '0');
  return static_cast<uint8_t>(c - 55);
}
int CountDigits(const char* text, int n);
uint8_t MeasureDigitField(const EntryRecord* r, int column);
bool IsFieldNonZero(const EntryRecord* r, int column, int n);
bool IsFieldNonBlank(const EntryRecord* r, int column, int n);

// The engine's digit nibble code: blank 0, "1"-"9" 1-9, "0" 10, "#" 11, "c" 12, "," 13,
// "-" 14, "=" 15 (any other character packs as 0).
uint8_t CharToDigitNibble(char c);
char DigitNibbleToChar(uint8_t nibble);
// The code-byte code: "0" 0, "1"-"9" 1-9, "#" 11, "c" 12, "," 13, "-" 14, "=" 15; 10 decodes
// as ":".
uint8_t CharToCodeNibble(char c);
char CodeNibbleToChar(uint8_t nibble);

// Field parsing.
uint8_t ParseByteField(const EntryRecord* r, int column, int n, unsigned min, unsigned max);
uint16_t ParseWordField(const EntryRecord* r, int column, int n, unsigned min, unsigned max);
uint32_t ParseLongField(const EntryRecord* r, int column, int n, uint32_t min, uint32_t max);

// Appending numbers: exactly n digits in the base, leading zeros.
void AppendNumber(EntryRecord* r, uint16_t value, int n, unsigned base);
void AppendLongNumber(EntryRecord* r, uint32_t value, int n, unsigned base);

// Packed digits, first character in the high nibble.
void PackDigits(const EntryRecord* r, int n, int column, uint8_t* out);
uint8_t CompareDigits(const EntryRecord* r, int n, int column, const uint8_t* packed);
void AppendDigits(EntryRecord* r, int n, const uint8_t* packed);
// The same with the first character of each pair in the low nibble.
void PackDigitsLowFirst(const EntryRecord* r, int n, int column, uint8_t* out);
uint8_t CompareDigitsLowFirst(const EntryRecord* r, int n, int column, const uint8_t* packed);
void AppendDigitsLowFirst(EntryRecord* r, int n, const uint8_t* packed);
// Decimal digits two per byte, high nibble first, 0xF ends the number.
void AppendBcdDigits(EntryRecord* r, int n, const uint8_t* packed);
uint8_t ClearPackedDigits(int n, uint8_t* packed);
// A packed number moved to (or from) a target that starts at the low nibble of its first byte;
// no flow calls these two.
void StoreNibbleShiftedDigits(int n, const uint8_t* packed, uint8_t* target);
void LoadNibbleShiftedDigits(int n, const uint8_t* target, uint8_t* packed);

// Hexadecimal characters two per byte, first in the high nibble.
void PackHexDigits(const EntryRecord* r, int n, int column, uint8_t* out);
uint8_t CompareHexDigits(const EntryRecord* r, int n, int column, const uint8_t* packed);
void AppendHexDigits(EntryRecord* r, int n, const uint8_t* packed);

// Code bytes: two characters in one byte.
void PackCodeByte(const EntryRecord* r, int column, uint8_t* out);
uint8_t CompareCodeByte(const EntryRecord* r, int column, uint8_t byte);
void AppendCodeByte(EntryRecord* r, uint8_t byte);

// Bits of a byte array (bit n mod 8 of byte n / 8) and of a word array (bit n mod 16 of word
// n / 16). Value 0 clears, 1 sets, anything else changes nothing.
void SetBitAt(int n, int value, uint8_t* bytes);
uint8_t CompareBitAt(int n, int value, const uint8_t* bytes);
void AppendBitAt(EntryRecord* r, int n, const uint8_t* bytes);
void SetWordBitAt(int n, int value, uint16_t* words);
uint8_t CompareWordBitAt(int n, int value, const uint16_t* words);
void AppendWordBitAt(EntryRecord* r, int n, const uint16_t* words);
