// The main unit's key-assignment files: "one-touch.txt" (element "i92", the 32 function keys
// of each telephone) and "nandemo.txt" (element "i14", the page keys). Reading turns every item
// into a 190-character line of the local file and stores its key at once; writing builds both
// files from the one-touch listing.
//
// The one-touch flag is 1 for units whose firmware major version is at most 3, the data-set flag
// 1 for the data-set firmware "5.01".
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

#include "phonebook/listing_rows.h"
#include "phonebook/listings.h"
#include "unitlink/xml_doc_reader.h"

constexpr int kOneTouchLineChars = 190;
// A record is made from the first 80 bytes of a listing row.
constexpr int kOneTouchRecordRowBytes = 80;

inline constexpr char kOneTouchFileName[] = "one-touch.txt";
inline constexpr char kNandemoFileName[] = "nandemo.txt";
inline constexpr char kOneTouchElement[] = "i92";
inline constexpr char kNandemoElement[] = "i14";

// One item to its line; the key string the item names goes to PutButtonFromLine.
std::string OneTouchItemToLine(std::string_view item);
std::string NandemoItemToLine(std::string_view item, int oneTouchFlag);

// Every item of the element text (split at ",", trimmed, empty ones left out) as a line with LF
// into `local` (when not null).
void OneTouchTextToLines(std::string_view text, std::FILE* local);
void NandemoTextToLines(std::string_view text, std::FILE* local, int oneTouchFlag);
// The same for the first element of a pulled file's list; no element writes nothing.
void OneTouchElementToLines(const CXmlElementList& elements, std::FILE* local);
void NandemoElementToLines(const CXmlElementList& elements, std::FILE* local, int oneTouchFlag);

// The record of a listing row (its first 80 bytes) for file index 0 (one-touch.txt) or 1
// (nandemo.txt).
std::string FormatOneTouchRecord(const char* row, int fileIndex, int oneTouchFlag, int dataSetFlag);

// Fills `OneTouchRows` for the one-touch category: BuildOneTouchListing unless a test hands in
// rows.
using OneTouchListingFn = int (*)(int category);

// Builds the one-touch listing and writes its first group of rows into the one-touch file and
// its second into the nandemo file. 1 when written; 0 when the listing is empty or a file
// cannot be created. With `progress`, WM_PRG_STEP goes to "ファイル作成中".
int WriteOneTouchFiles(const std::string& oneTouchPath, const std::string& nandemoPath, int oneTouchFlag, int progress,
                       int dataSetFlag, OneTouchListingFn build = BuildOneTouchListing);
