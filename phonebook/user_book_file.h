// The reader of a user's book file, one that may have come back from a spreadsheet: the file
// is read whole as CSV, every row is checked before any is stored, and the file is refused at
// the first row it cannot take, with that row's line and column.
#pragma once
#include <cstddef>
#include <string>

#include "phonebook/book_fields.h"
#include "phonebook/data_files.h"

// Why a user's file cannot be a book file at all, before any of its rows is read: a
// spreadsheet's own form, UTF-16 or UTF-8 text, or (`too_large`) more bytes than the reader
// takes; 0 when it may be one. What its first bytes show goes before its size.
int UserFileRefusal(const char* data, size_t size, bool too_large);

// A user's body of each book (`first_line` is the body's first line in the file), read by
// `rules` (kReadCheckFields, and kReadCheckLostZeros when asked): the rows are stored in the
// order of their entries once every one has passed, and not at all on a refusal or a question.
DataFileResult ReadUserCommonBook(const char* data, size_t size, int rules, int first_line);
DataFileResult ReadUserMyBook(const char* data, size_t size, int rules, int first_line);

// A user's line read whole as CSV: a field that starts with a quote runs to its closing quote
// ("" inside it is one quote, bytes after the closing quote stay in the field), and a line ends
// at CR LF, at LF or at a CR alone outside quotes. The fields are kept decoded in `text`, one
// comma between two. A quoted field that reaches a line break sets `broken`: the file is
// refused, so the line is read no further. False at the end of the data.
bool NextCsvLine(LineCursor& c, std::string& text, CsvFields& f, bool& broken);
