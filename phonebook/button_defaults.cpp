// The default key assignments: every row's own, the template telephone's copied to the others,
// and those of the system type.
#include <cstring>

#include "engine/image.h"
#include "phonebook/button_parts.h"
#include "phonebook/buttons.h"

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

bool IsFunctionKind(uint8_t kind) { return (kind & kKindLowMask) == kKindFunction; }

}  // namespace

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

void CopyTemplatePhoneButtons() { CopyTemplateKeys(kTemplateKeyFirst, kTemplateKeyLast, kLineMapFirst, kLineMapLast); }

void CopyTemplatePhoneExtraButtons() { CopyTemplateKeys(kExtraKeyFirst, kExtraKeyLast, kExtraMapFirst, kExtraMapLast); }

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
