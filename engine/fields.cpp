// Digit fields read out of the entry line, packed into the image, compared and shown.
#include "engine/fields.h"

// "1" to "9" keep their values and "0" becomes 10, so that 0 stays free to mean "no digit". This
// matches DigitNibbleToChar, where index 0 is a blank.
uint8_t DigitToNibble(char c) {
  if (c >= '1' && c <= '9') return static_cast<uint8_t>(c - '0');
  return c == '0' ? 10 : 0;
}

// Counts leading digit characters only, stopping at the first non-digit or at n: "12a" with n 5
// gives 2. It never reads past text[n - 1].
int CountDigits(const char* text, int n) {
  int count = 0;
  while (count < n && IsDigitChar(text[count])) ++count;
  return count;
}

// The field runs up to the first blank, for at most 16 characters and not past the line end. A
// blank at `column` gives length 0. A single character is accepted whatever it is ("#" gives 1),
// but "12#" gives kInvalidByte.
uint8_t MeasureDigitField(const EntryRecord* r, int column) {
  int length = 0;
  bool all_digits = true;
  while (length < 16 && column + length < kEntryLineColumns) {
    char c = LineAt(r, column + length);
    if (c == ' ') break;
    if (!IsDigitChar(c)) all_digits = false;
    ++length;
  }
  if (all_digits || length == 1) return static_cast<uint8_t>(length);
  return kInvalidByte;
}

// Only a field of all "0" counts as zero. A blank, or a column past the line end (read as '\0'),
// makes it non-zero, and n <= 0 gives false.
bool IsFieldNonZero(const EntryRecord* r, int column, int n) {
  for (int i = 0; i < n; ++i) {
    if (LineAt(r, column + i) != '0') return true;
  }
  return false;
}

// The same scan, with a blank as the only neutral character.
bool IsFieldNonBlank(const EntryRecord* r, int column, int n) {
  for (int i = 0; i < n; ++i) {
    if (LineAt(r, column + i) != ' ') return true;
  }
  return false;
}

// The exact inverse of DigitNibbleToChar for its sixteen characters, so Pack followed by Compare
// matches on these; a blank and any unknown character both pack as 0.
uint8_t CharToDigitNibble(char c) {
  switch (c) {
    case '0': return 10;
    case '#': return 11;
    case 'c': return 12;
    case ',': return 13;
    case '-': return 14;
    case '=': return 15;
    default: return c >= '1' && c <= '9' ? static_cast<uint8_t>(c - '0') : 0;
  }
}

char DigitNibbleToChar(uint8_t nibble) {
  static const char kChars[16] = {' ', '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '#', 'c', ',', '-', '='};
  // Masking to the low nibble means any byte value indexes the table; the high nibble is ignored.
  return kChars[nibble & 0x0F];
}

// Unlike the digit code, "0" is nibble 0 here, so a blank or unknown character also packs as 0 and
// reads back as "0"; nibble 10 is never produced.
uint8_t CharToCodeNibble(char c) {
  switch (c) {
    case '#': return 11;
    case 'c': return 12;
    case ',': return 13;
    case '-': return 14;
    case '=': return 15;
    default: return IsDigitChar(c) ? static_cast<uint8_t>(c - '0') : 0;
  }
}

char CodeNibbleToChar(uint8_t nibble) {
  static const char kChars[16] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ':', '#', 'c', ',', '-', '='};
  return kChars[nibble & 0x0F];
}

// A byte field counts only digits: any other character (a blank too) makes it invalid.
uint8_t ParseByteField(const EntryRecord* r, int column, int n, unsigned min, unsigned max) {
  unsigned value = 0;
  for (int i = 0; i < n; ++i) {
    char c = LineAt(r, column + i);
    if (!IsDigitChar(c)) return kInvalidByte;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value < min || value > max || value > 0xFF) return kInvalidByte;
  return static_cast<uint8_t>(value);
}

// Word and long fields count each character by its low four bits (a blank counts as 0), with
// the arithmetic of their width.
uint16_t ParseWordField(const EntryRecord* r, int column, int n, unsigned min, unsigned max) {
  uint16_t value = 0;
  for (int i = 0; i < n; ++i) {
    value = static_cast<uint16_t>(value * 10 + (LineAt(r, column + i) & 0x0F));
  }
  if (value < min || value > max) return kInvalidWord;
  return value;
}

// The same reading in 32 bits: the value wraps modulo 2^32 and the range check sees the wrapped
// value.
uint32_t ParseLongField(const EntryRecord* r, int column, int n, uint32_t min, uint32_t max) {
  uint32_t value = 0;
  for (int i = 0; i < n; ++i) {
    value = value * 10u + static_cast<uint32_t>(LineAt(r, column + i) & 0x0F);
  }
  if (value < min || value > max) return kInvalidLong;
  return value;
}

// n <= 0 or a base below 2 writes nothing; otherwise it writes n characters, most significant
// first.
void AppendLongNumber(EntryRecord* r, uint32_t value, int n, unsigned base) {
  if (n <= 0 || base < 2) return;
  if (base == 16 && n <= 8) {  // the powers of 16 as shifts: the same digits as the division below
    // Example: value 0x1A3 with n 4 writes "0", "1", "A", "3" at shifts 12, 8, 4 and 0. n <= 8
    // keeps the largest shift at 28, inside 32 bits.
    for (int shift = 4 * (n - 1); shift >= 0; shift -= 4) {
      AppendChar(r, NibbleToHexChar(value >> shift));
      // Drops the digit just written, so the next shift sees only lower digits.
      value &= (uint32_t{1} << shift) - 1;
    }
    return;
  }
  // The divisor is base^(n-1): base 10 and n 3 give 100, and 42 then writes "0", "4", "2".
  uint32_t divisor = 1;
  for (int i = 1; i < n; ++i) divisor *= base;
  for (int i = 0; i < n; ++i) {
    AppendChar(r, NibbleToHexChar(value / divisor));
    value %= divisor;
    divisor /= base;
  }
}

// The 16-bit value widens to 32 bits; the digits come out the same.
void AppendNumber(EntryRecord* r, uint16_t value, int n, unsigned base) { AppendLongNumber(r, value, n, base); }

namespace {

// Shared body of the packed forms: how a character becomes a nibble and back, and which
// nibble of a pair comes first.
using Encode = uint8_t (*)(char);
using Decode = char (*)(uint8_t);

// high_first picks which nibble of a byte holds the earlier character; both packers and readers go
// through these two.
uint8_t FirstNibble(uint8_t byte, bool high_first) { return high_first ? byte >> 4 : byte & 0x0F; }
uint8_t SecondNibble(uint8_t byte, bool high_first) { return high_first ? byte & 0x0F : byte >> 4; }

// Each pair of characters fills one byte, for (n + 1) / 2 bytes in all: "12" becomes 0x12 high
// first and 0x21 low first.
void Pack(const EntryRecord* r, int n, int column, uint8_t* out, Encode encode, bool high_first) {
  for (int i = 0; i + 1 < n; i += 2) {
    uint8_t a = encode(LineAt(r, column + i)), b = encode(LineAt(r, column + i + 1));
    out[i / 2] = static_cast<uint8_t>(high_first ? a << 4 | b : b << 4 | a);
  }
  // With odd n the last character goes into the first-position nibble of out[n / 2], and the
  // byte's other nibble is kept.
  if (n % 2) {
    uint8_t a = encode(LineAt(r, column + n - 1));
    uint8_t& last = out[n / 2];
    last = static_cast<uint8_t>(high_first ? (last & 0x0F) | a << 4 : (last & 0xF0) | a);
  }
}

// Each nibble is decoded and compared with its line column, and the first mismatch gives
// kCompareDiffers. With n 0 the result is equal.
uint8_t Compare(const EntryRecord* r, int n, int column, const uint8_t* packed, Decode decode, bool high_first) {
  for (int i = 0; i < n; ++i) {
    uint8_t byte = packed[i / 2];
    uint8_t nibble = i % 2 == 0 ? FirstNibble(byte, high_first) : SecondNibble(byte, high_first);
    if (decode(nibble) != LineAt(r, column + i)) return kCompareDiffers;
  }
  return kCompareEqual;
}

// Appends until n characters are written or an empty nibble (0) is met.
void AppendPacked(EntryRecord* r, int n, const uint8_t* packed, Decode decode, bool high_first) {
  for (int i = 0; i < n; ++i) {
    uint8_t byte = packed[i / 2];
    uint8_t nibble = i % 2 == 0 ? FirstNibble(byte, high_first) : SecondNibble(byte, high_first);
    // Nibble 0 is a blank in the digit code, so blanks at the end are not shown; a blank inside
    // the field ends the value there too.
    if (nibble == 0) return;
    AppendChar(r, decode(nibble));
  }
}

// Letters go through c - 55. Lowercase lands on the same nibble: 'a' is 97, 97 - 55 = 42, and the
// low four bits give 10, as for "A".
uint8_t HexEncode(char c) { return HexCharToNibble(c) & 0x0F; }
char HexDecode(uint8_t nibble) { return NibbleToHexChar(nibble); }

}  // namespace

void PackDigits(const EntryRecord* r, int n, int column, uint8_t* out) {
  Pack(r, n, column, out, CharToDigitNibble, true);
}
uint8_t CompareDigits(const EntryRecord* r, int n, int column, const uint8_t* packed) {
  return Compare(r, n, column, packed, DigitNibbleToChar, true);
}
void AppendDigits(EntryRecord* r, int n, const uint8_t* packed) { AppendPacked(r, n, packed, DigitNibbleToChar, true); }

void PackDigitsLowFirst(const EntryRecord* r, int n, int column, uint8_t* out) {
  Pack(r, n, column, out, CharToDigitNibble, false);
}
uint8_t CompareDigitsLowFirst(const EntryRecord* r, int n, int column, const uint8_t* packed) {
  return Compare(r, n, column, packed, DigitNibbleToChar, false);
}
void AppendDigitsLowFirst(EntryRecord* r, int n, const uint8_t* packed) {
  AppendPacked(r, n, packed, DigitNibbleToChar, false);
}

// The nibbles are plain decimal digits, not the digit code, and 0xF ends the value early.
void AppendBcdDigits(EntryRecord* r, int n, const uint8_t* packed) {
  for (int i = 0; i < n; ++i) {
    uint8_t nibble = i % 2 == 0 ? packed[i / 2] >> 4 : packed[i / 2] & 0x0F;
    if (nibble == 0x0F) return;
    AppendChar(r, static_cast<char>('0' + nibble));
  }
}

// Zeros the n / 2 whole bytes. With odd n it clears the high nibble of the last byte and keeps its
// low nibble, and the result is kCompareDiffers when that kept nibble is non-zero.
uint8_t ClearPackedDigits(int n, uint8_t* packed) {
  for (int i = 0; i < n / 2; ++i) {
    packed[i] = 0;
    if (packed[i] != 0) return kCompareDiffers;
  }
  if (n % 2) {
    packed[n / 2] &= 0x0F;
    if (packed[n / 2] != 0) return kCompareDiffers;
  }
  return kCompareEqual;
}

// Nibble position p counts from the high nibble of byte 0; the shifted target starts at p = 1.
namespace {
// Position p is even for the high nibble of bytes[p / 2]; PutNibble rewrites one nibble and keeps
// the other.
uint8_t NibbleAt(const uint8_t* bytes, int p) { return p % 2 == 0 ? bytes[p / 2] >> 4 : bytes[p / 2] & 0x0F; }
void PutNibble(uint8_t* bytes, int p, uint8_t v) {
  uint8_t& b = bytes[p / 2];
  b = static_cast<uint8_t>(p % 2 == 0 ? (b & 0x0F) | (v & 0x0F) << 4 : (b & 0xF0) | (v & 0x0F));
}
}  // namespace

void StoreNibbleShiftedDigits(int n, const uint8_t* packed, uint8_t* target) {
  // Digit i lands at position i + 1, so the high nibble of target[0] is never touched and n digits
  // span n / 2 + 1 bytes.
  for (int i = 0; i < n; ++i) PutNibble(target, i + 1, NibbleAt(packed, i));
}

void LoadNibbleShiftedDigits(int n, const uint8_t* target, uint8_t* packed) {
  // The reverse move: position i + 1 of the target goes back to position i.
  for (int i = 0; i < n; ++i) PutNibble(packed, i, NibbleAt(target, i + 1));
}

void PackHexDigits(const EntryRecord* r, int n, int column, uint8_t* out) { Pack(r, n, column, out, HexEncode, true); }

uint8_t CompareHexDigits(const EntryRecord* r, int n, int column, const uint8_t* packed) {
  return Compare(r, n, column, packed, HexDecode, true);
}

void AppendHexDigits(EntryRecord* r, int n, const uint8_t* packed) {
  // Unlike AppendPacked it always writes n characters, so nibble 0 shows as "0".
  for (int i = 0; i < n; ++i) AppendChar(r, HexDecode(NibbleAt(packed, i)));
}

// The first character takes the high nibble.
void PackCodeByte(const EntryRecord* r, int column, uint8_t* out) {
  *out = static_cast<uint8_t>(CharToCodeNibble(LineAt(r, column)) << 4 | CharToCodeNibble(LineAt(r, column + 1)));
}

// A blank packs as 0 but decodes as "0", so a code byte stored from blanks compares as differing
// against those blanks.
uint8_t CompareCodeByte(const EntryRecord* r, int column, uint8_t byte) {
  return CodeNibbleToChar(byte >> 4) == LineAt(r, column) && CodeNibbleToChar(byte & 0x0F) == LineAt(r, column + 1)
             ? kCompareEqual
             : kCompareDiffers;
}

void AppendCodeByte(EntryRecord* r, uint8_t byte) {
  AppendChar(r, CodeNibbleToChar(byte >> 4));
  AppendChar(r, CodeNibbleToChar(byte & 0x0F));
}

// Example: n 11 selects byte 1 with mask 0x08.
void SetBitAt(int n, int value, uint8_t* bytes) {
  uint8_t bit = static_cast<uint8_t>(1u << (n % 8));
  if (value == 0) bytes[n / 8] &= static_cast<uint8_t>(~bit);
  if (value == 1) bytes[n / 8] |= bit;
}

uint8_t CompareBitAt(int n, int value, const uint8_t* bytes) {
  // A value other than 0 or 1 never equals a bit, so it always differs.
  int bit = bytes[n / 8] >> (n % 8) & 1;
  return bit == value ? kCompareEqual : kCompareDiffers;
}

void AppendBitAt(EntryRecord* r, int n, const uint8_t* bytes) {
  // Writes "0" or "1".
  AppendChar(r, static_cast<char>('0' + (bytes[n / 8] >> (n % 8) & 1)));
}

void SetWordBitAt(int n, int value, uint16_t* words) {
  // Example: n 17 selects word 1 with mask 0x0002.
  uint16_t bit = static_cast<uint16_t>(1u << (n % 16));
  if (value == 0) words[n / 16] &= static_cast<uint16_t>(~bit);
  if (value == 1) words[n / 16] |= bit;
}

uint8_t CompareWordBitAt(int n, int value, const uint16_t* words) {
  int bit = words[n / 16] >> (n % 16) & 1;
  return bit == value ? kCompareEqual : kCompareDiffers;
}

void AppendWordBitAt(EntryRecord* r, int n, const uint16_t* words) {
  AppendChar(r, static_cast<char>('0' + (words[n / 16] >> (n % 16) & 1)));
}
