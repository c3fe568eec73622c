// Typed three-digit port codes and the one-byte ports the image stores.
#include "engine/port_codes.h"

#include "engine/fields.h"

namespace {

// The three characters of a typed code: its first digit and the number of the last two.
// Only digits form a code.
struct TypedCode {
  // False when any of the three characters is not a digit; the value-initialized code then also
  // has none false, first 0 and yy 0.
  bool valid;
  bool none;  // "000"
  char first;
  int yy;
};

// Reads the three characters at column, column+1 and column+2; on any non-digit it returns the
// value-initialized code unchanged. For "137" it gives first '1' and yy 37.
TypedCode ReadTypedCode(const EntryRecord* r, int column) {
  char c0 = LineAt(r, column), c1 = LineAt(r, column + 1), c2 = LineAt(r, column + 2);
  TypedCode code{};
  if (!IsDigitChar(c0) || !IsDigitChar(c1) || !IsDigitChar(c2)) return code;
  code.valid = true;
  code.none = c0 == '0' && c1 == '0' && c2 == '0';
  code.first = c0;
  code.yy = (c1 - '0') * 10 + (c2 - '0');
  return code;
}

constexpr int kLastGroupNumber = 15;
constexpr int kPositionsPerGroup = 12;
constexpr int kSecondGroupLastIndex = kSecondGroupFirstIndex + kPositionsPerGroup - 1;  // 48
constexpr int kSecondGroupNumberShift = 36;  // "101" in the second group is "137"

bool IsFirstGroupPosition(int yy) { return yy >= 1 && yy <= kPositionsPerGroup; }
bool IsSecondGroupPosition(int yy) { return yy >= kSecondGroupFirstIndex && yy <= kSecondGroupLastIndex; }

// Returns the position index for "1yy" and 129 + yy for "8yy". For example, "805" gives 134 and
// "137" gives 37. "113" and "150" are invalid because yy is in neither 1..12 nor 37..48. "816" is
// invalid, and without groups every "8yy" is invalid.
uint8_t ParsePosition(const EntryRecord* r, int column, bool groups) {
  TypedCode code = ReadTypedCode(r, column);
  if (!code.valid) return kInvalidPort;
  if (code.none) return kNoPort;
  if (code.first == '8') {
    if (!groups || code.yy > kLastGroupNumber) return kInvalidPort;
    return static_cast<uint8_t>(kFirstGroupPort + code.yy);
  }
  if (code.first == '1' && (IsFirstGroupPosition(code.yy) || IsSecondGroupPosition(code.yy)))
    return static_cast<uint8_t>(code.yy);
  return kInvalidPort;
}

// Line codes "101".."112"; `allowed` says which of positions 1..12 a parser takes.
uint8_t ParseLineCode(const EntryRecord* r, int column, bool (*allowed)(int)) {
  // Accepts only the first group's positions 1..12, so "137" is invalid here even though
  // ParsePosition accepts it.
  TypedCode code = ReadTypedCode(r, column);
  if (!code.valid) return kInvalidPort;
  if (code.none) return kNoPort;
  if (code.first == '1' && IsFirstGroupPosition(code.yy) && allowed(code.yy)) return static_cast<uint8_t>(code.yy);
  return kInvalidPort;
}

bool AnyLine(int) { return true; }
// Rejects positions 7 and 8, so "107" and "108" parse as invalid.
bool RestrictedLine(int yy) { return yy <= 6 || yy >= 9; }

// Writes the hundreds, tens and units digits, so 36 becomes "036" and any value of 1000 or more
// loses its higher digits.
void AppendThreeDigits(EntryRecord* r, unsigned value) {
  AppendChar(r, static_cast<char>('0' + value / 100 % 10));
  AppendChar(r, static_cast<char>('0' + value / 10 % 10));
  AppendChar(r, static_cast<char>('0' + value % 10));
}

}  // namespace

uint8_t ParsePortCode(const EntryRecord* r, int column) { return ParsePosition(r, column, true); }

uint8_t ParsePortCodeNoGroup(const EntryRecord* r, int column) { return ParsePosition(r, column, false); }

// Terminal codes are the extension positions of both groups: the same set as above without the
// groups.
uint8_t ParseTerminalPortCode(const EntryRecord* r, int column) { return ParsePosition(r, column, false); }

uint8_t ParseLinePortCode(const EntryRecord* r, int column) { return ParseLineCode(r, column, AnyLine); }

uint8_t ParseRestrictedLinePortCode(const EntryRecord* r, int column) {
  return ParseLineCode(r, column, RestrictedLine);
}

// Spreads the three runs of four positions onto slots 1-4, 9-12 and 33-36. For example, 5 gives 9
// and 12 gives 36. Index 0 and indexes 13 and up give 0.
uint8_t PortIndexToSlot(uint8_t index) {
  if (index >= 1 && index <= 4) return index;
  if (index >= 5 && index <= 8) return static_cast<uint8_t>(index + 4);
  if (index >= 9 && index <= 12) return static_cast<uint8_t>(index + 24);
  return 0;
}

// Values above 128 pass through as group ports. Everything else goes through PortIndexToSlot, so
// only indexes 1..12 give a nonzero slot.
uint8_t DecodePortByte(uint8_t index) { return index > 128 ? index : PortIndexToSlot(index); }

// Second-group indexes are moved into the mirrored block before mapping. For example, 37 becomes
// 65, then 1, then slot 1, and finally 65. Index 48 becomes 76, then 12, then 36, and finally 100.
uint8_t DecodePortCode(uint8_t index) {
  if (index == 0) return 0;
  if (index > 128) return index;
  unsigned v = index;
  if (v >= kSecondGroupFirstIndex && v <= 72) v += 28;  // 37 becomes 65, the second block
  // Indexes up to 64 map directly. Higher ones are mapped as their mirror and then shifted back up
  // by 64.
  if (v <= kSecondBlockOffset) return PortIndexToSlot(static_cast<uint8_t>(v));
  return static_cast<uint8_t>(PortIndexToSlot(static_cast<uint8_t>(v - kSecondBlockOffset)) + kSecondBlockOffset);
}

// Inverse of PortIndexToSlot, with 100 added. For example, 9 gives 105, 33 gives 109 and 36 gives
// 112.
uint16_t PortSlotToNumber(uint8_t internal) {
  if (internal >= 1 && internal <= 4) return static_cast<uint16_t>(100 + internal);
  if (internal >= 9 && internal <= 12) return static_cast<uint16_t>(96 + internal);
  if (internal >= 33 && internal <= 36) return static_cast<uint16_t>(76 + internal);
  return 0;
}

void AppendPortCode(EntryRecord* r, uint8_t internal) {
  if (internal == 0) {
    AppendThreeDigits(r, 0);
  } else if (internal <= kSecondBlockOffset) {
    AppendThreeDigits(r, PortSlotToNumber(internal));
  } else if (internal <= 128) {
    // For example, internal 65 becomes slot 1, then 101, then "137" after the 36 shift.
    AppendThreeDigits(r,
                      PortSlotToNumber(static_cast<uint8_t>(internal - kSecondBlockOffset)) + kSecondGroupNumberShift);
  } else {
    // Internal bytes above 128 are written as "8" plus two digits of internal - 129, so 134
    // appears as "805".
    AppendChar(r, '8');
    unsigned group = internal - kFirstGroupPort;
    AppendChar(r, static_cast<char>('0' + group / 10 % 10));
    AppendChar(r, static_cast<char>('0' + group % 10));
  }
}

// Only 13 is changed, to 37, so stepping past position 12 lands on the second group's first
// position.
uint8_t SkipPortIndexGap(uint8_t index) { return index == kPositionsPerGroup + 1 ? kSecondGroupFirstIndex : index; }

uint8_t PassPortIndex(uint8_t index) { return index; }
