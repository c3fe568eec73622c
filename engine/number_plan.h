// The numbering-plan purge: before a new dial code is stored, every code that is a prefix of it
// and every code it is a prefix of goes, across all code tables of the image.
//
// Codes are packed digits, first digit in the high nibble ("0" is 10); a one- or two-digit code
// fills one byte, a three- or four-digit code two.
#pragma once
#include <cstdint>

constexpr int kDialCodes00Count = 54;        // image area 15
constexpr int kDialCodes700Count = 104;      // image area 16, bytes 0-103
constexpr int kDialCodes601Count = 48;       // two-byte codes from area 16 byte 104
constexpr int kTerminalNumberEntrySize = 8;  // image area 17, bytes 0-1 the code
constexpr int kFirstFurtherDestination = 128;
constexpr int kLastFurtherDestination = 143;

// Families of tables: 1 the feature codes, 2 the 700 and 601 codes with the terminal and
// destination numbers, 3 both.
constexpr int kPurgeFeatureCodes = 1;
constexpr int kPurgeNumberCodes = 2;
constexpr int kPurgeAll = 3;

void PurgeDialCode(uint8_t first, uint8_t second, int digits, int family);

// Tests of one two-byte entry against the new code's first byte: whether its first digit is
// the new code's first digit, and whether it is the new two-digit code itself. No flow calls
// these.
bool TerminalCodeHasFirstDigit(int index, uint8_t first);
bool DestinationCodeHasFirstDigit(int index, uint8_t first);
bool Code601HasFirstDigit(int index, uint8_t first);
bool TerminalCodeEqualsTwoDigits(int index, uint8_t first);
bool DestinationCodeEqualsTwoDigits(int index, uint8_t first);
bool Code601EqualsTwoDigits(int index, uint8_t first);

// Called before every change of the numbering plan; nothing to do here.
int NumberPlanHook();
