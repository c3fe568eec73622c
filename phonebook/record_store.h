// The record store behind the browser pages: common and personal records as text records, put
// into and got from the image or the working copy, with duplicate-number detection.
#pragma once
#include <cstdint>

#include "phonebook/records.h"

constexpr int kPhoneBookAreaBytes = 133480;
constexpr int kDuplicatePairCapacity = 50;
constexpr int kEntriesPerCommonPage = 50;
constexpr int kCommonPages = 12;
constexpr int kMyPages = 6;
constexpr int kPositionsPerMyPage = 2;

// Source forms of the checked puts.
constexpr int kSourceTextRecord = 0;    // a text record, stored into the working copy
constexpr int kSourcePackedRecord = 1;  // a packed record of the working copy, into the image

extern uint8_t PhoneBookEditCopy[kPhoneBookAreaBytes];
extern int32_t DuplicateCheckEnabled;
extern uint32_t DuplicatePairList[kDuplicatePairCapacity][2];
extern uint32_t DuplicateCount;
extern uint32_t DuplicatePosition;

// Clears the count and the pairs, as every form post does first.
void ClearDuplicateReport();

// All return 1 when done, 0 when refused (capacity type other than 1, entry outside 0-599,
// position outside 101-112, speed-dial number outside 980-999). The caller's record is never
// modified.
int PutCommonRecord(int entry, const uint8_t* text);
int PutCommonRecordChecked(int entry, const uint8_t* record, int source_form);
int GetCommonRecord(int entry, uint8_t* text);
int GetCommonRecordEdit(int entry, uint8_t* text);
int PutMyRecord(int position, int number, const uint8_t* text);
int PutMyRecordChecked(int position, int number, const uint8_t* record, int source_form);
int GetMyRecord(int position, int number, uint8_t* text);
// Also serves capacity type 2 (speed-dial numbers 990-999); refuses type 0.
int GetMyRecordEdit(int position, int number, uint8_t* text);

// Direction 0: the working copy becomes a copy of the image's phone books. Any other
// direction: the working copy is copied over the image, then page 1-12 (kind 1: common) or
// 1-6 (other kinds: personal), or every entry (page 0), is re-stored with detection.
void SyncPhoneBookCopies(int direction, int page, int kind);
