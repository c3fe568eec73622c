// Calls into the main unit's hardware, and the firmware-side logic that comes with the shared
// engine source: per-slot information records, port busy tracking and the lamp state machine.
// On this machine every hook is empty; the logic runs over static tables and is driven only by
// its callers (the tick is called by tests alone).
//
// Left out: the serial memory dump and load. It drives a UART at a fixed device address that
// does not exist here.
#pragma once
#include <cstdint>

// ---- Hooks (each does nothing; the results are fixed); no flow calls them ----
void HookLampOutput(int lamps);
bool HookReadCardStatus(int slot);
void HookWriteCardStatus(int slot, int value);
bool HookSlotPort(int slot);
bool HookBufferReady();
int HookSendMessage(int code, int slot, int kind, const uint8_t* data, int length);
void HookStartTimer();
void HookStopTimer();
void HookEnableInterrupts();
void HookDisableInterrupts();
void HookWatchdog();
void HookRefreshDisplay();
void HookFlushOutput();
void HookResetCards();
void HookSaveState();
void HookRestoreState();
void HookIdle();
void HookWakeUp();
int HookPollInput();  // the one argument-free hook with a result: 0
bool HookFirmwareMessageReady(int code, int slot, int kind, const uint8_t* data, int length);
int HookFirmwareMessageCode(int code, int slot, int kind);
bool HookFirmwareMessageAck(int code, int slot);

// ---- Slot information records ----
// Record r holds the card in card slot r - 1: the data-set apply writes and the system
// information SHOW reads one past the card slot, so every reader and writer here takes the
// record number and callers turn a card slot into it with `SlotInfoRecordOfSlot`.
// clang-format off
constexpr int kSlotInfoRecordCount = 28;
constexpr int kSlotInfoRecordSize = 32;
constexpr int kSlotInfoTableBytes = kSlotInfoRecordCount * kSlotInfoRecordSize;  // 896
constexpr int kSlotShortInfoLength = 0;   // byte: length of the short text
constexpr int kSlotShortInfoText = 1;     // bytes 1-2
constexpr int kSlotShortInfoMax = 2;
constexpr int kSlotLongInfoLength = 3;    // byte: length of the long text
constexpr int kSlotLongInfoText = 4;      // bytes 4-11
constexpr int kSlotLongInfoMax = 8;
constexpr int kSlotValue32 = 12;          // bytes 12-15, little-endian
constexpr int kSlotValue32Valid = 16;
constexpr int kSlotValue48 = 17;          // bytes 17-22
constexpr int kSlotValue48Valid = 23;
constexpr int kSlotValue16 = 24;          // bytes 24-25, little-endian
constexpr int kSlotValue16Valid = 26;
// clang-format on

extern uint8_t SlotInfoTable[kSlotInfoRecordCount][kSlotInfoRecordSize];

constexpr int SlotInfoRecordOfSlot(int card_slot) { return card_slot + 1; }

// Copies min(length byte, 2) / min(length byte, 8) text bytes of the record into `destination`
// and returns the count; a record above 27 copies nothing and gives 0.
int CopySlotShortInfo(uint8_t* destination, int record);
int CopySlotLongInfo(uint8_t* destination, int record);

// Writers of the texts (the text is cut at its largest length; a record above 27 is ignored),
// for the message parser below; no flow calls these two.
void StoreSlotShortInfo(int record, const uint8_t* text, int length);
void StoreSlotLongInfo(int record, const uint8_t* text, int length);

// The record's values with their valid flags. A getter gives false (and leaves `out` alone) for a
// record above 27 or a value not set; a setter ignores a record above 27. No flow calls these.
bool GetSlotValue32(int record, uint32_t* out);
void SetSlotValue32(int record, uint32_t value);
bool GetSlotValue48(int record, uint8_t out[6]);
void SetSlotValue48(int record, const uint8_t value[6]);
bool GetSlotValue16(int record, uint16_t* out);
void SetSlotValue16(int record, uint16_t value);

// A message a card sent about its slot: a sequence of items, each a type byte, a length byte and
// that many bytes. 15 is the short text, 16 the long text, 17 is skipped, 18 a message that is
// kept for the slot (the last one wins, cut at its largest length). Parsing stops at an item that
// runs past the end or at an unknown type. Returns the number of items taken. No flow calls
// these two.
constexpr uint8_t kSlotItemShortText = 15;
constexpr uint8_t kSlotItemLongText = 16;
constexpr uint8_t kSlotItemSkipped = 17;
constexpr uint8_t kSlotItemStoredMessage = 18;
constexpr int kStoredSlotMessageMax = 32;
int ParseSlotInfoMessage(int record, const uint8_t* message, int length);
int StoredSlotMessage(int record, uint8_t* destination);  // copies it, returns its length

// ---- Port status ----
// One 3-byte record per port (0..135): busy state, change counter (wraps at 256), card status
// bits. Each slot keeps a 4-bit mask of its busy circuits and the lowest busy port (0 if none).
// No flow calls these three.
constexpr int kPortStatusRecords = 136;
constexpr int kPortStatusRecordSize = 3;
constexpr int kPortStatusTableBytes = kPortStatusRecords * kPortStatusRecordSize;  // 408
extern uint8_t PortStatusTable[kPortStatusRecords][kPortStatusRecordSize];
void RecordPortBusy(int port, bool busy);
uint8_t PortBusyMask(int slot);
int LowestBusyPort(int slot);

// The clears of the slot records (the data-set apply) and of the port status (no flow calls it).
void ClearSlotInfoTable();
void ClearPortStatusTable();

// ---- Card scan and lamps; no flow calls them ----
// Reads the status of every slot that holds a card through the hook; a slot that answers gets
// the status bit in the records of its four ports.
void ScanCardStates();

// Four lamps, each off, on, falling (on for a hold of 80 ticks, then off), or blinking (ten
// blinks, then off). The lit lamps go out through the lamp hook as a bit mask.
constexpr int kLampCount = 4;
enum LampState : uint8_t { kLampOff = 0, kLampOn = 1, kLampFalling = 2, kLampBlinkOn = 3, kLampBlinkOff = 4 };
constexpr int kLampHoldTicks = 80;
constexpr int kLampBlinks = 10;
constexpr int kCardScanEvery = 4;  // ticks
constexpr int kLampStepEvery = 8;  // ticks
void SetLampState(int lamp, LampState state);
LampState LampStateOf(int lamp);
uint8_t LitLampMask();
void HardwareTick();
void ResetLamps();
