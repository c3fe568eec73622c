// `NumberSortIndex`: the common entries with a number, in number order, packed against the top
// of 1,001 slots (image area 171). A slot holds entry + 1, 0 when empty; slot 0 stays 0.
#pragma once
#include <cstdint>

#include "engine/regions.h"
#include "phonebook/records.h"

constexpr int kNumberIndexSlots = 1001;
constexpr uint16_t kNumberIndexMatch = 0x0000;    // the slot's number equals the text
constexpr uint16_t kNumberIndexGreater = 0x1000;  // the last number compared was greater
constexpr uint16_t kNumberIndexSmaller = 0x2000;  // the last slot was smaller or empty
constexpr uint16_t kNumberIndexPositionMask = 0x0FFF;
constexpr uint16_t kNumberIndexFlagMask = 0xF000;
constexpr uint16_t kNoOtherEntry = 0xFFFF;

// Book kinds of `UpdateNumberIndexEntry`: 0, 2, 4 for capacity types 0, 1, 2.
int BookKindBound(int kind);

uint16_t NumberIndexSlot(int slot);
void SetNumberIndexSlot(int slot, uint16_t value);

// Binary search for a number text over slots 0..highest. Bits 11-0 a slot, bits 15-12 a flag.
uint16_t FindByNumber(const char* text, int highest);
// The same search. Part of the index's interface; no flow calls it.
uint16_t FindNumberSlot(const char* text, int highest);
// The same with the highest slot of the current capacity.
uint16_t FindByNumberInCapacity(const char* text);

// Takes entry e out (slots 0..bound); nothing when it is not listed.
void RemoveFromNumberIndex(int entry, int bound);
// Puts entry e in at a `FindByNumber` result.
void InsertIntoNumberIndex(int entry, uint16_t result);
// Re-indexes a common entry of the image from its record, as the record stores do: out when
// its number is empty, else in at its number padded with blanks (search over slots 0..bound).
void ReindexCommonEntry(int entry, int bound);
// Re-indexes one common entry from its record; kind 0, 2 or 4 (bound 80, 600, 1,000).
void UpdateNumberIndexEntry(int entry, int kind);
// The slot of another entry holding exactly this number, or 0xFFFF.
uint16_t FindOtherEntryWithNumber(const char* text, int entry);
// Moves the listed entries up to the top of a larger common book.
void ShiftNumberIndexUp(int new_capacity, int old_capacity);
// Zeroes every slot and lists every entry of the current capacity again. Part of the index's
// interface; no flow calls it.
void RebuildNumberIndex();

// Called by the common speed-dial command after a change: the terminal tables it would mark
// lie outside the image and nothing reads them, so there is nothing to keep.
void FlagTerminalsForRefresh();

// `NumberSortKeys` (a region beside the image): a 12-byte key per common entry 0..999, built
// from the packed number. Nothing reads them; they are kept for the callers that build them.
void BuildShortNumberKey(int entry);
void BuildNumberKey(int entry);
void RebuildNumberKeys();
void ClearSortKeys();  // part of the keys' interface; no flow calls it
