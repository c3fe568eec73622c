// Puts and gets the browser pages' phone-book records, with the duplicate-number check.
#include "phonebook/record_store.h"

#include <algorithm>
#include <cstring>

#include "engine/image.h"
#include "phonebook/number_index.h"
#include "phonebook/reading_index.h"

uint8_t PhoneBookEditCopy[kPhoneBookAreaBytes];
int32_t DuplicateCheckEnabled;
uint32_t DuplicatePairList[kDuplicatePairCapacity][2];
uint32_t DuplicateCount;
uint32_t DuplicatePosition;

namespace {

constexpr int kStoreCapacityType = 1;  // the only layout the pages serve
const PhoneBookLayout& kStoreLayout = kPhoneBookLayouts[kStoreCapacityType];
constexpr int kNumberBytesCleared = 24;  // a duplicate loses bytes 0-23 of its record

bool StoreLayoutOk() { return CurrentCapacityType() == kStoreCapacityType; }
bool CommonEntryOk(int entry) { return StoreLayoutOk() && entry >= 0 && entry < kStoreLayout.common_entries; }
bool SourceFormOk(int form) { return form == kSourceTextRecord || form == kSourcePackedRecord; }

// Index of a speed-dial number within a position's block under a layout, or -1.
int SpeedDialIndex(const PhoneBookLayout& layout, int number) {
  int index = number - layout.first_speed_dial;
  return index >= 0 && index < layout.per_position ? index : -1;
}

// The personal record of (position, number) in `base` under the store layout, or nullptr.
uint8_t* StoreMyRecord(uint8_t* base, int position, int number) {
  if (!StoreLayoutOk() || !IsPagePosition(position)) return nullptr;
  int index = SpeedDialIndex(kStoreLayout, number);
  if (index < 0) return nullptr;
  return MyRecordIn(base, kStoreLayout, PersonalBlockIndex(position), index);
}

// A filtered copy of the caller's record (text or packed; the names sit at the same offsets in
// both forms), taken before the target is emptied, since the two may overlap.
struct Scratch {
  char bytes[kTextRecordSize];
  explicit Scratch(const uint8_t* record) {
    std::memcpy(bytes, record, kTextRecordSize);
    FilterKanjiName(bytes + kKanjiOffset);
    FilterKanaName(bytes + kKanaOffset);
  }
};

// Packs the number of the given record into the target: a text record's text, or the number
// of a packed record unpacked and packed again, so that nothing follows its end.
void WriteNumber(uint8_t* target, const Scratch& s, int form) {
  if (form == kSourceTextRecord) {
    PackNumberText(s.bytes, target);
    return;
  }
  char text[kNumberTextBytes];
  DecodeNumberNibbles(reinterpret_cast<const uint8_t*>(s.bytes), text);
  PackNumberText(text, target);
}

void WriteNames(uint8_t* target, const Scratch& s) {
  CopyNameField(target + kKanaOffset, s.bytes + kKanaOffset);
  CopyNameField(target + kKanjiOffset, s.bytes + kKanjiOffset);
}

// A packed number up to its end: its bytes under the mask of its codes and its end code, so
// that another packed number decodes to the same text exactly when its bytes under the mask
// are the same. Mask and bytes are loaded alike, so the words' byte order does not matter.
struct PackedNumber {
  static constexpr int kLowBytes = 8;
  static constexpr int kHighBytes = kPackedNumberBytes - kLowBytes;
  uint64_t low = 0, low_mask = 0;
  uint32_t high = 0, high_mask = 0;
  int codes = 0;

  explicit PackedNumber(const uint8_t* packed) {
    while (codes < kNumberChars && PackedNumberCode(packed, codes) != 0) ++codes;
    uint8_t mask[kPackedNumberBytes] = {};
    uint8_t bytes[kPackedNumberBytes];
    const int masked = codes < kNumberChars ? codes + 1 : codes;
    for (int i = 0; i < masked; ++i) mask[i / 2] |= static_cast<uint8_t>(i % 2 == 0 ? 0x0F : 0xF0);
    for (int i = 0; i < kPackedNumberBytes; ++i) bytes[i] = packed[i] & mask[i];
    std::memcpy(&low_mask, mask, kLowBytes);
    std::memcpy(&high_mask, mask + kLowBytes, kHighBytes);
    std::memcpy(&low, bytes, kLowBytes);
    std::memcpy(&high, bytes + kLowBytes, kHighBytes);
  }
  bool LowSame(const uint8_t* packed) const {
    uint64_t l;
    std::memcpy(&l, packed, kLowBytes);
    return (l & low_mask) == low;
  }
  // True when `packed` decodes to the same text: the same codes, then its end.
  bool SameAs(const uint8_t* packed) const {
    uint32_t h;
    std::memcpy(&h, packed + kLowBytes, kHighBytes);
    return LowSame(packed) && (h & high_mask) == high;
  }
  // The first of records from..count-1 of `first` that is SameAs, or count. Four records at a
  // time are passed over when none of their first eight bytes match.
  int NextSame(const uint8_t* first, int from, int count) const {
    constexpr int kStep = 4;
    int i = from;
    for (; i + kStep <= count; i += kStep) {
      const uint8_t* r = first + kRecordSize * i;
      if (!(LowSame(r) | LowSame(r + kRecordSize) | LowSame(r + 2 * kRecordSize) | LowSame(r + 3 * kRecordSize)))
        continue;
      for (int j = i; j < i + kStep; ++j)
        if (SameAs(first + kRecordSize * j)) return j;
    }
    for (; i < count; ++i)
      if (SameAs(first + kRecordSize * i)) return i;
    return count;
  }
};

// Compares the number of record `target` among `count` records from `first` with every other
// record. The first pair found since the last clear is kept (labels: label_base + index);
// after that a re-store from the working copy (packed form) loses its number. An entry
// without a number duplicates nothing.
void DetectDuplicates(uint8_t* first, int count, int target, int label_base, int form, int position) {
  uint8_t* mine_record = first + kRecordSize * target;
  const PackedNumber mine(mine_record);
  if (mine.codes == 0) return;
  for (int i = mine.NextSame(first, 0, count); i < count; i = mine.NextSame(first, i + 1, count)) {
    if (i == target) continue;
    bool cleared = false;
    if (DuplicateCount == 0) {
      DuplicatePairList[0][0] = static_cast<uint32_t>(label_base + std::min(target, i));
      DuplicatePairList[0][1] = static_cast<uint32_t>(label_base + std::max(target, i));
      if (position >= 0) DuplicatePosition = static_cast<uint32_t>(position);
    } else if (form == kSourcePackedRecord) {
      std::memset(mine_record, 0, kNumberBytesCleared);
      cleared = true;
    }
    ++DuplicateCount;
    if (cleared) return;  // nothing matches an empty number
  }
}

void ReadTextRecord(const uint8_t* record, uint8_t* text) {
  char* t = reinterpret_cast<char*>(text);
  DecodeNumberNibbles(record, t);  // bytes 0-24, always terminated
  ReadNameField(t + kKanaOffset, record + kKanaOffset);
  ReadNameField(t + kKanjiOffset, record + kKanjiOffset);
  text[kGroupOffset] = static_cast<uint8_t>('0' + record[kGroupOffset]);
}

// Re-index a common entry of the image after a store.
void ReindexStored(int entry) {
  ReindexCommonEntry(entry, kStoreLayout.common_entries);
  UpdateReadingIndex(entry);
}

}  // namespace

void ClearDuplicateReport() {
  DuplicateCount = 0;
  std::memset(DuplicatePairList, 0, sizeof DuplicatePairList);
}

int PutCommonRecord(int entry, const uint8_t* text) {
  if (!CommonEntryOk(entry)) return 0;
  Scratch s(text);
  uint8_t* target = CommonRecordIn(PhoneBookArea(), entry);
  std::memset(target, 0, kRecordSize);
  WriteNumber(target, s, kSourceTextRecord);
  WriteNames(target, s);
  target[kGroupOffset] = static_cast<uint8_t>(s.bytes[kGroupOffset]) & kGroupMask;
  ReindexStored(entry);
  PhoneBooksStoredFlag = 1;
  return 1;
}

int PutCommonRecordChecked(int entry, const uint8_t* record, int source_form) {
  if (!CommonEntryOk(entry) || !SourceFormOk(source_form)) return 0;
  uint8_t* base = source_form == kSourceTextRecord ? PhoneBookEditCopy : PhoneBookArea();
  Scratch s(record);
  uint8_t* target = CommonRecordIn(base, entry);
  if (source_form == kSourcePackedRecord) std::memset(target, 0, kRecordSize);
  else if (entry % kEntriesPerCommonPage == 0)
    std::memset(target, 0, kRecordSize * kEntriesPerCommonPage);  // a page starts afresh
  WriteNumber(target, s, source_form);
  if (DuplicateCheckEnabled == 1) DetectDuplicates(base, kStoreLayout.common_entries, entry, 0, source_form, -1);
  WriteNames(target, s);
  target[kGroupOffset] = static_cast<uint8_t>(s.bytes[kGroupOffset]) & kGroupMask;
  // A packed record is the working copy's own, re-stored by a copy-back; a text record is new.
  if (source_form == kSourcePackedRecord) ReindexStored(entry);
  if (source_form == kSourceTextRecord) PhoneBooksStoredFlag = 1;
  return 1;
}

int GetCommonRecord(int entry, uint8_t* text) {
  if (!CommonEntryOk(entry)) return 0;
  ReadTextRecord(CommonRecordIn(PhoneBookArea(), entry), text);
  return 1;
}

int GetCommonRecordEdit(int entry, uint8_t* text) {
  if (!CommonEntryOk(entry)) return 0;
  ReadTextRecord(CommonRecordIn(PhoneBookEditCopy, entry), text);
  return 1;
}

int PutMyRecord(int position, int number, const uint8_t* text) {
  uint8_t* target = StoreMyRecord(PhoneBookArea(), position, number);
  if (!target) return 0;
  Scratch s(text);
  std::memset(target, 0, kRecordSize);
  WriteNumber(target, s, kSourceTextRecord);
  WriteNames(target, s);
  PhoneBooksStoredFlag = 1;
  return 1;
}

int PutMyRecordChecked(int position, int number, const uint8_t* record, int source_form) {
  if (!SourceFormOk(source_form)) return 0;
  uint8_t* base = source_form == kSourceTextRecord ? PhoneBookEditCopy : PhoneBookArea();
  uint8_t* target = StoreMyRecord(base, position, number);
  if (!target) return 0;
  uint8_t* block = StoreMyRecord(base, position, kStoreLayout.first_speed_dial);
  Scratch s(record);
  if (source_form == kSourcePackedRecord) std::memset(target, 0, kRecordSize);
  else if (target == block) std::memset(block, 0, kStoreLayout.block_size);  // a position's page starts afresh
  WriteNumber(target, s, source_form);
  DetectDuplicates(block, kStoreLayout.per_position, SpeedDialIndex(kStoreLayout, number),
                   kStoreLayout.first_speed_dial, source_form, position);
  WriteNames(target, s);
  if (source_form == kSourceTextRecord) PhoneBooksStoredFlag = 1;
  return 1;
}

int GetMyRecord(int position, int number, uint8_t* text) {
  const uint8_t* record = StoreMyRecord(PhoneBookArea(), position, number);
  if (!record) return 0;
  ReadTextRecord(record, text);
  return 1;
}

int GetMyRecordEdit(int position, int number, uint8_t* text) {
  int type = CurrentCapacityType();
  if ((type != 1 && type != 2) || !IsPagePosition(position)) return 0;
  const PhoneBookLayout& layout = kPhoneBookLayouts[type];
  int index = SpeedDialIndex(layout, number);
  if (index < 0) return 0;
  ReadTextRecord(MyRecordIn(PhoneBookEditCopy, layout, PersonalBlockIndex(position), index), text);
  return 1;
}

namespace {

void RestoreCommonEntries(int first, int last) {
  for (int e = last; e >= first; --e)
    PutCommonRecordChecked(e, CommonRecordIn(PhoneBookEditCopy, e), kSourcePackedRecord);
}

// The indexes list the image's records as they are before a copy-back; the copy-back gives the
// re-stored entries their new numbers and names all at once, before re-indexing them one by
// one. Those entries leave both indexes first, so that every re-index searches and walks
// entries that are where their records say.
void TakeOutOfIndexes(int first, int last) {
  for (int e = first; e <= last; ++e) {
    RemoveFromNumberIndex(e, kStoreLayout.common_entries);
    UnlinkReadingEntry(e);
  }
}

void RestorePosition(int position) {
  for (int n = kLastSpeedDial; n >= kStoreLayout.first_speed_dial; --n)
    PutMyRecordChecked(position, n, StoreMyRecord(PhoneBookEditCopy, position, n), kSourcePackedRecord);
}

}  // namespace

void SyncPhoneBookCopies(int direction, int page, int kind) {
  if (direction == 0) {
    std::memcpy(PhoneBookEditCopy, PhoneBookArea(), kPhoneBookAreaBytes);
    return;
  }
  // The common entries this call re-stores, if any.
  bool common_page = page >= 1 && page <= kCommonPages && kind == 1;
  int first = common_page ? (page - 1) * kEntriesPerCommonPage : 0;
  int last = common_page ? page * kEntriesPerCommonPage - 1 : kStoreLayout.common_entries - 1;
  if (StoreLayoutOk() && (common_page || page == 0)) TakeOutOfIndexes(first, last);
  std::memcpy(PhoneBookArea(), PhoneBookEditCopy, kPhoneBookAreaBytes);
  if (common_page) {
    RestoreCommonEntries(first, last);
  } else if (page >= 1 && page <= kMyPages && kind != 1) {
    int first_position = kFirstPagePosition + kPositionsPerMyPage * (page - 1);
    for (int p = first_position; p < first_position + kPositionsPerMyPage; ++p) RestorePosition(p);
  } else if (page == 0 && StoreLayoutOk()) {
    RestoreCommonEntries(first, last);
    for (int p = kFirstPagePosition; p <= kLastPagePosition; ++p) RestorePosition(p);
  }
}
