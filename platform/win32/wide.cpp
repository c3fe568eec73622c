// CP932 and UTF-16 through the system's own code page tables.
#include "platform/win32/wide.h"

#include <windows.h>

namespace platform::win32 {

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
  cp932.clear();
  if (wide.empty()) return true;
  const int size = static_cast<int>(wide.size());
  BOOL lost = FALSE;
  int n = WideCharToMultiByte(kCodePage932, 0, wide.data(), size, nullptr, 0, nullptr, &lost);
  if (n <= 0 || lost) return false;
  cp932.resize(static_cast<size_t>(n));
  n = WideCharToMultiByte(kCodePage932, 0, wide.data(), size, cp932.data(), n, nullptr, &lost);
  return n == static_cast<int>(cp932.size()) && !lost;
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
  if (!WideToCp932(wide, path)) {
    std::string shown;
    // The name as far as it goes, with marks for what CP932 lacks.
    int n = WideCharToMultiByte(kCodePage932, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (n > 0) {
      shown.resize(static_cast<size_t>(n));
      WideCharToMultiByte(kCodePage932, 0, wide.data(), static_cast<int>(wide.size()), shown.data(), n, nullptr, nullptr);
    }
    ReportInexpressiblePath(shown);
    return false;
  }
  for (char& c : path)
    if (c == '\\') c = '/';
  return true;
}

}  // namespace platform::win32
