// Setting regions of the data image beside the areas of the area table: the handlers address
// them directly and no flat copy carries them. ResetImage zeroes every one of them and then
// writes their factory defaults.
#pragma once
#include <cstdint>

// Ten single-byte system settings.
constexpr int kExtraSystemBytesSize = 10;
extern uint8_t ExtraSystemBytes[kExtraSystemBytesSize];

// 34 setting bytes; the field pointer entries 63-79 name bytes 0-16.
constexpr int kWatchedSettingBytesSize = 34;
extern uint8_t WatchedSettingBytes[kWatchedSettingBytesSize];

// Registered numbers (bytes 0-4 and from byte 8), five two-byte code numbers (bytes 37-46)
// and single setting bytes 34-36 and 47-49.
constexpr int kRegisteredNumberBlockSize = 50;
extern uint8_t RegisteredNumberBlock[kRegisteredNumberBlockSize];

// Two auxiliary IPv4 entries: address 0-3, port word 4-5, flag 6; address 7-10, port word
// 12-13, flag 14.
constexpr int kAuxIpSettingsSize = 15;
constexpr int kAuxIpFirstAddress = 0;
constexpr int kAuxIpFirstPort = 4;
constexpr int kAuxIpFirstFlag = 6;
constexpr int kAuxIpSecondAddress = 7;
constexpr int kAuxIpSecondPort = 12;
constexpr int kAuxIpSecondFlag = 14;
extern uint8_t AuxIpSettings[kAuxIpSettingsSize];

// Per unit u (1..3) four item numbers at byte 4u.
constexpr int kUnitItemTableSize = 16;
extern uint8_t UnitItemTable[kUnitItemTableSize];

// Two-digit values 0..64 that the code-byte handlers accept: the value itself, else 255.
constexpr int kCodeValueTableSize = 65;
extern const uint8_t CodeValueTable[kCodeValueTableSize];

// 9 group blocks of 7 days of 4 periods; 8-byte entries.
constexpr int kWeeklyModeBlocks = 9;
constexpr int kWeeklyModeDays = 7;
constexpr int kWeeklyModePeriods = 4;
constexpr int kWeeklyModeEntrySize = 8;
constexpr int kWeeklyModeDayStride = kWeeklyModePeriods * kWeeklyModeEntrySize;  // 32
constexpr int kWeeklyModeBlockStride = kWeeklyModeDays * kWeeklyModeDayStride;   // 224
constexpr int kWeeklyModeTableSize = kWeeklyModeBlocks * kWeeklyModeBlockStride;
extern uint8_t WeeklyModeTable[kWeeklyModeTableSize];
inline uint8_t* WeeklyModeEntry(int block, int day, int period) {
  return WeeklyModeTable + block * kWeeklyModeBlockStride + day * kWeeklyModeDayStride +
         (period - 1) * kWeeklyModeEntrySize;
}

// One 12-byte record per internal port 1..144 (0-127 terminals, 128-143 groups): bytes 0-1 the
// directory number, 4-5 and 6-7 two number slots, byte 8 flag bits.
constexpr int kDestinationCount = 144;
constexpr int kDestinationRecordSize = 12;
extern uint8_t DestinationRecords[kDestinationCount * kDestinationRecordSize];
inline uint8_t* DestinationRecord(int port) { return DestinationRecords + (port - 1) * kDestinationRecordSize; }

// One 4-byte record per destination: two 2-byte code slots.
constexpr int kCodeSlotRecordSize = 4;
extern uint8_t CodeSlotRecords[kDestinationCount * kCodeSlotRecordSize];
inline uint8_t* CodeSlotRecord(int port) { return CodeSlotRecords + (port - 1) * kCodeSlotRecordSize; }

// Ten port bytes: 0..3 one list, 4..9 another; each list keeps its bytes unique.
constexpr int kPortListBytesSize = 10;
extern uint8_t PortListBytes[kPortListBytesSize];

// IP terminal records, entry records, cabinet addresses, pair records and the port number.
// clang-format off
constexpr int kIpAddressBlockSize = 1194;
constexpr int kIpTerminalRecordsOffset = 0;     // 128 records of 8 bytes
constexpr int kIpTerminalRecordSize = 8;        // address 0-3, mode 4, port word 6-7
constexpr int kIpTerminalPortOffset = 6;
constexpr int kIpEntryRecordsOffset = 1024;     // 8 records of 6 bytes
constexpr int kIpEntryRecordSize = 6;           // address 0-3, port word 4-5
constexpr int kCabinetIpAddressesOffset = 1072; // 27 addresses of 4 bytes
constexpr int kCabinetIpAddressCount = 27;
constexpr int kIpPairRecordsOffset = 1180;      // 2 records laid out as the entry records
constexpr int kIpPortNumberOffset = 1192;       // 16-bit
// clang-format on
extern uint8_t IpAddressBlock[kIpAddressBlockSize];
inline uint8_t* IpTerminalRecords() { return IpAddressBlock + kIpTerminalRecordsOffset; }
inline uint8_t* IpTerminalRecord(int port) {
  return IpAddressBlock + kIpTerminalRecordsOffset + (port - 1) * kIpTerminalRecordSize;
}
inline uint8_t* IpEntryRecord(int n) { return IpAddressBlock + kIpEntryRecordsOffset + (n - 1) * kIpEntryRecordSize; }
inline uint8_t* CabinetIpAddress(int index) { return IpAddressBlock + kCabinetIpAddressesOffset + index * 4; }
inline uint8_t* IpPairRecord(int n) { return IpAddressBlock + kIpPairRecordsOffset + (n - 1) * kIpEntryRecordSize; }
inline uint8_t* IpPortNumber() { return IpAddressBlock + kIpPortNumberOffset; }

// The unit's own address, subnet mask and gateway (first octet in the lowest byte) and the
// excluded port number.
constexpr int kOwnIpSettingsSize = 18;
constexpr int kOwnIpAddress = 0;
constexpr int kOwnSubnetMask = 4;
constexpr int kOwnGateway = 8;
constexpr int kExcludedPortNumberOffset = 16;
extern uint8_t OwnIpSettings[kOwnIpSettingsSize];
uint16_t ExcludedPortNumber();
void SetExcludedPortNumber(uint16_t port);

// 4 entries of 3 bytes: flag, code and digit in byte 0; internal port byte in byte 2.
constexpr int kIpTerminalTableSize = 12;
extern uint8_t IpTerminalTable[kIpTerminalTableSize];

// Four one-byte counters per internal port.
constexpr int kLineCounterTableSize = 128 * 4;
extern uint8_t LineCounterTable[kLineCounterTableSize];

// 128 records of 8 bytes, record p-1 for internal port p.
constexpr int kPortTable8RecordSize = 8;
extern uint8_t PortTable8[128 * kPortTable8RecordSize];
inline uint8_t* PortTable8Record(int port) { return PortTable8 + (port - 1) * kPortTable8RecordSize; }

// 7 blocks of 262 bytes (20 entries of 12 bytes, then 22 more bytes); 22 bytes stand in front
// of block 1, so every block has the same 22 bytes before it.
constexpr int kNumberBlockCount = 7;
constexpr int kNumberBlockSize = 262;
constexpr int kNumberBlockEntries = 20;
constexpr int kNumberBlockEntrySize = 12;
constexpr int kNumberBlockLead = 22;
extern uint8_t NumberBlockStorage[kNumberBlockLead + kNumberBlockCount * kNumberBlockSize];
inline uint8_t* NumberBlock(int b) { return NumberBlockStorage + kNumberBlockLead + (b - 1) * kNumberBlockSize; }
inline uint8_t* NumberBlockEntry(int b, int e) { return NumberBlock(b) + (e - 1) * kNumberBlockEntrySize; }

// `GroupBlocks` share the store of the number blocks: group block g (1..7) of 262 bytes starts
// the 22 bytes before number block g, so its bytes 0-21 are the lead in front of that number
// block (the group's own settings) and the number block's entries follow from its byte 22.
constexpr int kGroupBlockCount = kNumberBlockCount;
constexpr int kGroupBlockSize = kNumberBlockSize;
inline uint8_t* GroupBlock(int g) { return NumberBlock(g) - kNumberBlockLead; }

// One-byte dial codes of the owner codes 800..899.
constexpr int kDialCodes800Size = 100;
extern uint8_t DialCodes800[kDialCodes800Size];

// Line entries 1..64 of 8 bytes.
constexpr int kLineEntryCount = 64;
constexpr int kLineEntrySize = 8;
extern uint8_t LineEntries[kLineEntryCount * kLineEntrySize];
inline uint8_t* LineEntry(int g) { return LineEntries + (g - 1) * kLineEntrySize; }

// 16-byte records of the internal ports 65..128 (record p - 65).
constexpr int kPortRecords16Count = 64;
constexpr int kPortRecords16Size = 16;
extern uint8_t PortRecords16[kPortRecords16Count * kPortRecords16Size];
inline uint8_t* PortRecord16(int port) { return PortRecords16 + (port - 65) * kPortRecords16Size; }

// 16 records of 16 bytes.
constexpr int kSixteenByteRecordCount = 16;
constexpr int kSixteenByteRecordSize = 16;
extern uint8_t SixteenByteRecords[kSixteenByteRecordCount * kSixteenByteRecordSize];

// 1408 entries of 8 bytes, sorted by key; a free entry begins 0xFF.
constexpr int kNumberClassEntries = 1408;
constexpr int kNumberClassEntrySize = 8;
extern uint8_t NumberClassTable[kNumberClassEntries * kNumberClassEntrySize];

// 8 records of 204 bytes: 50 items of 4 bytes (FF FF FF FF empty), byte 200 a count.
constexpr int kItemPairRecordCount = 8;
constexpr int kItemPairRecordSize = 204;
constexpr int kItemPairItemBytes = 200;
extern uint8_t ItemPairRecords[kItemPairRecordCount * kItemPairRecordSize];

// 24 records of 12 bytes.
constexpr int kExtensionDialPairCount = 24;
constexpr int kExtensionDialPairSize = 12;
extern uint8_t ExtensionDialPairs[kExtensionDialPairCount * kExtensionDialPairSize];

// Card-slot model: the port of outside line n at byte n-1, and per-slot tables.
constexpr int kLinePortTableSize = 8;
constexpr int kSlotCount = 27;
constexpr int kSlotCircuits = 4;
extern uint8_t LinePortTable[kLinePortTableSize];
extern uint8_t SlotKindTable[kSlotCount];
extern uint8_t SlotUnitTypeTable[kSlotCount];
extern uint8_t SlotCircuitTable[kSlotCount * kSlotCircuits];
extern uint8_t SlotCircuitKindTable[kSlotCount * kSlotCircuits];  // kind-25 and kind-31 cards

// Number sort keys of the common entries 0..999, 12 bytes each (built by the phone-book code).
constexpr int kNumberSortKeyCount = 1000;
constexpr int kNumberSortKeySize = 12;
extern uint8_t NumberSortKeys[kNumberSortKeyCount * kNumberSortKeySize];

// The fourth dial-number table: 32 records of 4 bytes.
constexpr int kDialNumberTable3Count = 32;
constexpr int kDialNumberTable3Size = 4;
extern uint8_t DialNumberTable3[kDialNumberTable3Count * kDialNumberTable3Size];

// Five 18-byte dial-digit records.
constexpr int kDialDigitRecordCount = 5;
constexpr int kDialDigitRecordSize = 18;
extern uint8_t DialDigitRecords[kDialDigitRecordCount * kDialDigitRecordSize];

// The 5-byte packed number field of slot 23 that holds the default ten-digit number.
constexpr int kDefaultNumberFieldSize = 5;
extern uint8_t DefaultNumberField[kDefaultNumberFieldSize];

// The three 8-byte number entries of the number registration kept beside area 40.
constexpr int kNumberTable035Count = 3;
constexpr int kNumberTable035EntrySize = 8;
extern uint8_t NumberTable035[kNumberTable035Count * kNumberTable035EntrySize];

// The six-character system text that the data-set apply writes and a system-information SHOW
// appends. It has storage of its own rather than overlaying the first bytes of an area.
constexpr int kSystemTextSize = 6;
extern uint8_t SystemText[kSystemTextSize];

// One byte whose two nibbles hold two display options.
extern uint8_t NibbleOptionByte;

// Twelve flag records 52 bytes apart; byte 0 of each holds flag bits.
constexpr int kFlagRecordCount = 12;
constexpr int kFlagRecordStride = 52;
extern uint8_t FlagRecordTable[kFlagRecordCount * kFlagRecordStride];
inline uint8_t* FlagRecord(int e) { return FlagRecordTable + (e - 1) * kFlagRecordStride; }

// One flag byte, and two terminal numbers whose entry records hold two more flag bytes.
extern uint8_t EntryFlagByte;
constexpr int kFlagTerminalNumberCount = 2;
extern uint8_t FlagTerminalNumbers[kFlagTerminalNumberCount];

// Per-group setting bytes kept beside the areas: 8 records of 28 bytes (group g at record g-1),
// and one further byte whose bit 1 the second setting of each record raises.
constexpr int kGroupSettingRecordCount = 8;
constexpr int kGroupSettingRecordSize = 28;
extern uint8_t GroupSettingRecords[kGroupSettingRecordCount * kGroupSettingRecordSize];
extern uint8_t GroupSettingMarker;

// Sixteen two-byte special numbers of up to four digits, packed first digit high.
constexpr int kSpecialNumberCount = 16;
constexpr int kSpecialNumberSize = 2;
extern uint8_t SpecialNumbers[kSpecialNumberCount * kSpecialNumberSize];

// Nine setting bytes that follow image area 58 and five that follow image area 116 in the
// unit's memory; no area lists them.
constexpr int kBytesAfterArea58Size = 9;
constexpr int kBytesAfterArea116Size = 5;
extern uint8_t BytesAfterArea58[kBytesAfterArea58Size];
extern uint8_t BytesAfterArea116[kBytesAfterArea116Size];

// One work byte of the unit outside its configuration memory.
extern uint8_t WorkAreaValueByte;

// The 32-bit number that the data-set apply writes, most significant byte first.
constexpr int kDataSetNumberBytesSize = 4;
extern uint8_t DataSetNumberBytes[kDataSetNumberBytesSize];

// Eight records of eight signed levels: a magnitude in bits 4-0, bit 7 set when negative.
constexpr int kSignedLevelRecordCount = 8;
constexpr int kSignedLevelRecordSize = 8;
extern uint8_t SignedLevelTable[kSignedLevelRecordCount * kSignedLevelRecordSize];
inline uint8_t* SignedLevelRecord(int e) { return SignedLevelTable + (e - 1) * kSignedLevelRecordSize; }

// Two 4-byte records, each a value 1..8 in byte 0 or up to four packed digits in bytes 1-2.
constexpr int kIndexOrNumberRecordCount = 2;
constexpr int kIndexOrNumberRecordSize = 4;
extern uint8_t IndexOrNumberRecords[kIndexOrNumberRecordCount * kIndexOrNumberRecordSize];
inline uint8_t* IndexOrNumberRecord(int e) { return IndexOrNumberRecords + (e - 1) * kIndexOrNumberRecordSize; }

// The cabinet number of each position of `CabinetIpAddresses`; 0 where no cabinet is.
extern const uint8_t CabinetNumberList[kCabinetIpAddressCount];

// Bit 0 tells the unit that the five-digit system number changed.
extern uint8_t ChangeNoticeByte;

// Four bytes of command 034: byte 0 a two-digit value, bytes 2-3 a packed number of up to four
// digits (one of the two is set, the other cleared).
constexpr int kModeNumberBytesSize = 4;
extern uint8_t ModeNumberBytes[kModeNumberBytesSize];

// Four 3-byte entries, entry n (1..4) at 3(n - 1); byte 0 names a terminal (0 = none). Nothing in
// this system writes them; the indexed flag and the unit information read them.
constexpr int kIndexTerminalEntries = 4;
constexpr int kIndexTerminalEntrySize = 3;
extern uint8_t IndexTerminalTable[kIndexTerminalEntries * kIndexTerminalEntrySize];
// The terminal that entry n (1..4) names, 0 for none or an entry outside 1..4.
inline uint8_t IndexTerminal(int n) {
  return n >= 1 && n <= kIndexTerminalEntries ? IndexTerminalTable[kIndexTerminalEntrySize * (n - 1)] : 0;
}

// Number registration tables of 8-byte entries, up to 16 packed digits each.
constexpr int kRegisteredNumberEntrySize = 8;
constexpr int kNumberTable9308Count = 16;
constexpr int kNumberTable089Count = 20;
constexpr int kNumberTable423Count = 20;
extern uint8_t NumberTable9308[kNumberTable9308Count * kRegisteredNumberEntrySize];
extern uint8_t NumberTable089[kNumberTable089Count * kRegisteredNumberEntrySize];
extern uint8_t NumberTable423[kNumberTable423Count * kRegisteredNumberEntrySize];

// System information that only the main unit itself fills: six 16-bit words (items 00, 01, 02,
// 09, 98 and 99 of command 004, low byte first), three six-character texts (items 01, 90 and 91
// of command 003), and a seven-character text followed by two bytes.
constexpr int kSystemInfoWordCount = 6;
constexpr int kSystemInfoWordsOffset = 0;
constexpr int kSystemInfoTextSize = 6;
constexpr int kSystemInfoTextCount = 3;
constexpr int kSystemInfoTextsOffset = 12;
constexpr int kSystemInfoTailTextSize = 7;
constexpr int kSystemInfoTailTextOffset = 30;
constexpr int kSystemInfoTailBytesSize = 2;
constexpr int kSystemInfoTailBytesOffset = 37;
constexpr int kSystemInfoBlockSize = 39;
extern uint8_t SystemInfoBlock[kSystemInfoBlockSize];

// Status values that the data-set apply stores and commands 021 and 9410 show: the flag and the
// value byte of command 021, and the digit of command 9410.
constexpr int kStatusFlag021 = 0;
constexpr int kStatusValue021 = 1;
constexpr int kStatusDigit9410 = 2;
constexpr int kStatusInfoBytesSize = 3;
extern uint8_t StatusInfoBytes[kStatusInfoBytesSize];

// One byte whose two nibbles hold two settings of 0..8 (commands 9214 and 9215).
extern uint8_t NibblePairByte;

// Zeroes every region above that is writable (the entry records, key context and change
// markers are zeroed by the reset itself).
void ClearRegions();

// The writable regions above one by one, for a whole-image comparison: their number, and the
// bytes and size of one (nullptr past the last). For tests; no flow calls them.
int WritableRegionCount();
const uint8_t* WritableRegion(int index, unsigned* size);
