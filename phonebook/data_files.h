// Local data files: a 192-byte header line, then a CSV body (the common book, the personal books)
// or listing rows. The flows set the folder, the file name and the column order, then call the
// *Request forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "limits/input_limits.h"

namespace platform {
struct FileFailure;
}

// Results of the savers and loaders.
constexpr int kDataFileDone = 0;
constexpr int kDataFileFailed = 30;  // cannot be created / opened (a save also: not written)
// Refusals of a user's book file (read by kReadCheckFields): nothing is stored and the header
// texts stay as they were. A load's DataFileResult names the line and the column where one
// applies.
constexpr int kDataFileNoEntries = 31;     // no row after the column line
constexpr int kDataFileBadNumber = 32;     // a number holds a byte that is no dial character
constexpr int kDataFileBadGroup = 33;      // a group is not empty, 0-7 or 00-07
constexpr int kDataFileWideKana = 34;      // a kana name holds a double-byte character
constexpr int kDataFileNotShiftJis = 35;   // the file is UTF-8 or UTF-16 text
constexpr int kDataFileBreakInField = 36;  // a quoted field holds a line break
// Questions of a user's file (kReadCheckLostZeros), asked before anything is stored. The common
// book: some entry number has fewer than three digits and some phone number starts with 1-9,
// whose leading 0 was then probably lost too.
constexpr int kDataFileZerosLost = 37;
constexpr int kDataFileTooLarge = 38;         // longer than the reader's buffer
constexpr int kDataFileSpreadsheetForm = 39;  // a spreadsheet's own file, not CSV
constexpr int kDataFileNoColumnLine = 40;     // the line taken for the column line is a row
constexpr int kDataFileMissingField = 41;     // a row with fewer than five fields
constexpr int kDataFileExtraField = 42;       // a sixth or later field holds more than blanks
constexpr int kDataFileBadEntryNumber = 43;   // a common entry number that is not 1-3 digits
constexpr int kDataFileEntryOutOfRange = 44;  // an entry 600 or more / a speed-dial number not 980-999
constexpr int kDataFileBadPosition = 45;      // a position not 101-112
constexpr int kDataFileRepeatedEntry = 46;    // an entry (a position and number) named twice
constexpr int kDataFileNumberTooLong = 47;    // more than 24 dial characters
constexpr int kDataFileNameTooLong = 48;      // a name of more than 20 bytes
constexpr int kDataFileNulInName = 49;        // a NUL byte in a name
constexpr int kDataFileCutCharacter = 50;     // a kanji name's lead byte without its trail byte
constexpr int kDataFileControlInName = 51;    // a control byte (0x01-0x1F, 0x7F) in a name
// Either book (the common book's entry numbers whole): some phone number of digits only, 9 or
// more of them, starts with 1-9, where every number that long starts with 0; the personal books
// also: some number starts with 1-9 and none with 0.
constexpr int kDataFileNumberZerosLost = 52;
// A byte from 0x80 up that is no Shift-JIS character and starts none (0x80, 0xA0, 0xFD-0xFF)
// in a name.
constexpr int kDataFileNoCharacter = 53;
// Questions of a user's file, each asked before anything is stored and naming the first line
// and column it saw: a name holding a symbol the book keeps as a blank (kReadCheckSymbols), and
// a kanji name whose bytes read as UTF-8 kana or kanji (kReadCheckUtf8Names).
constexpr int kDataFileSymbolsBlanked = 54;
constexpr int kDataFileUtf8Name = 55;

// The rules a book file is read by, chosen by the caller.
// The tool's own copies of the unit's books: the reader's rules as they always were.
constexpr int kReadAsLocalCopy = 0;
// A file that may have come back from a spreadsheet: the header line by its form, CSV quoting,
// rows in any order, each read whole, and a refusal for any row the reader cannot take.
constexpr int kReadCheckFields = 1;
// With kReadCheckFields, the questions: kDataFileZerosLost and kDataFileNumberZerosLost,
// kDataFileSymbolsBlanked, kDataFileUtf8Name. A question answered yes reads the file again
// without its rule.
constexpr int kReadCheckLostZeros = 2;
constexpr int kReadCheckSymbols = 4;
constexpr int kReadCheckUtf8Names = 8;
constexpr int kReadAsUserFile = kReadCheckFields | kReadCheckLostZeros | kReadCheckSymbols | kReadCheckUtf8Names;

// The rule whose question `result` is, which a yes drops for the next read; 0 for no question.
constexpr int RuleOfQuestion(int result) {
  switch (result) {
    case kDataFileZerosLost:
    case kDataFileNumberZerosLost: return kReadCheckLostZeros;
    case kDataFileSymbolsBlanked: return kReadCheckSymbols;
    case kDataFileUtf8Name: return kReadCheckUtf8Names;
    default: return 0;
  }
}

// What a load gives back: its result, and the line of the file (the first line is 1) and the
// column of the row (the first is 1) that a refusal names; 0 where it names none.
struct DataFileResult {
  int code = kDataFileDone;
  int line = 0;
  int column = 0;
};

// Kinds the flows request.
constexpr int kDataFileCommonBook = 1;
constexpr int kDataFileMyBooks = 2;
// Listing-row kinds no flow requests: 0 (command records), 3 (everything), 10-12 (image slices
// 0-2), 48-57 (one category each), 64-69 and 97-124 (written only), 146 (one-touch rows).
constexpr int kDataFileCommandRecords = 0;
constexpr int kDataFileEverything = 3;
constexpr int kDataFileFirstSliceKind = 10;
constexpr int kDataFileFirstCategoryKind = 48;
constexpr int kDataFileOneTouch = 146;

// `DataFileHeaderLine`: the time, the six header texts, commas at fixed columns, CR LF.
constexpr int kHeaderLineBytes = 192;
constexpr int kHeaderTimeDigits = 12;  // YYYYMMDDhhmm
constexpr int kHeaderCommaColumns[] = {12, 37, 62, 87, 112, 185};
constexpr int kHeaderText1Width = 24, kHeaderText1Column = 13;
constexpr int kHeaderText2Width = 24, kHeaderText2Column = 38;
constexpr int kHeaderText3Width = 16, kHeaderText3Column = 63;
constexpr int kHeaderText4Width = 6, kHeaderText4Column = 79;
constexpr int kHeaderText5Width = 24, kHeaderText5Column = 88;
constexpr int kHeaderText6Width = 72, kHeaderText6Column = 113;

// Blank after a reset, replaced by each load that has a header line, written into every save.
// A NUL inside a text ends it.
extern char HeaderText1[kHeaderText1Width];
extern char HeaderText2[kHeaderText2Width];
extern char HeaderText3[kHeaderText3Width];
extern char HeaderText4[kHeaderText4Width];
extern char HeaderText5[kHeaderText5Width];
extern char HeaderText6[kHeaderText6Width];

// The next save or load: the folder (a trailing '\\' or '/' is accepted; empty means the current
// folder) and the file name inside it.
extern const char* WorkFolderPtr;
extern const char* FileNamePtr;
// 1: the common book's kanji name comes before its kana name (the unit's local copy); 0: kana
// first (the user's own files). It rules both writing and reading.
extern int32_t ColumnOrderFlag;

// Names the next saves and loads for as long as it lives, and puts back what the three globals
// held when it ends, so that no early return leaves them pointing into a caller's gone text.
class ScopedDataFileTarget {
 public:
  ScopedDataFileTarget(const char* folder, const char* name, int32_t order);
  ~ScopedDataFileTarget();
  ScopedDataFileTarget(const ScopedDataFileTarget&) = delete;
  ScopedDataFileTarget& operator=(const ScopedDataFileTarget&) = delete;

 private:
  const char* folder_;
  const char* name_;
  int32_t order_;
};

// Fills the six header texts with blanks, each over its own width (part of the image reset).
void BlankHeaderTexts();

// The header line of a file written now: the local time and the six header texts.
void FormatDataFileHeaderLine(char line[kHeaderLineBytes]);

// A user's book file is read whole or refused: it may hold this many bytes, its header line
// included.
constexpr long kUserFileMaxBytes = input_limits::kUserFileBytes;

// Saves or loads the file of `kind` (1 common book, 2 personal books, or a listing-row kind).
// 0 when done and for a kind that is not handled; 30 when the file cannot be written (the old
// file is then left as it was, and `failure`, when given, says why) or cannot be read (nothing
// is changed). A book is read by `rules` (the listing kinds have one rule of their own); a
// refusal changes nothing.
int SaveDataFile(int kind, platform::FileFailure* failure = nullptr);
int LoadDataFile(int kind, int rules = kReadAsLocalCopy);
int SaveDataFileRequest(int kind, platform::FileFailure* failure = nullptr);
int LoadDataFileRequest(int kind, int rules = kReadAsLocalCopy);
// The same loads, with the place a refusal names in `result` (its code is the one returned).
int LoadDataFile(int kind, int rules, DataFileResult& result);
int LoadDataFileRequest(int kind, int rules, DataFileResult& result);

// The bodies on their own (the bytes after the header line; `first_line` is the body's first
// line in the file). The parsers store into the image, under kReadCheckFields only once every
// line they take has passed (phonebook/user_book_file.h); they give 0 or a refusal.
void WriteCommonBookCsv(std::string& out);
void WriteMyBookCsv(std::string& out);
DataFileResult ParseCommonBookCsv(const char* data, size_t size, int rules, int first_line);
DataFileResult ParseMyBookCsv(const char* data, size_t size, int rules, int first_line);

// The name of column `place` (the first is 1) in the column line of the book `kind` written
// with the column order `order`; nullptr past the five columns.
const char* BookColumnName(int kind, int32_t order, int place);

// The path of the next save or load: the folder text followed by the file name.
std::string DataFilePath(const char* folder, const char* name);
// The folder of the listing-row files with fixed names: "RM_DAT/dat/" under the user's data
// folder, platform::UserDataFolder() ($XDG_DATA_HOME or ~/.local/share; the local application
// data folder on Windows); empty when there is none.
std::string ProgramDataFolder();
