// The main unit's data-set files ("dset-000.txt" .. "dset-800.txt", "dset-9000.txt"): XML
// documents with one element per setting command ("h050", "h9200"), each holding the parameter
// sets of that command separated by ",". Reading turns every item into a command text, writes it
// to the local copy and applies it to the image on terminal 1; writing builds a file from the
// rows of a key-replay listing.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "phonebook/listing_rows.h"
#include "phonebook/listings.h"
#include "unitlink/xml_doc_reader.h"

// The data-set files by number: 0..8 are "dset-000.txt" .. "dset-800.txt", 9 is "dset-9000.txt".
constexpr int kDsetPartCount = 10;
constexpr int kDsetLongPart = 9;

// Terminal the data set is applied on.
constexpr int kDsetTerminal = 1;

struct DsetCommandRange {
  int first;
  int last;
};

// File name of a part (0..9); empty outside.
std::string DsetFileName(int part);
// The part of a file name ("dset-100.txt" -> 1, compared without regard to case), -1 for others.
int DsetPartOfName(const std::string& name);
// Command numbers of the elements a pulled file of the part is searched for.
DsetCommandRange DsetCommandsOfPart(int part);
// "h%03d": the element of a command number.
std::string DsetElementName(int number);

// ---- Reading ----

// The command text of one item, not applied: "*", the command number, the parameters, "#".
std::string DsetItemText(int number, std::string_view item, int dataSetFlag);
// Whether the text can be applied whole: a text that carries more fields than its command takes
// (after the completions the apply makes) would go on into a further entry.
bool IsDsetCommandWhole(const std::string& text);

// The command text of the item, applied (a copy, completed as the apply needs it). An item that
// cannot be applied whole is returned unapplied with `whole` false.
std::string DsetItemToCommand(int number, std::string_view item, int dataSetFlag, bool* whole = nullptr);
// Each item of the element text to a command text, written with LF to `local` (when not null)
// and applied. An item that cannot be applied whole is skipped (neither applied nor written)
// and the items after it go on. Returns the last command text applied, empty when there was
// none; the closing command of 083, 163 and 164 follows from it.
std::string DsetElementToCommands(int number, std::string_view text, std::FILE* local, int dataSetFlag);

// A pulled file of the part: each element of the part's commands, in rising order, through
// DsetElementToCommands into `local`.
void DsetFileToCommands(int part, const CXmlDocReader& reader, std::FILE* local, int dataSetFlag);

// The command-specific steps before a run: the settings the engine takes no command for are
// stored here (result 0, not to be run); other texts are completed in place (result 1).
int PrepareDsetCommand(std::string& text);
// PrepareDsetCommand, then the run on terminal 1 when it asks for one. Always 0.
int ApplyDsetCommand(std::string& text);

// The factory settings a data set starts from ("*000"), run in this order.
constexpr int kDefaultCommandCount = 81;
extern const char* const DefaultCommands[kDefaultCommandCount];
void ApplyDefaultCommands();

// ---- Writing ----

// Rows are `ListingRow`s in their key-replay form.
using ListingRow = char[kListingRowBytes];
// Fills `ListingRows` for a category character: BuildCategoryListing unless a test hands in rows.
using CategoryListingFn = int (*)(char category);

// 1 when the row goes into the file: its text (first 50 bytes, trailing blanks left out) is longer
// than 20 characters, the command is not 003 and its display does not begin with "--P".
int IsDsetRowExported(const char* row, const char* digits);

// The item text of a row: its display turned into the item syntax, ending with ",".
// `h082Digits` carries the digit count of the "h082" body that command 080 sets.
std::string FormatDsetItem(const char* row, const char* digits, int dataSetFlag, int* h082Digits);

// The body of the "h082" element: one line per number, each with that many zeros (1..4).
std::string BuildH082Body(int digits);

// The whole file text for the rows of a listing, up to the first row beginning with a blank
// (empty when the first row does). With `progress`, WM_PRG_STEP goes to "ファイル作成中".
// Part of the exchange files' interface; no flow calls it.
std::string DsetFileText(const ListingRow* rows, int count, int part, int progress, int dataSetFlag);

// Builds the listing of the part and writes its file into the folder: 1 when written, 0 when the
// listing is empty or the file cannot be created.
int WriteDsetFile(int part, const std::string& folder, int progress, int dataSetFlag,
                  CategoryListingFn build = BuildCategoryListing);
