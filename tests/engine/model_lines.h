// Entry records with a given line: the text from column 0, blanks after it, length at its end.
#pragma once
#include <cstring>
#include <string>

#include "engine/entry.h"

inline EntryRecord RecordWithLine(const char* text) {
  EntryRecord r{};
  std::memset(r.line, ' ', kEntryLineColumns);
  size_t n = std::strlen(text);
  std::memcpy(r.line, text, n);
  r.length = static_cast<uint8_t>(n);
  return r;
}

inline std::string AppendedText(const EntryRecord& r) { return std::string(r.line, r.length); }
