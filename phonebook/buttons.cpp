// The key tables of every telephone and the function codes put on its keys: storing,
// releasing and assigning a code, with the function map that follows it.
#include "phonebook/buttons.h"

#include "engine/entry.h"
#include "engine/image.h"
#include "phonebook/button_labels.h"
#include "phonebook/button_parts.h"

const char kFixedKeyLabel[] = "変更不可 c";

uint32_t FixedKeyFlags[kButtonTelephones][kButtonKeys];
uint8_t FixedPageKeyFlags[kButtonTelephones][kButtonPages][kPageKeys];
uint8_t TelephoneKeyBlocks[kButtonTelephones][kTelephoneKeyBlockSize];

// Keys 1-24 map to 128-151; the last eight keys have map values of their own. The class byte
// names the keys whose release clears a map byte of its own.
// clang-format off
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
// clang-format on

namespace {

// Map bytes cleared by the release of the keys with a class byte.
struct ClassMapByte {
  uint8_t key_class;
  int byte;
};
constexpr ClassMapByte kClassMapBytes[] = {{12, 141}, {13, 143}, {15, 142}};

constexpr int kNoFunctionNumberLimit = 1000;  // n >= 1000 counts as code 0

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
