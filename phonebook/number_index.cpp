// Keeps the common entries that have a number in number order.
#include "phonebook/number_index.h"

#include <cstring>

#include "engine/image.h"
#include "phonebook/image_words.h"

namespace {

constexpr int kBookKindBounds[] = {80, -1, 600, -1, 1000};
constexpr int kClearedSortKeys = 200;  // entries whose keys `ClearSortKeys` renews
constexpr int kClearedSortKeyBytes = 8;

constexpr int kSlotBytes = 2;

uint8_t* IndexArea() { return ImageArea(kAreaNumberSortIndex); }

constexpr uint8_t kCommonHighBytes = 4;  // high bytes of the values 0..1,000

// The lowest slot 0..bound holding `value`, or -1: a byte scan for its low byte, each hit at a
// slot's first byte checked against the high byte. A low byte that empty slots and high bytes
// hold too would hit nearly everywhere; those values are compared slot by slot.
int FindSlotHolding(const uint8_t* area, uint16_t value, int bound) {
  const uint8_t low = static_cast<uint8_t>(value);
  const uint8_t high = static_cast<uint8_t>(value >> 8);
  if (low < kCommonHighBytes) {
    for (int s = 0; s <= bound; ++s)
      if (GetImageWord(area, s) == value) return s;
    return -1;
  }
  const uint8_t* end = area + kSlotBytes * (bound + 1);
  for (const uint8_t* p = area; p < end; ++p) {
    p = static_cast<const uint8_t*>(std::memchr(p, low, static_cast<size_t>(end - p)));
    if (!p) return -1;
    if ((p - area) % kSlotBytes == 0 && p[1] == high) return static_cast<int>((p - area) / kSlotBytes);
  }
  return -1;
}

uint8_t* NumberSortKey(int entry) { return NumberSortKeys + kNumberSortKeySize * entry; }

int CurrentCommonCapacity() {
  const PhoneBookLayout* layout = CurrentLayout();
  return layout ? layout->common_entries : 0;
}

// The common entry a slot lists, or -1 for an empty slot or one that names no entry of the
// current capacity (a slot read from a file may hold anything). The searches ask the capacity
// once.
int SlotEntry(int slot, int capacity) {
  int value = NumberIndexSlot(slot);
  if (value == 0 || value > capacity) return -1;
  return value - 1;
}

}  // namespace

int BookKindBound(int kind) {
  if (kind < 0 || kind > 4) return -1;
  return kBookKindBounds[kind];
}

uint16_t NumberIndexSlot(int slot) { return GetImageWord(IndexArea(), slot); }
void SetNumberIndexSlot(int slot, uint16_t value) { PutImageWord(IndexArea(), slot, value); }

uint16_t FindByNumber(const char* text, int highest) {
  const int capacity = CurrentCommonCapacity();
  int lo = 0;
  int hi = highest;
  int mid = 0;
  uint16_t last = kNumberIndexSmaller;
  while (lo <= hi) {
    mid = (lo + hi) / 2;
    const int entry = SlotEntry(mid, capacity);
    if (entry < 0) {
      lo = mid + 1;
      last = kNumberIndexSmaller;
      continue;
    }
    int order = ComparePackedNumberText(CommonRecordIn(PhoneBookArea(), entry), text);
    if (order == 0) return static_cast<uint16_t>(mid) | kNumberIndexMatch;
    if (order == 1) {
      hi = mid - 1;
      last = kNumberIndexGreater;
    } else {
      lo = mid + 1;
      last = kNumberIndexSmaller;
    }
  }
  return static_cast<uint16_t>(mid) | last;
}

uint16_t FindNumberSlot(const char* text, int highest) { return FindByNumber(text, highest); }

uint16_t FindByNumberInCapacity(const char* text) { return FindByNumber(text, CurrentCommonCapacity()); }

void RemoveFromNumberIndex(int entry, int bound) {
  if (bound >= kNumberIndexSlots) bound = kNumberIndexSlots - 1;
  if (bound < 0) return;
  uint8_t* area = IndexArea();
  const int slot = FindSlotHolding(area, static_cast<uint16_t>(entry + 1), bound);
  if (slot < 0) return;
  // The slots below it move up by one; slot 0 empties.
  std::memmove(area + kSlotBytes, area, kSlotBytes * slot);
  SetNumberIndexSlot(0, 0);
}

void InsertIntoNumberIndex(int entry, uint16_t result) {
  int p = result & kNumberIndexPositionMask;
  uint16_t flag = result & kNumberIndexFlagMask;
  if (p >= kNumberIndexSlots) return;
  // Slots 1..p move down by one, making room at p (slot 0 is overwritten).
  uint8_t* area = IndexArea();
  std::memmove(area, area + kSlotBytes, kSlotBytes * p);
  uint16_t value = static_cast<uint16_t>(entry + 1);
  if (flag == kNumberIndexMatch || flag == kNumberIndexGreater) {
    if (p > 0) SetNumberIndexSlot(p - 1, value);
  } else {
    SetNumberIndexSlot(p, value);
  }
}

void ReindexCommonEntry(int entry, int bound) {
  RemoveFromNumberIndex(entry, bound);
  const uint8_t* record = CommonRecordIn(PhoneBookArea(), entry);
  if (PackedNumberEmpty(record)) return;  // an entry without a number is never listed
  char number[kNumberTextBytes];
  char padded[kNumberTextBytes];
  DecodeNumberNibbles(record, number);
  PadNumberText(number, padded);
  InsertIntoNumberIndex(entry, FindByNumber(padded, bound));
}

void UpdateNumberIndexEntry(int entry, int kind) {
  int bound = BookKindBound(kind);
  if (bound < 0 || entry < 0 || entry >= CurrentCommonCapacity()) return;
  RemoveFromNumberIndex(entry, bound);
  const uint8_t* record = CommonRecordIn(PhoneBookArea(), entry);
  if (PackedNumberEmpty(record)) return;
  char number[kNumberTextBytes];
  DecodeNumberNibbles(record, number);
  InsertIntoNumberIndex(entry, FindByNumberInCapacity(number));
}

uint16_t FindOtherEntryWithNumber(const char* text, int entry) {
  uint16_t result = FindByNumberInCapacity(text);
  if ((result & kNumberIndexFlagMask) != kNumberIndexMatch) return kNoOtherEntry;
  int slot = result & kNumberIndexPositionMask;
  if (SlotEntry(slot, CurrentCommonCapacity()) == entry) return kNoOtherEntry;
  return static_cast<uint16_t>(slot);
}

void ShiftNumberIndexUp(int new_capacity, int old_capacity) {
  if (new_capacity <= old_capacity || new_capacity >= kNumberIndexSlots || old_capacity < 0) return;
  for (int i = 0; i < old_capacity; ++i) SetNumberIndexSlot(new_capacity - i, NumberIndexSlot(old_capacity - i));
  for (int s = 0; s <= new_capacity - old_capacity; ++s) SetNumberIndexSlot(s, 0);
}

void RebuildNumberIndex() {
  int type = CurrentCapacityType();
  if (type >= kCapacityTypeCount) return;
  std::memset(IndexArea(), 0, ImageAreaSize[kAreaNumberSortIndex]);
  int capacity = kPhoneBookLayouts[type].common_entries;
  for (int e = 0; e < capacity; ++e)
    if (CommonRecordIn(PhoneBookArea(), e)[0] != 0) UpdateNumberIndexEntry(e, 2 * type);
}

void BuildNumberKey(int entry) {
  if (entry < 0 || entry >= kNumberSortKeyCount) return;
  std::memcpy(NumberSortKey(entry), CommonRecordIn(PhoneBookArea(), entry), kNumberSortKeySize);
}

void BuildShortNumberKey(int entry) { BuildNumberKey(entry); }

void RebuildNumberKeys() {
  for (int e = 0; e < kNumberSortKeyCount; ++e) BuildNumberKey(e);
}

void ClearSortKeys() {
  for (int e = 0; e < kClearedSortKeys; ++e) {
    std::memset(NumberSortKey(e), 0, kClearedSortKeyBytes);
    BuildNumberKey(e);
  }
}

void FlagTerminalsForRefresh() {}
