// Listings by key replay: keypad sequences of a category are fed into the engine on terminal 1
// and what the display shows is kept in `ListingRows`; stored listings are replayed back. Every
// category's key list is empty in this system, so the listings come out empty.
#pragma once
#include <cstdint>

#include "phonebook/listing_rows.h"

// Columns of the key-replay form of a row.
constexpr int kRowKeysColumn = 0;  // the keys as fed
constexpr int kRowKeysWidth = 16;
constexpr int kRowDisplayColumn = 16;  // the display line after the keys
constexpr int kRowDisplayWidth = 48;
constexpr int kRowValueColumn = 64;  // the shown value
constexpr int kRowValueWidth = 32;
constexpr int kRowNameColumn = 96;  // the entry's name
constexpr int kRowNameWidth = 32;
constexpr int kRowReplayColumn = 128;  // the display line after a replay
constexpr int kRowReplayWidth = 48;

// One entry of a category's key list: up to 16 keys (a NUL ends fewer; a blank stands for the
// next character of the row's value), then its name. A first byte 0xFF ends the list.
constexpr int kKeyListKeys = 16;
constexpr int kKeyListName = 32;
struct KeyListEntry {
  char keys[kKeyListKeys];
  char name[kKeyListName];
};
constexpr uint8_t kKeyListEnd = 0xFF;

constexpr char kFirstCategory = '0';
constexpr char kLastCategory = '9';
constexpr int kCategoryCount = 10;
constexpr int kOneTouchCategory = 146;
constexpr int kOneTouchRowCount = 8000;

extern const KeyListEntry* const CategoryKeyLists[kCategoryCount];
extern const KeyListEntry OneTouchKeyList[];
extern char OneTouchRows[kOneTouchRowCount][kListingRowBytes];

// The number of entries of a key list before its end mark.
int KeyListLength(const KeyListEntry* list);
// The key list of a category character, or nullptr for a character outside "0"-"9".
const KeyListEntry* CategoryKeyList(char category);

// Fills `ListingRows` from the category's key list: 0, or 3 for a character outside "0"-"9".
int BuildCategoryListing(char category);
// Replays the rows of a category starting at row `first_row` of `ListingRows`: 1 when a replayed
// display starts with "--P", else 0; 2 for a character outside "0"-"9".
int ReplayCategoryListingFrom(char category, int first_row);
int ReplayCategoryListing(char category);
// The one-touch listing (category 146 only, else 3): built blank, replayed from its key list.
int BuildOneTouchListing(int category);
int ReplayOneTouchListing(int category);

// Results of a print.
constexpr int kPrintDone = 0;
constexpr int kPrintNotStarted = 1;
constexpr int kPrintNoPrinter = 2;
// Printing needs a printer and its device context; this platform has none, so the result is
// always kPrintNoPrinter. Part of the listings' interface; no flow calls it.
int PrintListing(int kind);
