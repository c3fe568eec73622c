// Joins the data-set files of a read into "data-set.txt".
#include "app/data_set_file.h"

#include <cstring>

#include "phonebook/data_files.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

constexpr char kFirstLineFormat[] =
    "%.12s,                        ,                        ,                        ,"
    "                        ,                                                                        ,    \n";
// Characters the format yields for a 12-digit time; the copy below takes exactly this many, so the
// line length does not depend on how long the given time is.
constexpr int kFirstLineChars = 191;

bool IsLeadingSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

std::string DataSetFirstLine(const std::string& time_digits) {
  // Zero-filled, with room past 192 bytes: a time shorter than 12 digits leaves zero bytes that
  // still pad the copy to 191 characters.
  char line[kDataSetFirstLineBytes + 8] = {};
  std::snprintf(line, sizeof line, kFirstLineFormat, time_digits.c_str());
  std::string first(line, kFirstLineChars);
  first.push_back('\0');
  return first;
}

bool WriteDataSetFile(const std::string& folder) {
  std::string base = folder.empty() ? std::string() : platform::WithTrailingSlash(folder);
  std::string joined = DataSetFirstLine(platform::LocalTimeDigits());
  // dset-000.txt .. dset-800.txt, then dset-9000.txt.
  for (int n = 0; n < kDsetPartCount; ++n) {
    std::string data;
    if (!platform::ReadWholeFile(base + DsetFileName(n), data)) continue;
    // A file no longer than its own first line has no body and adds nothing; a file that cannot be
    // read is skipped the same way.
    if (data.size() <= static_cast<size_t>(kDsetHeaderBytes)) continue;
    size_t at = kDsetHeaderBytes;
    while (at < data.size() && IsLeadingSpace(data[at])) ++at;
    joined.append(data, at, std::string::npos);
  }
  return platform::ReplaceFileContents(base + kDataSetFileName, joined);
}
