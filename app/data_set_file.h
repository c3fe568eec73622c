// "data-set.txt": the data-set files of a read joined behind a first line of their own.
#pragma once
#include <string>

#include "unitlink/dset_exchange.h"

inline constexpr char kDataSetFileName[] = "data-set.txt";
// The first line: 191 characters (the time, blank fields, a line feed) and a zero byte.
constexpr int kDataSetFirstLineBytes = 192;
// Each joined file's own first line, which is left out.
constexpr int kDsetHeaderBytes = 192;
// The first line for the local time as "YYYYMMDDhhmm".
std::string DataSetFirstLine(const std::string& time_digits);
// Writes "data-set.txt" into the folder (a trailing separator is accepted). Each present dset
// file contributes its body after its first line: each 192-byte block of it up to the block's
// first zero byte, with the white space at the body's start left out. False (and nothing
// written) when the file cannot be created.
bool WriteDataSetFile(const std::string& folder);
