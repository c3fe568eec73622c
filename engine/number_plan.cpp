// The numbering-plan purge of codes that are a prefix of a new one, or it of them.
#include "engine/number_plan.h"

#include "engine/change_marks.h"
#include "engine/image.h"
#include "engine/regions.h"
#include "phonebook/reading_index.h"

namespace {

constexpr uint8_t kHighNibble = 0xF0;

uint8_t* DialCodes00() { return ImageArea(kAreaDialCodes00); }
uint8_t* DialCodes700() { return ImageArea(kAreaDialCodes700); }
uint8_t* Code601(int index) { return DialCodes601() + 2 * index; }
uint8_t* TerminalCode(int index) { return ImageArea(kAreaTerminalNumberTable) + kTerminalNumberEntrySize * index; }
uint8_t* DestinationCode(int index) { return DestinationRecords + kDestinationRecordSize * index; }

bool FirstDigitIs(const uint8_t* code, uint8_t first) { return (code[0] & kHighNibble) == (first & kHighNibble); }

bool EqualsTwoDigits(const uint8_t* code, uint8_t first) { return code[0] == first && code[1] == 0; }

// A stored two-byte code collides with the new code of `digits` digits (first byte A, second B).
bool TwoByteCodeCollides(const uint8_t* code, uint8_t a, uint8_t b, int digits) {
  const uint8_t a1 = a & kHighNibble;
  if (digits == 1) return FirstDigitIs(code, a);
  if (code[0] == a1) return true;             // its one-digit prefix
  if (digits == 2) return code[0] == a;       // the code itself or one that continues it
  if (EqualsTwoDigits(code, a)) return true;  // its two-digit prefix
  if (code[0] != a) return false;
  if (digits == 3) return (code[1] & kHighNibble) == (b & kHighNibble);
  return code[1] == (b & kHighNibble) || code[1] == b;
}

// A stored one-byte code collides: same first digit for a one-digit code, else equal to the
// new code's first byte or its first digit alone.
bool OneByteCodeCollides(uint8_t code, uint8_t a, int digits) {
  if (digits == 1) return (code & kHighNibble) == (a & kHighNibble);
  return code == a || code == (a & kHighNibble);
}

void PurgeOneByteCodes(uint8_t* codes, int count, uint8_t a, int digits) {
  for (int i = 0; i < count; ++i)
    if (codes[i] != 0 && OneByteCodeCollides(codes[i], a, digits)) codes[i] = 0;
}

void ClearTerminalEntry(int i) {
  TerminalCode(i)[0] = TerminalCode(i)[1] = 0;
  DestinationCode(i)[0] = DestinationCode(i)[1] = 0;
  MarkPageChanged(i + 1);
  RelinkNumberOrderEntry(i + 1);
}

void ClearDestination(int j) {
  DestinationCode(j)[0] = DestinationCode(j)[1] = 0;
  MarkPageChanged(j + 1);
}

// Terminals, further destinations and 601 codes.
void PurgeTwoByteCodes(uint8_t a, uint8_t b, int digits) {
  for (int i = 0; i < kTerminalCount; ++i)
    if (TerminalCode(i)[0] != 0 && TwoByteCodeCollides(TerminalCode(i), a, b, digits)) ClearTerminalEntry(i);
  for (int j = kFirstFurtherDestination; j <= kLastFurtherDestination; ++j)
    if (DestinationCode(j)[0] != 0 && TwoByteCodeCollides(DestinationCode(j), a, b, digits)) ClearDestination(j);
  for (int k = 0; k < kDialCodes601Count; ++k) {
    uint8_t* code = Code601(k);
    if (code[0] != 0 && TwoByteCodeCollides(code, a, b, digits)) code[0] = code[1] = 0;
  }
}

bool HasFeatureCodes(int family) { return family == kPurgeFeatureCodes || family == kPurgeAll; }
bool HasNumberCodes(int family) { return family == kPurgeNumberCodes || family == kPurgeAll; }

}  // namespace

int NumberPlanHook() { return 0; }

bool TerminalCodeHasFirstDigit(int index, uint8_t first) { return FirstDigitIs(TerminalCode(index), first); }
bool DestinationCodeHasFirstDigit(int index, uint8_t first) { return FirstDigitIs(DestinationCode(index), first); }
bool Code601HasFirstDigit(int index, uint8_t first) { return FirstDigitIs(Code601(index), first); }
bool TerminalCodeEqualsTwoDigits(int index, uint8_t first) { return EqualsTwoDigits(TerminalCode(index), first); }
bool DestinationCodeEqualsTwoDigits(int index, uint8_t first) { return EqualsTwoDigits(DestinationCode(index), first); }
bool Code601EqualsTwoDigits(int index, uint8_t first) { return EqualsTwoDigits(Code601(index), first); }

void PurgeDialCode(uint8_t first, uint8_t second, int digits, int family) {
  NumberPlanHook();
  if (digits < 1 || digits > 4 || first == 0) return;
  if (HasFeatureCodes(family)) PurgeOneByteCodes(DialCodes00(), kDialCodes00Count, first, digits);
  if (HasNumberCodes(family)) PurgeOneByteCodes(DialCodes700(), kDialCodes700Count, first, digits);
  PurgeOneByteCodes(DialCodes800, kDialCodes800Size, first, digits);
  // One- and two-digit codes reach the two-byte tables only for the number families; longer
  // codes are only ever assigned there.
  if (digits <= 2 && !HasNumberCodes(family)) return;
  PurgeTwoByteCodes(first, second, digits);
}
