#include "phonebook/buttons.h"

#include <cstring>

#include "engine/entry.h"
#include "engine/image.h"
#include "engine/port_codes.h"
#include "phonebook/button_labels.h"

const char kFixedKeyLabel[] = "変更不可 c";

uint32_t FixedKeyFlags[kButtonTelephones][kButtonKeys];
uint8_t FixedPageKeyFlags[kButtonTelephones][kButtonPages][kPageKeys];
uint8_t TelephoneKeyBlocks[kButtonTelephones][kTelephoneKeyBlockSize];

// Keys 1-24 map to 128-151; the last eight keys have map values of their own. The class byte
// names the keys whose release clears a map byte of its own.
const KeyNumberEntry KeyNumberTable[kKeyNumberEntries] = {
    {0, {0x00, 0}, 0},    {0, {0x01, 0}, 128},  {0, {0x02, 0}, 129},  {0, {0x03, 0}, 130},
    {0, {0x04, 0}, 131},  {0, {0x05, 0}, 132},  {0, {0x06, 0}, 133},  {0, {0x07, 0}, 134},
    {0, {0x08, 0}, 135},  {0, {0x09, 0}, 136},  {0, {0x10, 0}, 137},  {0, {0x11, 0}, 138},
    {0, {0x12, 0}, 139},  {0, {0x13, 0}, 140},  {0, {0x14, 0}, 141},  {0, {0x15, 0}, 142},
    {0, {0x16, 0}, 143},  {0, {0x17, 0}, 144},  {0, {0x18, 0}, 145},  {0, {0x19, 0}, 146},
    {0, {0x20, 0}, 147},  {0, {0x21, 0}, 148},  {0, {0x22, 0}, 149},  {0, {0x23, 0}, 150},
    {0, {0x24, 0}, 151},  {0, {0x25, 0}, 154},  {0, {0x26, 0}, 155},  {0, {0x27, 0}, 156},
    {12, {0x28, 0}, 152}, {13, {0x29, 0}, 157}, {0, {0x30, 0}, 159},  {15, {0x31, 0}, 153},
    {0, {0x32, 0}, 158},
};

namespace {

// Defaults of every row: functions 001-008 on keys 1-8, 980 on key 31.
constexpr int kDefaultLineKeys = 8;
constexpr int kDefaultIntercomKey = 31;
constexpr uint8_t kDefaultIntercomKind = kKindFunction900;
constexpr uint8_t kDefaultIntercomValue = 0x80;
constexpr int kDefaultMapClearEnd = 143;  // map bytes 72..143 cleared
struct MapDefault {
  int byte;
  uint8_t value;
};
constexpr MapDefault kDefaultMapBytes[] = {{214, 152}, {215, 153}, {210, 154}, {194, 155}, {216, 157}};

// The per-extension records of image area 119 that the defaults also write.
constexpr int kAreaExtensionKeyRecords = 119;
constexpr int kExtensionKeyRecordSize = 16;
constexpr int kExtensionKeyByte13 = 13;
constexpr uint8_t kExtensionKeyValue13 = 22;
constexpr int kExtensionKeyByte14 = 14;
constexpr uint8_t kExtensionKeyValue14 = 28;

// Map bytes cleared by the release of the keys with a class byte.
struct ClassMapByte {
  uint8_t key_class;
  int byte;
};
constexpr ClassMapByte kClassMapBytes[] = {{12, 141}, {13, 143}, {15, 142}};

// Rows that the template and type defaults leave alone.
constexpr int kKeptRowFirst = 16;
constexpr int kKeptRowLast = 19;
bool IsKeptRow(int row) { return row >= kKeptRowFirst && row <= kKeptRowLast; }


// Template copies: the keys copied and the map values that follow them.
constexpr int kTemplateKeyFirst = 1;
constexpr int kTemplateKeyLast = 24;
constexpr int kExtraKeyFirst = 25;
constexpr int kExtraKeyLast = 27;
constexpr int kTemplateMapFirst = 64;
constexpr int kTemplateMapLast = 219;
constexpr uint8_t kLineMapFirst = 128;
constexpr uint8_t kLineMapLast = 151;
constexpr uint8_t kExtraMapFirst = 154;
constexpr uint8_t kExtraMapLast = 156;

// Type defaults: the base key by system type, the codes cleared and the four codes placed.
constexpr int kTypeBaseKeys[] = {21, 5, 9, 13, 17};  // type 1..4, other
constexpr int kTypeClearedKeyLast = 27;
constexpr uint8_t kTypeClearedValues[] = {0x35, 0x37, 0x38, 0x39};  // 935, 937, 938, 939
constexpr uint8_t kTypePlacedValues[] = {0x53, 0x55, 0x56, 0x57};   // 953, 955, 956, 957
constexpr int kTypeMapFirstByte = 148;
constexpr int kTypeMapRestBytes[] = {150, 151, 152};

// The dial-key code table: the dial character of each code; the first match wins.
constexpr char kDialChars[] = " 1234567890*#P-MGP-MHIJ";
constexpr int kDialCodes = sizeof kDialChars - 1;

// Function-code tables: 000-069, 800-899, 900-999.
constexpr int kFirstTableRows = 70;
constexpr int kOtherTableRows = 100;
constexpr int kNoFunctionNumberLimit = 1000;  // n >= 1000 counts as code 0

bool IsFunctionKind(uint8_t kind) { return (kind & kKindLowMask) == kKindFunction; }
bool IsSpeedDialKind(uint8_t kind) { return (kind & kKindLowMask) == kKindSpeedDial && kind <= kKindLastSpeedDial; }

uint8_t* KeyOf(uint8_t* row, int key) { return row + 2 * (key - 1); }

// The decimal number of four BCD digits (nibbles above 9 count as they are).
int BcdNumber(uint16_t code) {
  return ((code >> 12) & 15) * 1000 + ((code >> 8) & 15) * 100 + ((code >> 4) & 15) * 10 + (code & 15);
}

// The function code a (kind, value) pair holds as a number.
int PairNumber(uint8_t kind, uint8_t value) { return (kind >> 4) * 100 + (value >> 4) * 10 + (value & 15); }

// The kanji edition is in force for a telephone whose entry record reads 0 and 16 or 17.
constexpr uint8_t kKanjiTerminalKinds[] = {16, 17};
bool KanjiEditionFor(int telephone) {
  const EntryRecord* r = EntryRecordOf(telephone);
  if (r == nullptr || r->terminal[0] != 0) return false;
  for (uint8_t k : kKanjiTerminalKinds) {
    if (r->terminal[1] == k) return true;
  }
  return false;
}

void TwoDigits(char* out, int n) {
  out[0] = static_cast<char>('0' + n / 10 % 10);
  out[1] = static_cast<char>('0' + n % 10);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int DigitValue(char c) { return c - '0'; }

}  // namespace

uint8_t* ButtonRow(int telephone) {
  if (telephone < 1 || telephone > kButtonTelephones) return nullptr;
  return ImageArea(kAreaButtonTable) + (telephone - 1) * kButtonRowSize;
}

uint8_t* ButtonPageRow(int telephone) {
  if (telephone < 1 || telephone > kButtonTelephones) return nullptr;
  return ImageArea(kAreaButtonPageTable) + (telephone - 1) * kButtonRowSize;
}

uint8_t* ButtonKey(int telephone, int key) {
  uint8_t* row = ButtonRow(telephone);
  if (row == nullptr || key < 1 || key > kButtonKeys) return nullptr;
  return KeyOf(row, key);
}

// ---------------------------------------------------------------------------------------------
// Defaults.

void SetDefaultButtons() {
  for (int t = 1; t <= kButtonTelephones; ++t) {
    uint8_t* row = ButtonRow(t);
    for (int k = 1; k <= kButtonKeys; ++k) {
      uint8_t* key = KeyOf(row, k);
      key[0] = kKindFunction;
      key[1] = k <= kDefaultLineKeys ? KeyNumberTable[k].bcd[0] : 0;
    }
    KeyOf(row, kDefaultIntercomKey)[0] = kDefaultIntercomKind;
    KeyOf(row, kDefaultIntercomKey)[1] = kDefaultIntercomValue;

    for (int f = 1; f <= kDefaultLineKeys; ++f) row[kFunctionMapBase + f] = KeyNumberTable[f].map_value;
    std::memset(row + kFunctionMapBase + kDefaultLineKeys + 1, 0,
                kDefaultMapClearEnd - (kFunctionMapBase + kDefaultLineKeys));
    for (const MapDefault& m : kDefaultMapBytes) row[m.byte] = m.value;

    uint8_t* record = ImageArea(kAreaExtensionKeyRecords) + (t - 1) * kExtensionKeyRecordSize;
    record[kExtensionKeyByte13] = kExtensionKeyValue13;
    record[kExtensionKeyByte14] = kExtensionKeyValue14;

    std::memset(TelephoneKeyBlocks[t - 1], 0, kTelephoneKeyBlockSize);
  }
}

namespace {

// The template telephone's row, or nullptr when none is set.
const uint8_t* TemplateRow() { return ButtonRow(SystemByteBlock()[kTemplateTelephoneByte]); }

// Keys first..last of the template into every row that takes defaults; then keys 25-27 that
// repeat a function of keys 1-24 of row 0 are emptied; then the map values in [map_first,
// map_last] follow the template.
void CopyTemplateKeys(int first, int last, uint8_t map_first, uint8_t map_last) {
  const uint8_t* source = TemplateRow();
  if (source == nullptr) return;
  uint8_t copy[kButtonRowSize];
  std::memcpy(copy, source, kButtonRowSize);
  const uint8_t* row0 = ButtonRow(1);
  for (int t = 1; t <= kButtonTelephones; ++t) {
    if (IsKeptRow(t - 1)) continue;
    uint8_t* row = ButtonRow(t);
    std::memcpy(KeyOf(row, first), KeyOf(copy, first), 2 * (last - first + 1));
    for (int k = kExtraKeyFirst; k <= kExtraKeyLast; ++k) {
      uint8_t* key = KeyOf(row, k);
      if (!IsFunctionKind(key[0])) continue;
      for (int j = kTemplateKeyFirst; j <= kTemplateKeyLast; ++j) {
        const uint8_t* other = row0 + 2 * (j - 1);
        if (other[0] == key[0] && other[1] == key[1]) {
          key[0] = kKindFunction;
          key[1] = 0;
          break;
        }
      }
    }
    for (int b = kTemplateMapFirst; b <= kTemplateMapLast; ++b) {
      uint8_t v = copy[b];
      if (v >= map_first && v <= map_last) {
        row[b] = v;
      } else if (row[b] >= map_first && row[b] <= map_last) {
        row[b] = 0;
      }
    }
  }
}

// A map byte set to a line key's map value, or cleared where it held one when the value is not.
void PutLineMapByte(uint8_t* row, int byte, int value) {
  if (value >= kLineMapFirst && value <= kLineMapLast) {
    row[byte] = static_cast<uint8_t>(value);
  } else if (row[byte] >= kLineMapFirst && row[byte] <= kLineMapLast) {
    row[byte] = 0;
  }
}

}  // namespace

void CopyTemplatePhoneButtons() {
  CopyTemplateKeys(kTemplateKeyFirst, kTemplateKeyLast, kLineMapFirst, kLineMapLast);
}

void CopyTemplatePhoneExtraButtons() {
  CopyTemplateKeys(kExtraKeyFirst, kExtraKeyLast, kExtraMapFirst, kExtraMapLast);
}

void ApplyTypeDefaultButtons() {
  int type = SystemByteBlock()[kSystemTypeByte];
  int a = type >= 1 && type <= 4 ? kTypeBaseKeys[type] : kTypeBaseKeys[0];
  int first_map = a + kLineMapFirst - 1;  // a + 127

  uint8_t* row0 = ButtonRow(1);
  for (int i = 0; i < 4; ++i) {
    KeyOf(row0, a + i)[0] = kKindFunction900;
    KeyOf(row0, a + i)[1] = kTypePlacedValues[i];
  }
  for (int t = 1; t <= kButtonTelephones; ++t) {
    if (IsKeptRow(t - 1)) continue;
    uint8_t* row = ButtonRow(t);
    for (int k = 1; k <= kTypeClearedKeyLast; ++k) {
      uint8_t* key = KeyOf(row, k);
      if (key[0] != kKindFunction900) continue;
      for (uint8_t v : kTypeClearedValues) {
        if (key[1] == v) {
          key[0] = kKindFunction;
          key[1] = 0;
          break;
        }
      }
    }
    for (int b = kFunctionMapFirst; b < kButtonRowSize; ++b) {
      if (row[b] >= first_map && row[b] <= first_map + 3) row[b] = 0;
    }
    if (row != row0) std::memcpy(KeyOf(row, a), KeyOf(row0, a), 2 * 4);
    PutLineMapByte(row, kTypeMapFirstByte, first_map);
    for (int i = 0; i < 3; ++i) PutLineMapByte(row, kTypeMapRestBytes[i], first_map + 1 + i);
  }
}

// ---------------------------------------------------------------------------------------------
// Function codes on keys.

int FunctionIndexOf(int telephone, int code) {
  if (code < 0 || code >= kNoFunctionNumberLimit) return 0;
  bool in_tables = code < kFirstTableRows || code >= 800;
  if (!in_tables) return code <= kMaxFunctionIndex ? code : 0;
  bool named = KanjiEditionFor(telephone) ? FindFunctionLabel(code) != nullptr : HalfWidthNamesCode(code);
  return named ? FunctionIndexByCode(code) : 0;
}

void StoreButtonCode(int telephone, int key, uint16_t code) {
  uint8_t* row = ButtonRow(telephone);
  if (row == nullptr || key < 1 || key > kButtonKeys) return;
  int n = BcdNumber(code);
  if (n >= kNoFunctionNumberLimit) n = 0;
  int f = FunctionIndexOf(telephone, n);
  if (f != 0) row[kFunctionMapBase + f] = KeyNumberTable[key].map_value;
  uint8_t* k = KeyOf(row, key);
  k[0] = static_cast<uint8_t>(((code >> 8) & 15) << 4 | kKindFunction);
  k[1] = static_cast<uint8_t>(code & 255);
}

void ReleaseButton(int telephone, int key) {
  uint8_t* row = ButtonRow(telephone);
  if (row == nullptr || key < 1 || key > kButtonKeys) return;
  for (const ClassMapByte& c : kClassMapBytes) {
    if (KeyNumberTable[key].key_class == c.key_class) row[c.byte] = 0;
  }
  uint8_t* k = KeyOf(row, key);
  if (k[0] == kKindFunction || k[0] == kKindFunction800 || k[0] == kKindFunction900) {
    // Index 0 means no map entry; byte 63 is the last key's value byte.
    int f = FunctionIndexOf(telephone, PairNumber(k[0], k[1]));
    if (f != 0) row[kFunctionMapBase + f] = 0;
  }
  k[0] = kKindFunction;
  k[1] = 0;
}

void AssignButton(int telephone, int key, uint16_t code) {
  uint8_t* k = ButtonKey(telephone, key);
  if (k == nullptr) return;
  uint8_t low = k[0] & kKindLowMask;
  bool kept_by_zero = low == kKindOneTouch || low == kKindSpeedDial || low == kKindBox;
  if (kept_by_zero && code == 0) return;
  ReleaseButton(telephone, key);
  StoreButtonCode(telephone, key, code);
}

int AssignButtonChecked(int telephone, int key, uint16_t code) {
  uint8_t* k = ButtonKey(telephone, key);
  if (k == nullptr) return 0;
  uint8_t before[2] = {k[0], k[1]};
  AssignButton(telephone, key, code);
  if (k[0] == before[0] && k[1] == before[1]) return 0;
  constexpr int kPlainFunction = 115;
  int n = BcdNumber(code);
  int f = FunctionIndexOf(telephone, n >= kNoFunctionNumberLimit ? 0 : n);
  return f != 0 && f != kPlainFunction ? 2 : 1;
}

namespace {

struct CodeSpan {
  int first;
  int last;
};
constexpr CodeSpan kAssignableCodes[] = {
    {0, 8},     {801, 806}, {851, 854}, {861, 864}, {877, 888}, {899, 907}, {927, 932},
    {934, 935}, {938, 951}, {953, 958}, {964, 972}, {975, 990}, {992, 996}, {998, 999},
};

}  // namespace

bool IsAssignableFunctionCode(int code) {
  for (const CodeSpan& s : kAssignableCodes) {
    if (code >= s.first && code <= s.last) return true;
  }
  return false;
}

int AssignFunctionKey(int telephone, int key, int code) {
  uint8_t* row = ButtonRow(telephone);
  if (row == nullptr || key < 1 || key > kButtonKeys || !IsAssignableFunctionCode(code)) return 0;
  uint16_t bcd = static_cast<uint16_t>((code / 100 % 10) << 8 | (code / 10 % 10) << 4 | code % 10);
  AssignButton(telephone, key, bcd);
  const uint8_t* assigned = KeyOf(row, key);
  for (int k = 1; k <= kButtonKeys; ++k) {
    uint8_t* other = KeyOf(row, k);
    if (k != key && other[0] == assigned[0] && other[1] == assigned[1]) {
      other[0] = kKindFunction;
      other[1] = 0;
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Converters.

uint8_t PortValueToSlot(uint8_t value) {
  if (value >= 1 && value <= 8) return value;
  if (value >= 21 && value <= 28) return static_cast<uint8_t>(value - 12);
  if (value >= 37 && value <= 48) return value;
  return 0;
}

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

char DialCodeChar(uint8_t code) { return code < kDialCodes ? kDialChars[code] : ' '; }

// ---------------------------------------------------------------------------------------------
// Text codes and labels.

namespace {

// The three characters of a one-touch or box value: "1" or "0" and the two digits of the slot.
void SlotDigits(uint8_t port_value, char* out) {
  int n = PortValueToSlot(port_value);
  out[0] = n >= 1 && n <= 48 ? '1' : '0';
  TwoDigits(out + 1, n);
}

void BoxDigits(uint8_t value, char* out) {
  if (value < kFirstBoxValue) {
    SlotDigits(value, out);
  } else {
    out[0] = '8';
    TwoDigits(out + 1, value - kFirstBoxValue);
  }
}

// Speed-dial digits: hundreds (blank for kind 11), tens, units.
void SpeedDialDigits(uint8_t kind, uint8_t value, char* out) {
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
  int row = (value >> 4) * 10 + (value & 15);
  int hundreds = kind >> 4;
  int rows = hundreds == 0 ? kFirstTableRows : kOtherTableRows;
  if (row >= rows) return kUnusedLabel.text[0];
  const FunctionLabelRow* r = FindFunctionLabel(hundreds * 100 + row);
  return (r ? r : &kUnusedLabel)->text[0];
}

void StartLabel(char* label, const char* text) {
  std::memset(label, ' ', kLabelChars);
  size_t n = std::strlen(text);
  std::memcpy(label, text, n < kLabelChars ? n : kLabelChars);
  label[kLabelChars] = 'c';
  label[kLabelChars + 1] = '\0';
}

}  // namespace

void ButtonLabelText(uint8_t kind, uint8_t value, char* label) {
  char digits[3];
  if (IsSpeedDialKind(kind)) {
    StartLabel(label, kKeyKindLabels[kKindRowSpeedDial][0]);
    SpeedDialDigits(kind, value, digits);
    std::memcpy(label + 6, digits, 3);
    return;
  }
  switch (kind) {
    case kKindNone:
      StartLabel(label, kKeyKindLabels[kKindRowNone][0]);
      return;
    case kKindFunction:
    case kKindFunction800:
    case kKindFunction900:
      StartLabel(label, FunctionLabel(kind, value));
      return;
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
    if (kind != kKindSpeedDial) put(digits[0]);
    put(digits[1]);
    put(digits[2]);
  } else if (const DecimalKind* d = FindDecimalKind(kind)) {
    put(d->letter);
    put(',');
    TwoDigits(p, value);
    p += 2;
  } else {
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
        put(static_cast<char>('0' + position / 100 % 10));
        TwoDigits(p, position);
        p += 2;
        break;
      default: break;
    }
  }
  *p = '\0';
}

namespace {

// Letters whose value needs the full-length key string.
bool NeedsFullString(char letter) { return letter == '0' || letter == '1' || letter == 'F' || letter == 'H'; }
constexpr size_t kFullKeyString = 16;
constexpr size_t kShortImportString = 14;

// The slot of a three-digit position: (hundreds - 1) x 36 + tens x 10 + units.
constexpr int kSlotsPerHundred = 36;
int PositionSlot(int hundreds, int tens, int units) { return (hundreds - 1) * kSlotsPerHundred + tens * 10 + units; }

bool IsKeyPosition(int position) { return (position >= 101 && position <= 112) || (position >= 137 && position <= 148); }

// Speed dials 600-979 do not exist.
constexpr int kSpeedDialGapFirst = 600;
constexpr int kSpeedDialGapLast = 979;

}  // namespace

int ParseButtonCode(char letter, const char* value, size_t length, uint8_t* kind, uint8_t* out_value) {
  auto digits = [&](size_t n) {
    if (length < n) return false;
    for (size_t i = 0; i < n; ++i) {
      if (!IsDigit(value[i])) return false;
    }
    return true;
  };
  switch (letter) {
    case '0':
    case '1': {
      // The hundreds may be blank (a two-digit speed dial); tens and units are digits.
      if (length < 3 || !(IsDigit(value[0]) || value[0] == ' ') || !IsDigit(value[1]) || !IsDigit(value[2]))
        return 0;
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
      if (!digits(2)) return 0;
      *kind = letter == 'B' ? kKindFunction : kKindVoice;
      *out_value = static_cast<uint8_t>(HexCharValueHigh(value[0]) | HexCharValue(value[1]));
      return 1;
    case 'C':
    case 'D':
      if (!digits(3)) return 0;
      *kind = letter == 'C' ? kKindFunction800 : kKindFunction900;
      *out_value = static_cast<uint8_t>(HexCharValueHigh(value[1]) | HexCharValue(value[2]));
      return 1;
    case 'E': {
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
      if (!IsKeyPosition(h * 100 + t * 10 + u)) return 0;
      *kind = letter == 'F' ? kKindOneTouch : kKindBox;
      *out_value = SlotToPortValue(static_cast<uint8_t>(PositionSlot(h, t, u)));
      return 1;
    }
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Form and import key strings.

namespace {

// A key string with bounds: a character at or past the end reads as 0.
struct KeyText {
  const char* s;
  size_t length;
  char At(size_t i) const { return i < length ? s[i] : '\0'; }
};

// Where a key string points.
struct KeyAddress {
  bool page_key;     // "i14_"
  int telephone;     // 1..64
  int position;      // the three-digit position as typed
  int key;           // 1..32, or 1..16 on a page
  int page;          // 1..8 for a page key
  size_t letter;     // column of the code letter
};

enum AddressResult { kAddressOk, kAddressRefused, kAddressBadPage };

constexpr size_t kPrefixLength = 4;
constexpr size_t kPositionColumn = 4;
constexpr size_t kKeyColumn = 8;
constexpr size_t kKeyLetterColumn = 11;
constexpr size_t kPageColumn = 8;
constexpr size_t kPageKeyColumn = 9;
constexpr size_t kPageMarkColumn = 11;
constexpr size_t kShortKeyMinLength = 13;  // "longer than 12 characters"
constexpr size_t kValueOffset = 2;         // value digits start two after the letter

// Slots of the positions 101-106 and 109-112.
bool IsFormSlot(int slot) { return (slot >= 1 && slot <= 6) || (slot >= 9 && slot <= 12); }

bool ReadNumber(const KeyText& t, size_t column, size_t n, int* out) {
  int v = 0;
  for (size_t i = 0; i < n; ++i) {
    char c = t.At(column + i);
    if (!IsDigit(c)) return false;
    v = v * 10 + DigitValue(c);
  }
  *out = v;
  return true;
}

// Reads the position, page and key of a key string. `for_get` uses the renderer's naming of
// a page key ("n" after a one-digit key).
AddressResult ReadKeyAddress(const KeyText& t, bool for_get, KeyAddress* a) {
  if (t.length < kPrefixLength) return kAddressRefused;
  if (std::strncmp(t.s, kButtonKeyPrefix, kPrefixLength) == 0) {
    a->page_key = false;
  } else if (std::strncmp(t.s, kPageKeyPrefix, kPrefixLength) == 0) {
    a->page_key = true;
  } else {
    return kAddressRefused;
  }
  int position;
  if (!ReadNumber(t, kPositionColumn, 3, &position)) return kAddressRefused;
  int slot = PositionSlot(position / 100, position / 10 % 10, position % 10);
  if (!IsFormSlot(slot)) return kAddressRefused;
  a->position = position;
  a->telephone = DecodePortByte(static_cast<uint8_t>(slot));

  if (!a->page_key) {
    if (!ReadNumber(t, kKeyColumn, 2, &a->key) || a->key < 1 || a->key > kButtonKeys) return kAddressRefused;
    a->page = 0;
    a->letter = kKeyLetterColumn;
    return kAddressOk;
  }

  char page = t.At(kPageColumn);
  if (page < '1' || page > '8') return kAddressBadPage;
  a->page = page - '0';
  bool one_digit;
  char mark = t.At(kPageMarkColumn);
  if (for_get) {
    one_digit = t.At(kPageKeyColumn + 1) == 'n';
  } else {
    one_digit = mark == '_' && t.length >= kShortKeyMinLength;
  }
  if (!ReadNumber(t, kPageKeyColumn, one_digit ? 1 : 2, &a->key) || a->key < 1 || a->key > kPageKeys)
    return kAddressRefused;
  a->letter = mark == '_' ? kPageMarkColumn - 1 : mark == 'n' ? kPageMarkColumn + 1 : kPageMarkColumn;
  return kAddressOk;
}

uint8_t* AddressedKey(const KeyAddress& a) {
  if (a.page_key) return ButtonPageRow(a.telephone) + (a.page - 1) * kPageSize + 2 * (a.key - 1);
  return ButtonKey(a.telephone, a.key);
}

bool IsFixed(const KeyAddress& a) {
  if (a.page_key) return FixedPageKeyFlags[a.telephone - 1][a.page - 1][a.key - 1] != 0;
  return FixedKeyFlags[a.telephone - 1][a.key - 1] != 0;
}

void SetFixed(const KeyAddress& a, bool fixed) {
  if (a.page_key) {
    FixedPageKeyFlags[a.telephone - 1][a.page - 1][a.key - 1] = fixed ? 1 : 0;
  } else {
    FixedKeyFlags[a.telephone - 1][a.key - 1] = fixed ? 1 : 0;
  }
}

bool IsCodeLetter(char c) {
  return c == '0' || c == '1' || (c >= 'A' && c <= 'H');
}

bool IsFixedMarkLetter(char c) { return c == '\0' || c == 'I' || c == 'J' || c == 'K' || c == 'L'; }

}  // namespace

int PutButtonFromForm(const char* key, int from_form) {
  if (key == nullptr) return 1;
  KeyText t{key, std::strlen(key)};
  KeyAddress a{};
  AddressResult where = ReadKeyAddress(t, false, &a);
  if (where == kAddressBadPage) return 0;
  if (where != kAddressOk) return 1;

  char letter = t.At(a.letter);
  size_t value_column = a.letter + kValueOffset;
  const char* value = value_column < t.length ? key + value_column : "";
  size_t value_length = value_column < t.length ? t.length - value_column : 0;

  SetFixed(a, false);
  if (!a.page_key && letter == 'A') {
    letter = 'B';
    value = "00";
    value_length = 2;
  }
  if (IsFixedMarkLetter(letter)) {
    SetFixed(a, true);
    return 1;
  }
  if (!IsCodeLetter(letter)) {
    if (!from_form && t.length < kShortImportString) SetFixed(a, true);
    return 1;
  }
  if (NeedsFullString(letter) && t.length < kFullKeyString) return 1;
  uint8_t kind, v;
  if (!ParseButtonCode(letter, value, value_length, &kind, &v)) return 1;
  uint8_t* k = AddressedKey(a);
  k[0] = kind;
  k[1] = v;
  return 1;
}

int PutButtonFromLine(const char* key) { return PutButtonFromForm(key, 0); }

int GetButtonForForm(const char* key, char* out, char* label) {
  KeyAddress a{};
  if (key == nullptr || ReadKeyAddress(KeyText{key, std::strlen(key)}, true, &a) != kAddressOk) {
    out[0] = '\0';
    label[0] = '\0';
    return 0;
  }
  if (IsFixed(a)) {
    std::strcpy(label, kFixedKeyLabel);
    return 1;
  }
  const uint8_t* k = AddressedKey(a);
  ButtonLabelText(k[0], k[1], label);
  FormatButtonCode(k[0], k[1], a.position, out);
  return 1;
}
