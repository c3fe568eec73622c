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
  std::wstring wide = win32::LenientWide(from, in);
  if (wide.empty()) return in;
  std::string out = win32::LenientNarrow(to, wide);
  return out.empty() ? in : out;
}

}  // namespace

std::string Cp932ToUtf8(const std::string& cp932) { return Convert(win32::kCodePage932, kUtf8, cp932); }
std::string Utf8ToCp932(const std::string& utf8) { return Convert(kUtf8, win32::kCodePage932, utf8); }

}  // namespace platform
