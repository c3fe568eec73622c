// CP932 and UTF-16 through the system's own code page tables.
#include "platform/win32/wide.h"

#include <windows.h>

namespace platform::win32 {
namespace {

// UTF-8 takes no look-alike flag and no mark.
DWORD NarrowFlags(unsigned codePage, bool exact) { return exact && codePage != CP_UTF8 ? WC_NO_BEST_FIT_CHARS : 0; }

}  // namespace

bool Cp932ToWide(const std::string& cp932, std::wstring& wide) {
  wide.clear();
  if (cp932.empty()) return true;
  const int size = static_cast<int>(cp932.size());
  int n = MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, cp932.data(), size, nullptr, 0);
  if (n <= 0) return false;
  wide.resize(static_cast<size_t>(n));
  return MultiByteToWideChar(kCodePage932, MB_ERR_INVALID_CHARS, cp932.data(), size, wide.data(), n) == n;
}

bool WideToCp932(const std::wstring& wide, std::string& cp932) {
  bool lossy = false;
  cp932 = LenientNarrow(kCodePage932, wide, &lossy);
  if (!lossy && (wide.empty() || !cp932.empty())) return true;
  cp932.clear();
  return false;
}

std::wstring LenientWide(unsigned codePage, const std::string& bytes) {
  if (bytes.empty()) return std::wstring();
  const int size = static_cast<int>(bytes.size());
  int n = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, wide.data(), n);
  return wide;
}

std::string LenientNarrow(unsigned codePage, const std::wstring& wide, bool* lossy) {
  if (lossy != nullptr) *lossy = false;
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  const DWORD flags = NarrowFlags(codePage, lossy != nullptr);
  BOOL usedMark = FALSE;
  BOOL* used = lossy != nullptr && codePage != CP_UTF8 ? &usedMark : nullptr;
  int n = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, used);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), size, out.data(), n, nullptr, used);
  if (lossy != nullptr) *lossy = usedMark != FALSE;
  return out;
}

bool WidePath(const std::string& path, std::wstring& wide) {
  if (!Cp932ToWide(path, wide)) {
    ReportInexpressiblePath(path);
    return false;
  }
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  return true;
}

bool NarrowPath(const std::wstring& wide, std::string& path) {
  // The separators are turned while the text is still wide: in CP932 the byte of '\' is also
  // the second byte of many characters (ソ, 表, 能 ...).
  std::wstring slashed = wide;
  for (wchar_t& c : slashed)
    if (c == L'\\') c = L'/';
  if (!WideToCp932(slashed, path)) {
    // The name as far as it goes, with marks for what CP932 lacks.
    ReportInexpressiblePath(LenientNarrow(kCodePage932, slashed));
    return false;
  }
  return true;
}

}  // namespace platform::win32
