// Text helpers: the system's text is CP932 (Shift-JIS) bytes in std::string; UTF-8 only at
// the edges that need it (windows, logs for people).
#pragma once
#include <string>

namespace platform {

// True for a byte that starts a double-byte CP932 character.
inline bool IsSjisLeadByte(unsigned char b) {
  return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Conversions through iconv "CP932". Bytes that cannot be converted become '?'.
std::string Cp932ToUtf8(const std::string& cp932);
std::string Utf8ToCp932(const std::string& utf8);

}  // namespace platform
