// The wire texts of the exchange with the main unit: requests, answers, parsed lines, file list.
#include "unitlink/device_http.h"

#include <gtest/gtest.h>

namespace {

using namespace devicehttp;

// Each kind decides which lines the request has: connection info has the request line only, the
// file list and the authorised pull add Host and Authorization, and the plain pull adds Host only.
TEST(DeviceHttpTexts, RequestsOfTheTool) {
  struct Case {
    int kind;
    const char* expected;
  };
  const Case cases[] = {
      {kRequestConnectionInfo, "GET /connection.xml HTTP/1.1\r\n"},
      {kRequestFileList, "GET /file_list.xml HTTP/1.1\r\nHost: unit\r\nAuthorization: MTIzNA==\r\n"},
      {kRequestPullAuthorised, "GET /tel-tan.txt HTTP/1.1\r\nHost: unit\r\nAuthorization: MTIzNA==\r\n"},
      {kRequestPullPlain, "GET /tel-tan.txt HTTP/1.1\r\nHost: unit\r\n"},
  };
  for (const Case& c : cases) {
    // The expected texts end after the last header line's CR LF, with no blank line.
    EXPECT_EQ(BuildRequestText(c.kind, "tel-tan.txt", "unit", "MTIzNA=="), c.expected) << c.kind;
  }
}

TEST(DeviceHttpTexts, AnswersOfTheTool) {
  const char* other_headers = "Accept-Encoding: gzip, deflate\r\nConnection: Keep-Alive\r\n";
  // A 401 announces a length of 0 whatever length is passed.
  EXPECT_EQ(BuildResponseText(401, 55, "\\file_list.xml"),
            std::string("HTTP/1.1 401 Unauthorized\r\n") + other_headers + "Content-Length: 0\r\n");
  EXPECT_EQ(BuildResponseText(200, 1234, "\\sys-tan.txt"),
            std::string("HTTP/1.1 200 OK\r\n") + other_headers + "Content-Length: 1234\r\n");
  // A negative length leaves the value empty.
  EXPECT_EQ(BuildResponseText(200, -1, "\\x"),
            std::string("HTTP/1.1 200 OK\r\n") + other_headers + "Content-Length: \r\n");
  // A 200 for a name ending in ".xml", in any case, gets the status line alone.
  EXPECT_EQ(BuildResponseText(200, 10, "\\ok.XML"), "HTTP/1.1 200 OK\r\n");
  EXPECT_EQ(BuildResponseText(200, 10, "\\NG.xml"), "HTTP/1.1 200 OK\r\n");
  // Only a 200 is shortened for an xml name, so a 404 keeps its headers and a length of 0.
  EXPECT_EQ(BuildResponseText(404, 10, "\\OK.xml"),
            std::string("HTTP/1.1 404 Not Found\r\n") + other_headers + "Content-Length: 0\r\n");

  // Codes without a text of their own, such as 418 and 0, fall back to the 500 text.
  struct Status {
    int code;
    const char* text;
  };
  // clang-format off
  const Status statuses[] = {{403, "403 Forbidden"}, {408, "408 Request Time-out"},
                             {501, "501 Not Implemented"}, {302, "302 Moved Temporarily"},
                             {418, "500 Internal Server Error"}, {0, "500 Internal Server Error"}};
  // clang-format on
  for (const Status& s : statuses) EXPECT_EQ(StatusText(s.code), s.text) << s.code;
}

// A status line needs a reason phrase after its code, and "abc" is read as code 0. StatusClassOf
// gives the hundreds digit for codes 100 to 599 and -1 for anything else, including 0, 600 and -1.
TEST(DeviceHttpParse, StatusLines) {
  struct Case {
    const char* line;
    bool ok;
    int code;
    int cls;
  };
  const Case cases[] = {
      {"HTTP/1.1 200 OK", true, 200, 2},
      {"HTTP/1.1 404 Not Found", true, 404, 4},
      {"HTTP/1.0 101 Switching", true, 101, 1},
      {"HTTP/1.1 200", false, -1, -1},  // no reason phrase
      {"HTTP/1.1", false, -1, -1},
      {"", false, -1, -1},
      {"HTTP/1.1 abc x", true, 0, -1},
      {"HTTP/1.1 600 Odd", true, 600, -1},
  };
  for (const Case& c : cases) {
    // The code starts at 77, so each case shows that the parse always writes it, with -1 on
    // failure.
    int code = 77;
    EXPECT_EQ(ParseStatusCode(c.line, code), c.ok) << c.line;
    EXPECT_EQ(code, c.code) << c.line;
    EXPECT_EQ(StatusClassOf(code), c.cls) << c.line;
  }
}

// The method is matched without regard to case ("get"), a query after '?' is dropped from the
// target, unknown methods become kMethodOther, and a missing version fails the line.
TEST(DeviceHttpParse, RequestLines) {
  struct Case {
    const char* line;
    bool ok;
    int method;
    const char* target;
  };
  const Case cases[] = {
      {"GET /file_list.xml HTTP/1.1", true, kMethodGet, "/file_list.xml"},
      {"get /SYS-TAN.TXT?x=1&y HTTP/1.1", true, kMethodGet, "/SYS-TAN.TXT"},
      {"POST /sys-tan.txt HTTP/1.1", true, kMethodPost, "/sys-tan.txt"},
      {"HEAD /a HTTP/1.1", true, kMethodHead, "/a"},
      {"PUT /a HTTP/1.1", true, kMethodOther, "/a"},
      {"GET /a", false, 0, ""},
      {"GET", false, 0, ""},
  };
  for (const Case& c : cases) {
    int method = -5;
    std::string target;
    ASSERT_EQ(SplitRequestLine(c.line, method, target), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(method, c.method) << c.line;
    EXPECT_EQ(target, c.target) << c.line;
  }
}

TEST(DeviceHttpParse, HeaderLinesAndTheNamesEachSideKeeps) {
  std::string name, value;
  // Spaces and tabs around the colon are trimmed from both the name and the value.
  ASSERT_TRUE(SplitHeaderLine("Content-Length \t:  42 ", name, value));
  EXPECT_EQ(name, "Content-Length");
  EXPECT_EQ(value, "42");
  // Only the first colon splits the line, so "a:b" stays whole as the value.
  ASSERT_TRUE(SplitHeaderLine("Host: a:b", name, value));
  EXPECT_EQ(value, "a:b");
  // An empty name or no colon at all fails the line.
  EXPECT_FALSE(SplitHeaderLine(": x", name, value));
  EXPECT_FALSE(SplitHeaderLine("no colon", name, value));

  // KeptHeaderField returns the address of the field that the given state keeps for that header
  // name, whatever the name's case, or null where that state ignores the name.
  CDeviceHttpHeader h;
  struct Case {
    int state;
    const char* name;
    std::string CDeviceHttpHeader::*field;  // null: ignored
  };
  const Case cases[] = {
      {kStateConnectionInfo, "server", &CDeviceHttpHeader::server},
      {kStateConnectionInfo, "TITLE", &CDeviceHttpHeader::title},
      {kStateConnectionInfo, "Content-Length", &CDeviceHttpHeader::contentLengthText},
      {kStateConnectionInfo, "Authorization", nullptr},
      {kStateFileList, "authorization", &CDeviceHttpHeader::authorization},
      {kStateDataFiles, "Accept-Encoding", &CDeviceHttpHeader::acceptEncoding},
      {kStateDataFiles, "Connection", &CDeviceHttpHeader::connection},
      {kStateDataFiles, "Server", nullptr},
      {kStateIdle, "Host", nullptr},
  };
  for (const Case& c : cases) {
    // The pointer to member gives the address of the very field in h, so the check compares
    // addresses.
    std::string* expected = c.field ? &(h.*c.field) : nullptr;
    EXPECT_EQ(KeptHeaderField(h, c.state, c.name), expected) << c.state << " " << c.name;
  }
  // The lookups only point into text fields, so contentLength keeps its initial -1.
  EXPECT_EQ(h.contentLength, -1);
}

TEST(DeviceHttpParse, LeadingIntegers) {
  // Leading blanks are skipped, a sign is read, reading stops at the first non-digit, no digits
  // give 0, and an overflow is clamped to INT32_MAX.
  EXPECT_EQ(LeadingInteger("123abc"), 123);
  EXPECT_EQ(LeadingInteger("  7"), 7);
  EXPECT_EQ(LeadingInteger("x"), 0);
  EXPECT_EQ(LeadingInteger("-3"), -3);
  EXPECT_EQ(LeadingInteger("99999999999999999999"), INT32_MAX);
}

TEST(DeviceHttpCredentials, ColonsAnywhereButNothingElse) {
  struct Case {
    const char* credentials;
    const char* reported;
    bool match;
  };
  // clang-format off
  const Case cases[] = {
      {":1234", "1234", true}, {"1234", "1234", true},   {"12:34:", "1234", true},
      {"", "1234", false},     {":", "", false},          {"", "", false},
      {":12345", "1234", false}, {":abcd", "ABCD", false}, {"Basic OjEyMzQ=", "1234", false},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Colons are removed from the credentials, and the rest must equal the reported password
    // exactly: an empty side fails, case matters, and a scheme prefix counts as text.
    EXPECT_EQ(CredentialsMatch(c.credentials, c.reported), c.match) << c.credentials << " / " << c.reported;
  }
}

TEST(DeviceHttpFileList, BothDirections) {
  // true gives DOWNLOAD. Each known name becomes a line tagged with its upper-case base name and
  // holds host/name.
  EXPECT_EQ(BuildFileListXml({"sys-tan.txt", "tel-tan.txt"}, true, "192.168.1.10"),
            "<root>\r\n<UD-TYPE>DOWNLOAD</UD-TYPE>\r\n"
            "<SYS-TAN>192.168.1.10/sys-tan.txt</SYS-TAN>\r\n"
            "<TEL-TAN>192.168.1.10/tel-tan.txt</TEL-TAN>\r\n</root>\r\n");
  // Repeated names give one line each, in order.
  EXPECT_EQ(BuildFileListXml({"sys-tan.txt", "tel-tan.txt", "tel-tan.txt"}, false, "10.0.0.5"),
            "<root>\r\n<UD-TYPE>UPLOAD</UD-TYPE>\r\n"
            "<SYS-TAN>10.0.0.5/sys-tan.txt</SYS-TAN>\r\n"
            "<TEL-TAN>10.0.0.5/tel-tan.txt</TEL-TAN>\r\n"
            "<TEL-TAN>10.0.0.5/tel-tan.txt</TEL-TAN>\r\n</root>\r\n");
  // Mixed case names the canonical file; unknown or longer names get no line.
  EXPECT_EQ(BuildFileListXml({"Sys-Tan.TXT", "sys-tan.txt", "sys-tan.txtx", "dset-9000.txt", "DSET-900.txt"}, true,
                             "h"),
            "<root>\r\n<UD-TYPE>DOWNLOAD</UD-TYPE>\r\n<SYS-TAN>h/sys-tan.txt</SYS-TAN>\r\n"
            "<SYS-TAN>h/sys-tan.txt</SYS-TAN>\r\n<DSET-9000>h/dset-9000.txt</DSET-9000>\r\n"
            "</root>\r\n");
}

TEST(DeviceHttpNames, TheSixteenExchangeNames) {
  // A known name comes back in lower case, while unknown names, names with a path and
  // connection.xml come back empty.
  EXPECT_EQ(CanonicalExchangeName("SYS-TAN.TXT"), "sys-tan.txt");
  EXPECT_EQ(CanonicalExchangeName("File_List.xml"), "file_list.xml");
  EXPECT_EQ(CanonicalExchangeName("dset-9000.txt"), "dset-9000.txt");
  EXPECT_EQ(CanonicalExchangeName("dset-900.txt"), "");
  EXPECT_EQ(CanonicalExchangeName("../sys-tan.txt"), "");
  EXPECT_EQ(CanonicalExchangeName("connection.xml"), "");
}

TEST(DeviceHttpProgress, StageWidth) {
  // The width is 95 divided by the count, rounded down: 95/2 = 47 and 95/3 = 31. Zero and negative
  // counts give 0.
  EXPECT_EQ(StageWidth(2), 47);
  EXPECT_EQ(StageWidth(3), 31);
  EXPECT_EQ(StageWidth(1), 95);
  EXPECT_EQ(StageWidth(0), 0);
  EXPECT_EQ(StageWidth(-1), 0);
}

}  // namespace
