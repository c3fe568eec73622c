// The two common-book indexes and the duplicate scan as they were written first: slot by slot,
// name by name, every number decoded. The tests run them beside the library's and compare the
// image bytes.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/image.h"
#include "phonebook/image_words.h"
#include "phonebook/number_index.h"
#include "phonebook/reading_index.h"
#include "phonebook/records.h"

namespace reference {

// The number of common entries in the current layout, or 0 when there is no layout; every slot,
// link and entry bound below is checked against it.
inline int Capacity() {
  const PhoneBookLayout* layout = CurrentLayout();
  return layout ? layout->common_entries : 0;
}

// ---- Number index ----

inline int SlotEntry(int slot) {
  // A slot holds an entry number plus one, so 0 is an empty slot, and any value above the capacity
  // reads as empty too.
  int value = NumberIndexSlot(slot);
  if (value == 0 || value > Capacity()) return -1;
  return value - 1;
}

// Binary search over slots 0 to highest. An empty slot counts as smaller than the text, so the
// search moves right. A hit returns its slot with the match flag. A miss returns the last slot
// probed with the side it fell on. For example, with slots A<B<C and text between A and B: slot 1
// (B) is greater, so hi becomes 0; slot 0 (A) is smaller, so lo becomes 1; the result is 0 with
// the smaller flag.
inline uint16_t FindByNumber(const char* text, int highest) {
  int lo = 0, hi = highest, mid = 0;
  uint16_t last = kNumberIndexSmaller;
  while (lo <= hi) {
    mid = (lo + hi) / 2;
    int entry = SlotEntry(mid);
    if (entry < 0) {
      lo = mid + 1;
      last = kNumberIndexSmaller;
      continue;
    }
    char number[kNumberTextBytes];
    DecodeNumberNibbles(CommonRecordIn(PhoneBookArea(), entry), number);
    int order = CompareNumberText(number, text);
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

// Only the lowest slot holding entry+1 within the clamped bound is cleared. The slots below it
// shift up by one and slot 0 becomes empty, so the free slots gather at the low end. An entry that
// is not listed leaves every slot as it was.
inline void RemoveFromNumberIndex(int entry, int bound) {
  if (bound >= kNumberIndexSlots) bound = kNumberIndexSlots - 1;
  for (int s = 0; s <= bound; ++s) {
    if (NumberIndexSlot(s) != entry + 1) continue;
    for (int k = s; k >= 1; --k) SetNumberIndexSlot(k, NumberIndexSlot(k - 1));
    SetNumberIndexSlot(0, 0);
    return;
  }
}

// Slots 1 to p move down one, which drops slot 0's value. With the smaller flag the entry lands at
// p, after the smaller entry. With the match or greater flag it lands at p-1, just before the
// entry found at p, which keeps its slot. For example, p=3 with the greater flag gives old slots 1
// and 2 in slots 0 and 1, the new entry in slot 2, and old slot 3 unchanged. With p 0 and that
// flag nothing is written.
inline void InsertIntoNumberIndex(int entry, uint16_t result) {
  int p = result & kNumberIndexPositionMask;
  uint16_t flag = result & kNumberIndexFlagMask;
  if (p >= kNumberIndexSlots) return;
  for (int k = 1; k <= p; ++k) SetNumberIndexSlot(k - 1, NumberIndexSlot(k));
  uint16_t value = static_cast<uint16_t>(entry + 1);
  if (flag == kNumberIndexMatch || flag == kNumberIndexGreater) {
    if (p > 0) SetNumberIndexSlot(p - 1, value);
  } else {
    SetNumberIndexSlot(p, value);
  }
}

// The entry is taken out first, so it is never listed twice. An empty number leaves it out of the
// index. The search runs on the padded text and stops at the same bound as the removal.
inline void ReindexCommonEntry(int entry, int bound) {
  RemoveFromNumberIndex(entry, bound);
  const uint8_t* record = CommonRecordIn(PhoneBookArea(), entry);
  if (PackedNumberEmpty(record)) return;
  char number[kNumberTextBytes];
  char padded[kNumberTextBytes];
  DecodeNumberNibbles(record, number);
  PadNumberText(number, padded);
  InsertIntoNumberIndex(entry, FindByNumber(padded, bound));
}

// The removal is limited to the kind's bound, but the search runs over the whole capacity, using
// the number as decoded without padding.
inline void UpdateNumberIndexEntry(int entry, int kind) {
  int bound = BookKindBound(kind);
  if (bound < 0 || entry < 0 || entry >= Capacity()) return;
  RemoveFromNumberIndex(entry, bound);
  const uint8_t* record = CommonRecordIn(PhoneBookArea(), entry);
  if (PackedNumberEmpty(record)) return;
  char number[kNumberTextBytes];
  DecodeNumberNibbles(record, number);
  InsertIntoNumberIndex(entry, FindByNumber(number, Capacity()));
}

// ---- Reading index ----

constexpr int kLinkTableBytes = 4 * kReadingLinkPairs;
// The number of kana bytes one reading comparison looks at.
constexpr int kNameChars = 20;

// Table 0 links the all-entries ring and table 1 is shared by every group ring. When heads is
// null, only the links are spliced: no head, count or start word is touched.
struct Ring {
  int table;
  uint8_t* heads;
  int start_word;
};

inline Ring AllEntriesRing() { return {0, ImageArea(kAreaReadingIndexHeads), 0}; }
// Group g's head words sit g blocks of kReadingHeadWords words into the group heads area, and its
// start word is word g of the counts area.
inline Ring GroupRing(int g) { return {1, ImageArea(kAreaReadingIndexGroupHeads) + 2 * kReadingHeadWords * g, g}; }
inline bool ValidLink(int s) { return s >= 1 && s <= Capacity(); }
inline uint8_t* LinkTable(int table) { return ImageArea(kAreaReadingIndexLinks) + kLinkTableBytes * table; }
inline uint16_t LinkWord(int table, int word) {
  uint16_t v = GetImageWord(LinkTable(table), word);
  // A link word at or past kReadingLinkPairs reads as 0, that is, not linked.
  return v < kReadingLinkPairs ? v : 0;
}
inline uint16_t Prev(int table, int s) { return LinkWord(table, 2 * s); }
inline uint16_t Next(int table, int s) { return LinkWord(table, 2 * s + 1); }
inline void SetPrev(int table, int s, int v) { PutImageWord(LinkTable(table), 2 * s, static_cast<uint16_t>(v)); }
inline void SetNext(int table, int s, int v) { PutImageWord(LinkTable(table), 2 * s + 1, static_cast<uint16_t>(v)); }
inline uint16_t Head(const Ring& r, int k) { return GetImageWord(r.heads, k); }
inline void SetHead(const Ring& r, int k, int v) { PutImageWord(r.heads, k, static_cast<uint16_t>(v)); }
inline uint16_t Start(const Ring& r) { return GetImageWord(ImageArea(kAreaReadingIndexGroupCounts), r.start_word); }
inline void SetStart(const Ring& r, int v) {
  PutImageWord(ImageArea(kAreaReadingIndexGroupCounts), r.start_word, static_cast<uint16_t>(v));
}
inline const char* KanaName(int s) {
  return reinterpret_cast<const char*>(CommonRecordIn(PhoneBookArea(), s - 1) + kKanaOffset);
}
// The bucket comes from the first kana byte only.
inline uint8_t BucketOf(int s) { return ReadingBucketOf[static_cast<uint8_t>(KanaName(s)[0])]; }
inline bool IsHead(const Ring& r, int s) {
  for (int k = 0; k < kReadingBuckets; ++k)
    if (Head(r, k) == s) return true;
  return false;
}
// The first nonzero head in bucket order, or 0 when every bucket is empty.
inline uint16_t FirstHead(const Ring& r) {
  for (int k = 0; k < kReadingBuckets; ++k)
    if (Head(r, k) != 0) return Head(r, k);
  return 0;
}
// The four writes also work when prev and next are the same slot, so a one-entry ring becomes two.
inline void InsertBetween(int table, int s, int prev, int next) {
  SetPrev(table, s, prev);
  SetNext(table, s, next);
  SetNext(table, prev, s);
  SetPrev(table, next, s);
}
inline void InsertBefore(int table, int s, int b) { InsertBetween(table, s, Prev(table, b), b); }
inline void InsertAfter(int table, int s, int b) { InsertBetween(table, s, b, Next(table, b)); }

// An entry with a zero link is not in the ring and is left alone. A head pointing at s moves to
// next only when next is not another bucket's head; otherwise the bucket empties. The count never
// goes below 0, and a start word left on s moves to the first remaining head.
inline void Unlink(const Ring& r, int s) {
  int prev = Prev(r.table, s);
  int next = Next(r.table, s);
  if (prev == 0 || next == 0) return;
  bool alone = prev == s && next == s;
  bool joinable = ValidLink(prev) && ValidLink(next);
  if (r.heads) {
    bool next_in_bucket = !alone && joinable && !IsHead(r, next);
    for (int k = 0; k < kReadingBuckets; ++k)
      if (Head(r, k) == s) SetHead(r, k, next_in_bucket ? next : 0);
  }
  if (!alone && joinable) {
    SetNext(r.table, prev, next);
    SetPrev(r.table, next, prev);
  }
  SetPrev(r.table, s, 0);
  SetNext(r.table, s, 0);
  if (!r.heads) return;
  uint16_t count = Head(r, kReadingCountWord);
  if (count != 0) SetHead(r, kReadingCountWord, count - 1);
  if (Start(r) == s) SetStart(r, FirstHead(r));
}

inline int CompareReadingOf(const char* a, const char* b, int n);

// In an occupied bucket the walk from its head inserts s before the first entry it sorts ahead of.
// It inserts s after the last entry reached when the next link returns to the start, is invalid,
// or more than a capacity of steps have passed. An empty bucket takes s as its head, before the
// next occupied bucket's head in cyclic order. With no other head, s becomes a ring of one that
// links to itself.
inline void Link(const Ring& r, int s) {
  int k = BucketOf(s);
  int head = Head(r, k);
  if (ValidLink(head)) {
    int b = head;
    for (int steps = 0;; ++steps) {
      if (CompareReadingOf(KanaName(s), KanaName(b), kNameChars) == 1) {
        InsertBefore(r.table, s, b);
        if (b == head) SetHead(r, k, s);
        break;
      }
      int nb = Next(r.table, b);
      if (nb == Start(r) || !ValidLink(nb) || steps > Capacity()) {
        InsertAfter(r.table, s, b);
        break;
      }
      b = nb;
    }
  } else {
    SetHead(r, k, s);
    int j = 1;
    for (; j < kReadingBuckets; ++j) {
      int other = Head(r, (k + j) % kReadingBuckets);
      if (ValidLink(other)) {
        InsertBefore(r.table, s, other);
        break;
      }
    }
    if (j == kReadingBuckets) {
      SetPrev(r.table, s, s);
      SetNext(r.table, s, s);
    }
  }
  SetHead(r, kReadingCountWord, Head(r, kReadingCountWord) + 1);
}

// Finds which group ring holds s by walking table 1 from s until an entry is some group's start or
// head. Returns 0 when s has no table 1 links or nothing is met within a capacity of steps.
inline int LinkedGroup(int s) {
  if (Prev(1, s) == 0 || Next(1, s) == 0) return 0;
  int m = s;
  for (int steps = 0; steps <= Capacity(); ++steps) {
    for (int g = 1; g < kReadingGroups; ++g) {
      Ring r = GroupRing(g);
      if (Start(r) == m) return g;
      for (int k = 0; k < kReadingBuckets; ++k)
        if (Head(r, k) == m) return g;
    }
    m = Next(1, m);
    if (m == s || !ValidLink(m)) break;
  }
  return 0;
}

inline void TakeOut(int s) {
  Unlink(AllEntriesRing(), s);
  int linked = LinkedGroup(s);
  // With no group found, the headless ring still splices s out of table 1 and clears its links.
  Unlink(linked ? GroupRing(linked) : Ring{1, nullptr, 0}, s);
}

// Unlike Unlink, an empty ring keeps its old start word.
inline void RefreshStart(const Ring& r) {
  uint16_t first = FirstHead(r);
  if (first != 0) SetStart(r, first);
}

inline bool IsUpper(uint8_t c) { return c >= 'A' && c <= 'Z'; }
inline bool IsLower(uint8_t c) { return c >= 'a' && c <= 'z'; }

// 1 when a goes before b, as the library's CompareReading.
inline int CompareReadingOf(const char* a, const char* b, int n) {
  // Two names that end at the same position fall back to memcmp over all n bytes, so the garbage
  // behind the end decides their order. A name that ends first goes first. Between letters of
  // different case, an uppercase letter goes before the same lowercase one: 'A' against 'a' gives
  // 1, 'a' against 'A' gives 0, 'B' against 'a' gives 0.
  for (int i = 0; i < n; ++i) {
    uint8_t ca = static_cast<uint8_t>(a[i]);
    uint8_t cb = static_cast<uint8_t>(b[i]);
    if (ca == 0 && cb == 0) return std::memcmp(a, b, n) < 0 ? 1 : 0;
    if (cb == 0) return 0;
    if (ca == 0) return 1;
    if (ReadingBucketOf[ca] != ReadingBucketOf[cb]) return ReadingBucketOf[ca] < ReadingBucketOf[cb] ? 1 : 0;
    if (IsUpper(ca) && IsLower(cb)) return cb - 32 >= ca ? 1 : 0;
    if (IsLower(ca) && IsUpper(cb)) return ca - 32 < cb ? 1 : 0;
    if (ca != cb) return ca < cb ? 1 : 0;
  }
  return 0;
}

inline void UpdateReadingIndex(int entry) {
  int capacity = Capacity();
  if (capacity == 0 || entry < 0 || entry >= capacity) return;
  int s = entry + 1;
  TakeOut(s);
  // An entry with an empty kana name stays out of both rings after being taken out.
  if (KanaName(s)[0] == '\0') return;
  Ring all = AllEntriesRing();
  Link(all, s);
  RefreshStart(all);
  // The group is the low nibble of the group byte, so '3' (0x33) links into group 3; groups
  // outside 1 to kReadingGroups-1 join only the all-entries ring.
  int group = CommonRecordIn(PhoneBookArea(), entry)[kGroupOffset] & 0x0F;
  if (group < 1 || group >= kReadingGroups) return;
  Ring ring = GroupRing(group);
  Link(ring, s);
  RefreshStart(ring);
}

inline void UnlinkReadingEntry(int entry) {
  if (entry < 0 || entry >= Capacity()) return;
  TakeOut(entry + 1);
}

// A stored common entry re-indexed, as the record stores and the book loader do.
inline void ReindexStored(int entry) {
  ReindexCommonEntry(entry, Capacity());
  UpdateReadingIndex(entry);
}

// ---- Duplicate scan ----

// Indexes of the records among `count` from `first`, other than `target`, whose number decodes
// to the same text as the target's; none for an empty target number.
inline std::vector<int> SameNumbers(const uint8_t* first, int count, int target) {
  std::vector<int> same;
  char mine[kNumberTextBytes];
  DecodeNumberNibbles(first + kRecordSize * target, mine);
  // An empty target number reports no duplicates.
  if (mine[0] == '\0') return same;
  for (int i = 0; i < count; ++i) {
    const uint8_t* other_record = first + kRecordSize * i;
    // Records with an empty packed number are never counted as duplicates.
    if (i == target || PackedNumberEmpty(other_record)) continue;
    char other[kNumberTextBytes];
    DecodeNumberNibbles(other_record, other);
    if (CompareNumberText(other, mine) == 0) same.push_back(i);
  }
  return same;
}

}  // namespace reference
