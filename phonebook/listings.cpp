// Builds listings by replaying key sequences on terminal 1, and replays stored ones.
#include "phonebook/listings.h"

#include <cstring>

#include "engine/command_text.h"
#include "engine/entry.h"
#include "phonebook/buttons.h"

char OneTouchRows[kOneTouchRowCount][kListingRowBytes];

namespace {

// The lists of this system: the end mark alone.
const KeyListEntry kEmptyKeyList[] = {{{static_cast<char>(kKeyListEnd)}, {}}};

// Display texts a listing looks for.
constexpr char kShowMark = 'c';         // ends a shown value
constexpr char kInvalidMark[] = "--P";  // a refused entry

void BlankRows(char (*rows)[kListingRowBytes], int count) {
  std::memset(rows, ' ', static_cast<size_t>(count) * kListingRowBytes);
}

// The value a display shows: the characters after the last "-" or "=" before its first "c",
// up to the "c".
void CopyShownValue(char* row) {
  const char* display = DisplayLineBuffer;
  const char* c = static_cast<const char*>(std::memchr(display, kShowMark, kDisplayLineSize));
  if (!c) return;
  const char* start = c;
  while (start > display && start[-1] != '-' && start[-1] != '=') --start;
  if (start == display) return;  // no "-" or "=" before the "c"
  size_t n = static_cast<size_t>(c - start);
  std::memcpy(row + kRowValueColumn, start, n < kRowValueWidth ? n : kRowValueWidth);
}

// The key result of a handler that left a function-key request.
constexpr uint8_t kResultKeyRequest = 6;
constexpr int kMaxRequestCode = 999;

// A replayed key command leaves its function-key assignment as a request; it is carried out
// here when it names a telephone, a key and a code in range.
void StoreKeyRequest() {
  if (KeyContext.result != kResultKeyRequest) return;
  int telephone = KeyContext.request_byte;
  int key = KeyContext.request_key;
  int code = KeyContext.request_value;
  if (telephone < 1 || telephone > kButtonTelephones || key < 1 || key > kButtonKeys || code > kMaxRequestCode) return;
  AssignFunctionKey(telephone, key, code);
}

// Keys of an entry: up to 16, ending at a NUL.
int KeyCount(const KeyListEntry& entry) { return static_cast<int>(strnlen(entry.keys, kKeyListKeys)); }

}  // namespace

const KeyListEntry* const CategoryKeyLists[kCategoryCount] = {
    kEmptyKeyList, kEmptyKeyList, kEmptyKeyList, kEmptyKeyList, kEmptyKeyList,
    kEmptyKeyList, kEmptyKeyList, kEmptyKeyList, kEmptyKeyList, kEmptyKeyList,
};
const KeyListEntry OneTouchKeyList[] = {{{static_cast<char>(kKeyListEnd)}, {}}};

int KeyListLength(const KeyListEntry* list) {
  int n = 0;
  while (static_cast<uint8_t>(list[n].keys[0]) != kKeyListEnd) ++n;
  return n;
}

const KeyListEntry* CategoryKeyList(char category) {
  if (category < kFirstCategory || category > kLastCategory) return nullptr;
  return CategoryKeyLists[category - kFirstCategory];
}

int BuildCategoryListing(char category) {
  const KeyListEntry* list = CategoryKeyList(category);
  if (!list) return 3;
  BlankRows(ListingRows, kListingRowCount);
  int count = KeyListLength(list);
  for (int i = 0; i < count && i < kListingRowCount; ++i) {
    char* row = ListingRows[i];
    int keys = KeyCount(list[i]);
    for (int k = 0; k < keys; ++k) {
      FeedKey(static_cast<uint8_t>(list[i].keys[k]));
      row[kRowKeysColumn + k] = list[i].keys[k];
    }
    std::memcpy(row + kRowDisplayColumn, DisplayLineBuffer, kRowDisplayWidth);
    CopyShownValue(row);
    std::memcpy(row + kRowNameColumn, list[i].name, strnlen(list[i].name, kRowNameWidth));
  }
  return 0;
}

int ReplayCategoryListingFrom(char category, int first_row) {
  const KeyListEntry* list = CategoryKeyList(category);
  if (!list) return 2;
  int count = KeyListLength(list);
  int last = first_row;
  for (int i = 0; i < count && first_row + i < kListingRowCount; ++i) {
    char* row = ListingRows[first_row + i];
    const char* value = row + kRowValueColumn;
    const char* value_end = value + kRowValueWidth;
    int keys = KeyCount(list[i]);
    for (int k = 0; k < keys; ++k) {
      char key = list[i].keys[k];
      if (key == ' ') {
        // A blank takes the next character of the stored value.
        if (value == value_end) continue;
        key = *value++;
        if (key == ' ' || key == ',') continue;
      }
      FeedKey(static_cast<uint8_t>(key));
    }
    std::memcpy(row + kRowReplayColumn, DisplayLineBuffer, kRowReplayWidth);
    StoreKeyRequest();
    last = first_row + i + 1;
  }
  for (int r = first_row; r < last; ++r)
    if (std::memcmp(ListingRows[r] + kRowReplayColumn, kInvalidMark, 3) == 0) return 1;
  return 0;
}

int ReplayCategoryListing(char category) { return ReplayCategoryListingFrom(category, 0); }

int BuildOneTouchListing(int category) {
  if (category != kOneTouchCategory) return 3;
  BlankRows(OneTouchRows, kOneTouchRowCount);
  return 0;
}

int ReplayOneTouchListing(int category) {
  if (category != kOneTouchCategory) return 3;
  int count = KeyListLength(OneTouchKeyList);
  for (int i = 0; i < count && i < kOneTouchRowCount; ++i) {
    int keys = KeyCount(OneTouchKeyList[i]);
    for (int k = 0; k < keys; ++k) FeedKey(static_cast<uint8_t>(OneTouchKeyList[i].keys[k]));
  }
  return 0;
}

int PrintListing(int) { return kPrintNoPrinter; }
