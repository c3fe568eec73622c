// The editor's side of HTTP/1.0: request lines, header lines, status lines, content kinds,
// response headers, the refresh document and the checks that keep requests local.
#pragma once

#include "limits/input_limits.h"
#include <string>

// Header slots of a request, in their fixed order.
constexpr int kHeaderSlotCount = 11;
constexpr int kHeaderDate = 0;
constexpr int kHeaderHost = 6;
constexpr int kHeaderContentLength = 9;
constexpr int kHeaderContentType = 10;
extern const char* const kHeaderNames[kHeaderSlotCount];

// Content kinds of a response.
enum ContentKind {
  kContentText = 1,
  kContentHtml = 2,
  kContentGif = 3,
  kContentJpeg = 4,
  kContentBmp = 5,
  kContentOctets = 6,
  kContentForm = 7,
};

constexpr int kMaxQueryPairs = input_limits::kQueryPairs;
constexpr size_t kMaxRequestPath = input_limits::kRequestPathBytes;  // bytes of the decoded path

extern const char kFormContentType[];  // "application/x-www-form-urlencoded"

// The headers and query pairs of one request.
class CHttpRequestInfo {
 public:
  void SetHeader(int slot, const std::string& value);
  void AddQueryPair(const std::string& name, const std::string& value);
  // Part of the request info's interface; no flow calls these.
  std::string GetHeader(int slot) const;
  std::string GetQueryValue(const std::string& name) const;
  int QueryPairCount() const { return pairCount_; }

 private:
  std::string headers_[kHeaderSlotCount];
  int pairCount_ = 0;
  std::string names_[kMaxQueryPairs];
  std::string values_[kMaxQueryPairs];
};

// Splits "GET /path?query HTTP/1.0": false when the line holds no blank. The path is
// url-decoded with "/" turned into a backslash; a path that held a backslash of its own
// (or %5c) comes back empty.
bool ParseRequestLine(const std::string& line, std::string& path, CHttpRequestInfo& info);
int ParseQueryString(const std::string& query, CHttpRequestInfo& info);

// One parsed header line: the slot (-1 for one we do not keep) and the trimmed value. Names
// compare without regard to case, and the blank after the colon may be missing.
struct HeaderLine {
  int slot = -1;
  bool isOrigin = false;
  bool isReferer = false;
  std::string value;
};
HeaderLine ParseHeaderLine(const std::string& line);

// The header lines of one request, taken one at a time.
struct RequestHeaders {
  std::string values[kHeaderSlotCount];
  int originCount = 0;
  std::string origin;
  bool hasReferer = false;
  std::string referer;

  // One header line without its CR LF; the slot it filled, or -1.
  int Take(const std::string& line);
  // Sent by a page of this editor: the Host names us, at most one Origin is given and it is
  // ours, and a request with a body that has no Origin does not come from another site's page.
  bool FromOwnSite(unsigned port, bool withBody) const;
};
// The decimal number at the start of a Content-Length value; -1 when it has no digits or
// does not fit.
long ContentLengthValue(const std::string& value);

// The request path stays inside the document folder: no NUL, no "..", no drive letter or
// other colon (alternate data streams), no name ending in a dot or a blank, no device name
// (CON, NUL, COM1 ...), and it starts at the root.
bool IsSafeRequestPath(const std::string& path);
// The Host header names this machine's loopback address or "localhost" with our port.
bool IsLocalHostHeader(const std::string& host, unsigned port);
// An Origin header names our own origin.
bool IsLocalOrigin(const std::string& origin, unsigned port);
// A Referer header names a page of our own origin.
bool IsLocalReferer(const std::string& referer, unsigned port);

// A request path (backslash separators) with "/" separators, and a folder joined with one;
// doubled separators become one.
std::string SlashedPath(const std::string& requestPath);
std::string JoinPath(const std::string& folder, const std::string& requestPath);

int ContentKindForPath(const std::string& path);
const char* ContentTypeText(int kind);
const char* StatusText(int code);

// The status line and headers, each line ending in CR LF, and the empty line. The Date is
// the platform clock's time.
std::string FormatResponseHeader(int status, int kind, long length, const std::string& serverName);
// The short document that follows the answer to a form post.
std::string RefreshDocument(const std::string& target);
