// CP932 text and UTF-8 through the system's code page tables.
#include "platform/text.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace platform {
namespace {

constexpr unsigned kUtf8 = CP_UTF8;

// Bytes of one code page to another; what cannot be converted becomes '?'.
std::string Convert(unsigned from, unsigned to, const std::string& in) {
  if (in.empty()) return in;
  int n = MultiByteToWideChar(from, 0, in.data(), static_cast<int>(in.size()), nullptr, 0);
  if (n <= 0) return in;
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(from, 0, in.data(), static_cast<int>(in.size()), wide.data(), n);
  const char* mark = to == kUtf8 ? nullptr : "?";
  int m = WideCharToMultiByte(to, 0, wide.data(), n, nullptr, 0, mark, nullptr);
  if (m <= 0) return in;
  std::string out(static_cast<size_t>(m), '\0');
  WideCharToMultiByte(to, 0, wide.data(), n, out.data(), m, mark, nullptr);
  return out;
}

}  // namespace

std::string Cp932ToUtf8(const std::string& cp932) { return Convert(win32::kCodePage932, kUtf8, cp932); }
std::string Utf8ToCp932(const std::string& utf8) { return Convert(kUtf8, win32::kCodePage932, utf8); }

}  // namespace platform
