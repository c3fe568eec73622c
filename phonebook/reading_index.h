// `ReadingIndex`: the common entries with a kana name in rings ordered by reading, one ring of
// all entries and one per group 1-7, each split into 19 initial-character buckets. Entries are
// referred to as entry + 1, 0 meaning none.
#pragma once
#include <array>
#include <cstdint>

constexpr int kReadingBuckets = 19;
constexpr int kReadingGroups = 8;  // group blocks 0-7; groups 1-7 have rings
constexpr int kReadingLinkPairs = 1001;
constexpr int kReadingHeadWords = 20;  // 19 bucket heads and a count
constexpr int kReadingCountWord = 19;

// Bucket of a kana name by its first byte: 0-9 the kana rows, 10-17 the Latin letters in
// keypad groups, 18 everything else.
extern const std::array<uint8_t, 256> ReadingBucketOf;

// 1 when kana name a goes before b over at most n characters, else 0.
int CompareReading(const char* a, const char* b, int n);
// Re-links one common entry in both rings after its record changed; entry 1,000 under
// capacity type 2 clears the whole index; entries outside the capacity do nothing.
void UpdateReadingIndex(int entry);
// Takes one common entry out of both rings and leaves it out.
void UnlinkReadingEntry(int entry);
// Zeroes the links of entries 0..capacity-1, all heads, counts and ring starts, and number
// index slots 1..capacity.
void ClearReadingIndex(int capacity);

// Readers for checks: previous/next of entry + 1 in the ring of all entries (table 0) or the
// group rings (table 1), bucket heads (group 0 = the ring of all entries) and ring starts. For
// tests; no flow calls them.
uint16_t ReadingPrev(int table, int s);
uint16_t ReadingNext(int table, int s);
uint16_t ReadingHead(int group, int bucket);
uint16_t ReadingCount(int group);
uint16_t ReadingStart(int group);

// Name-order ring of the 128 terminal names: terminal 0 clears it, 1..128 re-link one.
void RelinkNameOrderEntry(int terminal);
// Directory-number ring of the terminals; kept by nobody's reader, accepted and ignored.
void RelinkNumberOrderEntry(int terminal);
