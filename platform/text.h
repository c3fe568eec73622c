// Text helpers: the system's text is CP932 (Shift-JIS) bytes in std::string; UTF-8 only at
// the edges that need it (windows, logs for people). The search and split helpers built on
// these predicates are in sjis_text.h.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// A double-byte CP932 character: a lead byte of one of two ranges, then a trail byte.
inline constexpr unsigned char kSjisLeadFirst = 0x81, kSjisLeadLast = 0x9F;
inline constexpr unsigned char kSjisLeadHighFirst = 0xE0, kSjisLeadHighLast = 0xFC;
inline constexpr unsigned char kSjisTrailFirst = 0x40, kSjisTrailLast = 0xFC, kSjisTrailGap = 0x7F;

// True for a byte that starts a double-byte CP932 character.
inline bool IsSjisLeadByte(unsigned char b) {
  return (b >= kSjisLeadFirst && b <= kSjisLeadLast) || (b >= kSjisLeadHighFirst && b <= kSjisLeadHighLast);
}
// True for a byte that may follow a lead byte as the second byte of its character.
inline bool IsSjisTrailByte(unsigned char b) {
  return b >= kSjisTrailFirst && b <= kSjisTrailLast && b != kSjisTrailGap;
}

// Half-width katakana, the single-byte characters from 0x80 up.
inline constexpr unsigned char kSjisHalfKanaFirst = 0xA1, kSjisHalfKanaLast = 0xDF;
inline bool IsSjisHalfWidthKana(unsigned char b) { return b >= kSjisHalfKanaFirst && b <= kSjisHalfKanaLast; }
// A byte from 0x80 up that is no CP932 character and starts none: 0x80, 0xA0 and 0xFD-0xFF.
inline bool IsSjisNonCharacter(unsigned char b) { return b >= 0x80 && !IsSjisLeadByte(b) && !IsSjisHalfWidthKana(b); }

// The bytes a cut of the text at `limit` (at most its size) keeps whole: `limit`, or one less
// when the byte before the cut is a lead byte whose second byte the cut leaves out. Every byte
// of the lead ranges may also be a second byte, so the bytes of those ranges are counted back
// from the cut: an odd run ends in a lead byte. The time is that run's length.
inline size_t SjisCutLength(std::string_view text, size_t limit) {
  size_t run = 0;
  while (run < limit && IsSjisLeadByte(static_cast<unsigned char>(text[limit - 1 - run]))) ++run;
  return run % 2 == 1 ? limit - 1 : limit;
}

// Whether a folder text ends in a separator: '/', or a '\' that is a character of its own and
// not the second byte of a double-byte one (ソ is 0x83 0x5C).
inline bool EndsInSeparator(std::string_view text) {
  if (text.empty()) return false;
  if (text.back() == '/') return true;
  return text.back() == '\\' && SjisCutLength(text, text.size() - 1) == text.size() - 1;
}

inline bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Conversions through iconv "CP932" (the system's code page tables on Windows). Bytes that
// cannot be converted become '?'.
std::string Cp932ToUtf8(const std::string& cp932);
std::string Utf8ToCp932(const std::string& utf8);

}  // namespace platform
