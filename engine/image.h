// The data image: the in-memory copy of the main unit's configuration. Every area is a plain
// static byte array of fixed size; `ImageAreaAddress` and `ImageAreaSize` list them in the
// unit's own order, in four slices. Some entries name the same storage twice.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int kImageAreaCount = 180;

// First entry of each slice, and one past the last.
constexpr int kSliceStart[5] = {0, 119, 158, 178, 180};
constexpr int kSliceCount = 4;

extern uint8_t* const ImageAreaAddress[kImageAreaCount];
extern const uint32_t ImageAreaSize[kImageAreaCount];

inline uint8_t* ImageArea(int entry) { return ImageAreaAddress[entry]; }

// Entries with a name of their own.

constexpr int kAreaDataClearMarker = 0;
constexpr int kAreaTerminalRecords = 1;
constexpr int kAreaGroupRecords = 2;
constexpr int kAreaSystemByteBlock = 3;
constexpr int kAreaDialCodeClassTable = 14;
constexpr int kAreaDialCodes00 = 15;
constexpr int kAreaDialCodes700 = 16;
constexpr int kAreaTerminalNumberTable = 17;
constexpr int kAreaSystemValueBlock = 20;
constexpr int kAreaPortTable12 = 52;
constexpr int kAreaPortTable116 = 83;
constexpr int kAreaExtensionDigitRecords = 149;
constexpr int kAreaNameOrderNames = 153;
constexpr int kAreaPhoneDataClearMarker = 159;
constexpr int kAreaCapacityType = 160;
constexpr int kAreaReadingIndexLinks = 162;
constexpr int kAreaReadingIndexHeads = 163;
constexpr int kAreaNameListLinks = 164;
constexpr int kAreaNameListHeadsA = 165;
constexpr int kAreaNameListHeadsB = 166;
constexpr int kAreaButtonPageTable = 168;
constexpr int kAreaPhoneBookArea = 169;
constexpr int kAreaReadingIndexGroupHeads = 170;
constexpr int kAreaNumberSortIndex = 171;
constexpr int kAreaButtonTable = 176;
constexpr int kAreaReadingIndexGroupCounts = 177;
constexpr int kAreaSlotCardTable = 178;

// clang-format off
constexpr int kTerminalRecordSize = 48;   // area 1, record n-1 for terminal n
constexpr int kTerminalCount = 128;
constexpr int kGroupRecordSize = 20;      // area 2, record g-1 for group g
constexpr int kGroupCount = 8;
constexpr int kDialCodes601Offset = 104;  // DialCodes601 lies inside area 16
constexpr int kRecords39Offset = 48;      // four 39-byte records in area 80
constexpr int kRecords39Size = 39;
// clang-format on

inline uint8_t* TerminalRecord(int n) { return ImageAreaAddress[kAreaTerminalRecords] + (n - 1) * kTerminalRecordSize; }
inline uint8_t* GroupRecord(int g) { return ImageAreaAddress[kAreaGroupRecords] + (g - 1) * kGroupRecordSize; }
inline uint8_t* SystemByteBlock() { return ImageAreaAddress[kAreaSystemByteBlock]; }
inline uint8_t* PhoneBookArea() { return ImageAreaAddress[kAreaPhoneBookArea]; }
inline uint8_t* DialCodes601() { return ImageAreaAddress[kAreaDialCodes700] + kDialCodes601Offset; }
inline uint8_t* Records39(int i) { return ImageAreaAddress[80] + kRecords39Offset + kRecords39Size * i; }

// Zeroes every area of slice 0, 1 or 2; any other slice does nothing.
void ClearImageAreas(int slice);

// Copies area (slice start + index) out of or into `buffer`; `out_size` gets its size.
// Returns 1, or 0 (and size 0) for a slice other than 0..3. The index is trusted.
int CopyAreasOut(int slice, int index, uint8_t* destination, uint32_t* out_size);
int CopyAreasIn(int slice, int index, const uint8_t* source, uint32_t* out_size);
