// Text helpers: the system's text is CP932 (Shift-JIS) bytes in std::string; UTF-8 only at
// the edges that need it (windows, logs for people).
#pragma once
#include <string>
#include <string_view>

namespace platform {

// True for a byte that starts a double-byte CP932 character.
inline bool IsSjisLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Whether a folder text ends in a separator: '/', or a '\' that is a character of its own and
// not the second byte of a double-byte one (ソ is 0x83 0x5C).
inline bool EndsInSeparator(std::string_view text) {
  if (text.empty()) return false;
  if (text.back() == '/') return true;
  if (text.back() != '\\') return false;
  size_t last = 0;
  for (size_t at = 0; at < text.size(); at += IsSjisLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1) last = at;
  return last + 1 == text.size();
}

inline bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Conversions through iconv "CP932" (the system's code page tables on Windows). Bytes that
// cannot be converted become '?'.
std::string Cp932ToUtf8(const std::string& cp932);
std::string Utf8ToCp932(const std::string& utf8);

}  // namespace platform
