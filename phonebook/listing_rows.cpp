// The listing rows the local files are built from, and the phone-book forms of a row.
#include "phonebook/listing_rows.h"

#include <cstring>

#include "phonebook/records.h"

// Each build below blanks all 10,000 rows first, so any row it does not write reads as spaces.
char ListingRows[kListingRowCount][kListingRowBytes];

namespace {

// A converter layout (types 0 and 1), or nullptr.
const PhoneBookLayout* RowLayout() {
  int type = CurrentCapacityType();
  // Only capacity types 0 and 1 index `kPhoneBookLayouts`; any higher type gets nullptr, so every
  // build and read below returns 0 for it.
  return type <= 1 ? &kPhoneBookLayouts[type] : nullptr;
}

void BlankRows() { std::memset(ListingRows, ' ', sizeof ListingRows); }

// Writes the low three decimal digits of the value, e.g. 7 becomes "007" and 1234 becomes "234".
void PutThreeDigits(char* column, int value) {
  column[0] = static_cast<char>('0' + value / 100 % 10);
  column[1] = static_cast<char>('0' + value / 10 % 10);
  column[2] = static_cast<char>('0' + value % 10);
}

// Copies up to `width` bytes of a buffer into the row; a NUL follows a shorter text.
void PutText(char* column, const char* text, int width) {
  int i = 0;
  for (; i < width && text[i] != '\0'; ++i) column[i] = text[i];
  // A text that fills the whole width gets no NUL; it runs straight into whatever follows in the
  // row.
  if (i < width) column[i] = '\0';
}

// Takes a field back: up to `width` bytes, ending at a NUL.
void TakeText(char* buffer, int size, const char* column, int width) {
  std::memset(buffer, 0, size);
  for (int i = 0; i < width && column[i] != '\0'; ++i) buffer[i] = column[i];
}

void PutEditBuffers(char* row) {
  PutText(row + kRowNumberColumn, NumberEditBuffer, kNumberChars);
  PutText(row + kRowKanaColumn, KanaEditBuffer, kNameChars);
  PutText(row + kRowKanjiColumn, KanjiEditBuffer, kNameChars);
}

void TakeEditBuffers(const char* row) {
  TakeText(NumberEditBuffer, sizeof NumberEditBuffer, row + kRowNumberColumn, kNumberChars);
  TakeText(KanaEditBuffer, sizeof KanaEditBuffer, row + kRowKanaColumn, kNameChars);
  TakeText(KanjiEditBuffer, sizeof KanjiEditBuffer, row + kRowKanjiColumn, kNameChars);
  // The group is a single byte taken as it stands, NUL or blank included.
  GroupEditChar = row[kRowGroupColumn];
}

bool MyRangeOk(const PhoneBookLayout& layout, int first_position, int first_number) {
  return IsPagePosition(first_position) && first_number >= layout.first_speed_dial && first_number <= kLastSpeedDial;
}

}  // namespace

int BuildCommonBookRows(int first_entry) {
  const PhoneBookLayout* layout = RowLayout();
  if (!layout || first_entry < 0 || first_entry >= layout->common_entries) return 0;
  BlankRows();
  for (int e = first_entry; e < layout->common_entries; ++e) {
    LoadCommonEntry(e);
    // Row index equals entry number, so rows before `first_entry` stay blank and the reader can
    // check each row against its own index.
    char* row = ListingRows[e];
    PutThreeDigits(row + kRowEntryColumn, e);
    PutEditBuffers(row);
    // Common rows copy the group byte even when it is NUL; personal rows keep the blank instead.
    row[kRowGroupColumn] = GroupEditChar;
  }
  return 1;
}

int BuildMyBookRows(int first_position, int first_number) {
  const PhoneBookLayout* layout = RowLayout();
  if (!layout || !MyRangeOk(*layout, first_position, first_number)) return 0;
  BlankRows();
  // Personal rows are packed from row 0, position by position and speed-dial number within each;
  // e.g. `first_number` equal to `kLastSpeedDial` gives one row per position.
  int r = 0;
  for (int p = first_position; p <= kLastPagePosition; ++p) {
    for (int n = first_number; n <= kLastSpeedDial; ++n) {
      LoadMyEntry(p, n);
      char* row = ListingRows[r++];
      PutThreeDigits(row + kRowEntryColumn, p);
      row[kRowZeroColumn] = '0';
      PutThreeDigits(row + kRowSpeedDialColumn, n);
      PutEditBuffers(row);
      if (GroupEditChar != '\0') row[kRowGroupColumn] = GroupEditChar;
    }
  }
  return 1;
}

int ReadCommonBookRows(int first_entry) {
  const PhoneBookLayout* layout = RowLayout();
  if (!layout || first_entry < 0 || first_entry >= layout->common_entries) return 0;
  for (int e = first_entry; e < layout->common_entries; ++e) {
    const char* row = ListingRows[e];
    // A blank first number byte marks a row with no entry, which is skipped without storing
    // anything.
    if (row[kRowNumberColumn] == ' ') continue;
    // The row's entry digits must parse back to its index; a mismatch ends with 0, but entries
    // already stored stay stored.
    if (ParseDecimalPrefix(row + kRowEntryColumn) != e) return 0;
    TakeEditBuffers(row);
    StoreCommonEntry(e);
  }
  return 1;
}

int ReadMyBookRows(int first_position, int first_number) {
  const PhoneBookLayout* layout = RowLayout();
  if (!layout || !MyRangeOk(*layout, first_position, first_number)) return 0;
  int r = 0;
  for (int p = first_position; p <= kLastPagePosition; ++p) {
    for (int n = first_number; n <= kLastSpeedDial; ++n) {
      const char* row = ListingRows[r++];
      if (row[kRowNumberColumn] == ' ') continue;
      // Position and number come from the row's own text, not the loop counters, so rows may hold
      // any order as long as both values are in range.
      int position = ParseDecimalPrefix(row + kRowEntryColumn);
      int number = ParseDecimalPrefix(row + kRowSpeedDialColumn);
      if (position < first_position || position > kLastPagePosition || number < first_number || number > kLastSpeedDial)
        return 0;
      TakeEditBuffers(row);
      StoreMyEntry(position, number);
    }
  }
  return 1;
}
