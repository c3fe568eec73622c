// Keeps the common entries in reading order, all together and by group.
#include "phonebook/reading_index.h"

#include <array>
#include <cstring>

#include "engine/image.h"
#include "phonebook/image_words.h"
#include "phonebook/number_index.h"
#include "phonebook/records.h"

namespace {

constexpr int kLinkTableBytes = 4 * kReadingLinkPairs;  // two tables in area 162
constexpr int kReadingNameChars = 20;
constexpr uint8_t kOtherBucket = 18;

constexpr std::array<uint8_t, 256> MakeBucketTable() {
  std::array<uint8_t, 256> t{};
  for (auto& b : t) b = kOtherBucket;
  struct Range {
    int first, last;
    uint8_t bucket;
  };
  // clang-format off
  constexpr Range kKana[] = {{0xA7, 0xAB, 0}, {0xB1, 0xB5, 0}, {0xB6, 0xBA, 1}, {0xBB, 0xBF, 2},
                             {0xAF, 0xAF, 3}, {0xC0, 0xC4, 3}, {0xC5, 0xC9, 4}, {0xCA, 0xCE, 5},
                             {0xCF, 0xD3, 6}, {0xAC, 0xAE, 7}, {0xD4, 0xD6, 7}, {0xD7, 0xDB, 8},
                             {0xDC, 0xDC, 9}};
  // clang-format on
  for (const Range& r : kKana)
    for (int c = r.first; c <= r.last; ++c) t[c] = r.bucket;
  // Latin letters by telephone-keypad group.
  constexpr const char* kLetters[] = {"ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
  for (int g = 0; g < 8; ++g)
    for (const char* p = kLetters[g]; *p; ++p) {
      t[static_cast<uint8_t>(*p)] = static_cast<uint8_t>(10 + g);
      t[static_cast<uint8_t>(*p + 32)] = static_cast<uint8_t>(10 + g);
    }
  return t;
}

// One reading ring: its link table, its 19 heads and count, and its ring start.
struct Ring {
  int table;       // 0 the ring of all entries, 1 the group rings
  uint8_t* heads;  // 20 words: heads 0-18, count; nullptr for a ring of unknown group
  int start_word;  // word of area 177
};

Ring AllEntriesRing() { return {0, ImageArea(kAreaReadingIndexHeads), 0}; }
Ring GroupRing(int g) { return {1, ImageArea(kAreaReadingIndexGroupHeads) + 2 * kReadingHeadWords * g, g}; }

int Capacity() {
  const PhoneBookLayout* layout = CurrentLayout();
  return layout ? layout->common_entries : 0;
}

// A link is usable when it names an entry of the current capacity; links read from a file
// may hold anything. The walks ask the capacity once.
bool ValidLink(int s, int capacity) { return s >= 1 && s <= capacity; }

uint8_t* LinkTable(int table) { return ImageArea(kAreaReadingIndexLinks) + kLinkTableBytes * table; }
// A link beyond the table reads as none, so no walk leaves the area.
uint16_t LinkIn(const uint8_t* links, int word) {
  uint16_t v = GetImageWord(links, word);
  return v < kReadingLinkPairs ? v : 0;
}
uint16_t LinkWord(int table, int word) { return LinkIn(LinkTable(table), word); }
uint16_t Prev(int table, int s) { return LinkWord(table, 2 * s); }
uint16_t Next(int table, int s) { return LinkWord(table, 2 * s + 1); }
void SetPrev(int table, int s, int v) { PutImageWord(LinkTable(table), 2 * s, static_cast<uint16_t>(v)); }
void SetNext(int table, int s, int v) { PutImageWord(LinkTable(table), 2 * s + 1, static_cast<uint16_t>(v)); }

uint16_t Head(const Ring& r, int k) { return GetImageWord(r.heads, k); }
void SetHead(const Ring& r, int k, int v) { PutImageWord(r.heads, k, static_cast<uint16_t>(v)); }
uint16_t Start(const Ring& r) { return GetImageWord(ImageArea(kAreaReadingIndexGroupCounts), r.start_word); }
void SetStart(const Ring& r, int v) {
  PutImageWord(ImageArea(kAreaReadingIndexGroupCounts), r.start_word, static_cast<uint16_t>(v));
}

// The kana name of link s (entry s - 1): `names` is entry 0's, each next one a record further.
const char* KanaNameIn(const char* names, int s) { return names + kRecordSize * (s - 1); }
const char* KanaNames() { return reinterpret_cast<const char*>(PhoneBookArea() + kKanaOffset); }
const char* KanaName(int s) { return KanaNameIn(KanaNames(), s); }
uint8_t BucketOf(int s) { return ReadingBucketOf[static_cast<uint8_t>(KanaName(s)[0])]; }

// The 20 name bytes compared in three loads each.
bool SameNameField(const char* a, const char* b) {
  static_assert(kReadingNameChars == 20);
  uint64_t a0, a1, b0, b1;
  uint32_t a2, b2;
  std::memcpy(&a0, a, 8);
  std::memcpy(&b0, b, 8);
  std::memcpy(&a1, a + 8, 8);
  std::memcpy(&b1, b + 8, 8);
  std::memcpy(&a2, a + 16, 4);
  std::memcpy(&b2, b + 16, 4);
  return ((a0 ^ b0) | (a1 ^ b1) | (a2 ^ b2)) == 0;
}

bool IsHead(const Ring& r, int s) {
  for (int k = 0; k < kReadingBuckets; ++k)
    if (Head(r, k) == s) return true;
  return false;
}

uint16_t FirstHead(const Ring& r) {
  for (int k = 0; k < kReadingBuckets; ++k)
    if (Head(r, k) != 0) return Head(r, k);
  return 0;
}

void InsertBetween(int table, int s, int prev, int next) {
  SetPrev(table, s, prev);
  SetNext(table, s, next);
  SetNext(table, prev, s);
  SetPrev(table, next, s);
}
void InsertBefore(int table, int s, int b) { InsertBetween(table, s, Prev(table, b), b); }
void InsertAfter(int table, int s, int b) { InsertBetween(table, s, b, Next(table, b)); }

void Unlink(const Ring& r, int s) {
  int prev = Prev(r.table, s);
  int next = Next(r.table, s);
  if (prev == 0 || next == 0) return;
  bool alone = prev == s && next == s;
  const int capacity = Capacity();
  bool joinable = ValidLink(prev, capacity) && ValidLink(next, capacity);
  if (r.heads && IsHead(r, s)) {
    // The entry after a bucket head belongs to the same bucket unless it heads a bucket
    // itself. Its name is not asked: a copy-back may have renamed it before its re-link.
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

void Link(const Ring& r, int s) {
  const int capacity = Capacity();
  auto valid = [capacity](int link) { return ValidLink(link, capacity); };
  int k = BucketOf(s);
  int head = Head(r, k);
  if (valid(head)) {
    // Nothing is written before the walk ends, so the ring start, the name and the bases of
    // the names and links hold still.
    const int start = Start(r);
    const char* names = KanaNames();
    const char* name = KanaNameIn(names, s);
    const uint8_t* links = LinkTable(r.table);
    int b = head;
    for (int steps = 0;; ++steps) {
      // Alike names never go before each other; a plain compare of the fields settles them.
      const char* other = KanaNameIn(names, b);
      if (!SameNameField(name, other) && CompareReading(name, other, kReadingNameChars) == 1) {
        InsertBefore(r.table, s, b);
        if (b == head) SetHead(r, k, s);
        break;
      }
      const int nb = LinkIn(links, 2 * b + 1);  // Next(r.table, b)
      if (nb == start || !valid(nb) || steps > capacity) {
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
      if (valid(other)) {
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

// The group whose ring holds s: the group one of whose heads or ring start lies on the ring.
// 0 when s is in no group ring, or the ring is broken.
int LinkedGroup(int s) {
  if (Prev(1, s) == 0 || Next(1, s) == 0) return 0;
  // The lowest group each entry starts or heads a bucket of, so that the walk asks one byte
  // per step.
  uint8_t marked[kReadingLinkPairs] = {};
  for (int g = kReadingGroups - 1; g >= 1; --g) {
    Ring r = GroupRing(g);
    uint16_t start = Start(r);
    if (start < kReadingLinkPairs) marked[start] = static_cast<uint8_t>(g);
    for (int k = 0; k < kReadingBuckets; ++k) {
      uint16_t head = Head(r, k);
      if (head < kReadingLinkPairs) marked[head] = static_cast<uint8_t>(g);
    }
  }
  const int capacity = Capacity();
  int m = s;
  for (int steps = 0; steps <= capacity; ++steps) {
    if (marked[m]) return marked[m];
    m = Next(1, m);
    if (m == s || !ValidLink(m, capacity)) break;
  }
  return 0;
}

// Takes s out of the ring of all entries and out of the group ring it sits in, which need not
// be the group its record holds now.
void TakeOut(int s) {
  Unlink(AllEntriesRing(), s);
  int linked = LinkedGroup(s);
  Unlink(linked ? GroupRing(linked) : Ring{1, nullptr, 0}, s);
}

// Start of the ring = its first non-empty bucket head, kept when all are empty.
void RefreshStart(const Ring& r) {
  uint16_t first = FirstHead(r);
  if (first != 0) SetStart(r, first);
}

bool IsUpper(uint8_t c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(uint8_t c) { return c >= 'a' && c <= 'z'; }

// Reading order over n characters: -1 a before b, 0 alike, 1 a after b. Two names that end
// together are ordered by a plain byte comparison.
int ReadingOrder(const char* a, const char* b, int n) {
  for (int i = 0; i < n; ++i) {
    uint8_t ca = static_cast<uint8_t>(a[i]);
    uint8_t cb = static_cast<uint8_t>(b[i]);
    if (ca == cb) {
      if (ca != 0) continue;  // alike so far
      int c = std::memcmp(a, b, n);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if (cb == 0) return 1;
    if (ca == 0) return -1;
    if (ReadingBucketOf[ca] != ReadingBucketOf[cb]) return ReadingBucketOf[ca] < ReadingBucketOf[cb] ? -1 : 1;
    if (IsUpper(ca) && IsLower(cb)) return cb - 32 >= ca ? -1 : 1;
    if (IsLower(ca) && IsUpper(cb)) return ca - 32 < cb ? -1 : 1;
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

// Name-order ring of the terminal names (area 164 byte pairs, start in area 165 byte 0).
constexpr int kNameOrderTerminals = 128;
constexpr int kNameOrderLinkBytes = 260;
constexpr int kNameOrderNameBytes = 20;
constexpr int kNameOrderCompareChars = 10;
constexpr int kTerminalNumberEntryBytes = 8;

uint8_t* NameLinks() { return ImageArea(kAreaNameListLinks); }
uint8_t& NamePrev(int n) { return NameLinks()[2 * n]; }
uint8_t& NameNext(int n) { return NameLinks()[2 * n + 1]; }
uint8_t& NameStart() { return ImageArea(kAreaNameListHeadsA)[0]; }
const char* TerminalName(int n) {
  return reinterpret_cast<const char*>(ImageArea(kAreaNameOrderNames) + (n - 1) * kNameOrderNameBytes);
}
bool ValidTerminal(int n) { return n >= 1 && n <= kNameOrderTerminals; }

int DigitRank(uint8_t nibble) {
  if (nibble == 0) return 0;
  if (nibble == 10) return 1;
  if (nibble <= 9) return nibble + 1;
  return 18;
}

// True when terminal a's directory number ranks before terminal b's.
bool DirectoryNumberBefore(int a, int b) {
  const uint8_t* da = ImageArea(kAreaTerminalNumberTable) + (a - 1) * kTerminalNumberEntryBytes;
  const uint8_t* db = ImageArea(kAreaTerminalNumberTable) + (b - 1) * kTerminalNumberEntryBytes;
  for (int i = 0; i < 4; ++i) {
    int ra = DigitRank(i % 2 == 0 ? da[i / 2] >> 4 : da[i / 2] & 0x0F);
    int rb = DigitRank(i % 2 == 0 ? db[i / 2] >> 4 : db[i / 2] & 0x0F);
    if (ra != rb) return ra < rb;
    if (ra == 0) return false;
  }
  return false;
}

void NameInsertBetween(int n, int prev, int next) {
  NamePrev(n) = static_cast<uint8_t>(prev);
  NameNext(n) = static_cast<uint8_t>(next);
  NameNext(prev) = static_cast<uint8_t>(n);
  NamePrev(next) = static_cast<uint8_t>(n);
}
void NameInsertBefore(int n, int x) { NameInsertBetween(n, NamePrev(x), x); }
void NameInsertAfter(int n, int x) { NameInsertBetween(n, x, NameNext(x)); }

}  // namespace

constinit const std::array<uint8_t, 256> ReadingBucketOf = MakeBucketTable();

int CompareReading(const char* a, const char* b, int n) { return ReadingOrder(a, b, n) < 0 ? 1 : 0; }

void ClearReadingIndex(int capacity) {
  uint8_t* links = ImageArea(kAreaReadingIndexLinks);
  std::memset(links, 0, 4 * capacity);
  std::memset(links + kLinkTableBytes, 0, 4 * capacity);
  for (int a : {kAreaReadingIndexHeads, kAreaReadingIndexGroupHeads, kAreaReadingIndexGroupCounts})
    std::memset(ImageArea(a), 0, ImageAreaSize[a]);
  for (int s = 1; s <= capacity && s < kNumberIndexSlots; ++s) SetNumberIndexSlot(s, 0);
}

void UpdateReadingIndex(int entry) {
  int capacity = Capacity();
  if (capacity == 0) return;
  if (entry == kMaxCommonEntries && capacity == kMaxCommonEntries) {
    ClearReadingIndex(capacity);
    return;
  }
  if (entry < 0 || entry >= capacity) return;
  int s = entry + 1;
  TakeOut(s);

  if (KanaName(s)[0] == '\0') return;
  Ring all = AllEntriesRing();
  Link(all, s);
  RefreshStart(all);
  int group = CommonRecordIn(PhoneBookArea(), entry)[kGroupOffset] & 0x0F;
  if (group < 1 || group >= kReadingGroups) return;
  Ring ring = GroupRing(group);
  Link(ring, s);
  RefreshStart(ring);
}

void UnlinkReadingEntry(int entry) {
  if (entry < 0 || entry >= Capacity()) return;
  TakeOut(entry + 1);
}

uint16_t ReadingPrev(int table, int s) { return Prev(table, s); }
uint16_t ReadingNext(int table, int s) { return Next(table, s); }
uint16_t ReadingHead(int group, int bucket) { return Head(group == 0 ? AllEntriesRing() : GroupRing(group), bucket); }
uint16_t ReadingCount(int group) { return ReadingHead(group, kReadingCountWord); }
uint16_t ReadingStart(int group) { return Start(group == 0 ? AllEntriesRing() : GroupRing(group)); }

void RelinkNameOrderEntry(int n) {
  if (n == 0) {
    std::memset(NameLinks(), 0, kNameOrderLinkBytes);
    std::memset(ImageArea(kAreaNameListHeadsA), 0, ImageAreaSize[kAreaNameListHeadsA]);
    return;
  }
  if (!ValidTerminal(n)) return;
  int prev = NamePrev(n);
  int next = NameNext(n);
  if (prev != 0 && next != 0) {
    if (prev == n && next == n) {
      NameStart() = 0;
    } else if (ValidTerminal(prev) && ValidTerminal(next)) {
      if (NameStart() == n) NameStart() = static_cast<uint8_t>(next);
      NameNext(prev) = static_cast<uint8_t>(next);
      NamePrev(next) = static_cast<uint8_t>(prev);
    }
    NamePrev(n) = 0;
    NameNext(n) = 0;
  }
  if (TerminalName(n)[0] == '\0') return;
  int start = NameStart();
  if (!ValidTerminal(start)) {
    NamePrev(n) = NameNext(n) = static_cast<uint8_t>(n);
    NameStart() = static_cast<uint8_t>(n);
    return;
  }
  int x = start;
  for (int steps = 0;; ++steps) {
    int order = ReadingOrder(TerminalName(n), TerminalName(x), kNameOrderCompareChars);
    if (order < 0 || (order == 0 && DirectoryNumberBefore(n, x))) {
      NameInsertBefore(n, x);
      if (x == start) NameStart() = static_cast<uint8_t>(n);
      return;
    }
    int nx = NameNext(x);
    if (nx == start || !ValidTerminal(nx) || steps > kNameOrderTerminals) {
      NameInsertAfter(n, x);
      return;
    }
    x = nx;
  }
}

void RelinkNumberOrderEntry(int) {}
