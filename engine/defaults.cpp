// The factory defaults of the data image, area by area and region by region. Only non-zero
// bytes are written; the reset has zeroed everything before.
#include <cstring>
#include <initializer_list>

#include "engine/image.h"
#include "engine/regions.h"
#include "engine/reset.h"

// Digit text that PackNumber packs into RegisteredNumberBlock (5 bytes, so at most 10 digits) and
// into DefaultNumberField; any digits beyond a field's capacity are dropped by PackNumber's bound.
const char kDefaultTenDigitNumber[] = "";

namespace {

// Bytes from an offset of a storage block.
void Put(uint8_t* base, int offset, std::initializer_list<uint8_t> bytes) {
  // Writes the bytes in list order starting at offset; nothing here checks bounds, so the caller
  // must keep offset plus the list length inside the block.
  for (uint8_t b : bytes) base[offset++] = b;
}
// Resolves the area number through ImageArea and writes relative to that area's first byte.
void PutArea(int area, int offset, std::initializer_list<uint8_t> bytes) { Put(ImageArea(area), offset, bytes); }
// Sets count bytes from base + offset to value; a count of 0 writes nothing.
void Fill(uint8_t* base, int offset, int count, uint8_t value) { std::memset(base + offset, value, count); }
void FillArea(int area, int offset, int count, uint8_t value) { Fill(ImageArea(area), offset, count, value); }

// The same bytes in records first..last of `size` bytes.
void PutRecords(uint8_t* base, int size, int first, int last, int offset, std::initializer_list<uint8_t> bytes) {
  // Record r starts at r * size, so the same bytes land at the same offset in every record from
  // first to last. For example, size 12 with records 10..11 at offset 0 writes bytes 120 and 132;
  // if first > last, nothing is written.
  for (int r = first; r <= last; ++r) Put(base, r * size + offset, bytes);
}
void FillRecords(uint8_t* base, int size, int first, int last, int offset, int count, uint8_t value) {
  // Uses the same record addressing as PutRecords, but fills count bytes of each record with one
  // value.
  for (int r = first; r <= last; ++r) Fill(base, r * size + offset, count, value);
}

// Stores the word low byte first. For example, 8070 (0x1F86) becomes 0x86 at at[0] and 0x1F at
// at[1].
void PutWord(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

// Stores the four bytes in the order given, a first, so 192, 168, 1, 100 reads in memory as
// written.
void PutAddress(uint8_t* at, uint8_t a, uint8_t b, uint8_t c, uint8_t d) { Put(at, 0, {a, b, c, d}); }

// Packs a number as digit nibbles, first digit in the high nibble, zero-filled.
void PackNumber(const char* digits, uint8_t* out, int bytes) {
  // Zeroes the whole field first, because the loop below only ORs nibbles in; unused nibbles then
  // stay 0.
  std::memset(out, 0, bytes);
  // Stops at the string end or after bytes * 2 digits, whichever comes first; with bytes = 5, at
  // most 10 digits are packed.
  for (int i = 0; digits[i] && i < bytes * 2; ++i) {
    // '0' is stored as nibble 10 and every other character as c - '0'. For example, "305" gives
    // nibbles 3, 10, 5, which pack to 0x3A, 0x50.
    uint8_t nibble = digits[i] == '0' ? 10 : static_cast<uint8_t>(digits[i] - '0');
    // Digit i goes to byte i / 2: the high nibble for even i, the low nibble for odd i.
    out[i / 2] |= static_cast<uint8_t>(i % 2 == 0 ? nibble << 4 : nibble);
  }
}

// Writes areas 0 to 13 together with the terminal and group records. Where two calls write the
// same byte, the later call decides the result.
void SystemAreaDefaults() {
  PutArea(0, 1, {90, 165, 255});

  uint8_t* terminals = ImageArea(kAreaTerminalRecords);
  // Covers bytes 0 to 3 of all 128 terminal records, 0 through 127.
  PutRecords(terminals, kTerminalRecordSize, 0, 127, 0, {228, 158, 129, 128});
  FillRecords(terminals, kTerminalRecordSize, 0, 127, 4, 9, 255);
  PutRecords(terminals, kTerminalRecordSize, 0, 127, 16, {144});
  PutRecords(terminals, kTerminalRecordSize, 0, 127, 44, {9});
  PutRecords(terminals, kTerminalRecordSize, 0, 127, 46, {16});
  // Applies only to the upper half of the records, 64 through 127.
  PutRecords(terminals, kTerminalRecordSize, 64, 127, 17, {8});
  FillRecords(terminals, kTerminalRecordSize, 0, 3, 21, 6, 255);
  FillRecords(terminals, kTerminalRecordSize, 0, 3, 29, 6, 255);
  // Overwrites byte 1 of records 10 and 11 after the all-record pattern above has been written, so
  // it must stay after that call.
  PutRecords(terminals, kTerminalRecordSize, 10, 11, 1, {190});

  uint8_t* groups = ImageArea(kAreaGroupRecords);
  PutRecords(groups, kGroupRecordSize, 0, 7, 0, {24});
  PutRecords(groups, kGroupRecordSize, 0, 7, 2, {16});
  PutRecords(groups, kGroupRecordSize, 0, 7, 4, {4});
  PutRecords(groups, kGroupRecordSize, 0, 7, 12, {4});

  PutArea(3, 0, {16});
  PutArea(3, 2, {32, 2, 40, 202});
  PutArea(3, 7, {64, 15, 208});
  PutArea(3, 12, {48});
  PutArea(3, 14, {192, 4, 8, 171, 16, 52, 54, 153});
  PutArea(3, 23, {17, 168, 8, 51});
  FillArea(3, 28, 4, 170);
  PutArea(3, 32, {96, 3});
  PutArea(3, 42, {1});
  FillArea(3, 45, 2, 2);

  PutArea(5, 2, {128});
  PutArea(6, 0, {32});
  // Area 6 holds ten 10-byte records. Bytes 8 to 11 of each get 1..4, and the last written byte is
  // 9 * 10 + 11 = 101.
  PutRecords(ImageArea(6), 10, 0, 9, 8, {1, 2, 3, 4});
  PutRecords(ImageArea(8), 8, 0, 3, 0, {64});
  // Replaces record 0's byte 0 after the four-record write just above, so this must come second.
  PutArea(8, 0, {65});
  PutArea(9, 19, {1});
  FillRecords(ImageArea(10), 12, 0, 9, 0, 10, 32);
  FillRecords(ImageArea(11), 12, 0, 4, 0, 10, 32);
  PutArea(13, 0, {169, 154});
  PutArea(13, 8, {24, 154, 153, 160});
  PutArea(13, 16, {26, 160});
  PutArea(13, 24, {26, 96});
  PutArea(13, 32, {26, 128});
  PutArea(13, 40, {170, 81});
  PutArea(13, 48, {170, 82});
  PutArea(13, 56, {170, 85});
  PutArea(13, 64, {170, 69});
  PutArea(13, 72, {170, 98});
}

void NumberingPlanDefaults() {
  // First dialled digits 1-7 are one-digit classes; "0" (byte 0) and 8-11 are not.
  PutRecords(ImageArea(kAreaDialCodeClassTable), 1, 1, 7, 0, {1});
  // Codes 0, 8 and 9 for the entries 00, 13 and 14.
  PutArea(kAreaDialCodes00, 0, {160});
  PutArea(kAreaDialCodes00, 13, {128, 144});
  // Codes 70-73 for 700-703, 75 for 716, 77 for 722, 78 and 79 for 741 and 742, 61-66 for
  // 781-786.
  PutArea(kAreaDialCodes700, 0, {122, 113, 114, 115});
  PutArea(kAreaDialCodes700, 16, {117});
  PutArea(kAreaDialCodes700, 22, {119});
  PutArea(kAreaDialCodes700, 41, {120, 121});
  PutArea(kAreaDialCodes700, 81, {97, 98, 99, 100, 101, 102});
  // Directory numbers 10-21 for the terminals at internal positions 1-4, 9-12 and 33-36.
  const int kNumberedPositions[] = {0, 1, 2, 3, 8, 9, 10, 11, 32, 33, 34, 35};
  // Pairs by index with kNumberedPositions: the position at index i receives the number at index
  // i.
  const uint8_t kDirectoryNumbers[] = {26, 17, 18, 19, 20, 21, 22, 23, 24, 25, 42, 33};
  // The count of 12 matches the length of both arrays.
  for (int i = 0; i < 12; ++i) {
    // Table entries are 8 bytes apart and only byte 0 of each is set; for example, position 32
    // writes byte 256.
    ImageArea(kAreaTerminalNumberTable)[kNumberedPositions[i] * 8] = kDirectoryNumbers[i];
  }
}

void SettingAreaDefaults() {
  PutRecords(ImageArea(18), 8, 0, 1, 0, {2});
  PutArea(20, 8, {50});
  PutArea(20, 12, {48, 170, 170, 160, 6});
  PutArea(20, 18, {12});
  PutArea(20, 25, {128});
  PutArea(20, 32, {69});
  PutRecords(ImageArea(26), 4, 0, 31, 0, {170});
  PutArea(30, 1, {161, 42});
  PutArea(30, 9, {168, 170});

  PutArea(32, 12, {104, 1, 104, 1, 224, 1});
  // Pairs a byte offset in area 32 with the single byte stored there. Every offset in the list is
  // even, so the odd bytes between them keep the reset's zero.
  struct Timer {
    int offset;
    uint8_t value;
  };
  // clang-format off
  const Timer kTimers32[] = {
      {24, 180}, {26, 180}, {28, 240}, {36, 120}, {38, 150}, {40, 180}, {48, 120}, {50, 150},
      {52, 180}, {60, 90},  {62, 120}, {64, 180}, {72, 90},  {74, 120}, {76, 180}, {84, 90},
      {86, 120}, {88, 180}, {96, 180}, {98, 180}, {100, 240}, {108, 120}, {110, 120}, {112, 150},
      {120, 90}, {122, 120}, {124, 150}, {132, 60}, {134, 90}, {136, 120}, {144, 45}, {146, 52},
      {148, 90}, {156, 45}, {158, 52}, {160, 90},
  };
  // clang-format on
  for (const Timer& t : kTimers32) ImageArea(32)[t.offset] = t.value;

  uint8_t* area34 = ImageArea(34);
  // Area 34 has six 12-byte records. Bytes 0 to 3 get 255, bytes 4 to 10 get 170, and byte 11 gets
  // 175.
  FillRecords(area34, 12, 0, 5, 0, 4, 255);
  FillRecords(area34, 12, 0, 5, 4, 7, 170);
  PutRecords(area34, 12, 0, 5, 11, {175});
  // Overwrites bytes 4 to 9 of records 0 and 3 after the fills above, leaving byte 10 at 170.
  // Record 3 starts at 36, so bytes 40 to 45 change.
  for (int r : {0, 3}) Put(area34, r * 12 + 4, {85, 85, 85, 85, 85, 90});

  PutRecords(ImageArea(36), 15, 0, 7, 12, {1});
  PutArea(39, 24, {1, 2, 3, 4});
  PutArea(40, 1, {81});
  PutArea(40, 4, {16, 68});
  PutArea(40, 8, {51});
  PutArea(40, 28, {153});
  PutArea(40, 35, {5, 1});
  PutArea(40, 38, {24, 64, 24, 96});
  uint8_t* area41 = ImageArea(41);
  PutRecords(area41, 20, 0, 15, 1, {4});
  PutRecords(area41, 20, 0, 15, 5, {16});
  PutRecords(area41, 20, 0, 15, 8, {4, 16});
  PutRecords(ImageArea(44), 1, 0, 15, 0, {10});

  uint8_t* ports12 = ImageArea(kAreaPortTable12);
  PutRecords(ports12, 12, 0, 127, 0, {1});
  PutRecords(ports12, 12, 0, 127, 10, {1, 1});
  // Replaces byte 0 of records 10 and 11 after all 128 records were set to 1 above.
  PutRecords(ports12, 12, 10, 11, 0, {5});
  PutRecords(ImageArea(53), 16, 0, 7, 0, {4});
  PutRecords(ImageArea(53), 16, 0, 7, 10, {34, 196, 211});
  uint8_t* area54 = ImageArea(54);
  PutRecords(area54, 12, 0, 23, 0, {1});
  PutRecords(area54, 12, 0, 23, 3, {32});
  PutRecords(area54, 12, 0, 23, 6, {8, 2});
  PutArea(55, 0, {28, 1, 8, 16, 33, 192});
  PutArea(55, 7, {32, 83, 96, 15});
  PutArea(55, 12, {4});
  PutArea(55, 14, {49, 83, 34, 114, 34, 34, 68, 19, 19});
  PutArea(57, 1, {23, 112});
  PutArea(57, 8, {104, 1, 104, 1, 224, 1, 9});
  PutArea(57, 21, {17, 112});
  PutArea(57, 28, {104, 1, 104, 1, 224, 1, 9});
  PutArea(57, 41, {161, 42});
  PutArea(57, 61, {168, 170});
  PutArea(58, 3, {9});
  FillRecords(ImageArea(59), 16, 0, 7, 0, 5, 32);
  uint8_t* area61 = ImageArea(61);
  // Bytes 1 to 3 are set in all five records. For byte 0, the next lines give records 1 and 4 the
  // value 1 and record 2 the value 2, while records 0 and 3 keep zero.
  PutRecords(area61, 4, 0, 4, 1, {97, 5, 68});
  PutRecords(area61, 4, 1, 1, 0, {1});
  PutRecords(area61, 4, 4, 4, 0, {1});
  PutRecords(area61, 4, 2, 2, 0, {2});
  FillArea(62, 10, 12, 32);
  PutArea(63, 1, {2, 1});
  PutArea(63, 11, {32});
  PutRecords(ImageArea(64), 8, 0, 1, 0, {2});
  PutRecords(ImageArea(64), 8, 0, 1, 5, {19});
  FillArea(69, 0, 96, 255);
  PutArea(78, 8, {21});
}

void RecordAreaDefaults() {
  PutArea(80, 8, {17, 9, 4, 15, 128, 32});
  PutArea(80, 34, {32, 1, 3});
  PutArea(80, 45, {17, 1});
  PutArea(80, 48, {80});
  // These blocks are 39 bytes apart: 81, 120, 159 and 198, with a single byte at 87, 126 and 165.
  // The loop below continues the stride for six more blocks, writing only their first byte: 81 +
  // 39 * 4 = 237.
  PutArea(80, 81, {16, 160, 160, 160});
  PutArea(80, 87, {80});
  PutArea(80, 120, {16, 160, 160, 160});
  PutArea(80, 126, {80});
  PutArea(80, 159, {16, 160, 160, 160});
  PutArea(80, 165, {80});
  PutArea(80, 198, {16, 160, 160, 160});
  for (int offset : {237, 276, 315, 354, 393, 432}) ImageArea(80)[offset] = 16;
  PutRecords(ImageArea(82), 4, 0, 7, 2, {17});
  // Covers 128 records of 116 bytes each and fills bytes 1 to 3 of every one.
  FillRecords(ImageArea(kAreaPortTable116), 116, 0, 127, 1, 3, 255);
  uint8_t* area85 = ImageArea(85);
  PutRecords(area85, 12, 0, 3, 1, {2});
  PutRecords(area85, 12, 0, 3, 6, {90});
  PutRecords(area85, 12, 0, 3, 8, {1});
  PutArea(87, 4, {170});
  PutArea(87, 10, {161, 42});
  PutArea(87, 16, {161, 138});
  PutArea(87, 22, {161, 154});
  PutArea(87, 28, {165, 122});
  PutArea(87, 34, {167, 160});
  PutArea(87, 40, {16});
  PutArea(87, 46, {169, 154});
  PutArea(87, 52, {168, 170});
  PutRecords(ImageArea(88), 4, 0, 7, 0, {1, 1, 3, 1});

  // The 16 number entries of commands 165 and 166.
  const uint8_t kNumbers165[] = {54, 57, 51, 119, 136};
  const uint8_t kNumbers166[] = {51, 16, 82, 65, 97, 69, 98};
  PutRecords(ImageArea(89), 4, 0, 15, 0, {1});
  // Record r takes bytes r * 4 + 1 and r * 4 + 2, so record 4 takes bytes 17 and 18. Only the
  // first 5 records (area 89) or the first 7 (area 90) get numbers; the rest keep only byte 0.
  for (int r = 0; r < 5; ++r) Put(ImageArea(89), r * 4 + 1, {170, kNumbers165[r]});
  PutRecords(ImageArea(90), 4, 0, 15, 0, {1});
  for (int r = 0; r < 7; ++r) Put(ImageArea(90), r * 4 + 1, {170, kNumbers166[r]});
  PutArea(91, 0, {9, 10, 10});
  PutArea(92, 0, {9, 10, 10});
  PutArea(99, 0, {18, 32});
}

void ExtensionAreaDefaults() {
  PutRecords(ImageArea(119), 16, 0, 63, 13, {22, 28});
  FillRecords(ImageArea(121), 12, 0, 7, 2, 8, 151);
  PutArea(122, 0, {90, 90});
  PutArea(122, 117, {1, 1, 2, 129, 3, 129, 17, 2, 41, 4, 3, 5, 4, 5, 5, 5, 3, 17, 35, 17, 35, 18});
  PutArea(126, 0, {1});
  PutRecords(ImageArea(127), 4, 0, 127, 1, {1});
  PutArea(128, 0, {170, 16, 1});
  PutArea(128, 4, {170, 32, 1});
  PutArea(128, 8, {170, 65, 2});
  PutArea(128, 12, {170, 51, 3});
  PutArea(128, 16, {170, 97, 3});
  const uint16_t kFeatureCodes[] = {969, 972, 984, 990, 994, 996, 998, 700};
  // Writes eight little-endian words into bytes 2 to 17. The last, 700 (0x02BC), stores 0xBC, 0x02
  // at bytes 16 and 17, and bytes 18 to 25 stay zero before the fill from 26.
  for (int i = 0; i < 8; ++i) PutWord(ImageArea(130) + 2 + 2 * i, kFeatureCodes[i]);
  FillArea(130, 26, 64, 5);
  PutArea(132, 2, {1});
  PutArea(139, 0, {1});
  FillRecords(ImageArea(140), 4, 0, 127, 2, 2, 170);
  FillArea(141, 0, 6, 255);
  PutArea(148, 0, {1, 2, 6, 10});

  uint8_t* digits = ImageArea(kAreaExtensionDigitRecords);
  for (int r = 0; r <= 3; ++r) {
    // Fills the whole 32-byte record before the two Puts, because they overwrite bytes 8 and 9 and
    // bytes 20 and 21 of that fill.
    Fill(digits, r * 32, 32, 17);
    Put(digits, r * 32 + 8, {33, 67});
    Put(digits, r * 32 + 20, {33, 67});
  }
  FillRecords(digits, 32, 8, 9, 0, 32, 153);
  FillRecords(digits, 32, 32, 35, 0, 32, 153);
  PutRecords(ImageArea(150), 84, 0, 7, 0, {7, 1});
  PutRecords(ImageArea(150), 84, 0, 7, 76, {1});
  PutRecords(ImageArea(151), 12, 0, 19, 8, {11});
  // Uses the same three bytes that are written at area 0, byte 1.
  PutArea(kAreaPhoneDataClearMarker, 1, {90, 165, 255});
  PutArea(kAreaCapacityType, 0, {1});
}

void NetworkRegionDefaults() {
  PutAddress(OwnIpSettings + kOwnIpAddress, 192, 168, 1, 100);
  PutAddress(OwnIpSettings + kOwnSubnetMask, 255, 255, 255, 0);
  PutAddress(OwnIpSettings + kOwnGateway, 192, 168, 1, 2);
  SetExcludedPortNumber(8080);
  PutWord(AuxIpSettings + kAuxIpSecondPort, 8070);
  for (int port = 33; port <= 36; ++port) {
    // Gives ports 33 to 36 the values 50076 + port, that is 50109 to 50112.
    PutWord(IpTerminalRecord(port) + kIpTerminalPortOffset, static_cast<uint16_t>(50076 + port));
  }
  PutAddress(CabinetIpAddress(0), 192, 168, 1, 113);
  PutAddress(IpPairRecord(1), 192, 168, 1, 255);
  PutWord(IpPairRecord(1) + 4, 60000);
  PutAddress(IpPairRecord(2), 192, 168, 1, 255);
  PutWord(IpPairRecord(2) + 4, 60002);
  PutWord(IpPortNumber(), 50000);
}

void PortRegionDefaults() {
  // Writes bytes 2 to 7 of every line entry; byte 1 is set per entry below.
  PutRecords(LineEntries, kLineEntrySize, 0, kLineEntryCount - 1, 2, {51, 51, 34, 161, 68, 160});
  const uint8_t kLineValues[] = {32, 33, 34, 35, 36, 37, 40, 41, 42, 43, 44, 45, 46};
  // LineEntry counts from 1, so kLineValues is read at index g - 1.
  for (int g = 1; g <= 13; ++g) LineEntry(g)[1] = kLineValues[g - 1];
  PutRecords(PortRecords16, kPortRecords16Size, 0, kPortRecords16Count - 1, 11, {68, 160});
  PutRecords(PortTable8, kPortTable8RecordSize, 0, 127, 1, {16});
  PutRecords(PortTable8, kPortTable8RecordSize, 0, 127, 3, {3});
  for (int r = 0; r < kSixteenByteRecordCount; ++r) {
    uint8_t* rec = SixteenByteRecords + r * kSixteenByteRecordSize;
    Put(rec, 0, {1, 2, 3, 4, 5, 6, 7, 8});
    // Bytes 12 to 14 get r / 8, r % 8 and 1; for example, record 19 gets 2, 3, 1.
    Put(rec, 12, {static_cast<uint8_t>(r / 8), static_cast<uint8_t>(r % 8), 1});
  }
}

void TableRegionDefaults() {
  for (int b = 1; b <= kNumberBlockCount; ++b) {
    // Both blocks and entries count from 1, and byte 8 of each entry is set.
    for (int e = 1; e <= kNumberBlockEntries; ++e) NumberBlockEntry(b, e)[8] = 11;
    // Writes 18 bytes starting 2 bytes into the lead area that precedes each block.
    Put(NumberBlock(b) - kNumberBlockLead, 2, {16, 17, 17, 17, 16, 16, 16, 16, 2, 16, 0, 0, 48, 16, 17, 17, 17, 1});
  }
  FillRecords(ItemPairRecords, kItemPairRecordSize, 0, kItemPairRecordCount - 1, 0, kItemPairItemBytes, 255);
  FillRecords(ExtensionDialPairs, kExtensionDialPairSize, 0, kExtensionDialPairCount - 1, 0, 8, 151);
  Put(ExtraSystemBytes, 0, {17, 3});
  Put(ExtraSystemBytes, 3, {81, 34});
  Put(ExtraSystemBytes, 7, {1, 16, 17});
  // Zeroes the 5 bytes before packing, so fewer than 10 digits leaves the remaining nibbles at 0.
  PackNumber(kDefaultTenDigitNumber, RegisteredNumberBlock, 5);
  Put(RegisteredNumberBlock, 34, {1, 2, 128, 170, 16, 170, 65, 170, 97});
  Put(RegisteredNumberBlock, 47, {7, 70, 128});
  Put(WatchedSettingBytes, 0, {36, 2});
  Put(WatchedSettingBytes, 4, {28, 9});
  Put(WatchedSettingBytes, 7, {2, 1, 3});
  Fill(WatchedSettingBytes, 16, 8, 1);
  std::memset(NumberClassTable, 255, sizeof NumberClassTable);
  Put(DialNumberTable3, 0, {1, 168, 160});
  Put(DialNumberTable3, 4, {1, 169, 160});
  Put(NumberTable035, 0, {26, 64});
  Put(NumberTable035, 8, {161, 42});
  Put(NumberTable035, 16, {168, 170});
  PutRecords(DialDigitRecords, kDialDigitRecordSize, 0, kDialDigitRecordCount - 1, 16, {160, 160});
}

}  // namespace

// Only byte 0 is tested. With force 0, a field whose first byte is non-zero is kept, while a field
// with a zero first byte is rewritten even if later bytes are set. Any non-zero force always
// rewrites the field.
void ApplyDefaultNumber(int force) {
  if (DefaultNumberField[0] != 0 && force == 0) return;
  PackNumber(kDefaultTenDigitNumber, DefaultNumberField, kDefaultNumberFieldSize);
}

// Runs the area writers, then the region writers, and ends with force 1, so the default-number
// field is rewritten whatever the earlier steps left in it.
void ApplyFactoryDefaults() {
  SystemAreaDefaults();
  NumberingPlanDefaults();
  SettingAreaDefaults();
  RecordAreaDefaults();
  ExtensionAreaDefaults();
  NetworkRegionDefaults();
  PortRegionDefaults();
  TableRegionDefaults();
  ApplyDefaultNumber(1);
}

// Raises fields left at zero or below a floor to fixed values, the same ones RecordAreaDefaults
// writes, and leaves every other value as it is.
void NormaliseAfterDefaults() {
  for (int r = 0; r < 8; ++r) {
    uint8_t* rec = ImageArea(82) + r * 4;
    // Byte 2 of each of the 8 four-byte records gets bit 4 when it is 15 or less, so 3 becomes 19;
    // values of 16 and above are kept.
    if (rec[2] <= 15) rec[2] |= 0x10;
  }
  for (int r = 0; r < 4; ++r) {
    uint8_t* rec = ImageArea(85) + r * 12;
    // Area 85 has four 12-byte records. A zero low three bits of byte 1 gets bit 1 set, so 0x08
    // becomes 0x0A.
    if ((rec[1] & 0x07) == 0) rec[1] |= 0x02;
    if ((rec[8] & 0x0F) == 0) rec[8] |= 0x01;
    if (rec[6] == 0) rec[6] = 90;
  }
  for (int block = 1; block <= 7; ++block) {
    for (int day = 0; day < kWeeklyModeDays; ++day) {
      for (int period = 1; period <= kWeeklyModePeriods; ++period) {
        uint8_t* entry = WeeklyModeEntry(block, day, period);
        // Entries whose byte 4 already has a non-zero low nibble are left untouched.
        if ((entry[4] & 0x0F) != 0) continue;
        // Keeps the high nibble and sets the low nibble to 7, so 0x30 becomes 0x37; bytes 5 and 6
        // are then reset together with it.
        entry[4] = static_cast<uint8_t>((entry[4] & 0xF0) | 7);
        entry[5] = 1;
        entry[6] = 0;
      }
    }
  }
}
