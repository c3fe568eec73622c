// The text codes and labels of key assignments, as the browser pages show and post them, and
// the converters they are built from (slot and port values, hex and dial characters).
#include <cstring>

#include "engine/fields.h"
#include "phonebook/button_labels.h"
#include "phonebook/button_parts.h"
#include "phonebook/buttons.h"

namespace {

// The dial-key code table: the dial character of each code; the first match wins.
constexpr char kDialChars[] = " 1234567890*#P-MGP-MHIJ";
// Code 0 is a blank, and the digits 1-9 then 0 take codes 1-10, so DialCharCode('0') is 10; a
// repeated character keeps its first code.
constexpr int kDialCodes = sizeof kDialChars - 1;

// Both the low bits and an upper bound on the whole kind must match.
bool IsSpeedDialKind(uint8_t kind) { return (kind & kKindLowMask) == kKindSpeedDial && kind <= kKindLastSpeedDial; }

// Only the last two decimal digits are written: 7 gives "07", 137 gives "37".
void TwoDigits(char* out, int n) {
  out[0] = static_cast<char>('0' + n / 10 % 10);
  out[1] = static_cast<char>('0' + n % 10);
}

bool IsKeyPosition(int position) {
  return (position >= 101 && position <= 112) || (position >= 137 && position <= 148);
}

// Speed dials 600-979 do not exist.
constexpr int kSpeedDialGapFirst = 600;
constexpr int kSpeedDialGapLast = 979;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Converters.

uint8_t PortValueToSlot(uint8_t value) {
  // Ports 1-8 and 37-48 are their own slot, and ports 21-28 become slots 9-16; every other value,
  // 0 included, gives 0.
  if (value >= 1 && value <= 8) return value;
  if (value >= 21 && value <= 28) return static_cast<uint8_t>(value - 12);
  if (value >= 37 && value <= 48) return value;
  return 0;
}

// Slots 0-8 and 37-48 keep their value, and slots 9-12 become ports 21-24; other slots give 0.
uint8_t SlotToPortValue(uint8_t slot) {
  if (slot <= 8) return slot;
  if (slot >= 9 && slot <= 12) return static_cast<uint8_t>(slot + 12);
  if (slot >= 37 && slot <= 48) return slot;
  return 0;
}

char HexDigitChar(uint8_t value) {
  int v = value & 15;
  return static_cast<char>(v < 10 ? '0' + v : 'A' + v - 10);
}

char HexDigitCharHigh(uint8_t value) { return HexDigitChar(static_cast<uint8_t>(value >> 4)); }

// Only 0-9 and uppercase A-F have a value; anything else counts as 0.
uint8_t HexCharValue(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
  return 0;
}

uint8_t HexCharValueHigh(char c) { return static_cast<uint8_t>(HexCharValue(c) << 4); }

uint8_t DialCharCode(char c) {
  for (int i = 0; i < kDialCodes; ++i) {
    if (kDialChars[i] == c) return static_cast<uint8_t>(i);
  }
  return kNoDialCode;
}

// Codes past the table give a blank, the same as code 0.
char DialCodeChar(uint8_t code) { return code < kDialCodes ? kDialChars[code] : ' '; }

// ---------------------------------------------------------------------------------------------
// Text codes and labels.

namespace {

// The three characters of a one-touch or box value: "1" or "0" and the two digits of the slot.
void SlotDigits(uint8_t port_value, char* out) {
  // The first character tells whether the port mapped to a slot: port 21 gives slot 9 and "109",
  // while port 30 gives "000".
  int n = PortValueToSlot(port_value);
  out[0] = n >= 1 && n <= 48 ? '1' : '0';
  TwoDigits(out + 1, n);
}

void BoxDigits(uint8_t value, char* out) {
  // Values from kFirstBoxValue on are written as "8" followed by their offset from it; the others
  // are written as slot digits.
  if (value < kFirstBoxValue) {
    SlotDigits(value, out);
  } else {
    out[0] = '8';
    TwoDigits(out + 1, value - kFirstBoxValue);
  }
}

// Speed-dial digits: hundreds (blank for kind 11), tens, units.
void SpeedDialDigits(uint8_t kind, uint8_t value, char* out) {
  // The hundreds code sits in the kind's high nibble, the tens in the value's low nibble and the
  // units in its high nibble: speed dial 123 has hundreds code 1 and value 0x32, and a hundreds
  // code of 0 prints as a blank.
  out[0] = DialCodeChar(static_cast<uint8_t>(kind >> 4));
  out[1] = DialCodeChar(value & 15);
  out[2] = DialCodeChar(static_cast<uint8_t>(value >> 4));
}

// The kinds whose value is a decimal 0-99: code letter, label row and the label column of the
// two digits.
struct DecimalKind {
  uint8_t kind;
  char letter;
  KeyKindRow row;
  int column;
};
constexpr DecimalKind kDecimalKinds[] = {
    {kKindDilIn, 'I', kKindRowDilIn, 6},
    {kKindPark, 'J', kKindRowPark, 5},
    {kKindIncomingI, 'K', kKindRowIncomingI, 6},
    {kKindIncomingD, 'L', kKindRowIncomingD, 6},
};

const DecimalKind* FindDecimalKind(uint8_t kind) {
  for (const DecimalKind& d : kDecimalKinds) {
    if (d.kind == kind) return &d;
  }
  return nullptr;
}

// The Japanese label of a function code; `row` counts within its table.
const char* FunctionLabel(uint8_t kind, uint8_t value) {
  // The value's two nibbles are read as decimal digits, so 0x53 is row 53, and the kind's high
  // nibble gives the hundreds of the looked-up key.
  int row = (value >> 4) * 10 + (value & 15);
  int hundreds = kind >> 4;
  int rows = hundreds == 0 ? kFirstTableRows : kOtherTableRows;
  // Rows past the table's size and keys without a row both show the unused label.
  if (row >= rows) return kUnusedLabel.text[0];
  const FunctionLabelRow* r = FindFunctionLabel(hundreds * 100 + row);
  return (r ? r : &kUnusedLabel)->text[0];
}

void StartLabel(char* label, const char* text) {
  // The label is blank-filled to kLabelChars, then marked with 'c' and terminated, so the caller's
  // buffer needs kLabelChars + 2 bytes; longer text is cut.
  std::memset(label, ' ', kLabelChars);
  size_t n = std::strlen(text);
  std::memcpy(label, text, n < kLabelChars ? n : kLabelChars);
  label[kLabelChars] = 'c';
  label[kLabelChars + 1] = '\0';
}

}  // namespace

// Each kind writes its number into the blank-filled label at a fixed column; unknown kinds and
// dial keys past the table get the fixed label instead.
void ButtonLabelText(uint8_t kind, uint8_t value, char* label) {
  char digits[3];
  if (IsSpeedDialKind(kind)) {
    StartLabel(label, kKeyKindLabels[kKindRowSpeedDial][0]);
    SpeedDialDigits(kind, value, digits);
    std::memcpy(label + 6, digits, 3);
    return;
  }
  switch (kind) {
    case kKindNone: StartLabel(label, kKeyKindLabels[kKindRowNone][0]); return;
    case kKindFunction:
    case kKindFunction800:
    case kKindFunction900: StartLabel(label, FunctionLabel(kind, value)); return;
    case kKindDialKey:
      if (value < kDialKeyRows) {
        StartLabel(label, kDialKeyLabels[value]);
        return;
      }
      break;
    case kKindOneTouch:
      StartLabel(label, kKeyKindLabels[kKindRowOneTouch][0]);
      SlotDigits(value, digits);
      std::memcpy(label + 10, digits, 3);
      return;
    case kKindBox:
      StartLabel(label, kKeyKindLabels[kKindRowBox][0]);
      BoxDigits(value, digits);
      std::memcpy(label + 6, digits, 3);
      return;
    case kKindVoice:
      StartLabel(label, kKeyKindLabels[kKindRowVoice][0]);
      label[6] = HexDigitCharHigh(value);
      label[7] = HexDigitChar(value);
      return;
    default:
      if (const DecimalKind* d = FindDecimalKind(kind)) {
        StartLabel(label, kKeyKindLabels[d->row][0]);
        TwoDigits(label + d->column, value);
        return;
      }
      break;
  }
  std::strcpy(label, kFixedKeyLabel);
}

void FormatButtonLabel(uint8_t kind, uint8_t value, char* label) { ButtonLabelText(kind, value, label); }

// Writes a letter, a comma and the value: function 0x53 of the 900 kind gives "D,953", and
// two-digit speed dial 42 gives "1,42"; an unknown kind leaves an empty string.
void FormatButtonCode(uint8_t kind, uint8_t value, int position, char* out) {
  char* p = out;
  auto put = [&p](char c) { *p++ = c; };
  auto hex2 = [&](uint8_t v) {
    put(HexDigitCharHigh(v));
    put(HexDigitChar(v));
  };
  char digits[3];
  if (IsSpeedDialKind(kind)) {
    put('1');
    put(',');
    SpeedDialDigits(kind, value, digits);
    // The plain kind has a blank hundreds, so that character is left out.
    if (kind != kKindSpeedDial) put(digits[0]);
    put(digits[1]);
    put(digits[2]);
  } else if (const DecimalKind* d = FindDecimalKind(kind)) {
    put(d->letter);
    put(',');
    TwoDigits(p, value);
    p += 2;
  } else {
    // clang-format off
    switch (kind) {
      case kKindNone: put('A'); put(','); hex2(value); break;
      case kKindFunction: put('B'); put(','); hex2(value); break;
      case kKindFunction800: put('C'); put(','); put('8'); hex2(value); break;
      case kKindFunction900: put('D'); put(','); put('9'); hex2(value); break;
      case kKindDialKey: put('E'); put(','); put(DialCodeChar(value)); break;
      case kKindOneTouch:
        put('F');
        put(',');
        SlotDigits(value, p);
        p += 3;
        break;
      case kKindBox:
        put('H');
        put(',');
        BoxDigits(value, p);
        p += 3;
        break;
      case kKindVoice:
        put('G');
        put(',');
        // A voice key's code shows its position, not its value: position 137 gives "G,137".
        put(static_cast<char>('0' + position / 100 % 10));
        TwoDigits(p, position);
        p += 2;
        break;
      default: break;
    }
    // clang-format on
  }
  *p = '\0';
}
// Returns 1 after setting both outputs, or 0 with both left untouched when the text does not fit
// the letter.
int ParseButtonCode(char letter, const char* value, size_t length, uint8_t* kind, uint8_t* out_value) {
  auto digits = [&](size_t n) {
    if (length < n) return false;
    for (size_t i = 0; i < n; ++i) {
      if (!IsDigitChar(value[i])) return false;
    }
    return true;
  };
  switch (letter) {
    case '0':
    case '1': {
      // The hundreds may be blank (a two-digit speed dial); tens and units are digits.
      if (length < 3 || !(IsDigitChar(value[0]) || value[0] == ' ') || !IsDigitChar(value[1]) || !IsDigitChar(value[2]))
        return 0;
      // A blank hundreds counts as 0, so " 42" is 42; "123" gives hundreds code 1 in the kind and
      // value 0x32, the code of '3' over the code of '2'.
      int number = (value[0] == ' ' ? 0 : DigitValue(value[0])) * 100 + DigitValue(value[1]) * 10 +
                   DigitValue(value[2]);
      if (number >= kSpeedDialGapFirst && number <= kSpeedDialGapLast) return 0;
      *kind = static_cast<uint8_t>(DialCharCode(value[0]) << 4 | kKindSpeedDial);
      *out_value = static_cast<uint8_t>(DialCharCode(value[2]) << 4 | DialCharCode(value[1]));
      return 1;
    }
    case 'A':
      *kind = kKindNone;
      *out_value = 0;
      return 1;
    case 'B':
    case 'G':
      // Only decimal digits pass, though each is then read as a hex nibble: "53" gives 0x53.
      if (!digits(2)) return 0;
      *kind = letter == 'B' ? kKindFunction : kKindVoice;
      *out_value = static_cast<uint8_t>(HexCharValueHigh(value[0]) | HexCharValue(value[1]));
      return 1;
    case 'C':
    case 'D':
      // The first of the three digits, the 8 or 9 that FormatButtonCode writes, is checked but not
      // stored.
      if (!digits(3)) return 0;
      *kind = letter == 'C' ? kKindFunction800 : kKindFunction900;
      *out_value = static_cast<uint8_t>(HexCharValueHigh(value[1]) | HexCharValue(value[2]));
      return 1;
    case 'E': {
      // An empty value, or a character outside the dial table, is refused.
      uint8_t code = length >= 1 ? DialCharCode(value[0]) : kNoDialCode;
      if (code == kNoDialCode) return 0;
      *kind = kKindDialKey;
      *out_value = code;
      return 1;
    }
    case 'F':
    case 'H': {
      if (!digits(3)) return 0;
      int h = DigitValue(value[0]), t = DigitValue(value[1]), u = DigitValue(value[2]);
      // The three digits must name a key position such as 101 or 137 before PositionSlot and
      // SlotToPortValue give the stored value.
      if (!IsKeyPosition(h * 100 + t * 10 + u)) return 0;
      *kind = letter == 'F' ? kKindOneTouch : kKindBox;
      *out_value = SlotToPortValue(static_cast<uint8_t>(PositionSlot(h, t, u)));
      return 1;
    }
    default: return 0;
  }
}
