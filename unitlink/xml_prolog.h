// What both XML readers need of a file's first bytes before any parser sees them.
#pragma once
#include <cstddef>
#include <string>

#include "limits/input_limits.h"

// Longest path either reader accepts.
inline constexpr std::size_t kMaxPathChars = input_limits::kXmlPathBytes;

// The encoding named by the XML declaration at the start of the text (after a UTF-8 byte-order
// mark), or "".
std::string DeclaredEncoding(const std::string& text);
// A name of Shift_JIS or of CP932, read as CP932 (the main unit uses its vendor characters).
bool IsShiftJisName(const std::string& encoding);
// Without blanks, tabs and line breaks at both ends.
std::string TrimBlanks(const std::string& s);
