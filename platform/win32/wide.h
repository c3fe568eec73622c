// Between the program's CP932 text and the wide characters of the Windows calls. Only the
// Windows backends include this; it names no <windows.h> type.
#pragma once

#include <string>

namespace platform::win32 {

inline constexpr unsigned kCodePage932 = 932;

// CP932 to UTF-16; false when the bytes are not valid CP932.
bool Cp932ToWide(const std::string& cp932, std::wstring& wide);
// UTF-16 to CP932; false when a character has no CP932 form of its own (no look-alike is put
// in its place).
bool WideToCp932(const std::wstring& wide, std::string& cp932);

// For text a person reads rather than a name: bytes of the code page as UTF-16, what is not
// valid there becoming the replacement character.
std::wstring LenientWide(unsigned codePage, const std::string& bytes);
// UTF-16 as bytes of the code page, what has no form there becoming the code page's mark
// ('?'); with `lossy`, no look-alike is put in a character's place either and it tells whether
// a mark was put in.
std::string LenientNarrow(unsigned codePage, const std::wstring& wide, bool* lossy = nullptr);

// A file or folder name for the wide-character calls, '/' turned into '\'; false (after telling
// the user) when the name cannot be expressed.
bool WidePath(const std::string& path, std::wstring& wide);
// A name the system gave, as the program's CP932 text with '/' separators; false (after telling
// the user) when it holds a character CP932 does not have.
bool NarrowPath(const std::wstring& wide, std::string& path);

// Tells the user once per name that the tool cannot handle it (win32/path_notice.cpp).
void ReportInexpressiblePath(const std::string& shownName);

}  // namespace platform::win32
