#include "app/data_set_file.h"

#include <cstdio>
#include <cstring>

#include "phonebook/data_files.h"
#include "platform/system.h"

namespace {

constexpr char kFirstLineFormat[] =
    "%.12s,                        ,                        ,                        ,"
    "                        ,                                                                        ,    \n";
constexpr int kFirstLineChars = 191;

bool IsLeadingSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string ReadWhole(std::FILE* f) {
  std::string data;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
  return data;
}

}  // namespace

std::string DsetFileName(int n) {
  char name[32];
  if (n < kDsetFileCount - 1) {
    std::snprintf(name, sizeof name, "dset-%d00.txt", n);
  } else {
    std::snprintf(name, sizeof name, "dset-%d000.txt", n);
  }
  return name;
}

std::string DataSetFirstLine(const std::string& time_digits) {
  char line[kDataSetFirstLineBytes + 8] = {};
  std::snprintf(line, sizeof line, kFirstLineFormat, time_digits.c_str());
  std::string first(line, kFirstLineChars);
  first.push_back('\0');
  return first;
}

bool WriteDataSetFile(const std::string& folder) {
  std::string base = folder.empty() ? std::string() : platform::WithTrailingSlash(folder);
  std::string joined = DataSetFirstLine(platform::LocalTimeDigits());
  for (int n = 0; n < kDsetFileCount; ++n) {
    std::FILE* f = std::fopen((base + DsetFileName(n)).c_str(), "rb");
    if (f == nullptr) continue;
    std::string data = ReadWhole(f);
    std::fclose(f);
    if (data.size() <= static_cast<size_t>(kDsetHeaderBytes)) continue;
    size_t at = kDsetHeaderBytes;
    while (at < data.size() && IsLeadingSpace(data[at])) ++at;
    joined.append(data, at, std::string::npos);
  }
  return ReplaceFileContents(base + kDataSetFileName, joined);
}
