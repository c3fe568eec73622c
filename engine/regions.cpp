// The setting regions of the data image beside the areas of the area table.
#include "engine/regions.h"

#include <cstring>

// Storage for every region declared in regions.h. Each one is a global with static storage, so it
// starts zeroed, and its size comes from the header constants.
uint8_t ExtraSystemBytes[kExtraSystemBytesSize];
uint8_t WatchedSettingBytes[kWatchedSettingBytesSize];
uint8_t RegisteredNumberBlock[kRegisteredNumberBlockSize];
uint8_t AuxIpSettings[kAuxIpSettingsSize];
uint8_t UnitItemTable[kUnitItemTableSize];
uint8_t WeeklyModeTable[kWeeklyModeTableSize];
// 144 records of 12 bytes, 1728 bytes in all, with record p-1 for internal port p.
uint8_t DestinationRecords[kDestinationCount * kDestinationRecordSize];
uint8_t CodeSlotRecords[kDestinationCount * kCodeSlotRecordSize];
uint8_t PortListBytes[kPortListBytesSize];
uint8_t IpAddressBlock[kIpAddressBlockSize];
uint8_t OwnIpSettings[kOwnIpSettingsSize];
uint8_t IpTerminalTable[kIpTerminalTableSize];
uint8_t LineCounterTable[kLineCounterTableSize];
uint8_t PortTable8[128 * kPortTable8RecordSize];
// The 22-byte lead is followed by seven 262-byte blocks, 1856 bytes in all, so NumberBlock(1)
// starts at byte 22.
uint8_t NumberBlockStorage[kNumberBlockLead + kNumberBlockCount * kNumberBlockSize];
uint8_t DialCodes800[kDialCodes800Size];
uint8_t LineEntries[kLineEntryCount * kLineEntrySize];
uint8_t PortRecords16[kPortRecords16Count * kPortRecords16Size];
uint8_t SixteenByteRecords[kSixteenByteRecordCount * kSixteenByteRecordSize];
uint8_t NumberClassTable[kNumberClassEntries * kNumberClassEntrySize];
uint8_t ItemPairRecords[kItemPairRecordCount * kItemPairRecordSize];
uint8_t ExtensionDialPairs[kExtensionDialPairCount * kExtensionDialPairSize];
uint8_t LinePortTable[kLinePortTableSize];
uint8_t SlotKindTable[kSlotCount];
uint8_t SlotUnitTypeTable[kSlotCount];
uint8_t SlotCircuitTable[kSlotCount * kSlotCircuits];
uint8_t SlotCircuitKindTable[kSlotCount * kSlotCircuits];
uint8_t NumberSortKeys[kNumberSortKeyCount * kNumberSortKeySize];
uint8_t DialNumberTable3[kDialNumberTable3Count * kDialNumberTable3Size];
uint8_t DialDigitRecords[kDialDigitRecordCount * kDialDigitRecordSize];
uint8_t DefaultNumberField[kDefaultNumberFieldSize];
uint8_t NumberTable035[kNumberTable035Count * kNumberTable035EntrySize];
uint8_t SystemText[kSystemTextSize];
// Single-byte settings are plain bytes; the region table below takes their address and gives each
// a size of 1.
uint8_t NibbleOptionByte;
uint8_t FlagRecordTable[kFlagRecordCount * kFlagRecordStride];
uint8_t EntryFlagByte;
uint8_t FlagTerminalNumbers[kFlagTerminalNumberCount];
uint8_t GroupSettingRecords[kGroupSettingRecordCount * kGroupSettingRecordSize];
uint8_t GroupSettingMarker;
uint8_t SpecialNumbers[kSpecialNumberCount * kSpecialNumberSize];
uint8_t BytesAfterArea58[kBytesAfterArea58Size];
uint8_t BytesAfterArea116[kBytesAfterArea116Size];
uint8_t WorkAreaValueByte;
uint8_t DataSetNumberBytes[kDataSetNumberBytesSize];
uint8_t ChangeNoticeByte;
uint8_t ModeNumberBytes[kModeNumberBytesSize];
uint8_t IndexTerminalTable[kIndexTerminalEntries * kIndexTerminalEntrySize];
uint8_t NumberTable9308[kNumberTable9308Count * kRegisteredNumberEntrySize];
uint8_t NumberTable089[kNumberTable089Count * kRegisteredNumberEntrySize];
uint8_t NumberTable423[kNumberTable423Count * kRegisteredNumberEntrySize];
uint8_t SystemInfoBlock[kSystemInfoBlockSize];
uint8_t StatusInfoBytes[kStatusInfoBytesSize];
uint8_t NibblePairByte;
uint8_t SignedLevelTable[kSignedLevelRecordCount * kSignedLevelRecordSize];
uint8_t IndexOrNumberRecords[kIndexOrNumberRecordCount * kIndexOrNumberRecordSize];

namespace {

// One region's address and byte count. The count is taken with sizeof on the defining array, so it
// follows any change to the header constants.
struct Region {
  uint8_t* bytes;
  unsigned size;
};

// Lists each of the 55 regions defined above exactly once. ClearRegions, WritableRegionCount and
// WritableRegion all walk this table, so a region defined above but left out of it would be
// neither zeroed nor reported. The const tables are not listed.
const Region kRegions[] = {
    {ExtraSystemBytes, sizeof ExtraSystemBytes},
    {WatchedSettingBytes, sizeof WatchedSettingBytes},
    {RegisteredNumberBlock, sizeof RegisteredNumberBlock},
    {AuxIpSettings, sizeof AuxIpSettings},
    {UnitItemTable, sizeof UnitItemTable},
    {WeeklyModeTable, sizeof WeeklyModeTable},
    {DestinationRecords, sizeof DestinationRecords},
    {CodeSlotRecords, sizeof CodeSlotRecords},
    {PortListBytes, sizeof PortListBytes},
    {IpAddressBlock, sizeof IpAddressBlock},
    {OwnIpSettings, sizeof OwnIpSettings},
    {IpTerminalTable, sizeof IpTerminalTable},
    {LineCounterTable, sizeof LineCounterTable},
    {PortTable8, sizeof PortTable8},
    {NumberBlockStorage, sizeof NumberBlockStorage},
    {DialCodes800, sizeof DialCodes800},
    {LineEntries, sizeof LineEntries},
    {PortRecords16, sizeof PortRecords16},
    {SixteenByteRecords, sizeof SixteenByteRecords},
    {NumberClassTable, sizeof NumberClassTable},
    {ItemPairRecords, sizeof ItemPairRecords},
    {ExtensionDialPairs, sizeof ExtensionDialPairs},
    {LinePortTable, sizeof LinePortTable},
    {SlotKindTable, sizeof SlotKindTable},
    {SlotUnitTypeTable, sizeof SlotUnitTypeTable},
    {SlotCircuitTable, sizeof SlotCircuitTable},
    {SlotCircuitKindTable, sizeof SlotCircuitKindTable},
    {NumberSortKeys, sizeof NumberSortKeys},
    {DialNumberTable3, sizeof DialNumberTable3},
    {DialDigitRecords, sizeof DialDigitRecords},
    {DefaultNumberField, sizeof DefaultNumberField},
    {NumberTable035, sizeof NumberTable035},
    {SystemText, sizeof SystemText},
    {&NibbleOptionByte, sizeof NibbleOptionByte},
    {FlagRecordTable, sizeof FlagRecordTable},
    {&EntryFlagByte, sizeof EntryFlagByte},
    {FlagTerminalNumbers, sizeof FlagTerminalNumbers},
    {GroupSettingRecords, sizeof GroupSettingRecords},
    {&GroupSettingMarker, sizeof GroupSettingMarker},
    {SpecialNumbers, sizeof SpecialNumbers},
    {BytesAfterArea58, sizeof BytesAfterArea58},
    {BytesAfterArea116, sizeof BytesAfterArea116},
    {&WorkAreaValueByte, sizeof WorkAreaValueByte},
    {DataSetNumberBytes, sizeof DataSetNumberBytes},
    {&ChangeNoticeByte, sizeof ChangeNoticeByte},
    {ModeNumberBytes, sizeof ModeNumberBytes},
    {IndexTerminalTable, sizeof IndexTerminalTable},
    {NumberTable9308, sizeof NumberTable9308},
    {NumberTable089, sizeof NumberTable089},
    {NumberTable423, sizeof NumberTable423},
    {SystemInfoBlock, sizeof SystemInfoBlock},
    {StatusInfoBytes, sizeof StatusInfoBytes},
    {&NibblePairByte, sizeof NibblePairByte},
    {SignedLevelTable, sizeof SignedLevelTable},
    {IndexOrNumberRecords, sizeof IndexOrNumberRecords},
};

}  // namespace

// clang-format off
const uint8_t CodeValueTable[kCodeValueTableSize] = {
    /*  0 */ 0, 255, 255, 255, 255, 255, 255, 7, 8, 9,
    /* 10 */ 10, 11, 12, 13, 14, 255, 255, 255, 255, 255,
    /* 20 */ 20, 21, 22, 23, 24, 255, 255, 255, 255, 255,
    /* 30 */ 30, 31, 32, 33, 34, 255, 255, 255, 255, 255,
    /* 40 */ 40, 41, 42, 43, 44, 255, 255, 255, 255, 255,
    /* 50 */ 50, 51, 52, 53, 54, 255, 255, 255, 255, 255,
    /* 60 */ 60, 61, 62, 63, 64,
};
// clang-format on

// Only the first position holds a cabinet.
const uint8_t CabinetNumberList[kCabinetIpAddressCount] = {13};

// Reads bytes 16-17 as a word with the low byte first. The shift binds tighter than the OR and the
// byte is promoted to int, so the high byte lands in bits 8-15; for example, bytes 0x50 and 0x1F
// give 0x1F50.
uint16_t ExcludedPortNumber() {
  return static_cast<uint16_t>(OwnIpSettings[kExcludedPortNumberOffset] | OwnIpSettings[kExcludedPortNumberOffset + 1]
                                                                              << 8);
}

// Stores in the same low-byte-first order that ExcludedPortNumber reads, so a set followed by a
// get returns the same port.
void SetExcludedPortNumber(uint16_t port) {
  OwnIpSettings[kExcludedPortNumberOffset] = static_cast<uint8_t>(port);
  OwnIpSettings[kExcludedPortNumberOffset + 1] = static_cast<uint8_t>(port >> 8);
}

// Zeroes each listed region over its full size. CodeValueTable and CabinetNumberList are const and
// not in the table, so they keep their values.
void ClearRegions() {
  for (const Region& region : kRegions) std::memset(region.bytes, 0, region.size);
}

// The element count is fixed at compile time from the table, so it always matches the number of
// entries.
int WritableRegionCount() { return static_cast<int>(sizeof kRegions / sizeof kRegions[0]); }

// Returns nullptr for a negative index or one at or past the count. A null size pointer skips the
// size store. The bytes are returned read-only.
const uint8_t* WritableRegion(int index, unsigned* size) {
  if (index < 0 || index >= WritableRegionCount()) return nullptr;
  if (size) *size = kRegions[index].size;
  return kRegions[index].bytes;
}
