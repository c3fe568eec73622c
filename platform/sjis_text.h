// Search and replace in Shift-JIS text by whole characters: the second byte of a double-byte
// character never matches, so a name holding "ピ" (83 73) keeps it when "s" is replaced.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Whether the byte after `at` lies inside the text and can be the second byte of a character.
bool SjisTrailFollows(std::string_view text, size_t at);

// Bytes of the character that starts at `at`: 2 for a lead byte before a byte that can be its
// second byte, else 1. A stray lead byte stands alone, so a separator after it is still found.
size_t SjisCharLength(std::string_view text, size_t at);

// The first occurrence of `pattern` (not empty) at or after `from` that starts on a character
// boundary; npos when there is none. `from` must itself be a character boundary.
size_t SjisFind(std::string_view text, std::string_view pattern, size_t from = 0);

// Every occurrence of `from` (which must not be empty) that starts on a character boundary
// becomes `to`, scanning left to right without rescanning replaced text.
std::string SjisReplaceAll(std::string_view text, std::string_view from, std::string_view to);

// The pieces of the text between the separators (found as SjisFind finds them).
std::vector<std::string_view> SjisSplit(std::string_view text, char separator);

// The items of an element text: the pieces between the separators with the white space at both
// ends removed, empty ones left out.
std::vector<std::string_view> SjisItems(std::string_view text, char separator);

}  // namespace platform
