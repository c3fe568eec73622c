// Phone-book records in the image: the common book and the personal books of the extension
// positions share `PhoneBookArea`, laid out by `CapacityType`. A record is 71 bytes; its number
// is 24 packed dial codes, two per byte, the first code in the low nibble.
#pragma once
#include <cstdint>

// One capacity layout of `PhoneBookArea`.
struct PhoneBookLayout {
  int common_entries;    // entries 0 .. common_entries - 1
  int per_position;      // personal entries per block
  int block_size;        // bytes of one personal block
  int personal_offset;   // area offset of personal block 0
  int first_speed_dial;  // speed-dial number of personal record 0
};

constexpr int kCapacityTypeCount = 3;
constexpr PhoneBookLayout kPhoneBookLayouts[kCapacityTypeCount] = {
    {80, 20, 1420, 5680, 980},
    {600, 20, 1420, 42600, 980},
    {1000, 10, 710, 71000, 990},
};
constexpr int kMyBlockCount = 64;
constexpr int kLastSpeedDial = 999;
constexpr int kFirstPagePosition = 101;  // the positions the pages and files cover
constexpr int kLastPagePosition = 112;
constexpr int kMaxCommonEntries = 1000;

// `PhoneBookRecord` bytes.
constexpr int kRecordSize = 71;
constexpr int kPackedNumberBytes = 12;
constexpr int kNumberChars = 24;
constexpr int kNumberFieldBytes = 25;  // bytes 0-24 of a record or text record
constexpr int kKanaOffset = 25;
constexpr int kKanjiOffset = 46;
constexpr int kNameFieldBytes = 21;
constexpr int kNameChars = 20;
constexpr int kGroupOffset = 67;
constexpr uint8_t kGroupMask = 7;

// `PhoneBookTextRecord`: the same offsets, with the number as text (NUL-terminated in byte 24
// at the latest) and the group as a character.
constexpr int kTextRecordSize = 71;
constexpr int kNumberTextBytes = 25;  // 24 dial characters and the terminator

// Low two bits of the image's `CapacityType` byte.
int CurrentCapacityType();
// The layout of the current capacity type, or nullptr for type 3.
const PhoneBookLayout* CurrentLayout();

// True for the extension positions 101..112, the only ones the pages and files carry.
inline bool IsPagePosition(int position) { return position >= kFirstPagePosition && position <= kLastPagePosition; }

// Personal block of an extension position: 101-108 use blocks 0-7, 109 on use position - 89.
// Returns -1 for a block outside 0..63.
int PersonalBlockIndex(int position);

// Record of common entry e and of a personal record, inside `base` (the image's
// `PhoneBookArea` or a copy with the same layout). The arguments are trusted.
inline uint8_t* CommonRecordIn(uint8_t* base, int entry) { return base + kRecordSize * entry; }
uint8_t* MyRecordIn(uint8_t* base, const PhoneBookLayout& layout, int block, int index);

// Number codec. Codes: 0 end, 1-9 "1"-"9", 10 "0", 11 "*", 12 "#", 13 "P", 14 "-", 15 "M".
char NumberCodeChar(uint8_t code);      // low four bits; 0 gives a blank
char NumberCodeCharHigh(uint8_t byte);  // high four bits
uint8_t NumberCharCode(char c);         // 0 for any other character
uint8_t NumberCharCodeHigh(char c);     // the code in bits 7-4; no flow calls it
// Code i (0..23) of a packed number.
inline uint8_t PackedNumberCode(const uint8_t* packed, int i) {
  return static_cast<uint8_t>((i % 2 == 0 ? packed[i / 2] : packed[i / 2] >> 4) & 0x0F);
}

// Packs up to 24 characters of `text` into 12 bytes. Packing stops at the first character that
// is not a dial character (NUL and blank included); every later code is 0. Returns true when
// the packed number is empty.
bool PackNumberText(const char* text, uint8_t* packed);
// Unpacks the codes of a packed number into `text` (kNumberTextBytes): up to 24 characters,
// ending at the first code 0, NUL-filled through byte 24.
void DecodeNumberNibbles(const uint8_t* packed, char* text);
// True when the packed number decodes empty.
inline bool PackedNumberEmpty(const uint8_t* packed) { return (packed[0] & 0x0F) == 0; }
// 1 when a is greater, 2 when a is smaller, 0 when equal (byte order; a shorter text first).
// Part of the codec's interface; no flow calls it.
int CompareNumberText(const char* a, const char* b);
// CompareNumberText of the packed number's text and `text`, without decoding it first.
int ComparePackedNumberText(const uint8_t* packed, const char* text);
// The text padded with blanks from its first NUL up to position 23 (kNumberTextBytes out).
void PadNumberText(const char* text, char* padded);

// Name filters applied to names before they are stored (20-byte fields, walked up to a NUL).
// A byte is taken as the second of a double-byte character only when it can be one. Both blank
// the separators , " \ < > and every control byte; the kanji name also every byte
// from 0x80 up that is no character there (a first byte without its second, 0x80, 0xA0,
// 0xFD-0xFF), the kana name every byte from 0x80 up that is no half-width katakana (a
// double-byte character becomes two blanks). What they leave, a user's file of the tool's own
// save takes back as it is.
void FilterKanjiName(char* name);
void FilterKanaName(char* name);
// A byte the kana filter takes, with a second byte after it, for a double-byte character: both
// become blanks.
bool IsKanaDoubleByte(uint8_t b);
// A control byte, 0x00-0x1F or 0x7F: no name holds one.
bool IsControlByte(uint8_t b);
// Copies up to 20 bytes of a name into a 21-byte record field, ending at the first NUL,
// "," becoming a blank; the rest of the field is NUL-filled.
void CopyNameField(uint8_t* field, const char* name);
// Copies a stored name (up to 20 bytes, up to its NUL) into a zeroed 21-byte text field.
void ReadNameField(char* text, const uint8_t* field);

// Edit buffers: one record's worth of text between a record and a listing row.
extern char NumberEditBuffer[kNumberTextBytes];
extern char KanaEditBuffer[kNameFieldBytes];
extern char KanjiEditBuffer[kNameFieldBytes];
extern char GroupEditChar;

// Entry count of the phone book that the next file save or load handles.
extern uint32_t EntryLimit;

// 1 once a record of either book has been stored from outside the image since the image was
// last reset (a loaded file, the unit's books through their local copies, a browser post); 0
// while the books hold only what the reset gave them.
extern int32_t PhoneBooksStoredFlag;

// Record <-> edit buffers. 1 on success, 0 when the layout (type 2) or the arguments are out of
// range. Personal positions are 101..112.
int LoadCommonEntry(int entry);
int StoreCommonEntry(int entry);
int LoadMyEntry(int position, int number);
int StoreMyEntry(int position, int number);
// Sets `EntryLimit` for the common book (position 0) or a personal book; 0 for type 2.
int CountFreeEntries(int position);

// Resets per capacity type; other types do nothing.
void ResetPhoneBookTables(int type);
// Empties the records of one personal block (0..63) as the reset does; other types or blocks do
// nothing.
void EmptyMyBlock(int type, int block);
void ResetCommonPhoneBook(int type);
void ClearCapacityArea();
// Clears every two-byte number slot of the 144 destinations (their two slots and their two
// code slots) whose first byte is 240 or more, marking the destination's page changed.
void ClearOutOfRangeCodes();

// Value of the up to 4 decimal digits at the start of the text; 0 when there is none.
int ParseDecimalPrefix(const char* text);
// Port index of an extension position, and of one given as three hexadecimal characters. No
// flow calls these two.
int PositionToPortIndex(int position);
int HexDigitsToPortIndex(char c1, char c2, char c3);

// Hooks of the firmware-side code: a sink for the character table and a busy-wait step.
void CharTableSink(uint8_t code, uint8_t byte);
int PollDelay(int value);  // part of the records' interface; no flow calls it
