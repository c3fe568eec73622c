// Wire texts and parsing of the HTTP exchange with the main unit: the header record of one
// message, the tool's requests and answers, status lines, request lines, header lines, the
// file list the tool serves and the credentials check. No sockets here; the link drives them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CDeviceHttpHeader {
 public:
  virtual ~CDeviceHttpHeader() = default;

  std::string date;
  std::string title;
  std::string connection;
  std::string authorization;  // the decoded credentials of a request of the main unit
  std::string acceptEncoding;
  std::string host;
  std::string server;
  std::string contentLengthText;
  int32_t contentLength = -1;  // -1: not announced
};

namespace devicehttp {

// Exchange states of the link; they choose which header names are kept and what may be served.
constexpr int kStateIdle = 0;
constexpr int kStateConnectionInfo = 1;
constexpr int kStateFileList = 2;
constexpr int kStateDataFiles = 3;

// Request methods of the main unit.
constexpr int kMethodOther = 0;
constexpr int kMethodGet = 1;
constexpr int kMethodPost = 2;
constexpr int kMethodHead = 3;

// Request kinds of the tool.
constexpr int kRequestConnectionInfo = 1;
constexpr int kRequestFileList = 2;
constexpr int kRequestPullAuthorised = 3;
constexpr int kRequestSpare = 4;
constexpr int kRequestPullPlain = 5;

inline constexpr const char kConnectionFileName[] = "connection.xml";
inline constexpr const char kFileListName[] = "file_list.xml";
inline constexpr const char kSysTanName[] = "sys-tan.txt";
inline constexpr const char kTelTanName[] = "tel-tan.txt";

// The request text of a kind, each line ending with CR LF; the sender appends the final CR LF.
// `encodedPassword` is the Base64 form of the reported password.
std::string BuildRequestText(int kind, const std::string& fileName, const std::string& host,
                             const std::string& encodedPassword);

// "200 OK" and the rest; a code not in the table gives "500 Internal Server Error".
std::string StatusText(int code);

// Status line and header lines of an answer of the tool, without the final CR LF.
// `requestPath` is the path of the request with '\' for '/'.
std::string BuildResponseText(int code, int32_t contentLength, const std::string& requestPath);

// Reads the code of a status line; false (and code -1) when the line has none.
bool ParseStatusCode(const std::string& line, int& code);

// 1..5 for the classes 1xx..5xx, -1 for anything else.
int StatusClassOf(int code);

// Splits a request line into its method and its target (still encoded, cut at '?').
bool SplitRequestLine(const std::string& line, int& method, std::string& target);

// Splits a header line into its name (right-trimmed) and value (trimmed); false when the line
// has no name before a colon.
bool SplitHeaderLine(const std::string& line, std::string& name, std::string& value);

// Where a kept header of a state goes in the record; null when the state ignores the name.
std::string* KeptHeaderField(CDeviceHttpHeader& header, int state, const std::string& name);

// The leading integer of a Content-Length value; saturates instead of overflowing.
int32_t LeadingInteger(const std::string& text);

// The credentials of a request match when, with every ':' removed, they equal the reported
// password; empty credentials or an empty reported password never match.
bool CredentialsMatch(const std::string& credentials, const std::string& reportedPassword);

// The lower-case canonical form of one of the sixteen exchange names; empty for any other name.
std::string CanonicalExchangeName(const std::string& name);

// The text of "file_list.xml" for the names (CR LF line ends); an entry that is no listed
// file name gets no line.
std::string BuildFileListXml(const std::vector<std::string>& names, bool download, const std::string& address);

// Progress points per moved file; never divides by zero.
int StageWidth(int fileCount);

bool EqualsNoCase(const std::string& a, const std::string& b);
std::string ToLower(std::string text);

}  // namespace devicehttp
