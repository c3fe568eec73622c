// Joins the data-set files of a read into "data-set.txt".
#include "app/data_set_file.h"

#include <cstring>
#include <string_view>

#include "phonebook/data_files.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {

constexpr char kFirstLineFormat[] =
    "%.12s,                        ,                        ,                        ,"
    "                        ,                                                                        ,    \n";
constexpr int kFirstLineChars = 191;
// A joined file's body is copied in blocks of this many bytes, each up to its first zero byte.
constexpr size_t kJoinBlockBytes = 192;

bool IsLeadingSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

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
  // dset-000.txt .. dset-800.txt, then dset-9000.txt.
  for (int n = 0; n < kDsetPartCount; ++n) {
    std::string data;
    if (!platform::ReadWholeFile(base + DsetFileName(n), data)) continue;
    std::string body;
    for (size_t at = kDsetHeaderBytes; at < data.size(); at += kJoinBlockBytes) {
      const std::string_view block = std::string_view(data).substr(at, kJoinBlockBytes);
      body.append(block.substr(0, block.find('\0')));
    }
    // The white space is left out once, at the body's start: stripped at every block, it would
    // take the blanks of a parameter that a block boundary splits, and join two commands.
    size_t start = 0;
    while (start < body.size() && IsLeadingSpace(body[start])) ++start;
    joined.append(body, start, std::string::npos);
  }
  return platform::ReplaceFileContents(base + kDataSetFileName, joined);
}
