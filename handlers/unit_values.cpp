// Unit values, number lists and codes: a pair of byte values per unit and item (slot 50), lists
// of phone numbers with one entry and clear grammar (slot 53), a grid of six-digit numbers with
// an item byte (slot 57) and the 24 four-digit code entries (slot 58). No row selects slot 51
// (nothing to store), slot 52 (day, hour and minute of the system value block) or slot 59 (a
// three-bit field of the port records over a range of lines). Numbers are packed first digit
// high, "0" as 10, and shown up to the first empty nibble.
#include "handlers/unit_values.h"

#include "engine/bit_fields.h"
#include "engine/fields.h"
#include "engine/image.h"
#include "handlers/kit.h"

// --- Slot 50: areas 28 (first value) and 29 (second), four blocks of 15 units of 4 bytes; the
// variant names the block.

namespace {

constexpr int kUnitFirstArea = 28;
constexpr int kUnitSecondArea = 29;
constexpr int kUnitBlockSize = 60;
constexpr int kUnitBlocks = 4;
constexpr int kUnitSize = 4;
constexpr int kUnitCount = 15;
constexpr int kUnitItems = 3;
constexpr int kUnitValueMax = 255;

// Byte of unit u, item k in the row's block; nullptr for a variant without a block.
uint8_t* UnitValueByte(int area, uint8_t variant, int u, int k) {
  if (variant > kUnitBlocks) return nullptr;
  uint8_t* unit = RecordAt(AreaRecord(area, kUnitBlockSize, variant), kUnitBlockSize, kUnitSize, u);
  return unit == nullptr ? nullptr : unit + k;
}

struct UnitAddress {
  uint8_t* first;
  uint8_t* second;
};

bool ParseUnitAddress(const EntryRecord* r, UnitAddress* out) {
  int c = FirstFieldColumn();
  uint8_t u = ParseByteField(r, c, 2, 1, kUnitCount);
  uint8_t k = ParseByteField(r, c + 3, 1, 1, kUnitItems);
  if (u == kInvalidByte || k == kInvalidByte) return false;
  uint8_t variant = CurrentRow().variant;
  out->first = UnitValueByte(kUnitFirstArea, variant, u, k);
  out->second = UnitValueByte(kUnitSecondArea, variant, u, k);
  return out->first != nullptr && out->second != nullptr;
}

}  // namespace

uint8_t SetUnitValuePair(EntryRecord* r) {
  int c = FirstFieldColumn();
  UnitAddress at;
  if (!ParseUnitAddress(r, &at)) return kHandlerInvalid;
  uint16_t a = ParseWordField(r, c + 5, 3, 0, kUnitValueMax);
  uint16_t b = ParseWordField(r, c + 9, 3, 0, kUnitValueMax);
  if (a == kInvalidWord || b == kInvalidWord) return kHandlerInvalid;
  *at.first = static_cast<uint8_t>(a);
  *at.second = static_cast<uint8_t>(b);
  return ReadBackResult(*at.first == a && *at.second == b);
}

uint8_t ShowUnitValuePair(EntryRecord* r) {
  UnitAddress at;
  if (!ParseUnitAddress(r, &at) || !HasShowRoom(r, 7)) return kHandlerInvalid;
  AppendNumber(r, *at.first, 3, 10);
  AppendChar(r, ',');
  AppendNumber(r, *at.second, 3, 10);
  return kHandlerOk;
}

// --- Slot 52: day, hour and minute in the system value block.

namespace {

constexpr int kDayByte = 21;
constexpr int kHourByte = 20;
constexpr int kMinuteByte = 19;
constexpr int kLastDay = 28;

}  // namespace

uint8_t SetDayHourMinute(EntryRecord* r) {
  int c = FirstFieldColumn();
  uint8_t* values = ImageArea(kAreaSystemValueBlock);
  uint8_t day = ParseByteField(r, c, 2, 0, kLastDay);
  if (day == kInvalidByte) return kHandlerInvalid;
  if (day == 0) {
    if (!IsBlankAt(r, c + 3)) return kHandlerInvalid;
    values[kDayByte] = values[kHourByte] = values[kMinuteByte] = 0;
    return ReadBackResult(values[kDayByte] == 0 && values[kHourByte] == 0 && values[kMinuteByte] == 0);
  }
  uint8_t hour = ParseByteField(r, c + 3, 2, 0, 23);
  uint8_t minute = ParseByteField(r, c + 6, 2, 0, 59);
  if (hour == kInvalidByte || minute == kInvalidByte) return kHandlerInvalid;
  values[kDayByte] = day;
  values[kHourByte] = hour;
  values[kMinuteByte] = minute;
  return ReadBackResult(values[kDayByte] == day && values[kHourByte] == hour && values[kMinuteByte] == minute);
}

uint8_t ShowDayHourMinute(EntryRecord* r) {
  const uint8_t* values = ImageArea(kAreaSystemValueBlock);
  if (values[kDayByte] == 0) return ShowDecimal(r, 0, 2);
  if (!HasShowRoom(r, 8)) return kHandlerInvalid;
  AppendNumber(r, values[kDayByte], 2, 10);
  AppendChar(r, ',');
  AppendNumber(r, values[kHourByte], 2, 10);
  AppendChar(r, ',');
  AppendNumber(r, values[kMinuteByte], 2, 10);
  return kHandlerOk;
}

// --- Slot 53: the number lists, by variant.

namespace {

struct NumberList {
  uint8_t area;
  uint8_t entries;    // 0: no list
  uint8_t digits;     // digits a number may have
  uint8_t nibbles;    // nibbles a store writes (the ones past the digits are cleared)
  uint8_t stride;     // bytes from one entry to the next
  uint8_t bytes;      // bytes of one entry
  bool leading_zero;  // a number may start with "0"
};

constexpr NumberList kNumberLists[] = {
    /* 0 */ {0, 0, 0, 0, 0, 0, false},
    /* 1 */ {12, 32, 10, 10, 8, 5, false},
    /* 2 */ {93, 20, 16, 16, 8, 8, true},
    /* 3 */ {86, 32, 5, 6, 4, 3, false},
    /* 4 */ {81, 8, 4, 4, 4, 2, true},
    /* 5 */ {151, 20, 16, 16, 12, 8, true},
};

uint8_t* NumberListEntry(const NumberList& list, int e) { return AreaRecord(list.area, list.stride, e); }

}  // namespace

uint8_t SetNumberListEntry(EntryRecord* r) {
  const NumberList& list = ByVariant(kNumberLists, CurrentRow().variant);
  if (list.entries == 0) return kHandlerInvalid;
  int c = FirstFieldColumn();
  uint8_t e = ParseByteField(r, c, 2, 0, list.entries);
  if (e == kInvalidByte) return kHandlerInvalid;
  const int number = c + 3;
  if (IsLoneZero(r, number)) {  // the single digit 0 clears
    if (e != 0) {
      uint8_t* entry = NumberListEntry(list, e);
      if (entry == nullptr) return kHandlerInvalid;
      return ClearBytes(entry, list.bytes);
    }
    uint8_t result = kHandlerOk;
    for (int n = 1; n <= list.entries; ++n) {
      uint8_t* entry = NumberListEntry(list, n);
      if (entry == nullptr) return kHandlerInvalid;
      if (ClearBytes(entry, list.bytes) != kHandlerOk) result = kHandlerDiffers;
    }
    return result;
  }
  if (e == 0) return kHandlerInvalid;
  if (!list.leading_zero && LineAt(r, number) == '0') return kHandlerInvalid;
  uint8_t* entry = NumberListEntry(list, e);
  if (entry == nullptr) return kHandlerInvalid;
  return StoreDigits(r, number, list.nibbles, entry);
}

uint8_t ShowNumberListEntry(EntryRecord* r) {
  const NumberList& list = ByVariant(kNumberLists, CurrentRow().variant);
  if (list.entries == 0) return kHandlerInvalid;
  uint8_t e = ParseByteField(r, FirstFieldColumn(), 2, 1, list.entries);
  if (e == kInvalidByte) return kHandlerInvalid;
  const uint8_t* entry = NumberListEntry(list, e);
  if (entry == nullptr) return kHandlerInvalid;
  return ShowDigits(r, entry, list.digits);
}

// --- Slot 57: area 27, four blocks of 96 entries of 4 bytes: a six-digit number, then an item;
// the variant names the block.

namespace {

constexpr int kGridArea = 27;
constexpr int kGridBlockSize = 384;
constexpr int kGridBlocks = 4;
constexpr int kGridEntries = 96;
constexpr int kGridEntrySize = 4;
constexpr int kGridItemByte = 3;
constexpr int kGridItemMax = 15;
constexpr int kGridDigits = 6;

uint8_t* GridEntry(uint8_t variant, int e) {
  if (variant > kGridBlocks) return nullptr;
  return RecordAt(AreaRecord(kGridArea, kGridBlockSize, variant), kGridBlockSize, kGridEntrySize, e);
}

}  // namespace

uint8_t SetSixDigitGrid(EntryRecord* r) {
  const uint8_t variant = CurrentRow().variant;
  int c = FirstFieldColumn();
  uint8_t e = ParseByteField(r, c, 2, 0, kGridEntries);
  uint8_t k = ParseByteField(r, c + 3, 2, 0, kGridItemMax);
  if (e == kInvalidByte || k == kInvalidByte || GridEntry(variant, 1) == nullptr) return kHandlerInvalid;
  const int number = c + 6;
  const bool no_number = IsBlankAt(r, number);
  if (k == 0 && no_number) {
    if (e != 0) {
      uint8_t* entry = GridEntry(variant, e);
      if (entry == nullptr) return kHandlerInvalid;
      return ClearBytes(entry, kGridEntrySize);
    }
    uint8_t result = kHandlerOk;
    for (int n = 1; n <= kGridEntries; ++n) {
      uint8_t* entry = GridEntry(variant, n);
      if (entry == nullptr) return kHandlerInvalid;
      if (ClearBytes(entry, kGridEntrySize) != kHandlerOk) result = kHandlerDiffers;
    }
    return result;
  }
  if (e == 0 || k == 0 || no_number) return kHandlerInvalid;
  uint8_t* entry = GridEntry(variant, e);
  if (entry == nullptr) return kHandlerInvalid;
  entry[kGridItemByte] = k;
  uint8_t compared = StoreDigits(r, number, kGridDigits, entry);
  if (entry[kGridItemByte] != k) return kHandlerDiffers;
  return compared;
}

uint8_t ShowSixDigitGrid(EntryRecord* r) {
  uint8_t e = ParseByteField(r, FirstFieldColumn(), 2, 1, kGridEntries);
  const uint8_t* entry = e == kInvalidByte ? nullptr : GridEntry(CurrentRow().variant, e);
  if (entry == nullptr || !HasShowRoom(r, 3 + kGridDigits)) return kHandlerInvalid;
  AppendNumber(r, entry[kGridItemByte], 2, 10);
  AppendChar(r, ',');
  AppendDigits(r, kGridDigits, entry);
  return kHandlerOk;
}

// --- Slot 58: area 37, 24 entries of 6 bytes: code sets 1 and 2 (two bytes each), unit mask.

namespace {

constexpr int kCodeEntryArea = 37;
constexpr int kCodeEntryCount = 24;
constexpr int kCodeEntrySize = 6;
constexpr int kCodeSetBytes = 2;
constexpr int kCodeDigits = 4;
constexpr int kLongCodeChars = 5;           // only the two special forms have five characters
constexpr uint8_t kSpecialCodeMark = 0xFF;  // first byte of the special form 999 0d
constexpr uint8_t kSpecialCodeBase = 0xF0;  // second byte: F0 + d
constexpr char kSpecialCodeLast = '3';

uint8_t* CodeEntry(int e) { return AreaRecord(kCodeEntryArea, kCodeEntrySize, e); }

bool LineHas(const EntryRecord* r, int column, const char* text) {
  for (int i = 0; text[i] != '\0'; ++i) {
    if (LineAt(r, column + i) != text[i]) return false;
  }
  return true;
}

}  // namespace

uint8_t SetFourDigitCodeEntry(EntryRecord* r) {
  int c = FirstFieldColumn();
  uint8_t e = ParseByteField(r, c, 2, 0, kCodeEntryCount);
  uint8_t s = ParseByteField(r, c + 3, 1, 1, 2);
  if (e == kInvalidByte || s == kInvalidByte) return kHandlerInvalid;
  const int code = c + 5;
  const bool five = MeasureDigitField(r, code) == kLongCodeChars;
  const bool zeros = five && LineHas(r, code, "00000");
  const bool special = five && LineHas(r, code, "9990") && LineAt(r, code + 4) >= '0' &&
                       LineAt(r, code + 4) <= kSpecialCodeLast;
  if (five && !zeros && !special) return kHandlerInvalid;
  if (e == 0) {
    if (!zeros || s != 1) return kHandlerInvalid;
    for (int n = 1; n <= kCodeEntryCount; ++n) {
      uint8_t* entry = CodeEntry(n);
      if (entry == nullptr) return kHandlerInvalid;
      if (ClearBytes(entry, 2 * kCodeSetBytes) != kHandlerOk) return kHandlerDiffers;
    }
    return kHandlerOk;
  }
  uint8_t* entry = CodeEntry(e);
  if (entry == nullptr) return kHandlerInvalid;
  uint8_t* set = entry + kCodeSetBytes * (s - 1);
  if (zeros) return s == 1 ? ClearBytes(entry, 2 * kCodeSetBytes) : ClearBytes(set, kCodeSetBytes);
  if (s == 2 && entry[0] == 0) return kHandlerInvalid;  // set 2 needs set 1
  if (special) {
    set[0] = kSpecialCodeMark;
    set[1] = static_cast<uint8_t>(kSpecialCodeBase + (LineAt(r, code + 4) - '0'));
    return kHandlerOk;
  }
  return StoreDigits(r, code, kCodeDigits, set);
}

uint8_t ShowFourDigitCodeEntry(EntryRecord* r) {
  int c = FirstFieldColumn();
  uint8_t e = ParseByteField(r, c, 2, 1, kCodeEntryCount);
  uint8_t s = ParseByteField(r, c + 3, 1, 1, 2);
  if (e == kInvalidByte || s == kInvalidByte || !HasShowRoom(r, kLongCodeChars)) return kHandlerInvalid;
  const uint8_t* entry = CodeEntry(e);
  if (entry == nullptr) return kHandlerInvalid;
  const uint8_t* set = entry + kCodeSetBytes * (s - 1);
  if (set[0] == kSpecialCodeMark) {
    AppendText(r, "999");
    AppendNumber(r, set[1] & 0x0F, 2, 10);
    return kHandlerOk;
  }
  return ShowDigits(r, set, kCodeDigits);
}

// --- Slot 59: bits 2-0 of byte 8 of the 12-byte port records, over a range of lines.

namespace {

constexpr PortByte kThreeBitByte = {PortTable12Record, 8};

}  // namespace

uint8_t SetTerminalThreeBitField(EntryRecord* r) {
  return SetFieldOverPortRange(r, kLineForm, kThreeBitByte, kBits210Field, 1, 0, 7, false);
}

uint8_t ShowTerminalThreeBitField(EntryRecord* r) {
  return ShowPortField(r, kLineForm, kThreeBitByte, kBits210Field, 1);
}
