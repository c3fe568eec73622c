// Search and replace in Shift-JIS text by whole characters: the second byte of a double-byte
// character never matches, so a name holding "ピ" (83 73) keeps it when "s" is replaced.
#pragma once
#include <string>
#include <string_view>

// Every occurrence of `from` (which must not be empty) that starts on a character boundary
// becomes `to`, scanning left to right without rescanning replaced text.
std::string SjisReplaceAll(std::string_view text, std::string_view from, std::string_view to);
