// The wire texts of the exchange with the main unit, built and parsed without sockets.
#include "unitlink/device_http.h"

#include <cctype>
#include <climits>
#include <cstring>

#include "netcore/http_status.h"

namespace devicehttp {
namespace {

// Ends every line that the builders in this file write, both in the wire texts and in the file
// list.
constexpr char kCrLf[] = "\r\n";

// The codes the link answers the main unit with; any other answers as kUnknownStatus.
constexpr int kAnsweredCodes[] = {200, 201, 202, 204, 300, 301, 302, 304, 400, 401, 403, 404, 408, 500, 501, 502, 503};
constexpr char kUnknownStatus[] = "500 Internal Server Error";

// Answers to these paths carry the status line alone.
const char* const kBareAnswerPaths[] = {"\\OK.xml", "\\NG.xml"};

// Tag and file name of each line of "file_list.xml", in the order they are tried.
struct FileListRow {
  // The element name that wraps the entry's line in the file list.
  const char* tag;
  // The name that entries are matched against, ignoring case. It is written after the address in
  // the same table spelling.
  const char* name;
};

// clang-format off
const FileListRow kFileListTable[] = {
    {"DATA-SET", "data-set.txt"},   {"SYS-TAN", "sys-tan.txt"},    {"TEL-TAN", "tel-tan.txt"},
    {"ONE-TOUCH", "one-touch.txt"}, {"NANDEMO", "nandemo.txt"},    {"DSET-000", "dset-000.txt"},
    {"DSET-100", "dset-100.txt"},   {"DSET-200", "dset-200.txt"},  {"DSET-300", "dset-300.txt"},
    {"DSET-400", "dset-400.txt"},   {"DSET-500", "dset-500.txt"},  {"DSET-600", "dset-600.txt"},
    {"DSET-700", "dset-700.txt"},   {"DSET-800", "dset-800.txt"},  {"DSET-9000", "dset-9000.txt"},
};
// clang-format on

// The sixteen names the main unit may ask for or be asked for.
// clang-format off
const char* const kExchangeNames[] = {
    "file_list.xml", "data-set.txt", "dset-000.txt",  "dset-100.txt",  "dset-200.txt",
    "dset-300.txt",  "dset-400.txt", "dset-500.txt",  "dset-600.txt",  "dset-700.txt",
    "dset-800.txt",  "dset-9000.txt", "sys-tan.txt",  "tel-tan.txt",   "one-touch.txt",
    "nandemo.txt",
};
// clang-format on

// Header names kept per side: a response of the main unit (state 1) or its request (2 and 3).
struct KeptHeaderRow {
  const char* name;
  // True rows apply only in kStateConnectionInfo. False rows apply in kStateFileList and
  // kStateDataFiles.
  bool response;
  // A pointer to the member of the header record that receives the header's value.
  std::string CDeviceHttpHeader::*field;
};

// "Connection" and "Content-Length" appear once per side, so either state fills the same record
// member. A lookup takes the first row that matches both side and name.
const KeptHeaderRow kKeptHeaders[] = {
    {"Server", true, &CDeviceHttpHeader::server},
    {"Date", true, &CDeviceHttpHeader::date},
    {"Connection", true, &CDeviceHttpHeader::connection},
    {"Content-Length", true, &CDeviceHttpHeader::contentLengthText},
    {"Title", true, &CDeviceHttpHeader::title},
    {"Authorization", false, &CDeviceHttpHeader::authorization},
    {"Host", false, &CDeviceHttpHeader::host},
    {"Accept-Encoding", false, &CDeviceHttpHeader::acceptEncoding},
    {"Connection", false, &CDeviceHttpHeader::connection},
    {"Content-Length", false, &CDeviceHttpHeader::contentLengthText},
};

constexpr int kFullProgressOfFiles = 95;  // positions 5..100 belong to the files

// Only space and tab count as blanks, so a stray CR stays part of a trimmed name or value.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Text shorter than the prefix gives false before any comparison is made.
bool StartsWithNoCase(const std::string& text, const char* prefix) {
  size_t n = std::strlen(prefix);
  return text.size() >= n && EqualsNoCase(text.substr(0, n), prefix);
}

}  // namespace

// Lengths are compared first. Each byte is cast to unsigned char before std::tolower, so bytes
// above 0x7F stay valid arguments.
bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Only ASCII A–Z change. Every other byte, multibyte text included, passes through untouched.
std::string ToLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Connection info carries neither Host nor Authorization, the plain pull carries only Host, and
// every other kind carries both. Example: kRequestPullPlain with "sys-tan.txt" and host H gives
// "GET /sys-tan.txt HTTP/1.1\r\nHost: H\r\n".
std::string BuildRequestText(int kind, const std::string& fileName, const std::string& host,
                             const std::string& encodedPassword) {
  std::string target;
  bool host_header = true;
  bool authorization = true;
  switch (kind) {
    case kRequestConnectionInfo:
      target = kConnectionFileName;
      host_header = authorization = false;
      break;
    case kRequestFileList: target = kFileListName; break;
    case kRequestPullPlain:
      target = fileName;
      authorization = false;
      break;
    default:  // the authorised pull and the spare request
      target = fileName;
      break;
  }
  std::string text = "GET /" + target + " HTTP/1.1" + kCrLf;
  if (host_header) text += "Host: " + host + kCrLf;
  if (authorization) text += "Authorization: " + encodedPassword + kCrLf;
  return text;
}

// A linear search of kAnsweredCodes. Only codes found there reach HttpStatusText.
std::string StatusText(int code) {
  for (int answered : kAnsweredCodes) {
    if (answered == code) return HttpStatusText(code);
  }
  return kUnknownStatus;
}

std::string BuildResponseText(int code, int32_t contentLength, const std::string& requestPath) {
  std::string text = "HTTP/1.1 " + StatusText(code) + kCrLf;
  // The status line alone is sent only for a 200 whose path equals "\OK.xml" or "\NG.xml",
  // ignoring case.
  if (code == 200) {
    for (const char* bare : kBareAnswerPaths) {
      if (EqualsNoCase(requestPath, bare)) return text;
    }
  }
  text += "Accept-Encoding: gzip, deflate";
  text += kCrLf;
  text += "Connection: Keep-Alive";
  text += kCrLf;
  text += "Content-Length: ";
  // Every non-200 answer announces 0. A 200 with a negative length leaves the Content-Length value
  // empty.
  if (code != 200) {
    text += "0";
  } else if (contentLength >= 0) {
    text += std::to_string(contentLength);
  }
  text += kCrLf;
  return text;
}

bool ParseStatusCode(const std::string& line, int& code) {
  code = -1;
  size_t first = line.find(' ');
  // At least three characters must follow the first space. "HTTP/1.1 200 OK" has its first space
  // at 8 and a size of 15, so the line passes. The second space at 12 leaves "200" as the code. A
  // code that is not numeric still returns true, with a code of 0.
  if (first == std::string::npos || line.size() < first + 4) return false;
  size_t second = line.find(' ', first + 1);
  if (second == std::string::npos) return false;
  code = LeadingInteger(line.substr(first + 1, second - first - 1));
  return true;
}

int StatusClassOf(int code) {
  // Example: 404 / 100 gives 4. Zero, negatives and 600 or more give -1.
  if (code >= 100 && code <= 599) return code / 100;
  return -1;
}

// A line shorter than five characters fails before method is set. A line that fails later keeps
// the method it was given.
bool SplitRequestLine(const std::string& line, int& method, std::string& target) {
  if (line.size() < 5) return false;
  if (StartsWithNoCase(line, "GET ")) method = kMethodGet;
  else if (StartsWithNoCase(line, "POST ")) method = kMethodPost;
  else if (StartsWithNoCase(line, "HEAD ")) method = kMethodHead;
  else method = kMethodOther;
  size_t first = line.find(' ');
  if (first == std::string::npos) return false;
  size_t second = line.find(' ', first + 1);
  if (second == std::string::npos) return false;
  // Example: "GET /a.txt?x=1 HTTP/1.1" gives the target "/a.txt", cut at '?' on the next step.
  target = line.substr(first + 1, second - first - 1);
  size_t query = target.find('?');
  if (query != std::string::npos) target.resize(query);
  return true;
}

// Blanks before the name stay in it, since only the blanks before the colon are cut. Example:
// "Content-Length : 12 " gives "Content-Length" and "12".
bool SplitHeaderLine(const std::string& line, std::string& name, std::string& value) {
  size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  size_t name_end = colon;
  while (name_end > 0 && IsBlank(line[name_end - 1])) --name_end;
  name = line.substr(0, name_end);
  size_t begin = colon + 1;
  size_t end = line.size();
  while (begin < end && IsBlank(line[begin])) ++begin;
  while (end > begin && IsBlank(line[end - 1])) --end;
  value = line.substr(begin, end - begin);
  return true;
}

std::string* KeptHeaderField(CDeviceHttpHeader& header, int state, const std::string& name) {
  bool response_side;
  // Every state other than 1, 2 and 3 keeps no header, which idle included.
  if (state == kStateConnectionInfo) response_side = true;
  else if (state == kStateFileList || state == kStateDataFiles) response_side = false;
  else return nullptr;
  for (const KeptHeaderRow& row : kKeptHeaders) {
    if (row.response == response_side && EqualsNoCase(name, row.name)) return &(header.*row.field);
  }
  return nullptr;
}

// Leading blanks and one sign are skipped, and reading stops at the first non-digit. Text with no
// digits gives 0, and "12abc" gives 12. A negative value saturates at -INT32_MAX.
int32_t LeadingInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT32_MAX) {
      value = INT32_MAX;
      break;
    }
  }
  return static_cast<int32_t>(negative ? -value : value);
}

// Each ':' is removed wherever it stands. Example: "ab:cd" is compared as "abcd".
bool CredentialsMatch(const std::string& credentials, const std::string& reportedPassword) {
  if (credentials.empty() || reportedPassword.empty()) return false;
  std::string stripped;
  for (char c : credentials) {
    if (c != ':') stripped += c;
  }
  return stripped == reportedPassword;
}

// The table's own spelling is returned, so "DATA-SET.TXT" gives "data-set.txt".
std::string CanonicalExchangeName(const std::string& name) {
  for (const char* known : kExchangeNames) {
    if (EqualsNoCase(name, known)) return known;
  }
  return "";
}

// Lines follow the order of names, so a name given twice gets two lines. Example: {"sys-tan.txt"}
// with address A gives "<SYS-TAN>A/sys-tan.txt</SYS-TAN>".
std::string BuildFileListXml(const std::vector<std::string>& names, bool download, const std::string& address) {
  std::string text = std::string("<root>") + kCrLf;
  text += std::string("<UD-TYPE>") + (download ? "DOWNLOAD" : "UPLOAD") + "</UD-TYPE>" + kCrLf;
  for (const std::string& entry : names) {
    for (const FileListRow& row : kFileListTable) {
      if (EqualsNoCase(entry, row.name)) {
        text += std::string("<") + row.tag + ">" + address + "/" + row.name + "</" + row.tag + ">" + kCrLf;
        break;
      }
    }
  }
  text += std::string("</root>") + kCrLf;
  return text;
}

// Integer division drops the remainder. Three files get 95 / 3 = 31 points each, covering 93 of
// the 95.
int StageWidth(int fileCount) {
  if (fileCount <= 0) return 0;
  return kFullProgressOfFiles / fileCount;
}

}  // namespace devicehttp
