// Entry records and the key context: the per-terminal state of a keypad command being typed,
// and the one mailbox between the key feeders, the key machine and the command handlers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr int kEntryTerminalCount = 128;  // terminal n (1..128) owns record n-1
constexpr int kEntryLineColumns = 27;     // columns 0..26
constexpr int kDisplayColumns = 20;       // width of the telephone's display window
constexpr uint8_t kNoTerminalHere = 163;  // record byte 0 after a reset

// Entry states (record byte 28). The high digit names the family.
enum : uint8_t {
  kStateIdle = 0x00,
  kStateCommand = 0x10,
  kStateLongCommand = 0x11,
  kStateAddress = 0x20,
  kStateData = 0x30,
  kStateDataComplete = 0x31,
  kStateCodeFirst = 0x40,
  kStateCodeSecond = 0x41,
  kStateCodeComplete = 0x42,
  kStateMemoryStart = 0x50,
  kStateMemoryAddress = 0x51,
  kStateMemoryShown = 0x52,
  kStateMemoryValue = 0x53,
  kStateMemoryValueComplete = 0x54,
  kStateSeries = 0x60,
  kStateSeriesShown = 0x61,
  kStateSeriesComplete = 0x62,
  kStateClearCode = 0x70,
  kStateClearCodeComplete = 0x71,
  kStateClearAnswer = 0x72,
  kStateClearAnswerComplete = 0x73,
  kStateList = 0x80,
  kStateFieldless = 0x90,
};

// The 80-byte entry record of one terminal. Every field is one byte; handlers address the
// line by column.
struct EntryRecord {
  uint8_t terminal[28];          // 0: terminal kind (163 = none); 1, 2, 5, 7: attributes; rest unused here
  uint8_t state;                 // 28: entry state
  uint8_t cursor_high;           // 29: list cursor, high byte
  uint8_t first_shown;           // 30: first column shown in the display window
  uint8_t length;                // 31: characters entered = column of the next character
  char line[kEntryLineColumns];  // 32-58: the entry line, blanks where nothing is written
  uint8_t line_end;              // 59: 0 after "*" so the line reads as a string; kind-5 item count
  uint8_t field_start;           // 60: column where the field to re-enter starts
  uint8_t value_shown;           // 61: 255 while a shown value (or a resumed SET) waits
  uint8_t digits;                // 62: digits typed in the current field
  uint8_t field;                 // 63: 0 in the command digits, then 1.. over address then data fields
  uint8_t cursor_low;            // 64: list cursor, low byte
  uint8_t unused[15];            // 65-79
};
static_assert(sizeof(EntryRecord) == 80);
static_assert(offsetof(EntryRecord, state) == 28);
static_assert(offsetof(EntryRecord, line) == 32);
static_assert(offsetof(EntryRecord, line_end) == 59);
static_assert(offsetof(EntryRecord, cursor_low) == 64);

extern EntryRecord EntryRecords[kEntryTerminalCount];

// The record of terminal n, or nullptr for a terminal outside 1..128.
inline EntryRecord* EntryRecordOf(int terminal) {
  if (terminal < 1 || terminal > kEntryTerminalCount) return nullptr;
  return &EntryRecords[terminal - 1];
}

inline uint16_t ListCursor(const EntryRecord* r) { return static_cast<uint16_t>(r->cursor_high << 8 | r->cursor_low); }
inline void SetListCursor(EntryRecord* r, uint16_t v) {
  r->cursor_high = static_cast<uint8_t>(v >> 8);
  r->cursor_low = static_cast<uint8_t>(v);
}

// Special 16-bit key codes (key classes 4, 5 and 6) and backspace.
constexpr uint16_t kKeyNext = 0xB03C;
constexpr uint16_t kKeyPrevious = 0xB03A;
constexpr uint16_t kKeyRestart = 0xB056;
constexpr uint16_t kKeyBackspace = 8;

// Result byte values (key context byte 50).
enum : uint8_t {
  kResultIgnored = 0,
  kResultAccepted = 1,
  kResultStored = 2,
  // 5, 6 and 7: a handler posted a request for the main unit
};

// The 96-byte key context.
// clang-format off
struct KeyContextBlock {
  uint8_t key_event[4];      // 0-3: key, 0, 0, terminal (1-based)
  uint8_t unused4[36];       // 4-39
  uint16_t key_word;         // 40: the key being handled
  uint16_t word42;           // 42: cleared by FeedKey
  uint8_t byte44;            // 44: cleared by FeedKey
  uint8_t byte45;            // 45: cleared by FeedKey
  uint8_t current_terminal;  // 46: the terminal on whose behalf the command runs
  uint8_t unused47;
  uint16_t key_accepted;     // 48: 1 = taken, 0 = ignored
  uint8_t result;            // 50: see kResult*
  uint8_t unused51[9];       // 51-59
  uint8_t request_byte;      // 60: terminal or line of a posted request
  uint8_t unused61[17];      // 61-77
  uint8_t request_key;       // 78: key number of a posted request
  uint8_t unused79;
  uint16_t request_value;    // 80: function code of a posted request
  uint8_t unused82[14];      // 82-95
};
// clang-format on
static_assert(sizeof(KeyContextBlock) == 96);
static_assert(offsetof(KeyContextBlock, key_word) == 40);
static_assert(offsetof(KeyContextBlock, current_terminal) == 46);
static_assert(offsetof(KeyContextBlock, key_accepted) == 48);
static_assert(offsetof(KeyContextBlock, result) == 50);
static_assert(offsetof(KeyContextBlock, request_byte) == 60);
static_assert(offsetof(KeyContextBlock, request_key) == 78);
static_assert(offsetof(KeyContextBlock, request_value) == 80);

extern KeyContextBlock KeyContext;

// Terminal whose record HandleKey works on (key context byte 3).
inline uint8_t& KeyTerminal() { return KeyContext.key_event[3]; }

// The key machine (see key_machine.cpp).
void HandleKey();
int StateIndexOf(const EntryRecord* r);
int KeyClassOf();
uint8_t FirstFieldState(EntryRecord* r);
void ShowEntryError(EntryRecord* r, uint8_t code);
uint8_t CountFieldDigits(const EntryRecord* r);

// Entry-line writes. Every write stays inside the 27 columns: a character that would fall
// past column 26 is dropped and the length does not move.
inline void AppendChar(EntryRecord* r, char c) {
  if (r->length >= kEntryLineColumns) return;
  r->line[r->length++] = c;
}
void AppendText(EntryRecord* r, const char* text);
inline void BlankLineFrom(EntryRecord* r, int column) {
  if (column < 0) column = 0;
  if (column < kEntryLineColumns) std::memset(r->line + column, ' ', kEntryLineColumns - column);
}

// The key handlers of the key state table; each takes the record.
using KeyHandler = void (*)(EntryRecord*);
constexpr int kKeyStateRows = 23;
constexpr int kKeyClasses = 9;
extern const KeyHandler KeyStateTable[kKeyStateRows][kKeyClasses];

void IgnoreKey(EntryRecord* r);
void StartCommand(EntryRecord* r);
void EnterCommandDigit(EntryRecord* r);
void EraseCommandDigit(EntryRecord* r);
void EnterLongCommandDigit(EntryRecord* r);
void EraseLongCommandDigit(EntryRecord* r);
void EnterAddressDigit(EntryRecord* r);
void EndAddressField(EntryRecord* r);
void EraseAddressDigit(EntryRecord* r);
void EnterDataDigit(EntryRecord* r);
void EnterDataHexDigit(EntryRecord* r);
void ConfirmEntry(EntryRecord* r);
void EraseDataDigit(EntryRecord* r);
void ConfirmCompleteEntry(EntryRecord* r);
void EraseCompleteEntry(EntryRecord* r);

// Special entry kinds (see special_entry.cpp).
// True for the terminals named by SystemByteBlock bytes 42 and 43, the only ones that may see
// and patch memory or clear the data.
bool IsMaintenanceTerminal(uint8_t terminal);
void EnterFirstCodeDigit(EntryRecord* r);
void ConfirmCodedEntry(EntryRecord* r);
void EnterCodedChar(EntryRecord* r);
void ConfirmCodedComplete(EntryRecord* r);
void StartMemoryAddress(EntryRecord* r);
void EnterMemoryAddressDigit(EntryRecord* r);
void StartMemoryValue(EntryRecord* r);
void EnterMemoryValueDigit(EntryRecord* r);
void WriteMemoryByte(EntryRecord* r);
void ShowNextMemoryByte(EntryRecord* r);
void ShowPreviousMemoryByte(EntryRecord* r);
void RestartMemoryAddress(EntryRecord* r);
void EnterSeriesDigit(EntryRecord* r);
void ConfirmSeriesEntry(EntryRecord* r);
void ShowNextSeriesItem(EntryRecord* r);
void ConfirmSeriesComplete(EntryRecord* r);
void EraseSeriesComplete(EntryRecord* r);
void EnterClearCodeDigit(EntryRecord* r);
void AskClearConfirmation(EntryRecord* r);
void EraseClearCode(EntryRecord* r);
void EnterClearAnswer(EntryRecord* r);
void ConfirmDataClear(EntryRecord* r);
void EraseClearAnswer(EntryRecord* r);
void ShowNextListItem(EntryRecord* r);
void ConfirmFieldlessEntry(EntryRecord* r);
void EraseFieldlessEntry(EntryRecord* r);

// Name characters by two-digit code (kind 2): single CP932 bytes, code 10 a blank.
constexpr int kNameCharCodeCount = 100;
extern const char NameCharCodeTable[kNameCharCodeCount];
// The 8 hexadecimal characters from the field start column, most significant first.
uint32_t ParseHexAddress(const EntryRecord* r);

// Hands the 224 entries of the display character table (codes 0x20..0xFF) one by one to
// CharTableSink; called by some SET handlers after a store.
constexpr int kDisplayCharFirst = 0x20;
constexpr int kDisplayCharCount = 224;
void PushCharTable();
// The receiver of the character table, defined with the phone-book code (it does nothing).
void CharTableSink(uint8_t code, uint8_t byte);
