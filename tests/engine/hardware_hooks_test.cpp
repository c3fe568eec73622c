// The hardware calls and their records: card information, fixed answers, port status, lamps, scan.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/card_slots.h"
#include "engine/hardware_hooks.h"

namespace {

// Clearing before and after each test keeps one test's records out of the next.
class SlotInfo : public ::testing::Test {
 protected:
  void SetUp() override { ClearSlotInfoTable(); }
  void TearDown() override { ClearSlotInfoTable(); }
};

// The short copy writes at most two bytes even though the length byte says 5. The long copy is
// capped at 8: length 9 copies 8, and length 5 copies 5. Neither copy touches the output past its
// count, and record 28 returns 0.
TEST_F(SlotInfo, ShortAndLongCopiesKeepToTheirLengths) {
  uint8_t* r = SlotInfoTable[8];
  r[kSlotShortInfoLength] = 5;  // longer than the field
  r[1] = 'A';
  r[2] = 'B';
  r[3] = 0;  // long text empty
  std::memcpy(r + 4, "XXXXXXXX", 8);
  uint8_t out[10];
  std::memset(out, '-', sizeof out);
  EXPECT_EQ(CopySlotShortInfo(out, 8), 2);
  EXPECT_EQ(out[0], 'A');
  EXPECT_EQ(out[1], 'B');
  EXPECT_EQ(out[2], '-');
  std::memset(out, '-', sizeof out);
  EXPECT_EQ(CopySlotLongInfo(out, 8), 0);
  EXPECT_EQ(out[0], '-');
  r[3] = 9;
  EXPECT_EQ(CopySlotLongInfo(out, 8), 8);
  EXPECT_EQ(out[7], 'X');
  EXPECT_EQ(out[8], '-');
  r[3] = 5;
  std::memset(out, '-', sizeof out);
  EXPECT_EQ(CopySlotLongInfo(out, 8), 5);
  EXPECT_EQ(out[5], '-');
  EXPECT_EQ(CopySlotShortInfo(out, 28), 0);
  EXPECT_EQ(CopySlotLongInfo(out, 28), 0);
  EXPECT_EQ(CopySlotShortInfo(out, 27), 0);  // last record, empty
}

// Cabinet 11 is card slot 7 and its information lies in record 8; an unknown cabinet (slot 27)
// reaches record 28, which holds nothing.
TEST_F(SlotInfo, RecordOfCardSlotIsOnePast) {
  // Cabinet 15 maps to a record that holds nothing.
  const uint8_t text[] = {'1', '2', '3', '4', '5'};
  StoreSlotLongInfo(SlotInfoRecordOfSlot(SlotOfCabinetNumber(11)), text, 5);
  EXPECT_EQ(SlotInfoTable[8][kSlotLongInfoLength], 5);
  uint8_t out[8];
  EXPECT_EQ(CopySlotLongInfo(out, SlotInfoRecordOfSlot(7)), 5);
  EXPECT_EQ(CopySlotLongInfo(out, SlotInfoRecordOfSlot(SlotOfCabinetNumber(15))), 0);
  StoreSlotLongInfo(SlotInfoRecordOfSlot(27), text, 5);  // ignored
  EXPECT_EQ(SlotInfoTable[27][kSlotLongInfoLength], 0);
}

// The message is read as tag, length, bytes. Tag 15 fills the short text and 16 the long text, tag
// 17 is passed over, and 18 is kept whole. The last item runs past the end and is dropped, and the
// count of 4 covers the four whole items. The unknown tag 99 stops the parse after one item, so
// the later 16 is never stored.
TEST_F(SlotInfo, MessageItems) {
  const uint8_t message[] = {15, 3,  'a', 'b', 'c',                                     // short text, cut to 2
                             17, 2,  'z', 'z',                                          // skipped
                             16, 10, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9',  // cut to 8
                             18, 3,  7,   8,   9,                                       // kept
                             16, 9,  'x'};                                              // runs past the end
  EXPECT_EQ(ParseSlotInfoMessage(3, message, sizeof message), 4);
  uint8_t out[kStoredSlotMessageMax];
  EXPECT_EQ(CopySlotShortInfo(out, 3), 2);
  EXPECT_EQ(out[1], 'b');
  EXPECT_EQ(CopySlotLongInfo(out, 3), 8);
  EXPECT_EQ(out[7], '7');
  EXPECT_EQ(StoredSlotMessage(3, out), 3);
  EXPECT_EQ(out[2], 9);
  const uint8_t unknown[] = {15, 1, 'q', 99, 0, 16, 1, 'w'};
  EXPECT_EQ(ParseSlotInfoMessage(4, unknown, sizeof unknown), 1);
  EXPECT_EQ(CopySlotLongInfo(out, 4), 0);
  EXPECT_EQ(ParseSlotInfoMessage(28, message, sizeof message), 0);
}

// Each value carries its own valid flag: until a value is set, Get returns false and leaves the
// output as it was. A set on record 28 is dropped, and record 5's values do not appear in record
// 6. The table sizes are fixed: 896 bytes over 28 records is 32 bytes each.
TEST_F(SlotInfo, ValuesCarryValidFlags) {
  uint32_t v32 = 7;
  uint16_t v16 = 7;
  uint8_t v48[6] = {};
  EXPECT_FALSE(GetSlotValue32(5, &v32));
  EXPECT_FALSE(GetSlotValue16(5, &v16));
  EXPECT_FALSE(GetSlotValue48(5, v48));
  EXPECT_EQ(v32, 7u);
  SetSlotValue32(5, 0xDEADBEEF);
  SetSlotValue16(5, 0x1234);
  const uint8_t six[6] = {1, 2, 3, 4, 5, 6};
  SetSlotValue48(5, six);
  ASSERT_TRUE(GetSlotValue32(5, &v32));
  ASSERT_TRUE(GetSlotValue16(5, &v16));
  ASSERT_TRUE(GetSlotValue48(5, v48));
  EXPECT_EQ(v32, 0xDEADBEEFu);
  EXPECT_EQ(v16, 0x1234);
  EXPECT_EQ(v48[5], 6);
  SetSlotValue32(28, 1);
  EXPECT_FALSE(GetSlotValue32(28, &v32));
  EXPECT_FALSE(GetSlotValue32(6, &v32));
  EXPECT_EQ(sizeof SlotInfoTable, 896u);
  EXPECT_EQ(sizeof PortStatusTable, 408u);
}

// With no hardware present, every read hook answers false or 0.
TEST(Hooks, AnswerTheirFixedResults) {
  uint8_t data[2] = {};
  HookLampOutput(3);
  HookWriteCardStatus(1, 2);
  EXPECT_FALSE(HookReadCardStatus(1));
  EXPECT_FALSE(HookSlotPort(1));
  EXPECT_FALSE(HookBufferReady());
  EXPECT_EQ(HookSendMessage(1, 2, 3, data, 2), 0);
  EXPECT_EQ(HookPollInput(), 0);
  EXPECT_FALSE(HookFirmwareMessageReady(1, 2, 3, data, 2));
  EXPECT_EQ(HookFirmwareMessageCode(1, 2, 3), 0);
  EXPECT_FALSE(HookFirmwareMessageAck(1, 2));
}

// Port 7 sets mask bit 2 (0x4) and port 6 sets bit 1, so the mask becomes 0x6. LowestBusyPort
// returns the port of the lowest busy bit, or 0 when none is busy. PortStatusTable[6][1] counts
// only real changes: the repeated busy leaves it at 1, and freeing the port makes it 2.
TEST(PortStatus, BusyMaskLowestPortAndChangeCounter) {
  ClearPortStatusTable();
  RecordPortBusy(7, true);  // slot 1, circuit 2
  EXPECT_EQ(PortBusyMask(1), 0x4);
  EXPECT_EQ(LowestBusyPort(1), 7);
  RecordPortBusy(6, true);
  RecordPortBusy(6, true);  // no change
  EXPECT_EQ(PortBusyMask(1), 0x6);
  EXPECT_EQ(LowestBusyPort(1), 6);
  EXPECT_EQ(PortStatusTable[6][1], 1);
  RecordPortBusy(6, false);
  EXPECT_EQ(PortStatusTable[6][1], 2);
  EXPECT_EQ(LowestBusyPort(1), 7);
  RecordPortBusy(7, false);
  EXPECT_EQ(PortBusyMask(1), 0);
  EXPECT_EQ(LowestBusyPort(1), 0);
  RecordPortBusy(0, true);
  RecordPortBusy(109, true);
  EXPECT_EQ(PortBusyMask(27), 0);
  ClearPortStatusTable();
}

// A falling lamp stays lit for kLampHoldTicks ticks and goes out on the last one.
TEST(Lamps, FallingHoldsThenGoesOut) {
  ResetLamps();
  SetLampState(2, kLampFalling);
  EXPECT_EQ(LitLampMask(), 0x4);
  for (int t = 0; t < kLampHoldTicks - 1; ++t) HardwareTick();
  EXPECT_EQ(LampStateOf(2), kLampFalling);
  HardwareTick();
  EXPECT_EQ(LampStateOf(2), kLampOff);
  EXPECT_EQ(LitLampMask(), 0);
  ResetLamps();
}

// Sampling once every kLampStepEvery ticks finds the blinking lamp lit kLampBlinks times, after
// which it is off. The steady lamp stays on.
TEST(Lamps, BlinksTenTimesThenOff) {
  ResetLamps();
  SetLampState(0, kLampBlinkOn);
  SetLampState(1, kLampOn);
  int lit_steps = 0;
  for (int step = 0; step < 40; ++step) {
    if (LampStateOf(0) == kLampBlinkOn) ++lit_steps;
    for (int t = 0; t < kLampStepEvery; ++t) HardwareTick();
  }
  EXPECT_EQ(lit_steps, kLampBlinks);
  EXPECT_EQ(LampStateOf(0), kLampOff);
  EXPECT_EQ(LampStateOf(1), kLampOn);
  SetLampState(3, static_cast<LampState>(9));  // unknown: ignored
  EXPECT_EQ(LampStateOf(3), kLampOff);
  ResetLamps();
}

// When the status hook answers false for slot 0 of kind 20, the scan clears the port entry that
// was set to 1.
TEST(CardScan, RunsWithNoHardware) {
  ClearPortStatusTable();
  std::memset(SlotKindTable, 0, sizeof SlotKindTable);
  SlotKindTable[0] = 20;
  PortStatusTable[1][2] = 1;
  ScanCardStates();  // the status hook answers false
  EXPECT_EQ(PortStatusTable[1][2], 0);
  SlotKindTable[0] = 0;
  ClearPortStatusTable();
}

}  // namespace
