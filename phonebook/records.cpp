// Phone-book records in the image: layout by capacity type, packing and unpacking.
#include "phonebook/records.h"

#include <cstring>

#include "engine/change_marks.h"
#include "engine/image.h"
#include "engine/regions.h"
#include "phonebook/number_index.h"
#include "phonebook/reading_index.h"
#include "platform/sjis_text.h"
#include "platform/text.h"

// Filled by LoadCommonEntry and LoadMyEntry, written back by StoreCommonEntry and StoreMyEntry;
// ClearEditBuffers zeroes them and sets the group character to '1', while a load sets it to '0'
// plus the record's group byte.
char NumberEditBuffer[kNumberTextBytes];
char KanaEditBuffer[kNameFieldBytes];
char KanjiEditBuffer[kNameFieldBytes];
char GroupEditChar;
// Set only by CountFreeEntries: the common-entry capacity for position 0, otherwise the records
// per position.
uint32_t EntryLimit;
// Set to 1 by each store in this file that succeeds; nothing here clears it.
int32_t PhoneBooksStoredFlag;

namespace {

// PersonalBlockIndex maps positions below 109 from kFirstPagePosition and positions from 109 on by
// subtracting 89, so 109 gives block 20 and 112 gives block 23, before the range check against
// kMyBlockCount.
constexpr int kFirstHighPosition = 109;  // positions from here use block position - 89
constexpr int kHighPositionBlockBias = 89;

// Areas that only the phone-book resets touch.
constexpr int kAreaCapacityCounters = 125;  // its first 5 bytes follow the capacity
// ClearCapacityArea zeroes only these leading bytes of the counters area, not the whole area.
constexpr int kCapacityCounterBytesCleared = 5;
constexpr int kAreaPhoneBookSupport = 142;
constexpr int kAreaCapacityWork = 167;

// Dial characters by code; code 0 is the end (a blank when shown).
constexpr char kNumberCodeChars[16] = {' ', '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '*', '#', 'P', '-', 'M'};

// Bytes the kana filter turns into two blanks (a double-byte character as the unit sees it).
constexpr uint8_t kFirstKanaDoubleByte = 0x80, kLastKanaDoubleByte = 0xA0;

// IsControlByte treats 0x00-0x1F and 0x7F as control bytes.
constexpr uint8_t kLastControlByte = 0x1F, kDeleteByte = 0x7F;

bool IsNameSeparator(uint8_t b) { return b == ',' || b == '"' || b == '\\' || b == '<' || b == '>'; }
// What both filters blank wherever it stands on its own.
bool IsBlankedSingleByte(uint8_t b) { return IsNameSeparator(b) || IsControlByte(b); }
// From 0x80 up only half-width katakana stand as single bytes.
bool IsHighNonKana(uint8_t b) { return b >= 0x80 && !platform::IsSjisHalfWidthKana(b); }

// The byte after name[i], inside the name's 20 bytes, can be the second byte of a character (a
// NUL cannot).
bool SecondByteFollows(const char* name, int i) {
  // Decides over the name's first kNameChars bytes starting at i, so a lead byte in the last
  // position never pairs with a byte outside the name.
  return platform::SjisTrailFollows({name, kNameChars}, static_cast<size_t>(i));
}

// The layout of types 0 and 1, which the converters serve; nullptr for type 2 and 3.
const PhoneBookLayout* ConverterLayout() {
  // The low two bits give 0-3; types 2 and 3 make ConverterLayout return nullptr, so every
  // converter entry point refuses under them.
  int type = CurrentCapacityType();
  return type <= 1 ? &kPhoneBookLayouts[type] : nullptr;
}

// The image record of a personal entry under a converter layout, or nullptr.
uint8_t* ConverterMyRecord(int position, int number) {
  const PhoneBookLayout* layout = ConverterLayout();
  if (!layout || !IsPagePosition(position)) return nullptr;
  // A number equal to first_speed_dial gives index 0; numbers below it, or per_position or more
  // above it, are refused.
  int index = number - layout->first_speed_dial;
  if (index < 0 || index >= layout->per_position) return nullptr;
  return MyRecordIn(PhoneBookArea(), *layout, PersonalBlockIndex(position), index);
}

void ClearEditBuffers() {
  std::memset(NumberEditBuffer, 0, sizeof NumberEditBuffer);
  std::memset(KanaEditBuffer, 0, sizeof KanaEditBuffer);
  std::memset(KanjiEditBuffer, 0, sizeof KanjiEditBuffer);
  GroupEditChar = '1';
}

void LoadEditBuffers(const uint8_t* record) {
  DecodeNumberNibbles(record, NumberEditBuffer);
  ReadNameField(KanaEditBuffer, record + kKanaOffset);
  ReadNameField(KanjiEditBuffer, record + kKanjiOffset);
  GroupEditChar = static_cast<char>('0' + record[kGroupOffset]);
}

// Filters the name buffers and writes number and names into the record.
void StoreEditBuffers(uint8_t* record) {
  FilterKanjiName(KanjiEditBuffer);
  FilterKanaName(KanaEditBuffer);
  PackNumberText(NumberEditBuffer, record);
  CopyNameField(record + kKanaOffset, KanaEditBuffer);
  CopyNameField(record + kKanjiOffset, KanjiEditBuffer);
}

// Layout 0 keeps the rest of a record's bytes when it is emptied.
void EmptyLayout0Record(uint8_t* record, bool group) {
  // Only the packed number, the two name fields and, when asked, the group byte are zeroed; any
  // other bytes of the record stay as they were.
  std::memset(record, 0, kPackedNumberBytes);
  std::memset(record + kKanaOffset, 0, kNameFieldBytes);
  std::memset(record + kKanjiOffset, 0, kNameFieldBytes);
  if (group) record[kGroupOffset] = 0;
}

}  // namespace

bool IsKanaDoubleByte(uint8_t b) { return b >= kFirstKanaDoubleByte && b <= kLastKanaDoubleByte; }

bool IsControlByte(uint8_t b) { return b <= kLastControlByte || b == kDeleteByte; }

int CurrentCapacityType() { return ImageArea(kAreaCapacityType)[0] & 3; }

const PhoneBookLayout* CurrentLayout() {
  int type = CurrentCapacityType();
  // The masked type is 0-3, so this returns nullptr only when kCapacityTypeCount is 3 or less and
  // the type reaches it.
  return type < kCapacityTypeCount ? &kPhoneBookLayouts[type] : nullptr;
}

int PersonalBlockIndex(int position) {
  int block = position < kFirstHighPosition ? position - kFirstPagePosition : position - kHighPositionBlockBias;
  if (block < 0 || block >= kMyBlockCount) return -1;
  return block;
}

uint8_t* MyRecordIn(uint8_t* base, const PhoneBookLayout& layout, int block, int index) {
  // No range check here: callers must already have checked block and index against the layout.
  return base + layout.personal_offset + layout.block_size * block + kRecordSize * index;
}

// Code 0 shows as a blank, so an ended number decodes to blanks through this table.
char NumberCodeChar(uint8_t code) { return kNumberCodeChars[code & 0x0F]; }
char NumberCodeCharHigh(uint8_t byte) { return kNumberCodeChars[byte >> 4]; }

// Linear search over codes 1-15; any character not in the table, including NUL and the blank
// (which belongs only to code 0), gives 0, which the packers treat as the end of the number.
uint8_t NumberCharCode(char c) {
  for (uint8_t code = 1; code < 16; ++code)
    if (kNumberCodeChars[code] == c) return code;
  return 0;
}

uint8_t NumberCharCodeHigh(char c) { return static_cast<uint8_t>(NumberCharCode(c) << 4); }

// Character i goes into byte i/2, in the low nibble when i is even and the high nibble when odd:
// "12" packs byte 0 as 0x21. The packed field is zeroed first, so nothing follows the end; the
// result is whatever PackedNumberEmpty reports for it.
bool PackNumberText(const char* text, uint8_t* packed) {
  std::memset(packed, 0, kPackedNumberBytes);
  for (int i = 0; i < kNumberChars; ++i) {
    uint8_t code = NumberCharCode(text[i]);
    if (code == 0) break;  // the number ends here; later characters are not part of it
    packed[i / 2] |= (i % 2 == 0) ? code : static_cast<uint8_t>(code << 4);
  }
  return PackedNumberEmpty(packed);
}

// Stops at the first zero code; the text was zeroed first, so every later byte stays NUL.
void DecodeNumberNibbles(const uint8_t* packed, char* text) {
  std::memset(text, 0, kNumberTextBytes);
  for (int i = 0; i < kNumberChars; ++i) {
    uint8_t code = PackedNumberCode(packed, i);
    if (code == 0) break;
    text[i] = NumberCodeChar(code);
  }
}

// Returns 1 when b's first differing byte is lower, 2 when higher, 0 when both end together or
// kNumberChars match. A NUL counts as lowest: a="12", b="123" differ at index 2 with 0 against
// '3', giving 2.
int CompareNumberText(const char* a, const char* b) {
  for (int i = 0; i < kNumberChars; ++i) {
    uint8_t ca = static_cast<uint8_t>(a[i]);
    uint8_t cb = static_cast<uint8_t>(b[i]);
    if (ca == 0 && cb == 0) return 0;
    if (cb < ca) return 1;
    if (cb > ca) return 2;
  }
  return 0;
}

// Same result sense as CompareNumberText with the packed number as a. Order follows the
// characters' bytes, not the codes: '0' (code 10) sorts before '1' (code 1). A packed number that
// ends where the text goes on gives 2.
int ComparePackedNumberText(const uint8_t* packed, const char* text) {
  // Whole bytes whose two codes spell the text's next two characters settle nothing.
  int i = 0;
  for (; i < kNumberChars; i += 2) {
    uint8_t byte = packed[i / 2];
    if ((byte & 0x0F) == 0 || (byte >> 4) == 0 || NumberCodeChar(byte) != text[i] ||
        NumberCodeCharHigh(byte) != text[i + 1])
      break;
  }
  for (; i < kNumberChars; ++i) {
    uint8_t code = PackedNumberCode(packed, i);
    uint8_t cb = static_cast<uint8_t>(text[i]);
    if (code == 0) return cb == 0 ? 0 : 2;  // the packed number ends here
    uint8_t ca = static_cast<uint8_t>(NumberCodeChar(code));
    if (cb < ca) return 1;
    if (cb > ca) return 2;
  }
  return 0;
}

// Copies up to the first NUL and fills the rest up to kNumberChars with blanks, e.g. "12" followed
// by blanks. Since a blank maps to code 0, packing the padded text still stops after "12".
void PadNumberText(const char* text, char* padded) {
  std::memset(padded, 0, kNumberTextBytes);
  int i = 0;
  for (; i < kNumberChars && text[i] != '\0'; ++i) padded[i] = text[i];
  for (; i < kNumberChars; ++i) padded[i] = ' ';
}

// A lead byte with a possible second byte after it keeps both bytes; any other separator, control
// byte, or high byte that is not half-width katakana becomes a blank. It stops at the first NUL or
// after kNameChars bytes.
void FilterKanjiName(char* name) {
  for (int i = 0; i < kNameChars && name[i] != '\0'; ++i) {
    uint8_t b = static_cast<uint8_t>(name[i]);
    if (platform::IsSjisLeadByte(b) && SecondByteFollows(name, i)) {
      ++i;  // the second byte may be any that can be one, 0x5C included
    } else if (IsBlankedSingleByte(b) || IsHighNonKana(b)) {
      name[i] = ' ';
    }
  }
}

// Each high byte that is not half-width katakana becomes a blank, and when it is in 0x80-0xA0 or
// is a lead byte with a possible second byte, that second byte is blanked too, so a double-byte
// character leaves two blanks.
void FilterKanaName(char* name) {
  for (int i = 0; i < kNameChars && name[i] != '\0'; ++i) {
    uint8_t b = static_cast<uint8_t>(name[i]);
    if (IsHighNonKana(b)) {
      name[i] = ' ';
      if ((IsKanaDoubleByte(b) || platform::IsSjisLeadByte(b)) && SecondByteFollows(name, i)) name[++i] = ' ';
    } else if (IsBlankedSingleByte(b)) {
      name[i] = ' ';
    }
  }
}

// The field is zeroed first, so bytes after the name's NUL stay zero; a comma is stored as a
// blank.
void CopyNameField(uint8_t* field, const char* name) {
  std::memset(field, 0, kNameFieldBytes);
  for (int i = 0; i < kNameChars && name[i] != '\0'; ++i)
    field[i] = name[i] == ',' ? ' ' : static_cast<uint8_t>(name[i]);
}

void ReadNameField(char* text, const uint8_t* field) {
  std::memset(text, 0, kNameFieldBytes);
  for (int i = 0; i < kNameChars && field[i] != 0; ++i) text[i] = static_cast<char>(field[i]);
}

// The buffers are cleared before the checks, so a refused load leaves them empty with group '1'.
int LoadCommonEntry(int entry) {
  ClearEditBuffers();
  const PhoneBookLayout* layout = ConverterLayout();
  if (!layout || entry < 0 || entry >= layout->common_entries) return 0;
  LoadEditBuffers(CommonRecordIn(PhoneBookArea(), entry));
  return 1;
}

int StoreCommonEntry(int entry) {
  const PhoneBookLayout* layout = ConverterLayout();
  if (!layout || entry < 0 || entry >= layout->common_entries) return 0;
  uint8_t* record = CommonRecordIn(PhoneBookArea(), entry);
  StoreEditBuffers(record);
  // The record's number and names are written before both re-indexes, which read the stored
  // record.
  record[kGroupOffset] = static_cast<uint8_t>(GroupEditChar) & kGroupMask;
  ReindexCommonEntry(entry, layout->common_entries);
  UpdateReadingIndex(entry);
  PhoneBooksStoredFlag = 1;
  return 1;
}

int LoadMyEntry(int position, int number) {
  ClearEditBuffers();
  const uint8_t* record = ConverterMyRecord(position, number);
  if (!record) return 0;
  LoadEditBuffers(record);
  return 1;
}

// Writes no group byte and re-indexes nothing, unlike StoreCommonEntry.
int StoreMyEntry(int position, int number) {
  uint8_t* record = ConverterMyRecord(position, number);
  if (!record) return 0;
  StoreEditBuffers(record);
  PhoneBooksStoredFlag = 1;
  return 1;
}

// Counts nothing: it only sets EntryLimit to a capacity and returns 1, or returns 0 under types 2
// and 3 with EntryLimit unchanged.
int CountFreeEntries(int position) {
  const PhoneBookLayout* layout = ConverterLayout();
  if (!layout) return 0;
  EntryLimit = position == 0 ? layout->common_entries : layout->per_position;
  return 1;
}

void ResetPhoneBookTables(int type) {
  for (int block = 0; block < kMyBlockCount; ++block) EmptyMyBlock(type, block);
}

// Type 0 empties each record's number, names and group in place; other types zero the whole
// block_size bytes of the block.
void EmptyMyBlock(int type, int block) {
  if (type < 0 || type >= kCapacityTypeCount || block < 0 || block >= kMyBlockCount) return;
  const PhoneBookLayout& layout = kPhoneBookLayouts[type];
  uint8_t* area = PhoneBookArea();
  if (type != 0) {
    std::memset(MyRecordIn(area, layout, block, 0), 0, layout.block_size);
    return;
  }
  for (int index = 0; index < layout.per_position; ++index)
    EmptyLayout0Record(MyRecordIn(area, layout, block, index), true);
}

// After emptying, every common entry's group byte is set to 1, even under type 0, and its
// short-number key is rebuilt; then the reading-index, number-sort and support areas are zeroed
// whole.
void ResetCommonPhoneBook(int type) {
  if (type < 0 || type >= kCapacityTypeCount) return;
  const PhoneBookLayout& layout = kPhoneBookLayouts[type];
  uint8_t* area = PhoneBookArea();
  if (type != 0) {
    std::memset(area, 0, kRecordSize * layout.common_entries);
  } else {
    for (int e = 0; e < layout.common_entries; ++e) EmptyLayout0Record(CommonRecordIn(area, e), false);
  }
  for (int e = 0; e < layout.common_entries; ++e) {
    CommonRecordIn(area, e)[kGroupOffset] = 1;
    BuildShortNumberKey(e);
  }
  for (int a : {kAreaReadingIndexLinks, kAreaReadingIndexHeads, kAreaReadingIndexGroupHeads,
                kAreaReadingIndexGroupCounts, kAreaNumberSortIndex, kAreaPhoneBookSupport})
    std::memset(ImageArea(a), 0, ImageAreaSize[a]);
}

void ClearCapacityArea() {
  std::memset(ImageArea(kAreaCapacityWork), 0, ImageAreaSize[kAreaCapacityWork]);
  std::memset(ImageArea(kAreaCapacityCounters), 0, kCapacityCounterBytesCleared);
}

// For each destination 1..kDestinationCount, each two-byte slot whose first byte has high nibble
// 0xF is zeroed and page n is marked changed, once per such slot.
void ClearOutOfRangeCodes() {
  constexpr int kDestinationSlotOffsets[] = {4, 6};
  constexpr int kCodeSlotOffsets[] = {0, 2};
  constexpr uint8_t kOutOfRangeNibble = 0xF0;
  auto clear = [](uint8_t* slot, int n) {
    if ((slot[0] & 0xF0) != kOutOfRangeNibble) return;
    slot[0] = 0;
    slot[1] = 0;
    MarkPageChanged(n);
  };
  for (int n = 1; n <= kDestinationCount; ++n) {
    for (int offset : kDestinationSlotOffsets) clear(DestinationRecord(n) + offset, n);
    for (int offset : kCodeSlotOffsets) clear(CodeSlotRecord(n) + offset, n);
  }
}

// Reads at most four leading decimal digits: "12a" gives 12, "98765" gives 9876, and a text that
// starts with a non-digit gives 0.
int ParseDecimalPrefix(const char* text) {
  int value = 0;
  for (int i = 0; i < 4 && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// Each range maps linearly onto its base: 110 gives 17 + 1 = 18, 130 gives 106. Positions 137-172
// reuse the map 36 lower plus 108, so 137 gives 108 + 1 = 109. Position 0 gives 255; anything
// unmatched gives 0.
int PositionToPortIndex(int position) {
  struct Range {
    int first, last, base;
  };
  // clang-format off
  static constexpr Range kRanges[] = {
      {101, 108, 1}, {109, 124, 17}, {125, 128, 13}, {129, 132, 105}, {133, 136, 9}};
  // clang-format on
  if (position == 0) return 255;
  for (const Range& r : kRanges)
    if (position >= r.first && position <= r.last) return r.base + position - r.first;
  if (position >= 137 && position <= 172) return 108 + PositionToPortIndex(position - 36);
  return 0;
}

int HexDigitsToPortIndex(char c1, char c2, char c3) {
  auto digit = [](char c) {
    // Only '0'-'9' give their values; letters give 10 or more, and bytes below '0' give negatives,
    // so both become 0 and "1A0" reads as 100.
    int v = (c >= '0' && c <= '9') ? c - '0' : c - 55;
    return (v >= 0 && v < 10) ? v : 0;
  };
  int index = PositionToPortIndex(digit(c1) * 100 + digit(c2) * 10 + digit(c3));
  // The mapped ranges reach at most 216, so this check only turns position 0's 255 into 0, as
  // "000" does.
  return index < 217 ? index : 0;
}

void CharTableSink(uint8_t, uint8_t) {}

// Returns its argument unchanged and spends no time.
int PollDelay(int value) { return value; }
