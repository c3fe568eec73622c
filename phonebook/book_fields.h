// What the two readers of a book's CSV body share: the walk over its bytes, the fields of one
// line, and the fields taken into the edit buffers. The reader of the tool's own copies is in
// phonebook/data_files.cpp, the reader of a user's file in phonebook/user_book_file.cpp.
#pragma once
#include <cstddef>
#include <cstdint>

// The columns of both CSV forms; the common book's names come first at field 2 (the first
// field is 0), in the order ColumnOrderFlag gives them.
constexpr int kFieldsPerLine = 5;
constexpr int kCommonFirstNameField = 2;
// Fields a CSV line keeps: a row's five, or the header line's time and its five text fields.
constexpr int kKeptFields = 6;
constexpr char kDefaultGroupChar = '1';  // the group of an emptied entry

// A walk over the lines of a body.
struct LineCursor {
  const char* p;
  const char* end;
};

// The fields of a line. A local copy's line keeps five; a user's line keeps kKeptFields and
// tells what lies past them. `rest` is the personal books' kana name: in a local copy from
// field 5's start to the end of the line, in a user's file field 5 alone.
struct CsvFields {
  const char* start[kKeptFields];
  int length[kKeptFields];
  int rest;
  int count;   // a user's line: its fields
  int extra;   // a user's line: the place of the first field past the five that holds more
               // than blanks (the first field is 1); 0 when there is none
  bool blank;  // a user's line: no field holds more than blanks
};

// The fields of the common book's kanji name and kana name in the current column order.
int CommonKanjiField();
int CommonKanaField();

// The characters a number keeps: "#*-0123456789MP".
bool IsDialCharacter(char c);

// The number: its dial characters, every other byte dropped, at most 24 of them.
void TakeNumberField(const char* field, int length);
// The kanji name: the first 20 bytes unchanged, without a double-byte character cut in half at
// the end.
void TakeKanjiField(const char* field, int length);
// The kana name, at most 20 bytes: single-byte characters pass, a double-byte character becomes
// two blanks. In the common book any other byte ends the name; in the personal books it passes.
void TakeKanaField(const char* field, int length, bool other_bytes_end);
// The edit buffers from a common-book line: its number and both names in the current column
// order (each reader takes the group by its own rule).
void TakeCommonNumberAndNames(const CsvFields& f);
// The edit buffers from a personal-book line (the kana name is its `rest`).
void TakeMyLine(const CsvFields& f);

// Stores the common entry with no number, no names and the group of an emptied entry.
void StoreEmptyCommonEntry(int entry);
// The personal books' first speed-dial number for the entries a position holds (980).
int FirstSpeedDial();
