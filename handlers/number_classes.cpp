// The number class table (slot 37; no command row selects it): `NumberClassTable` holds up to
// 1408 keys of one to five digits, each with three classes a, b and c of 0..3, sorted by key
// with the free entries behind the used ones. A SET inserts, updates or deletes one key (the
// key 00 frees them all); a SHOW lists the table from a key on, one entry per "#", keeping its
// place in the terminal's list cursor.
//
// Entry layout (8 bytes): bytes 0..2 the key, two digits a byte, first digit in the high
// nibble, 0xF after the last digit and 0xFF behind it, the low nibble of byte 2 always 0;
// byte 3 class a in bits 7-6 and again in bits 5-4, class b in bits 3-2, class c in bits 1-0;
// byte 7 class b in bits 3-2, class c in bits 1-0. A free entry begins 0xFF.
#include "handlers/number_classes.h"

#include <cstring>

#include "engine/bit_fields.h"
#include "engine/fields.h"
#include "engine/regions.h"
#include "handlers/kit.h"

// --- Slot 37: the number class table.

namespace {

constexpr int kKeyBytes = 3;
constexpr int kKeyDigits = 5;  // a sixth digit typed is dropped
constexpr int kTypedDigits = 6;
constexpr uint8_t kKeyEnd = 0x0F;
constexpr uint8_t kFreeByte = 0xFF;
constexpr int kClassByte = 3;
constexpr int kClassCopyByte = 7;
constexpr uint8_t kClassHighest = 3;
// Bytes 0, 1 and the high nibble of byte 2 tell keys apart.
constexpr uint8_t kLastKeyByteMask = 0xF0;

constexpr int kLastEntry = kNumberClassEntries - 1;

// Entry i (0..1407): every walk and cursor is held below kNumberClassEntries first.
static_assert(sizeof NumberClassTable == static_cast<size_t>(kNumberClassEntries) * kNumberClassEntrySize);
uint8_t* Entry(int i) { return NumberClassTable + kNumberClassEntrySize * i; }
bool IsFree(int i) { return Entry(i)[0] == kFreeByte; }

struct Key {
  uint8_t digits[kTypedDigits];
  int count;
};

// The key digits of an entry, up to the end nibble.
Key KeyOfEntry(const uint8_t* entry) {
  Key key{};
  while (key.count < kKeyDigits) {
    const uint8_t byte = entry[key.count / 2];
    const uint8_t nibble = key.count % 2 == 0 ? byte >> 4 : byte & 0x0F;
    if (nibble == kKeyEnd) break;
    key.digits[key.count++] = nibble;
  }
  return key;
}

void PackKey(const Key& key, uint8_t out[kKeyBytes]) {
  uint8_t nibbles[2 * kKeyBytes];
  for (int i = 0; i < 2 * kKeyBytes; ++i) nibbles[i] = i < key.count ? key.digits[i] : kKeyEnd;
  nibbles[2 * kKeyBytes - 1] = 0;
  for (int b = 0; b < kKeyBytes; ++b) out[b] = static_cast<uint8_t>(nibbles[2 * b] << 4 | nibbles[2 * b + 1]);
}

bool SameKey(const uint8_t* entry, const uint8_t packed[kKeyBytes]) {
  return entry[0] == packed[0] && entry[1] == packed[1] &&
         (entry[2] & kLastKeyByteMask) == (packed[2] & kLastKeyByteMask);
}

// Digit by digit; a key before a longer one that begins with it.
int CompareKeys(const Key& a, const Key& b) {
  for (int i = 0; i < a.count && i < b.count; ++i) {
    if (a.digits[i] != b.digits[i]) return a.digits[i] < b.digits[i] ? -1 : 1;
  }
  return a.count - b.count;
}

// The key typed at the column, closed by "-": its digits (a sixth one dropped) and the column
// after the "-"; false when there is no such key.
bool ParseTypedKey(const EntryRecord* r, int column, Key* key, int* next) {
  const int n = DigitsAt(r, column, kTypedDigits);
  if (n == 0 || LineAt(r, column + n) != '-') return false;
  key->count = n < kKeyDigits ? n : kKeyDigits;
  for (int i = 0; i < key->count; ++i) key->digits[i] = static_cast<uint8_t>(LineAt(r, column + i) - '0');
  *next = column + n + 1;
  return true;
}

bool IsFreeAllKey(const Key& key) { return key.count == 2 && key.digits[0] == 0 && key.digits[1] == 0; }

// The first entry whose key is not below the key (a free entry ends the search).
int SortedPlace(const Key& key) {
  int i = 0;
  while (i < kNumberClassEntries && !IsFree(i) && CompareKeys(KeyOfEntry(Entry(i)), key) < 0) ++i;
  return i;
}

int FindKey(const uint8_t packed[kKeyBytes]) {
  for (int i = 0; i < kNumberClassEntries && !IsFree(i); ++i) {
    if (SameKey(Entry(i), packed)) return i;
  }
  return -1;
}

uint8_t FreeAll() {
  std::memset(NumberClassTable, kFreeByte, sizeof NumberClassTable);
  for (uint8_t b : NumberClassTable) {
    if (b != kFreeByte) return kHandlerDiffers;
  }
  return kHandlerOk;
}

uint8_t DeleteKey(const uint8_t packed[kKeyBytes]) {
  const int i = FindKey(packed);
  if (i < 0) return kHandlerOk;  // nothing to delete
  uint8_t* entry = Entry(i);
  uint8_t* last = Entry(kLastEntry);
  std::memmove(entry, entry + kNumberClassEntrySize, static_cast<size_t>(kNumberClassEntrySize) * (kLastEntry - i));
  std::memset(last, kFreeByte, kNumberClassEntrySize);
  return ReadBackResult(FindKey(packed) < 0);
}

uint8_t StoreClasses(uint8_t* entry, const uint8_t classes[3]) {
  uint8_t* main = entry + kClassByte;
  uint8_t* copy = entry + kClassCopyByte;
  uint8_t result = kHandlerOk;
  const uint8_t stores[] = {StoreField(kBits76Field, classes[0], main), StoreField(kBits54Field, classes[0], main),
                            StoreField(kBits32Field, classes[1], main), StoreField(kBits10Field, classes[2], main),
                            StoreField(kBits32Field, classes[1], copy), StoreField(kBits10Field, classes[2], copy)};
  for (uint8_t s : stores) {
    if (s != kHandlerOk) result = kHandlerDiffers;
  }
  return result;
}

uint8_t StoreKey(const Key& key, const uint8_t packed[kKeyBytes], const uint8_t classes[3]) {
  int i = SortedPlace(key);
  if (i < kNumberClassEntries && !IsFree(i) && SameKey(Entry(i), packed)) return StoreClasses(Entry(i), classes);
  if (!IsFree(kLastEntry)) return kHandlerInvalid;  // the table is full
  uint8_t* entry = Entry(i);                        // below kNumberClassEntries: the last entry is free
  std::memmove(entry + kNumberClassEntrySize, entry, static_cast<size_t>(kNumberClassEntrySize) * (kLastEntry - i));
  std::memset(entry, 0, kNumberClassEntrySize);
  std::memcpy(entry, packed, kKeyBytes);
  uint8_t result = StoreClasses(entry, classes);
  if (!SameKey(entry, packed)) result = kHandlerDiffers;
  return result;
}

}  // namespace

uint8_t SetNumberClassEntry(EntryRecord* r) {
  Key key;
  int column;
  if (!ParseTypedKey(r, FirstFieldColumn(), &key, &column)) return kHandlerInvalid;
  uint8_t classes[3];
  for (int k = 0; k < 3; ++k) {
    classes[k] = ParseByteField(r, column + 2 * k, 1, 0, kClassHighest);
    if (classes[k] == kInvalidByte) return kHandlerInvalid;
  }
  const bool none = classes[0] == 0 && classes[1] == 0 && classes[2] == 0;
  if (IsFreeAllKey(key)) {
    if (!none) return kHandlerInvalid;
    return FreeAll();
  }
  if (key.digits[0] == 0) return kHandlerInvalid;
  uint8_t packed[kKeyBytes];
  PackKey(key, packed);
  return none ? DeleteKey(packed) : StoreKey(key, packed, classes);
}

uint8_t ShowNumberClassEntries(EntryRecord* r) {
  const int c = FirstFieldColumn();
  Key key;
  int column;
  if (!ParseTypedKey(r, c, &key, &column) || key.digits[0] == 0) return kHandlerInvalid;
  int index = ListCursor(r);
  if (index == 0) {
    uint8_t packed[kKeyBytes];
    PackKey(key, packed);
    index = FindKey(packed);
  } else if (index >= kNumberClassEntries || IsFree(index)) {
    index = -1;
  }
  if (index < 0) {
    SetListCursor(r, 0);
    return ShowDecimal(r, 0, 2);
  }
  r->length = static_cast<uint8_t>(c);
  BlankLineFrom(r, c);
  if (!HasShowRoom(r, kKeyDigits + 6)) return kHandlerInvalid;
  const uint8_t* entry = Entry(index);
  AppendBcdDigits(r, kKeyDigits, entry);
  AppendChar(r, '-');
  const uint8_t* classes = entry + kClassByte;
  AppendChar(r, NibbleToHexChar(GetBits76(classes)));
  AppendChar(r, ',');
  AppendChar(r, NibbleToHexChar(GetBits32(classes)));
  AppendChar(r, ',');
  AppendChar(r, NibbleToHexChar(GetBits10(classes)));
  const int next = index + 1;
  SetListCursor(r, static_cast<uint16_t>(next < kNumberClassEntries && !IsFree(next) ? next : 0));
  return kHandlerOk;
}
