// System information, number registration and schedules: what the main unit reports about
// itself and its cards (slot 100, show only); numbers of up to 16 digits in seven tables
// (slot 102) and three smaller number fields (slots 101, 105 and 108); the time windows by
// weekday and by group, weekday and period (slot 103); nibble settings (slot 106); and status
// values that only the data-set apply stores (slot 107, show only).
#include "handlers/system_info.h"

#include <cstring>

#include "engine/bit_fields.h"
#include "engine/card_slots.h"
#include "engine/fields.h"
#include "engine/hardware_hooks.h"
#include "engine/image.h"
#include "engine/regions.h"
#include "handlers/kit.h"

// --- Shared: tables that begin inside an image area or a region (slots 102, 103, 105, 108),
// and the two-byte code numbers of slots 105 and 108.

namespace {

// The bytes of a table's storage.
struct Storage {
  uint8_t* bytes;
  unsigned size;
};

// Image area `area` from byte `offset` on.
Storage AreaFrom(int area, unsigned offset) { return {ImageArea(area) + offset, ImageAreaSize[area] - offset}; }

// Record n (1..) of `size` bytes, or nullptr when it does not lie whole inside the storage.
uint8_t* RecordIn(const Storage& storage, int size, int n) { return RecordAt(storage.bytes, storage.size, size, n); }

constexpr int kCodeNumberBytes = 2;
constexpr int kCodeNumberDigits = 4;

}  // namespace

// --- Slot 100: system information by variant. The variants read different sources in
// different forms, so they stay a switch.

namespace {

enum : uint8_t {
  kInfoWords = 1,         // command 004: words, or a card's short information
  kInfoUnitTerminal = 2,  // command 020: a digit of the terminal a unit names
  kInfoTexts = 3,         // command 003: texts, or a card's long information
  kInfoTail = 4,          // seven text bytes, ",", two bytes
};
constexpr int kWordHexDigits = 4;
constexpr int kInfoTextChars = 6;
constexpr int kLastUnitEntry = 4;
constexpr uint8_t kSumItem = 90;
constexpr int kSumFirstWord = 4;  // the words of items 98 and 99
constexpr int kSumSecondWord = 5;
constexpr int kUnitTerminalByte = 5;

// Items 00, 01, 02, 09, 98 and 99 select the words in this order.
constexpr uint8_t kWordItems[kSystemInfoWordCount] = {0, 1, 2, 9, 98, 99};
// Items 01, 90 and 91 of command 003 select the texts in this order; item 00 is the system text.
constexpr uint8_t kTextItems[kSystemInfoTextCount] = {1, 90, 91};

// Only these card kinds carry slot information.
constexpr uint8_t kInfoCardKinds[] = {11, 20, 21};

int IndexOf(const uint8_t* items, int count, uint8_t item) {
  for (int i = 0; i < count; ++i) {
    if (items[i] == item) return i;
  }
  return -1;
}

uint16_t SystemInfoWord(int index) { return LoadWord(SystemInfoBlock + kSystemInfoWordsOffset + 2 * index); }

// The record of slot information of the card at a cabinet number, or -1 when the cabinet has
// no card that carries such information.
int InfoCardRecord(uint8_t cabinet) {
  const int slot = SlotOfCabinetNumber(cabinet);
  if (slot >= kNoCardSlot) return -1;
  const uint8_t kind = SlotKindOf(slot);
  for (uint8_t k : kInfoCardKinds) {
    if (kind == k) return SlotInfoRecordOfSlot(slot);
  }
  return -1;
}

// Exactly `n` characters: the text up to a 0 or 255 byte, then blanks.
void AppendPaddedText(EntryRecord* r, const uint8_t* text, int n) {
  int i = 0;
  for (; i < n && text[i] != 0 && text[i] != 0xFF; ++i) AppendChar(r, static_cast<char>(text[i]));
  for (; i < n; ++i) AppendChar(r, ' ');
}

}  // namespace

uint8_t ShowSystemInfo(EntryRecord* r) {
  const int c = FirstFieldColumn();
  switch (CurrentRow().variant) {
    case kInfoWords: {
      uint8_t item = ParseByteField(r, c, 2, 0, 99);
      if (item == kInvalidByte || !HasShowRoom(r, kWordHexDigits)) return kHandlerInvalid;
      int word = IndexOf(kWordItems, kSystemInfoWordCount, item);
      uint16_t value;
      if (word >= 0) {
        value = SystemInfoWord(word);
      } else if (item == kSumItem) {
        value = static_cast<uint16_t>(SystemInfoWord(kSumFirstWord) + SystemInfoWord(kSumSecondWord));
      } else {
        const int record = InfoCardRecord(item);
        uint8_t info[kSlotShortInfoMax] = {};  // a one-byte text leaves the low byte 0
        if (record < 0 || CopySlotShortInfo(info, record) == 0) return kHandlerInvalid;
        value = static_cast<uint16_t>(info[0] << 8 | info[1]);
      }
      AppendNumber(r, value, kWordHexDigits, 16);
      return kHandlerOk;
    }
    case kInfoUnitTerminal: {
      uint8_t unit = ParseByteField(r, c, 2, 1, kLastUnitEntry);
      if (unit == kInvalidByte) return kHandlerInvalid;
      const EntryRecord* terminal = EntryRecordOf(IndexTerminal(unit));  // none for 0
      if (terminal == nullptr) return kHandlerInvalid;
      return ShowDecimal(r, GetLowNibble(terminal->terminal + kUnitTerminalByte), 1);
    }
    case kInfoTexts: {
      uint8_t item = ParseByteField(r, c, 2, 0, 99);
      if (item == kInvalidByte || !HasShowRoom(r, kInfoTextChars)) return kHandlerInvalid;
      int text = IndexOf(kTextItems, kSystemInfoTextCount, item);
      if (item == 0) {
        AppendPaddedText(r, SystemText, kInfoTextChars);
      } else if (text >= 0) {
        AppendPaddedText(r, SystemInfoBlock + kSystemInfoTextsOffset + kSystemInfoTextSize * text, kInfoTextChars);
      } else {
        const int record = InfoCardRecord(item);
        uint8_t info[kSlotLongInfoMax];
        std::memset(info, '-', sizeof info);
        if (record < 0 || CopySlotLongInfo(info, record) == 0) return kHandlerInvalid;
        AppendPaddedText(r, info, kInfoTextChars);
      }
      return kHandlerOk;
    }
    case kInfoTail:
      if (!HasShowRoom(r, kSystemInfoTailTextSize + 1 + kSystemInfoTailBytesSize)) return kHandlerInvalid;
      ShowTextZeroAsBlank(r, SystemInfoBlock + kSystemInfoTailTextOffset, kSystemInfoTailTextSize);
      AppendChar(r, ',');
      return ShowTextZeroAsBlank(r, SystemInfoBlock + kSystemInfoTailBytesOffset, kSystemInfoTailBytesSize);
    default: return kHandlerInvalid;
  }
}

// --- Slot 101: image area 62 bytes 0..7.

namespace {

constexpr int kPackedDigitsArea = 62;
constexpr int kPackedDigitsBytes = 8;
constexpr int kPackedDigitsStored = 16;
constexpr int kPackedDigitsShown = 15;
constexpr int kPackedDigitsClear = 5;  // "00000"

}  // namespace

uint8_t SetPackedDigitsField(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t* bytes = ImageArea(kPackedDigitsArea);
  if (IsZeroDigitsField(r, c, kPackedDigitsClear)) return ClearBytes(bytes, kPackedDigitsBytes);
  return StoreDigits(r, c, kPackedDigitsStored, bytes);
}

uint8_t ShowPackedDigitsField(EntryRecord* r) {
  return ShowDigits(r, ImageArea(kPackedDigitsArea), kPackedDigitsShown);
}

// --- Slot 102: seven number tables.

namespace {

// clang-format off
struct NumberTable {
  uint8_t index_digits;
  uint8_t entries;       // entry n = 1..entries
  Storage (*storage)();  // entry 1 at its first byte; nullptr: no table
  uint8_t entry_size;
  uint8_t width;         // digits stored
  uint8_t clear_one;     // "0" digits that clear one entry
  uint8_t clear_all;     // "0" digits that clear all entries with index 0; 0: index 0 refused
};
// clang-format on

Storage Area13() { return AreaFrom(13, 0); }
Storage Area148() { return AreaFrom(148, 4); }
Storage Area87() { return AreaFrom(87, 4); }
Storage Table035() { return {NumberTable035, sizeof NumberTable035}; }
Storage Table9308() { return {NumberTable9308, sizeof NumberTable9308}; }
Storage Table089() { return {NumberTable089, sizeof NumberTable089}; }
Storage Table423() { return {NumberTable423, sizeof NumberTable423}; }

constexpr NumberTable kNumberTables[] = {
    /* 0 */ {0, 0, nullptr, 0, 0, 0, 0},
    /* 1 *142  */ {2, 64, Area13, 8, 10, 5, 1},
    /* 2 *690  */ {1, 4, Area148, 8, 16, 1, 0},
    /* 3 *168  */ {2, 32, Area87, 6, 12, 5, 5},
    /* 4 *035  */ {1, kNumberTable035Count, Table035, kNumberTable035EntrySize, 16, 1, 0},
    /* 5 *9308 */ {2, kNumberTable9308Count, Table9308, kRegisteredNumberEntrySize, 16, 6, 6},
    /* 6 *089  */ {2, kNumberTable089Count, Table089, kRegisteredNumberEntrySize, 16, 1, 1},
    /* 7 *423  */ {2, kNumberTable423Count, Table423, kRegisteredNumberEntrySize, 16, 1, 1},
};

uint8_t* NumberTableEntry(const NumberTable& t, int n) { return RecordIn(t.storage(), t.entry_size, n); }

}  // namespace

uint8_t SetNumberEntry(EntryRecord* r) {
  const NumberTable& t = ByVariant(kNumberTables, CurrentRow().variant);
  if (t.storage == nullptr) return kHandlerInvalid;
  const int c = FirstFieldColumn();
  uint8_t index = ParseByteField(r, c, t.index_digits, 0, t.entries);
  if (index == kInvalidByte) return kHandlerInvalid;
  const int data = c + t.index_digits + 1;
  if (index == 0) {
    if (t.clear_all == 0 || !IsZeroDigitsField(r, data, t.clear_all)) return kHandlerInvalid;
    uint8_t* first = NumberTableEntry(t, 1);
    if (first == nullptr || NumberTableEntry(t, t.entries) == nullptr) return kHandlerInvalid;
    return ClearBytes(first, t.entry_size * t.entries);
  }
  uint8_t* entry = NumberTableEntry(t, index);
  if (entry == nullptr) return kHandlerInvalid;
  if (IsZeroDigitsField(r, data, t.clear_one)) return ClearBytes(entry, t.entry_size);
  return StoreDigits(r, data, t.width, entry);
}

uint8_t ShowNumberEntry(EntryRecord* r) {
  const NumberTable& t = ByVariant(kNumberTables, CurrentRow().variant);
  if (t.storage == nullptr) return kHandlerInvalid;
  uint8_t index = ParseByteField(r, FirstFieldColumn(), t.index_digits, 1, t.entries);
  if (index == kInvalidByte) return kHandlerInvalid;
  const uint8_t* entry = NumberTableEntry(t, index);
  if (entry == nullptr) return kHandlerInvalid;
  return ShowDigits(r, entry, t.width);
}

// --- Slot 103: the day entries of command 085 and the time windows of command 698.

namespace {

constexpr int kDayEntryArea = 122;
constexpr int kDayEntryOffset = 84;
constexpr int kDayEntrySize = 4;
constexpr int kDays = 7;
constexpr uint8_t kEveryDay = 7;
constexpr uint8_t kLowestMode = 1;
constexpr uint8_t kLargestMode = 3;
constexpr int kDayModeField = 3;  // the data field of the mode: start, end, mode
constexpr int kLastHour = 23;
constexpr int kLastMinute = 59;
constexpr int kEndOfDayHour = 24;  // 24:00, the only time past 23:59 a window may use
constexpr uint8_t kEveryGroup = 0;
constexpr uint8_t kLastGroup = 7;
constexpr uint8_t kLastBlockGroup = 99;  // group 99 is block 8
constexpr int kLastBlockIndex = 8;
constexpr uint8_t kEveryPeriod = 0;
constexpr int kWindowBytes = 4;

uint8_t* DayEntry(int day) { return RecordIn(AreaFrom(kDayEntryArea, kDayEntryOffset), kDayEntrySize, day + 1); }

// A time typed as four digits, each checked alone: hour tens 0..2, minute tens 0..5.
struct TypedTime {
  uint8_t hour_tens, hour_units, minute_tens, minute_units;
  int hour() const { return hour_tens * 10 + hour_units; }
  int minute() const { return minute_tens * 10 + minute_units; }
};

bool ParseTime(const EntryRecord* r, int column, TypedTime* t) {
  t->hour_tens = ParseByteField(r, column, 1, 0, 2);
  t->hour_units = ParseByteField(r, column + 1, 1, 0, 9);
  t->minute_tens = ParseByteField(r, column + 2, 1, 0, 5);
  t->minute_units = ParseByteField(r, column + 3, 1, 0, 9);
  return t->hour_tens != kInvalidByte && t->hour_units != kInvalidByte && t->minute_tens != kInvalidByte &&
         t->minute_units != kInvalidByte;
}

// The clear form of a time field: "00" and the field ended there.
bool IsClearTime(const EntryRecord* r, int column) {
  return LineAt(r, column) == '0' && LineAt(r, column + 1) == '0' && IsBlankAt(r, column + 2);
}

struct DaySpan {
  int first, last;
};
DaySpan DaysOf(uint8_t day) { return day == kEveryDay ? DaySpan{0, kDays - 1} : DaySpan{day, day}; }

// Group 00 stands for blocks 1..8, 01..07 for their own block, 99 for block 8; -1 for others.
bool BlocksOfGroup(uint8_t group, DaySpan* blocks) {
  if (group == kEveryGroup) *blocks = {1, kLastBlockIndex};
  else if (group <= kLastGroup) *blocks = {group, group};
  else if (group == kLastBlockGroup) *blocks = {kLastBlockIndex, kLastBlockIndex};
  else return false;
  return true;
}

void AppendTwoNibbles(EntryRecord* r, uint8_t tens, uint8_t units) {
  AppendChar(r, NibbleToHexChar(tens));
  AppendChar(r, NibbleToHexChar(units));
}

uint8_t SetDaySchedule(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t day = ParseByteField(r, c, 1, 0, kEveryDay);
  if (day == kInvalidByte) return kHandlerInvalid;
  const DaySpan days = DaysOf(day);
  if (IsClearTime(r, c + 2)) {
    for (int d = days.first; d <= days.last; ++d) {
      uint8_t* e = DayEntry(d);
      if (e == nullptr) return kHandlerInvalid;
      std::memset(e, 0, kDayEntrySize);
    }
    return kHandlerOk;
  }
  TypedTime start, end;
  uint8_t mode = ParseByteField(r, c + 12, 1, kLowestMode, kLargestMode);
  if (!ParseTime(r, c + 2, &start) || !ParseTime(r, c + 7, &end) || mode == kInvalidByte || start.hour() > kLastHour ||
      end.hour() > kLastHour)
    return kHandlerInvalid;
  for (int d = days.first; d <= days.last; ++d) {
    uint8_t* e = DayEntry(d);
    if (e == nullptr) return kHandlerInvalid;
    const struct {
      const BitField& field;
      uint8_t value;
      uint8_t* byte;
      // clang-format off
    } stores[] = {
        {kBits76Field, mode, e + 3},        {kBits54Field, start.hour_tens, e + 3},
        // clang-format on
        {kLowNibbleField, start.hour_units, e + 3},
        {kBits654Field, start.minute_tens, e + 2},
        {kLowNibbleField, start.minute_units, e + 2},
        {kBits76Field, mode, e + 1},
        {kBits54Field, end.hour_tens, e + 1},
        {kLowNibbleField, end.hour_units, e + 1},
        {kBits654Field, end.minute_tens, e},
        {kLowNibbleField, end.minute_units, e},
    };
    for (const auto& s : stores) {
      if (StoreField(s.field, s.value, s.byte) != kHandlerOk) return kHandlerDiffers;
    }
  }
  return kHandlerOk;
}

uint8_t ShowDaySchedule(EntryRecord* r) {
  uint8_t day = ParseByteField(r, FirstFieldColumn(), 1, 0, kDays - 1);
  if (day == kInvalidByte || !HasShowRoom(r, 11)) return kHandlerInvalid;
  const uint8_t* e = DayEntry(day);
  if (e == nullptr) return kHandlerInvalid;
  if (GetBits76(e + 1) == 0 || GetBits76(e + 3) == 0) {
    AppendText(r, ",,");
    return kHandlerOk;
  }
  AppendTwoNibbles(r, GetBits54(e + 3), GetLowNibble(e + 3));
  AppendTwoNibbles(r, GetBits654(e + 2), GetLowNibble(e + 2));
  AppendChar(r, ',');
  AppendTwoNibbles(r, GetBits54(e + 1), GetLowNibble(e + 1));
  AppendTwoNibbles(r, GetBits654(e), GetLowNibble(e));
  AppendChar(r, ',');
  AppendChar(r, NibbleToHexChar(GetBits76(e + 3)));
  return kHandlerOk;
}

// A window's time is 00:00..23:59 or exactly 24:00.
bool IsWindowTime(const TypedTime& t) {
  return t.hour() <= kLastHour || (t.hour() == kEndOfDayHour && t.minute() == 0);
}

uint8_t PackedTime(uint8_t tens, uint8_t units) { return static_cast<uint8_t>(tens << 4 | units); }

uint8_t SetGroupSchedule(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t group = ParseByteField(r, c, 2, 0, kLastBlockGroup);
  uint8_t day = ParseByteField(r, c + 3, 1, 0, kEveryDay);
  uint8_t period = ParseByteField(r, c + 5, 1, 0, kWeeklyModePeriods);
  DaySpan blocks;
  if (group == kInvalidByte || !BlocksOfGroup(group, &blocks) || day == kInvalidByte || period == kInvalidByte)
    return kHandlerInvalid;
  const DaySpan days = DaysOf(day);
  if (IsClearTime(r, c + 7)) {
    const DaySpan periods = period == kEveryPeriod ? DaySpan{1, kWeeklyModePeriods} : DaySpan{period, period};
    for (int b = blocks.first; b <= blocks.last; ++b)
      for (int d = days.first; d <= days.last; ++d)
        for (int p = periods.first; p <= periods.last; ++p) std::memset(WeeklyModeEntry(b, d, p), 0, kWindowBytes);
    return kHandlerOk;
  }
  TypedTime start, end;
  if (period == kEveryPeriod || !ParseTime(r, c + 7, &start) || !ParseTime(r, c + 12, &end) || !IsWindowTime(start) ||
      !IsWindowTime(end))
    return kHandlerInvalid;
  if (end.hour() < start.hour() || (end.hour() == start.hour() && end.minute() < start.minute()))
    return kHandlerInvalid;
  const uint8_t window[kWindowBytes] = {PackedTime(start.minute_tens, start.minute_units),
                                        PackedTime(start.hour_tens, start.hour_units),
                                        PackedTime(end.minute_tens, end.minute_units),
                                        PackedTime(end.hour_tens, end.hour_units)};
  for (int b = blocks.first; b <= blocks.last; ++b) {
    for (int d = days.first; d <= days.last; ++d) {
      uint8_t* e = WeeklyModeEntry(b, d, period);
      std::memcpy(e, window, kWindowBytes);
      if (std::memcmp(e, window, kWindowBytes) != 0) return kHandlerDiffers;
    }
  }
  return kHandlerOk;
}

uint8_t ShowGroupSchedule(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t group = ParseByteField(r, c, 2, 1, kLastBlockGroup);
  uint8_t day = ParseByteField(r, c + 3, 1, 0, kDays - 1);
  uint8_t period = ParseByteField(r, c + 5, 1, 1, kWeeklyModePeriods);
  DaySpan blocks;
  if (group == kInvalidByte || !BlocksOfGroup(group, &blocks) || day == kInvalidByte || period == kInvalidByte ||
      !HasShowRoom(r, 9))
    return kHandlerInvalid;
  const uint8_t* e = WeeklyModeEntry(blocks.first, day, period);
  AppendTwoNibbles(r, e[1] >> 4, e[1] & 0x0F);
  AppendTwoNibbles(r, e[0] >> 4, e[0] & 0x0F);
  AppendChar(r, ',');
  AppendTwoNibbles(r, e[3] >> 4, e[3] & 0x0F);
  AppendTwoNibbles(r, e[2] >> 4, e[2] & 0x0F);
  return kHandlerOk;
}

// Command 085 has "0" as its first digit; command 698 shares the slot and the variant.
bool IsDaySchedule(const EntryRecord* r) { return LineAt(r, 0) == '0'; }

}  // namespace

uint8_t SetTimeSchedule(EntryRecord* r) { return IsDaySchedule(r) ? SetDaySchedule(r) : SetGroupSchedule(r); }
uint8_t ShowTimeSchedule(EntryRecord* r) { return IsDaySchedule(r) ? ShowDaySchedule(r) : ShowGroupSchedule(r); }

// Only the day entries have a mode, as their third data field; the times are numbers.
bool TimeScheduleChoices(const CommandRow& row, int field, FieldChoices* out) {
  return field == kDayModeField && DataFieldCount(row) == kDayModeField &&
         AddChoices(out, kLowestMode, kLargestMode, 1);
}

// --- Slot 105: five two-byte code numbers, entry n at RegisteredNumberBlock byte 35 + 2n.

namespace {

constexpr int kFiveCodeBase = 35;
constexpr int kFiveCodeCount = 5;

// Entry n is record n + 1 of the code numbers from byte 35 on.
uint8_t* FiveCodeEntry(int n) {
  const Storage codes = {RegisteredNumberBlock + kFiveCodeBase, kRegisteredNumberBlockSize - kFiveCodeBase};
  return RecordIn(codes, kCodeNumberBytes, n + 1);
}

// A single character followed by a blank.
bool IsSingleChar(const EntryRecord* r, int column, char c) {
  return LineAt(r, column) == c && IsBlankAt(r, column + 1);
}

}  // namespace

uint8_t SetFiveCodeNumbers(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t entry = ParseByteField(r, c, 2, 0, kFiveCodeCount);
  if (entry == kInvalidByte) return kHandlerInvalid;
  const int data = c + 3;
  if (entry == 0) {
    if (!IsSingleChar(r, data, '0')) return kHandlerInvalid;
    uint8_t* first = FiveCodeEntry(1);
    if (first == nullptr || FiveCodeEntry(kFiveCodeCount) == nullptr) return kHandlerInvalid;
    return ClearBytes(first, kCodeNumberBytes * kFiveCodeCount);
  }
  uint8_t* code = FiveCodeEntry(entry);
  if (code == nullptr) return kHandlerInvalid;
  if (IsSingleChar(r, data, '0') || IsSingleChar(r, data, 'B')) return ClearBytes(code, kCodeNumberBytes);
  if (!IsDigitChar(LineAt(r, data))) return kHandlerInvalid;
  return StoreDigits(r, data, kCodeNumberDigits, code);
}

uint8_t ShowFiveCodeNumbers(EntryRecord* r) {
  uint8_t entry = ParseByteField(r, FirstFieldColumn(), 2, 1, kFiveCodeCount);
  if (entry == kInvalidByte) return kHandlerInvalid;
  const uint8_t* code = FiveCodeEntry(entry);
  if (code == nullptr) return kHandlerInvalid;
  return ShowDigits(r, code, kCodeNumberDigits);
}

// --- Slot 106: a nibble of 0..8 by variant. Command 047 uses variant 0, so the choice stays
// a switch rather than a table whose entry 0 has no target.

namespace {

struct NibbleTarget {
  uint8_t* byte;
  const BitField* field;
  uint8_t largest;
  bool push_char_table;
};
constexpr uint8_t kLargestNibbleValue = 8;
constexpr uint8_t kLargestArea130Value = 7;

bool NibbleTargetOf(uint8_t variant, NibbleTarget* out) {
  switch (variant) {
    case 0: *out = {ImageArea(55) + 15, &kLowNibbleField, kLargestNibbleValue, true}; return true;
    case 1: *out = {ImageArea(55) + 15, &kHighNibbleField, kLargestNibbleValue, false}; return true;
    case 2: *out = {ImageArea(55) + 17, &kHighNibbleField, kLargestNibbleValue, false}; return true;
    case 3: *out = {ImageArea(130), &kHighNibbleField, kLargestArea130Value, false}; return true;
    case 4: *out = {&NibblePairByte, &kLowNibbleField, kLargestNibbleValue, false}; return true;
    case 5: *out = {&NibblePairByte, &kHighNibbleField, kLargestNibbleValue, false}; return true;
    default: return false;
  }
}

}  // namespace

uint8_t SetNibbleValue(EntryRecord* r) {
  NibbleTarget t;
  if (!NibbleTargetOf(CurrentRow().variant, &t)) return kHandlerInvalid;
  uint8_t value = ParseByteField(r, FirstFieldColumn(), 1, 0, t.largest);
  if (value == kInvalidByte) return kHandlerInvalid;
  uint8_t result = StoreField(*t.field, value, t.byte);
  if (t.push_char_table) PushCharTable();
  return result;
}

bool NibbleValueChoices(const CommandRow& row, int field, FieldChoices* out) {
  NibbleTarget t;
  return field == 1 && NibbleTargetOf(row.variant, &t) && AddChoices(out, 0, t.largest, 1);
}

uint8_t ShowNibbleValue(EntryRecord* r) {
  NibbleTarget t;
  if (!NibbleTargetOf(CurrentRow().variant, &t)) return kHandlerInvalid;
  return ShowChar(r, NibbleToHexChar(t.field->get(t.byte)));
}

// --- Slot 107: status values by variant, each read and shown its own way (a switch).

namespace {

enum : uint8_t {
  kStatusLongWord = 1,  // image area 122 bytes 68-71, eight hexadecimal digits
  kStatus021 = 2,
  kStatusDate = 4,  // image area 46 bytes 0..2
  kStatus9410 = 5,
};
constexpr int kStatusWordArea = 122;
constexpr int kStatusWordOffset = 68;
constexpr int kStatusDateArea = 46;
constexpr uint8_t kStatus021Bit = 0x10;

}  // namespace

uint8_t ShowStatusInfo(EntryRecord* r) {
  switch (CurrentRow().variant) {
    case kStatusLongWord:
      if (!HasShowRoom(r, 8)) return kHandlerInvalid;
      AppendLongNumber(r, LoadDword(ImageArea(kStatusWordArea) + kStatusWordOffset), 8, 16);
      return kHandlerOk;
    case kStatus021:
      // Without an applied data set the unit reports the value as set.
      if (StatusInfoBytes[kStatusFlag021] == 0) return ShowChar(r, '1');
      return ShowChar(r, (StatusInfoBytes[kStatusValue021] & kStatus021Bit) ? '1' : '0');
    case kStatusDate: {
      const uint8_t* date = ImageArea(kStatusDateArea);
      if (!HasShowRoom(r, 8)) return kHandlerInvalid;
      AppendNumber(r, date[0], 2, 10);
      AppendChar(r, ' ');
      AppendNumber(r, date[1], 2, 10);
      AppendChar(r, '/');
      AppendNumber(r, date[2], 2, 10);
      return kHandlerOk;
    }
    case kStatus9410: return ShowChar(r, NibbleToHexChar(StatusInfoBytes[kStatusDigit9410] & 0x0F));
    default: return kHandlerOk;  // nothing to show
  }
}

// --- Slot 108: image area 40 bytes 38..53, eight two-byte code numbers.

namespace {

constexpr int kEightCodeArea = 40;
constexpr int kEightCodeOffset = 38;
constexpr int kEightCodeCount = 8;
constexpr int kCodeNumberClear = 5;  // "00000"

uint8_t* EightCodeEntry(int n) { return RecordIn(AreaFrom(kEightCodeArea, kEightCodeOffset), kCodeNumberBytes, n); }

}  // namespace

uint8_t SetEightCodeNumbers(EntryRecord* r) {
  const int c = FirstFieldColumn();
  uint8_t entry = ParseByteField(r, c, 1, 1, kEightCodeCount);
  if (entry == kInvalidByte) return kHandlerInvalid;
  uint8_t* code = EightCodeEntry(entry);
  if (code == nullptr) return kHandlerInvalid;
  const int data = c + 2;
  if (CountDigits(r->line + data, kCodeNumberClear) == kCodeNumberClear) {
    if (!IsZeroDigitsField(r, data, kCodeNumberClear)) return kHandlerInvalid;
    return ClearBytes(code, kCodeNumberBytes);
  }
  return StoreDigits(r, data, kCodeNumberDigits, code);
}

uint8_t ShowEightCodeNumbers(EntryRecord* r) {
  uint8_t entry = ParseByteField(r, FirstFieldColumn(), 1, 1, kEightCodeCount);
  if (entry == kInvalidByte) return kHandlerInvalid;
  const uint8_t* code = EightCodeEntry(entry);
  if (code == nullptr) return kHandlerInvalid;
  return ShowDigits(r, code, kCodeNumberDigits);
}
