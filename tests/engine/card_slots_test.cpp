// The card behind a port or line: slots, cabinets, kinds, device codes, reads and stores off slots.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/card_slots.h"
#include "engine/entry.h"
#include "engine/image.h"
#include "engine/reset.h"

namespace {

class CardSlots : public ::testing::Test {
 protected:
  // The image is reset around each test, so the slot tables start from their reset contents.
  void SetUp() override { ResetImage(); }
  void TearDown() override { ResetImage(); }
};

// Ports map four to a slot as (port - 1) / 4: 108 gives 26, 109 gives 27 and 133 gives 33. Ports
// 0, 134 and -1 also give 27, the same number port 109 gets.
TEST_F(CardSlots, PortToSlot) {
  struct Case {
    int port, slot;
  };
  const Case cases[] = {{1, 0}, {4, 0}, {5, 1}, {108, 26}, {109, 27}, {133, 33}, {0, 27}, {134, 27}, {-1, 27}};
  for (const Case& c : cases) EXPECT_EQ(PortToSlot(c.port), c.slot) << c.port;
}

TEST_F(CardSlots, CabinetNumbers) {
  struct Case {
    int number, slot;
  };
  // Only cabinet numbers 11 to 14 have slots, and they are not in order: 11 gives 7, 12 gives 6,
  // 13 gives 8 and 14 gives 12. Every other number gives 27.
  const Case cases[] = {{11, 7}, {12, 6}, {13, 8}, {14, 12}, {15, 27}, {18, 27}, {10, 27}, {19, 27}, {39, 27}};
  for (const Case& c : cases) EXPECT_EQ(SlotOfCabinetNumber(c.number), c.slot) << c.number;
}

TEST_F(CardSlots, ReadsOutsideTheSlotsGive255) {
  // Slot 27, slot -1 and circuit 4 read 255, while circuit 3 is still inside the slot. After reset
  // each slot reads unit type 255, card 255 and kind 0.
  EXPECT_EQ(SlotKindOf(27), 255);
  EXPECT_EQ(SlotKindOf(-1), 255);
  EXPECT_EQ(SlotUnitTypeOf(27), 255);
  EXPECT_EQ(SlotCircuitValueOf(3, 4), 255);
  EXPECT_EQ(SlotCircuitValueOf(27, 0), 255);
  EXPECT_EQ(SlotCircuitValueOf(3, 3), 0);
  for (int s = 0; s < kSlotCount; ++s) {
    EXPECT_EQ(SlotUnitTypeOf(s), 255);
    EXPECT_EQ(SlotKindOf(s), 0);
    EXPECT_EQ(SlotCardTable()[s], 255);
  }
  EXPECT_EQ(ImageArea(179)[26], 255);
}

// An unknown cabinet gives slot 27; storing there must not run past the tables.
TEST_F(CardSlots, StoreAtNoSlotDoesNothing) {
  // Cabinet 16 gives slot 27. The three stores there leave the reads at 255 and the last unit-type
  // byte unchanged. The same stores at cabinet 11 land in slot 7.
  uint8_t unit_after = SlotUnitTypeTable[kSlotCount - 1];
  int slot = SlotOfCabinetNumber(16);
  StoreSlotKind(slot, 20);
  StoreSlotCardKind(slot, 20);
  StoreSlotUnitType(slot, 20);
  EXPECT_EQ(SlotKindOf(slot), 255);
  EXPECT_EQ(SlotUnitTypeOf(slot), 255);
  EXPECT_EQ(SlotUnitTypeTable[kSlotCount - 1], unit_after);
  StoreSlotUnitType(SlotOfCabinetNumber(11), 31);
  StoreSlotCardKind(SlotOfCabinetNumber(11), 31);
  EXPECT_EQ(SlotUnitTypeOf(7), 31);
  EXPECT_EQ(SlotCardTable()[7], 31);
}

TEST_F(CardSlots, KindTestsInEveryForm) {
  SlotKindTable[2] = 228;  // ports 9..12
  SlotKindTable[3] = 18;   // ports 13..16
  SlotKindTable[4] = 21;
  LinePortTable[0] = 10;
  LinePortTable[1] = 13;
  LinePortTable[2] = 17;
  struct Case {
    CardKindTest test;
    bool slot2, slot3, slot4;
  };
  // clang-format off
  const Case cases[] = {
      {kKind18Or23Or228, true, true, false}, {kKind23Or228, true, false, false},
      {kKind18, false, true, false},         {kKind234, false, false, false},
      {kKind20Or21, false, false, true},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(SlotHasCardKind(c.test, 2), c.slot2) << c.test;
    EXPECT_EQ(SlotHasCardKind(c.test, 3), c.slot3) << c.test;
    EXPECT_EQ(SlotHasCardKind(c.test, 4), c.slot4) << c.test;
    EXPECT_EQ(PortHasCardKind(c.test, 12), c.slot2) << c.test;
    EXPECT_EQ(PortHasCardKind(c.test, 16), c.slot3) << c.test;
    EXPECT_EQ(LineHasCardKind(c.test, 1), c.slot2) << c.test;
    EXPECT_EQ(LineHasCardKind(c.test, 2), c.slot3) << c.test;
    EXPECT_EQ(LineHasCardKind(c.test, 3), c.slot4) << c.test;
    EXPECT_FALSE(PortHasCardKind(c.test, 0));
    EXPECT_FALSE(PortHasCardKind(c.test, 134));
    EXPECT_FALSE(LineHasCardKind(c.test, 0));
    EXPECT_FALSE(LineHasCardKind(c.test, 9));
    EXPECT_FALSE(LineHasCardKind(c.test, 4));  // a line without a port
  }
}

TEST_F(CardSlots, ReportedKinds) {
  SlotKindTable[0] = 21;
  SlotKindTable[1] = 237;
  SlotKindTable[2] = 238;
  SlotKindTable[3] = 235;
  SlotCardTable()[0] = 228;
  SlotCardTable()[1] = 40;
  LinePortTable[0] = 1;
  LinePortTable[1] = 5;
  LinePortTable[2] = 13;
  LinePortTable[3] = 120;  // slot 29: none
  EXPECT_EQ(SlotReportedKind(0), 20);
  EXPECT_EQ(SlotReportedKind(1), 4);
  EXPECT_EQ(SlotReportedKind(2), 12);
  EXPECT_EQ(SlotReportedKind(3), 235);
  EXPECT_EQ(LineReportedSlotKind(2), 4);
  EXPECT_EQ(LineReportedCardKind(1), 23);
  EXPECT_EQ(LineReportedCardKind(2), 40);
  EXPECT_EQ(LineReportedCardKind(4), 255);
  EXPECT_EQ(LineReportedCardKind(5), 255);  // no port
  EXPECT_EQ(LineReportedCardKind(9), 255);
  EXPECT_TRUE(LineSlotKindIn234To236(3));
  EXPECT_FALSE(LineSlotKindIn234To236(2));
  EXPECT_FALSE(LineSlotKindIn234To236(4));
}

TEST_F(CardSlots, LineEntryOrSlotKind) {
  LinePortTable[0] = 5;    // slot 1
  LinePortTable[1] = 9;    // slot 2
  LinePortTable[2] = 130;  // beyond the entry records and the slots
  SlotKindTable[2] = 23;
  EXPECT_FALSE(LineEntryOrSlotKindTest(1));
  EntryRecords[4].terminal[1] = 2;
  EXPECT_TRUE(LineEntryOrSlotKindTest(1));
  EntryRecords[4].terminal[1] = 0;
  EXPECT_TRUE(LineEntryOrSlotKindTest(2));
  SlotKindTable[2] = 234;
  EXPECT_TRUE(LineEntryOrSlotKindTest(2));
  SlotKindTable[2] = 235;
  EXPECT_FALSE(LineEntryOrSlotKindTest(2));
  EXPECT_FALSE(LineEntryOrSlotKindTest(3));
  EXPECT_FALSE(LineEntryOrSlotKindTest(4));
}

TEST_F(CardSlots, NthSlotOfKindSkipsTheSecondSlotOfDoubleCards) {
  SlotKindTable[0] = 6;
  SlotKindTable[1] = 6;  // the second half of the card in slot 0
  SlotKindTable[2] = 6;
  SlotKindTable[5] = 9;
  SlotKindTable[9] = 9;
  // Slot 1 directly follows slot 0 with the same kind and is skipped. So the second kind-6 slot is
  // 2, and no third one is found (27). Kind 9's slots 5 and 9 are apart, and both count.
  EXPECT_EQ(NthSlotOfKind(6, 1), 0);
  EXPECT_EQ(NthSlotOfKind(6, 2), 2);
  EXPECT_EQ(NthSlotOfKind(6, 3), 27);
  EXPECT_EQ(NthSlotOfKind(9, 2), 9);
  EXPECT_EQ(NthSlotOfKind(9, 3), 27);
  // A slot's first port is 4 * slot + 1, so slot 26 gives 105. Slot 27 gives 0.
  EXPECT_EQ(FirstPortOfSlot(0), 1);
  EXPECT_EQ(FirstPortOfSlot(26), 105);
  EXPECT_EQ(FirstPortOfSlot(27), 0);
}

TEST_F(CardSlots, DeviceCodesMapBothWays) {
  struct Case {
    int port;
    uint8_t code, alternate;
  };
  // clang-format off
  const Case cases[] = {{1, 68, 68},  {4, 71, 71},  {5, 76, 76},  {48, 159, 159}, {49, 36, 36},
                        {53, 44, 44}, {60, 55, 55}, {61, 64, 49}, {62, 65, 51},   {63, 50, 50},
                        {64, 63, 63}, {129, 67, 67}, {132, 48, 48}};
  // clang-format on
  for (const Case& c : cases) {
    // Ports 1..4 take codes 68..71, and port 5 jumps to 76. Ports 61 and 62 are the only rows here
    // whose alternate code differs.
    EXPECT_EQ(PortToDeviceCode(c.port, false), c.code) << c.port;
    EXPECT_EQ(PortToDeviceCode(c.port, true), c.alternate) << c.port;
    EXPECT_EQ(DeviceCodeToPort(c.code, false), c.port) << int(c.code);
    EXPECT_EQ(DeviceCodeToPort(c.alternate, true), c.port) << int(c.alternate);
  }
  // Every port from 1 to 60 round-trips. Port 65 has no code, and codes 72 (between 71 and 76) and
  // 160 map to no port.
  for (int port = 1; port <= 60; ++port) EXPECT_EQ(DeviceCodeToPort(PortToDeviceCode(port, false), false), port);
  EXPECT_EQ(PortToDeviceCode(65, false), 0);
  EXPECT_EQ(DeviceCodeToPort(72, false), 0);  // a gap between groups
  EXPECT_EQ(DeviceCodeToPort(160, false), 0);
}

TEST_F(CardSlots, Kind29Scan) {
  // The scan sets the flag only when a slot holds kind 29 and the once flag is 0. With the once
  // flag at 1, the flag stays 0.
  ResetKind29Flag();
  Kind29OnceFlag = 0;
  ScanForKind29Cards();
  EXPECT_EQ(Kind29FlagByte, 0);
  SlotKindTable[26] = 29;
  Kind29OnceFlag = 1;
  ScanForKind29Cards();
  EXPECT_EQ(Kind29FlagByte, 0);
  Kind29OnceFlag = 0;
  ScanForKind29Cards();
  EXPECT_EQ(Kind29FlagByte, 1);
  ResetKind29Flag();
  EXPECT_EQ(Kind29FlagByte, 0);
}

}  // namespace
