// `ListingRows`: 10,000 text rows of 192 bytes that the local data files are built from and read
// back into. Each build blanks them all first; a load blanks the rows its reader takes past the
// file's bytes. The phone-book forms of a row are built here.
#pragma once
#include <cstdint>

constexpr int kListingRowCount = 10000;
constexpr int kListingRowBytes = 192;

// Columns of the phone-book forms.
constexpr int kRowEntryColumn = 0;      // entry number or extension position, 3 digits
constexpr int kRowZeroColumn = 8;       // "0" in a personal row
constexpr int kRowSpeedDialColumn = 9;  // speed-dial number, 3 digits
constexpr int kRowNumberColumn = 16;    // 24 characters
constexpr int kRowKanaColumn = 48;      // 20 bytes
constexpr int kRowKanjiColumn = 72;     // 20 bytes
constexpr int kRowGroupColumn = 96;

extern char ListingRows[kListingRowCount][kListingRowBytes];

// Records -> rows (1), or 0 for capacity type 2 or a first entry, position or speed-dial
// number outside the book.
int BuildCommonBookRows(int first_entry);
int BuildMyBookRows(int first_position, int first_number);
// Rows -> records; a row with a blank number is passed over, a row out of sequence ends the
// reading with 0.
int ReadCommonBookRows(int first_entry);
// Part of the rows' interface; no flow calls it.
int ReadMyBookRows(int first_position, int first_number);
