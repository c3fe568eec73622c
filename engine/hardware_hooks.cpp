// The main unit's hardware calls and the firmware-side records that come with them.
#include "engine/hardware_hooks.h"

#include <algorithm>
#include <cstring>

#include "engine/bit_fields.h"
#include "engine/card_slots.h"

// 28 records of 32 bytes, addressed by record number (card slot plus one), with byte offsets taken
// from the header. Each valid byte is set only by its matching setter and cleared only by
// ClearSlotInfoTable.
uint8_t SlotInfoTable[kSlotInfoRecordCount][kSlotInfoRecordSize];
// Indexed directly by port number. RecordPortBusy accepts ports from 1 upward, so it never writes
// row 0.
uint8_t PortStatusTable[kPortStatusRecords][kPortStatusRecordSize];

// ---- Hooks ----
void HookLampOutput(int) {}
// The hooks that return a result give fixed values. ScanCardStates therefore clears the status bit
// on every scanned port, and HookLampOutput discards every mask.
bool HookReadCardStatus(int) { return false; }
void HookWriteCardStatus(int, int) {}
bool HookSlotPort(int) { return false; }
bool HookBufferReady() { return false; }
int HookSendMessage(int, int, int, const uint8_t*, int) { return 0; }
void HookStartTimer() {}
void HookStopTimer() {}
void HookEnableInterrupts() {}
void HookDisableInterrupts() {}
void HookWatchdog() {}
void HookRefreshDisplay() {}
void HookFlushOutput() {}
void HookResetCards() {}
void HookSaveState() {}
void HookRestoreState() {}
void HookIdle() {}
void HookWakeUp() {}
int HookPollInput() { return 0; }
bool HookFirmwareMessageReady(int, int, int, const uint8_t*, int) { return false; }
int HookFirmwareMessageCode(int, int, int) { return 0; }
bool HookFirmwareMessageAck(int, int) { return false; }

namespace {

// Holds, per record, the last message of type kSlotItemStoredMessage, up to kStoredSlotMessageMax
// bytes. Only g_stored_message_length decides how much of it StoredSlotMessage copies.
uint8_t g_stored_message[kSlotInfoRecordCount][kStoredSlotMessageMax];
uint8_t g_stored_message_length[kSlotInfoRecordCount];

// Port status record fields.
constexpr int kPortBusy = 0;
// Bumped on each real busy change. It is a uint8_t byte, so the 256th change wraps it back to 0.
constexpr int kPortChanges = 1;
constexpr int kPortCardStatus = 2;
constexpr uint8_t kCardStatusBit = 0x01;

// Caches the busy bits of each slot's circuits. UpdateSlotBusy rebuilds it only when
// RecordPortBusy changes a port, so a direct write to PortStatusTable does not update it.
uint8_t g_busy_mask[kSlotCount];
uint8_t g_lowest_busy_port[kSlotCount];

// Per-lamp state for StepLamp. hold matters only while falling and blinks only while blinking, and
// SetLampState reloads both.
struct Lamp {
  LampState state;
  int hold;    // ticks left of a falling lamp
  int blinks;  // blinks left
};
Lamp g_lamps[kLampCount];
// Counts HardwareTick calls since ResetLamps. The card scan and the lamp step both run on
// multiples of it.
unsigned g_tick;

bool ValidRecord(int record) { return record >= 0 && record < kSlotInfoRecordCount; }

// The stored length byte is capped at largest, so even a length byte of 200 copies at most the
// area's size. destination must hold largest bytes.
int CopyText(uint8_t* destination, int record, int length_byte, int text, int largest) {
  if (!ValidRecord(record)) return 0;
  const uint8_t* r = SlotInfoTable[record];
  int n = std::min<int>(r[length_byte], largest);
  std::memcpy(destination, r + text, n);
  return n;
}

// Clears the whole text area before copying, so a shorter text leaves none of a longer one behind.
// Example: 5 bytes stored as the short text keep the first 2 and set the length byte to 2. A
// negative length changes nothing.
void StoreText(int record, int length_byte, int text, int largest, const uint8_t* source, int length) {
  if (!ValidRecord(record) || length < 0) return;
  uint8_t* r = SlotInfoTable[record];
  int n = std::min(length, largest);
  std::memset(r + text, 0, largest);
  std::memcpy(r + text, source, n);
  r[length_byte] = static_cast<uint8_t>(n);
}

// Circuit c of the slot is port slot * kSlotCircuits + c + 1. Counting down means the last busy
// circuit seen is the lowest, so lowest ends as that circuit's port. Example: circuits 0 and 2
// busy give mask 0b101 and the port of circuit 0; no busy circuit gives 0 and 0.
void UpdateSlotBusy(int slot) {
  uint8_t mask = 0;
  int lowest = 0;
  for (int c = kSlotCircuits - 1; c >= 0; --c) {
    int port = slot * kSlotCircuits + c + 1;
    if (PortStatusTable[port][kPortBusy]) {
      mask |= static_cast<uint8_t>(1u << c);
      lowest = port;
    }
  }
  g_busy_mask[slot] = mask;
  g_lowest_busy_port[slot] = static_cast<uint8_t>(lowest);
}

void OutputLamps() { HookLampOutput(LitLampMask()); }

// Falling: hold drops by kLampStepEvery each step (80, 72, ... 0), so the lamp goes off after 10
// steps, or 80 ticks. Blinking: each off step uses up a blink, so with 10 blinks the lamp is lit
// 10 times before it goes off. On and off never change here.
void StepLamp(Lamp& lamp) {
  switch (lamp.state) {
    case kLampFalling:
      lamp.hold -= kLampStepEvery;
      if (lamp.hold <= 0) lamp.state = kLampOff;
      break;
    case kLampBlinkOn: lamp.state = kLampBlinkOff; break;
    case kLampBlinkOff: lamp.state = --lamp.blinks > 0 ? kLampBlinkOn : kLampOff; break;
    default: break;
  }
}

}  // namespace

int CopySlotShortInfo(uint8_t* destination, int record) {
  return CopyText(destination, record, kSlotShortInfoLength, kSlotShortInfoText, kSlotShortInfoMax);
}

int CopySlotLongInfo(uint8_t* destination, int record) {
  return CopyText(destination, record, kSlotLongInfoLength, kSlotLongInfoText, kSlotLongInfoMax);
}

void StoreSlotShortInfo(int record, const uint8_t* text, int length) {
  StoreText(record, kSlotShortInfoLength, kSlotShortInfoText, kSlotShortInfoMax, text, length);
}

void StoreSlotLongInfo(int record, const uint8_t* text, int length) {
  StoreText(record, kSlotLongInfoLength, kSlotLongInfoText, kSlotLongInfoMax, text, length);
}

bool GetSlotValue32(int record, uint32_t* out) {
  if (!ValidRecord(record) || !SlotInfoTable[record][kSlotValue32Valid]) return false;
  *out = LoadDword(SlotInfoTable[record] + kSlotValue32);
  return true;
}

void SetSlotValue32(int record, uint32_t value) {
  if (!ValidRecord(record)) return;
  StoreDword(value, SlotInfoTable[record] + kSlotValue32);
  SlotInfoTable[record][kSlotValue32Valid] = 1;
}

bool GetSlotValue48(int record, uint8_t out[6]) {
  if (!ValidRecord(record) || !SlotInfoTable[record][kSlotValue48Valid]) return false;
  std::memcpy(out, SlotInfoTable[record] + kSlotValue48, 6);
  return true;
}

void SetSlotValue48(int record, const uint8_t value[6]) {
  if (!ValidRecord(record)) return;
  std::memcpy(SlotInfoTable[record] + kSlotValue48, value, 6);
  SlotInfoTable[record][kSlotValue48Valid] = 1;
}

bool GetSlotValue16(int record, uint16_t* out) {
  if (!ValidRecord(record) || !SlotInfoTable[record][kSlotValue16Valid]) return false;
  *out = LoadWord(SlotInfoTable[record] + kSlotValue16);
  return true;
}

void SetSlotValue16(int record, uint16_t value) {
  if (!ValidRecord(record)) return;
  StoreWord(value, SlotInfoTable[record] + kSlotValue16);
  SlotInfoTable[record][kSlotValue16Valid] = 1;
}

// Example: bytes 15, 2, x, y, 17, 0, 9 with length 7 store x y as the short text, skip the empty
// type-17 item, then stop with one byte left, returning 2. An unknown type returns the count so
// far without taking that item.
int ParseSlotInfoMessage(int record, const uint8_t* message, int length) {
  if (!ValidRecord(record)) return 0;
  int items = 0;
  int at = 0;
  while (at + 2 <= length) {
    uint8_t type = message[at];
    int n = message[at + 1];
    const uint8_t* data = message + at + 2;
    // The declared length is checked before any data is used, so an item running past the end
    // stops parsing and is not counted.
    if (at + 2 + n > length) break;
    switch (type) {
      case kSlotItemShortText: StoreSlotShortInfo(record, data, n); break;
      case kSlotItemLongText: StoreSlotLongInfo(record, data, n); break;
      case kSlotItemSkipped: break;
      case kSlotItemStoredMessage: {
        int kept = std::min(n, kStoredSlotMessageMax);
        std::memcpy(g_stored_message[record], data, kept);
        g_stored_message_length[record] = static_cast<uint8_t>(kept);
        break;
      }
      default: return items;
    }
    ++items;
    at += 2 + n;
  }
  return items;
}

int StoredSlotMessage(int record, uint8_t* destination) {
  if (!ValidRecord(record)) return 0;
  std::memcpy(destination, g_stored_message[record], g_stored_message_length[record]);
  return g_stored_message_length[record];
}

// Setting a port to the state it already has returns early, so the change counter and the slot
// cache move only on real transitions.
void RecordPortBusy(int port, bool busy) {
  if (port < 1 || port > kSlotCount * kSlotCircuits) return;
  uint8_t* r = PortStatusTable[port];
  uint8_t state = busy ? 1 : 0;
  if (r[kPortBusy] == state) return;
  r[kPortBusy] = state;
  ++r[kPortChanges];
  UpdateSlotBusy(PortToSlot(port));
}

uint8_t PortBusyMask(int slot) { return (slot >= 0 && slot < kSlotCount) ? g_busy_mask[slot] : 0; }

int LowestBusyPort(int slot) { return (slot >= 0 && slot < kSlotCount) ? g_lowest_busy_port[slot] : 0; }

// Zeroing also clears the valid bytes, so every getter gives false afterwards. Stored messages
// keep their bytes but get length 0, so StoredSlotMessage then returns 0.
void ClearSlotInfoTable() {
  std::memset(SlotInfoTable, 0, sizeof SlotInfoTable);
  std::memset(g_stored_message_length, 0, sizeof g_stored_message_length);
}

void ClearPortStatusTable() {
  std::memset(PortStatusTable, 0, sizeof PortStatusTable);
  std::memset(g_busy_mask, 0, sizeof g_busy_mask);
  std::memset(g_lowest_busy_port, 0, sizeof g_lowest_busy_port);
}

// Slots whose SlotKindOf is 0 or 255 are skipped. One status read per slot sets or clears only
// kCardStatusBit in the records of all its circuits; the other bits in that byte are kept.
void ScanCardStates() {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    uint8_t kind = SlotKindOf(slot);
    if (kind == 0 || kind == 255) continue;
    bool status = HookReadCardStatus(slot);
    for (int c = 0; c < kSlotCircuits; ++c) {
      uint8_t& bits = PortStatusTable[FirstPortOfSlot(slot) + c][kPortCardStatus];
      bits = static_cast<uint8_t>(status ? (bits | kCardStatusBit) : (bits & ~kCardStatusBit));
    }
  }
}

// Every accepted state reloads hold and blinks, and a request for kLampBlinkOff starts lit. The
// new state goes out at once rather than at the next lamp step. Values above kLampBlinkOff are
// ignored.
void SetLampState(int lamp, LampState state) {
  if (lamp < 0 || lamp >= kLampCount || state > kLampBlinkOff) return;
  Lamp& l = g_lamps[lamp];
  l.state = state == kLampBlinkOff ? kLampBlinkOn : state;  // a blink always starts lit
  l.hold = kLampHoldTicks;
  l.blinks = kLampBlinks;
  OutputLamps();
}

LampState LampStateOf(int lamp) { return (lamp >= 0 && lamp < kLampCount) ? g_lamps[lamp].state : kLampOff; }

// Bit i stands for lamp i when it is on, falling or in a lit blink phase. Example: lamp 0 on and
// lamp 2 in kLampBlinkOn give 0b101, which is 5.
uint8_t LitLampMask() {
  uint8_t mask = 0;
  for (int i = 0; i < kLampCount; ++i) {
    LampState s = g_lamps[i].state;
    if (s == kLampOn || s == kLampFalling || s == kLampBlinkOn) mask |= static_cast<uint8_t>(1u << i);
  }
  return mask;
}

// With scans every 4 ticks and lamp steps every 8, tick 8 does both, scan first. The lamp mask is
// output after every step, even when no lamp changed.
void HardwareTick() {
  ++g_tick;
  if (g_tick % kCardScanEvery == 0) ScanCardStates();
  if (g_tick % kLampStepEvery == 0) {
    for (Lamp& lamp : g_lamps) StepLamp(lamp);
    OutputLamps();
  }
}

// Zeroed lamps are kLampOff. Resetting g_tick restarts both schedules, so the first scan after the
// reset comes at tick 4 and the first lamp step at tick 8.
void ResetLamps() {
  std::memset(g_lamps, 0, sizeof g_lamps);
  g_tick = 0;
}
