// The editor's HTTP/1.0 texts: request and header lines, answers, locality checks.
#include "webedit/http_protocol.h"

#include <cctype>
#include <climits>
#include <cstdio>

#include "netcore/http_status.h"
#include "netcore/text_codec.h"
#include "platform/system.h"

// clang-format off
const char* const kHeaderNames[kHeaderSlotCount] = {
    "Date: ",          "Pragma: ",         "Accept: ",     "Accept-Charset: ",
    "Accept-Encoding: ", "Accept-Language: ", "Host: ",      "User-Agent: ",
    "Content-Encoding: ", "Content-Length: ", "Content-Type: ",
};
// clang-format on

const char kFormContentType[] = "application/x-www-form-urlencoded";

namespace {

// These are kept apart from the slot table: ParseHeaderLine tries them only for names no slot
// takes, and they carry no ": " for SameHeaderName to drop.
const char kOriginName[] = "Origin";
const char kRefererName[] = "Referer";
const char kHttpScheme[] = "http://";

// The codes the editor answers with; any other answers as kUnknownStatus.
constexpr int kAnsweredCodes[] = {200, 201, 202, 204, 300, 301, 302, 304, 400, 401, 403, 404, 500, 501, 502, 503};
constexpr int kUnknownStatus = 200;

struct ExtensionRow {
  const char* extension;
  int kind;
};
// clang-format off
const ExtensionRow kExtensionRows[] = {
    {".txt", kContentText},  {".html", kContentHtml},   {".htm", kContentHtml},
    {".gif", kContentGif},   {".jpeg", kContentJpeg},   {".bmp", kContentBmp},
    {".class", kContentOctets}, {".jar", kContentOctets},
};
// clang-format on

const char* const kContentTypes[] = {
    "application/octet-stream",  // any other kind
    "text/plain",
    "text/html",
    "image/gif",
    "image/jpeg",
    "image/bmp",
    "application/octet-stream",
    "application/x-www-form-urlencoded",
};

const char kRefreshDocument[] =
    "<html>\r\n<head>\r\n<meta http-equiv=\"Refresh\" content=\"0;URL=http://%s\">\r\n</head>\r\n"
    "</html>\r\n</body>\r\n</html>";

const char kLoopbackAddress[] = "127.0.0.1";
const char kLocalHostName[] = "localhost";

std::string Trim(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// A header name against a name of the slot table ("Host: "), without regard to case.
bool SameHeaderName(const std::string& name, const char* known) {
  // The table's names end in ": ", which is dropped first, so "host" or "HOST" matches "Host: "
  // while "Hostname" does not.
  size_t n = std::char_traits<char>::length(known);
  while (n > 0 && (known[n - 1] == ' ' || known[n - 1] == ':')) --n;
  if (name.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(known[i])))
      return false;
  return true;
}

// "name" or "name:port" for each local name.
bool IsLocalAuthority(const std::string& authority, unsigned port) {
  for (const char* name : {kLoopbackAddress, kLocalHostName}) {
    std::string withPort = std::string(name) + ":" + std::to_string(port);
    if (authority == withPort) return true;
    if (port == 80 && authority == name) return true;
  }
  return false;
}

}  // namespace

void CHttpRequestInfo::SetHeader(int slot, const std::string& value) {
  if (slot >= 0 && slot < kHeaderSlotCount) headers_[slot] = value;
}

void CHttpRequestInfo::AddQueryPair(const std::string& name, const std::string& value) {
  // Pairs past kMaxQueryPairs are dropped without notice, though ParseQueryString still counts
  // them.
  if (pairCount_ >= kMaxQueryPairs) return;
  names_[pairCount_] = name;
  values_[pairCount_] = value;
  ++pairCount_;
}

std::string CHttpRequestInfo::GetHeader(int slot) const {
  return (slot >= 0 && slot < kHeaderSlotCount) ? headers_[slot] : std::string();
}

std::string CHttpRequestInfo::GetQueryValue(const std::string& name) const {
  // The first pair of a name wins, and an absent name reads the same as an empty value.
  for (int i = 0; i < pairCount_; ++i)
    if (names_[i] == name) return values_[i];
  return std::string();
}

int ParseQueryString(const std::string& query, CHttpRequestInfo& info) {
  int count = 0;
  size_t start = 0;
  // The <= lets the piece after the last "&" be read: "a=1&b=" gives two pairs, "a=1&b" one, and
  // an empty query none. Halves are decoded after the split, so an encoded "&" or "=" stays inside
  // its value.
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    std::string piece = query.substr(start, end - start);
    size_t eq = piece.find('=');
    if (eq != std::string::npos) {
      info.AddQueryPair(CTextCodec::UrlDecode(piece.substr(0, eq)), CTextCodec::UrlDecode(piece.substr(eq + 1)));
      ++count;
    }
    start = end + 1;
  }
  return count;
}

bool ParseRequestLine(const std::string& line, std::string& path, CHttpRequestInfo& info) {
  size_t first = line.find(' ');
  if (first == std::string::npos) return false;
  size_t last = line.rfind(' ');
  // With a single blank, as in "GET /", last equals first and the target, and so the path, is
  // empty.
  std::string target = last > first ? line.substr(first + 1, last - first - 1) : std::string();
  size_t question = target.find('?');
  // The query is cut off before decoding, so a "%3F" stays part of the path instead of starting a
  // query.
  if (question != std::string::npos) {
    ParseQueryString(target.substr(question + 1), info);
    target.resize(question);
  }
  path = CTextCodec::UrlDecode(target);
  // The separator inside is the backslash: one the browser sent (even as %5c) would let a
  // request name a path no page links to, so the path becomes one that is refused.
  if (path.find('\\') != std::string::npos) {
    path.clear();
    return true;
  }
  for (char& c : path)
    if (c == '/') c = '\\';
  return true;
}

HeaderLine ParseHeaderLine(const std::string& line) {
  HeaderLine parsed;
  size_t colon = line.find(':');
  if (colon == std::string::npos) return parsed;
  // Blanks and tabs before the colon are dropped from the name; the value is all after the first
  // colon, so "Host: localhost:8080" keeps its port.
  size_t nameEnd = colon;
  while (nameEnd > 0 && (line[nameEnd - 1] == ' ' || line[nameEnd - 1] == '\t')) --nameEnd;
  const std::string name = line.substr(0, nameEnd);
  // The loop stops at the first slot that matches; Origin and Referer are tried only when no slot
  // did.
  for (int slot = 0; slot < kHeaderSlotCount && parsed.slot < 0; ++slot)
    if (SameHeaderName(name, kHeaderNames[slot])) parsed.slot = slot;
  parsed.isOrigin = parsed.slot < 0 && SameHeaderName(name, kOriginName);
  parsed.isReferer = parsed.slot < 0 && SameHeaderName(name, kRefererName);
  // A line with a name not kept returns with an empty value, and so does a line without a colon.
  if (parsed.slot < 0 && !parsed.isOrigin && !parsed.isReferer) return parsed;
  parsed.value = Trim(line.substr(colon + 1));
  return parsed;
}

int RequestHeaders::Take(const std::string& line) {
  HeaderLine header = ParseHeaderLine(line);
  // Every Origin line is counted and the last one's value kept, so FromOwnSite can refuse a
  // request that sends two.
  if (header.isOrigin) {
    ++originCount;
    origin = header.value;
  } else if (header.isReferer) {
    hasReferer = true;
    referer = header.value;
  } else if (header.slot >= 0) {
    values[header.slot] = header.value;
  }
  return header.slot;
}

bool RequestHeaders::FromOwnSite(unsigned port, bool withBody) const {
  // The Host is checked for every request; then a single Origin decides alone, and without one a
  // bodiless request passes while one with a body needs its Referer absent or local.
  if (!IsLocalHostHeader(values[kHeaderHost], port)) return false;
  if (originCount > 1) return false;
  if (originCount == 1) return IsLocalOrigin(origin, port);
  return !withBody || !hasReferer || IsLocalReferer(referer, port);
}

long ContentLengthValue(const std::string& value) {
  // Digits are read up to the first other character, so "12abc" gives 12; the guard refuses n
  // before n * 10 + 9 could pass LONG_MAX.
  if (value.empty() || !std::isdigit(static_cast<unsigned char>(value[0]))) return -1;
  long n = 0;
  for (char c : value) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    if (n > (LONG_MAX - 9) / 10) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

namespace {

// Names Windows takes for a device in any folder and with any extension.
const char* const kReservedDeviceNames[] = {
    "CON",  "PRN",  "AUX",  "NUL",  "CONIN$", "CONOUT$", "COM1", "COM2", "COM3", "COM4", "COM5", "COM6",
    "COM7", "COM8", "COM9", "LPT1", "LPT2",   "LPT3",    "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
};

// Only the part before the first dot, with trailing blanks dropped and upper-cased, is compared:
// "com1.txt" and "nul .log" both match.
bool IsReservedDeviceName(const std::string& part) {
  std::string base = part.substr(0, part.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* name : kReservedDeviceNames)
    if (base == name) return true;
  return false;
}

// A name Windows would open as another file than it reads (a trailing dot or blank is
// dropped there) or as a device.
bool IsPlainPathPart(const std::string& part) {
  // An empty part comes from the root alone or a doubled or trailing backslash, and passes.
  if (part.empty()) return true;
  if (part.back() == '.' || part.back() == ' ') return false;
  return !IsReservedDeviceName(part);
}

}  // namespace

bool IsSafeRequestPath(const std::string& path) {
  if (path.empty() || path[0] != '\\') return false;
  if (path.find('\0') != std::string::npos) return false;
  // Any two dots in a row are refused, so "a..b.txt" goes as well as a "..\" step.
  if (path.find("..") != std::string::npos) return false;
  // Drive letters and alternate data streams.
  if (path.find(':') != std::string::npos) return false;
  if (path.size() > kMaxRequestPath) return false;
  // The <= lets the part after the last backslash be checked even when it is empty:
  // "\docs\con.txt" fails at "con.txt".
  for (size_t at = 1; at <= path.size();) {
    size_t end = path.find('\\', at);
    if (end == std::string::npos) end = path.size();
    if (!IsPlainPathPart(path.substr(at, end - at))) return false;
    at = end + 1;
  }
  return true;
}

bool IsLocalHostHeader(const std::string& host, unsigned port) { return IsLocalAuthority(host, port); }

bool IsLocalOrigin(const std::string& origin, unsigned port) {
  if (!StartsWith(origin, kHttpScheme)) return false;
  return IsLocalAuthority(origin.substr(sizeof kHttpScheme - 1), port);
}

bool IsLocalReferer(const std::string& referer, unsigned port) {
  if (!StartsWith(referer, kHttpScheme)) return false;
  std::string rest = referer.substr(sizeof kHttpScheme - 1);
  return IsLocalAuthority(rest.substr(0, rest.find_first_of("/?#")), port);
}

std::string SlashedPath(const std::string& requestPath) {
  std::string path = requestPath;
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

std::string JoinPath(const std::string& folder, const std::string& requestPath) {
  // Doubles come from the join: "docs/" and "\index.html" give "docs///index.html", then
  // "docs/index.html"; an empty request path gives the folder alone.
  std::string path = SlashedPath(requestPath.empty() ? folder : folder + "/" + requestPath);
  for (size_t at; (at = path.find("//")) != std::string::npos;) path.erase(at, 1);
  return path;
}

int ContentKindForPath(const std::string& path) {
  // The extension runs from the last dot anywhere in the path and compares with case, so ".HTML"
  // or a path without a dot is sent as octets.
  size_t dot = path.rfind('.');
  if (dot == std::string::npos) return kContentOctets;
  std::string extension = path.substr(dot);
  for (const ExtensionRow& row : kExtensionRows)
    if (extension == row.extension) return row.kind;
  return kContentOctets;
}

const char* ContentTypeText(int kind) {
  // Index 0 serves every kind outside kContentText..kContentForm; the enum's values index the rest
  // directly.
  if (kind < kContentText || kind > kContentForm) return kContentTypes[0];
  return kContentTypes[kind];
}

const char* StatusText(int code) {
  // A code outside kAnsweredCodes, such as 418, is answered with the text of kUnknownStatus.
  for (int answered : kAnsweredCodes)
    if (answered == code) return HttpStatusText(code);
  return HttpStatusText(kUnknownStatus);
}

std::string FormatResponseHeader(int status, int kind, long length, const std::string& serverName) {
  std::string header = std::string("HTTP/1.0 ") + StatusText(status) + "\r\n";
  header += "Date: " + platform::HttpDateNow() + "\r\n";
  header += "Server: " + serverName + "\r\n";
  // A length of zero or less sends neither Content-Type nor Content-Length.
  if (length > 0) {
    header += std::string("Content-Type: ") + ContentTypeText(kind) + "\r\n";
    header += "Content-Length: " + std::to_string(length) + "\r\n";
  }
  header += "Cache-Control: no-cache\r\n";
  header += "\r\n";
  return header;
}

std::string RefreshDocument(const std::string& target) {
  // Cutting the target to 299 bytes keeps the text within the buffer: it replaces the two bytes of
  // "%s", so at most 297 bytes are added to the template.
  char text[sizeof kRefreshDocument + 300];
  std::snprintf(text, sizeof text, kRefreshDocument, target.substr(0, 299).c_str());
  return text;
}
