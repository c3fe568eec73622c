// The key strings of the browser forms and the import lines ("i92_...", "i14_..."): where they
// point, storing the code they carry, and the code and label a page shows for a key.
#include <cstring>

#include "engine/fields.h"
#include "engine/port_codes.h"
#include "phonebook/button_parts.h"
#include "phonebook/buttons.h"

namespace {

// Letters whose value needs the full-length key string.
bool NeedsFullString(char letter) { return letter == '0' || letter == '1' || letter == 'F' || letter == 'H'; }
constexpr size_t kFullKeyString = 16;
constexpr size_t kShortImportString = 14;

// A key string with bounds: a character at or past the end reads as 0.
struct KeyText {
  const char* s;
  size_t length;
  char At(size_t i) const { return i < length ? s[i] : '\0'; }
};

// Where a key string points.
struct KeyAddress {
  bool page_key;  // "i14_"
  int telephone;  // 1..64
  int position;   // the three-digit position as typed
  int key;        // 1..32, or 1..16 on a page
  int page;       // 1..8 for a page key
  size_t letter;  // column of the code letter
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
    if (!IsDigitChar(c)) return false;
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

bool IsCodeLetter(char c) { return c == '0' || c == '1' || (c >= 'A' && c <= 'H'); }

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
