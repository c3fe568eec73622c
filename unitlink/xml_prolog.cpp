// What both XML readers need of a file's first bytes.
#include "unitlink/xml_prolog.h"

#include <algorithm>
#include <iterator>

#include "unitlink/device_http.h"

namespace {

// clang-format off
constexpr const char* kShiftJisNames[] = {
    "shift_jis", "shift-jis", "sjis", "ms_kanji", "csshiftjis", "x-sjis",
    "windows-31j", "cswindows31j", "cp932", "ms932", "x-ms-cp932",
};
// clang-format on

}  // namespace

// The encoding named by the XML declaration at the start of the text, or "".
std::string DeclaredEncoding(const std::string& text) {
  size_t start = 0;
  // A UTF-8 byte-order mark is skipped so the declaration may follow it; without one, "<?xml" must
  // sit at byte 0 or no encoding is found.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
  if (text.compare(start, 5, "<?xml") != 0) return "";
  // The declaration runs to the first "?>" from its start; text with no "?>" names no encoding.
  const size_t end = text.find("?>", start);
  if (end == std::string::npos) return "";
  const std::string decl = text.substr(start, end - start);
  // Found by plain search within the declaration only, so an "encoding" after "?>" in the body is
  // never read.
  size_t at = decl.find("encoding");
  if (at == std::string::npos) return "";
  at = decl.find('=', at);
  if (at == std::string::npos) return "";
  // Blanks after "=" are skipped and the value must open with either quote, closing at the next
  // same quote: `encoding = 'cp932'` gives "cp932", an unquoted value gives "".
  at = decl.find_first_not_of(" \t\r\n", at + 1);
  if (at == std::string::npos || (decl[at] != '"' && decl[at] != '\'')) return "";
  const size_t close = decl.find(decl[at], at + 1);
  if (close == std::string::npos) return "";
  return decl.substr(at + 1, close - at - 1);
}

bool IsShiftJisName(const std::string& encoding) {
  // The name is lowered and must then equal one listed name exactly, so "Windows-31J" matches
  // while " sjis" with a blank does not.
  const std::string lower = devicehttp::ToLower(encoding);
  return std::any_of(std::begin(kShiftJisNames), std::end(kShiftJisNames), [&](const char* n) { return lower == n; });
}

std::string TrimBlanks(const std::string& s) {
  const char* blanks = " \t\r\n";
  const size_t first = s.find_first_not_of(blanks);
  // An empty or all-blank string has no first non-blank and gives "".
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}
