// Local data files: a 192-byte header line, then a CSV body (the common book, the personal books)
// or listing rows. The flows set the folder, the file name and the column order, then call the
// *Request forms.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Results of the savers and loaders.
constexpr int kDataFileDone = 0;
constexpr int kDataFileFailed = 30;  // cannot be created / opened (a save also: not written)

// Kinds the flows request.
constexpr int kDataFileCommonBook = 1;
constexpr int kDataFilePersonalBooks = 2;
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

// Fills the six header texts with blanks, each over its own width (part of the image reset).
void BlankHeaderTexts();

// The header line of a file written now: the local time and the six header texts.
void FormatDataFileHeaderLine(char line[kHeaderLineBytes]);

// Saves or loads the file of `kind` (1 common book, 2 personal books, or a listing-row kind).
// 0 when done and for a kind that is not handled; 30 when the file cannot be written (the old
// file is then left as it was) or cannot be read (nothing is changed).
int SaveDataFile(int kind);
int LoadDataFile(int kind);
int SaveDataFileRequest(int kind);
int LoadDataFileRequest(int kind);

// The bodies on their own (the bytes after the header line). The parsers store into the image.
void WriteCommonBookCsv(std::string& out);
void WriteMyBookCsv(std::string& out);
void ParseCommonBookCsv(const char* data, size_t size);
void ParseMyBookCsv(const char* data, size_t size);

// The path of the next save or load: the folder text followed by the file name.
std::string DataFilePath(const char* folder, const char* name);
// The folder of the listing-row files with fixed names: "RM_DAT/dat/" under $XDG_DATA_HOME
// (default ~/.local/share); empty when neither that nor $HOME is set.
std::string ProgramDataFolder();
