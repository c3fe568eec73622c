// Key assignments: the 32 function keys of every telephone (`ButtonTable`) and its 8 pages of
// 16 programmable keys (`ButtonPageTable`), their text codes for the browser pages
// (`ButtonCode`: letter, comma, digits) and their 15-character labels.
//
// A key is a pair (kind, value). A function code 000-999 is held as kind = hundreds digit in
// bits 7-4 with 12 in bits 3-0, value = tens and units as BCD.
//
// By file: buttons.cpp the tables and the function codes on keys, button_defaults.cpp the
// defaults, button_codes.cpp the text codes, labels and converters, button_forms.cpp the
// key strings of the forms and import lines.
#pragma once
#include <cstddef>
#include <cstdint>

// `ButtonTable`: image area 176, 80 rows of 256 bytes; rows 0-63 (telephone t at row t-1).
constexpr int kButtonRowSize = 256;
constexpr int kButtonTelephones = 64;
constexpr int kButtonKeys = 32;
// `ButtonFunctionMap`: byte 63 + f of a row holds the map value of the key carrying function f.
constexpr int kFunctionMapBase = 63;
constexpr int kFunctionMapFirst = 64;
constexpr int kMaxFunctionIndex = 192;

// `ButtonPageTable`: image area 168, 64 rows of 256 bytes: 8 pages of 16 keys of 2 bytes.
constexpr int kButtonPages = 8;
constexpr int kPageKeys = 16;
constexpr int kPageSize = 32;

// Kind bytes.
enum : uint8_t {
  kKindNone = 0,           // "A"
  kKindOneTouch = 10,      // "F": value is a port value
  kKindSpeedDial = 11,     // "0"/"1": bits 3-0 = 11, hundreds code in bits 7-4
  kKindFunction = 12,      // "B": function code 000-069
  kKindBox = 13,           // "H"
  kKindDialKey = 15,       // "E"
  kKindVoice = 28,         // "G"
  kKindDilIn = 30,         // "I"
  kKindPark = 46,          // "J"
  kKindIncomingI = 62,     // "K"
  kKindIncomingD = 78,     // "L"
  kKindFunction800 = 140,  // "C"
  kKindFunction900 = 156,  // "D"
  kKindLastSpeedDial = 171,
};
constexpr uint8_t kKindLowMask = 0x0F;
constexpr uint8_t kFirstBoxValue = 129;  // box values from here on stand for box 800 + (v - 129)

// The label of an assignment: 15 characters, "c", 0.
constexpr int kLabelChars = 15;
constexpr int kLabelBytes = 17;
// The value code of a key: letter, ",", up to three characters, 0.
constexpr int kButtonCodeBytes = 8;
extern const char kFixedKeyLabel[];  // "変更不可 c"

// Fixed-key flags, outside the image: 1 = the key cannot be changed from the browser.
extern uint32_t FixedKeyFlags[kButtonTelephones][kButtonKeys];
extern uint8_t FixedPageKeyFlags[kButtonTelephones][kButtonPages][kPageKeys];

// The 64 x 28-byte per-telephone table that the defaults clear (two 14-byte blocks each).
constexpr int kTelephoneKeyBlockSize = 28;
extern uint8_t TelephoneKeyBlocks[kButtonTelephones][kTelephoneKeyBlockSize];

// `KeyNumberTable`: per key number 0-32 a class byte, two BCD bytes and the map value.
struct KeyNumberEntry {
  uint8_t key_class;
  uint8_t bcd[2];
  uint8_t map_value;
};
constexpr int kKeyNumberEntries = 33;
extern const KeyNumberEntry KeyNumberTable[kKeyNumberEntries];

// Row t-1 of the key table, or nullptr for a telephone outside 1..64.
uint8_t* ButtonRow(int telephone);
uint8_t* ButtonPageRow(int telephone);
// Key k (1..32) of row t-1: kind at [0], value at [1]; nullptr when out of range.
uint8_t* ButtonKey(int telephone, int key);

// Defaults. The template telephone and the system type are bytes kTemplateTelephoneByte and
// kSystemTypeByte of the system byte block.
constexpr int kTemplateTelephoneByte = 47;
constexpr int kSystemTypeByte = 1;
void SetDefaultButtons();
void CopyTemplatePhoneButtons();
void CopyTemplatePhoneExtraButtons();
void ApplyTypeDefaultButtons();

// The function index of a three-digit code (0-999) in the edition in force for telephone t;
// 0 for a code without function.
int FunctionIndexOf(int telephone, int code);

// Stores and releases function codes (`code` a three-digit number in 16-bit BCD). Telephones
// outside 1..64 and keys outside 1..32 change nothing.
void StoreButtonCode(int telephone, int key, uint16_t code);
void ReleaseButton(int telephone, int key);
void AssignButton(int telephone, int key, uint16_t code);
// As AssignButton: 0 when the key is unchanged, 2 when the code's function index is neither 0
// nor 115, else 1. Part of the key assignments' interface; no flow calls it.
int AssignButtonChecked(int telephone, int key, uint16_t code);

// The function codes (decimal 0-999) a function key may be given by the key command.
bool IsAssignableFunctionCode(int code);
// Carries out a function-key request: the decimal code on key 1..32 of telephone 1..64 through
// AssignButton, then every other key of the telephone holding the same pair is emptied.
// Anything out of range or a code outside the assignable set changes nothing; 1 when stored.
int AssignFunctionKey(int telephone, int key, int code);

// Form and import key strings: "i92_PPP_KK-L,VVV" for the 32 keys, "i14_PPP_pK..." for the
// page keys. 1 = handled (stored, or refused with nothing stored); 0 = an "i14_" string with a
// page character outside "1"-"8".
constexpr char kButtonKeyPrefix[] = "i92_";
constexpr char kPageKeyPrefix[] = "i14_";
int PutButtonFromForm(const char* key, int from_form);
int PutButtonFromLine(const char* key);
// The value code (`out`, kButtonCodeBytes) and label (`label`, kLabelBytes) of the key that the
// string names. A fixed key gets kFixedKeyLabel and `out` is left alone. Returns 1, or 0 when
// the string names no key (both outputs then empty).
int GetButtonForForm(const char* key, char* out, char* label);

// The label of an assignment (kLabelBytes).
void ButtonLabelText(uint8_t kind, uint8_t value, char* label);

// The value code of an assignment; `position` is the telephone's own three-digit position,
// which the voice key shows. Kinds without a code give an empty text.
void FormatButtonCode(uint8_t kind, uint8_t value, int position, char* out);
// The label for the one-touch listing. Part of the key assignments' interface; no flow calls it.
void FormatButtonLabel(uint8_t kind, uint8_t value, char* label);
// Letter and value characters -> (kind, value). 1 when the code is valid.
int ParseButtonCode(char letter, const char* value, size_t value_length, uint8_t* kind, uint8_t* out_value);

// Converters.
uint8_t PortValueToSlot(uint8_t value);
uint8_t SlotToPortValue(uint8_t slot);
char HexDigitChar(uint8_t value);      // low four bits
char HexDigitCharHigh(uint8_t value);  // high four bits
uint8_t HexCharValue(char c);          // "0"-"9", "A"-"F"; other characters 0
uint8_t HexCharValueHigh(char c);      // the same in bits 7-4
// Dial-key codes: the first row whose character matches; kNoDialCode when none does.
constexpr uint8_t kNoDialCode = 255;
uint8_t DialCharCode(char c);
char DialCodeChar(uint8_t code);  // blank for codes past the table
