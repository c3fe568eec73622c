// The editor's HTTP texts: content kinds, request and header lines, local-only checks, answers.
#include <gtest/gtest.h>

#include <vector>

#include "platform/system.h"
#include "webedit/http_protocol.h"

namespace {

// The kind is chosen by the path's last extension, matched with case: "R.TXT" and "p.jpg" fall to
// octet-stream, as does "dir.v1/file", whose only dot lies in a folder name. Kinds outside the
// table, such as 99, give the same octet-stream text.
TEST(HttpProtocolTest, ContentKindsByExtension) {
  struct Case {
    const char* path;
    const char* type;
  };
  // clang-format off
  const Case cases[] = {
      {"/a/page.html", "text/html"}, {"x.htm", "text/html"},       {"r.txt", "text/plain"},
      {"R.TXT", "application/octet-stream"},                        {"p.gif", "image/gif"},
      {"p.jpeg", "image/jpeg"},      {"p.jpg", "application/octet-stream"}, {"p.bmp", "image/bmp"},
      {"A.class", "application/octet-stream"}, {"noextension", "application/octet-stream"},
      {"dir.v1/file", "application/octet-stream"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_STREQ(ContentTypeText(ContentKindForPath(c.path)), c.type) << c.path;
  EXPECT_STREQ(ContentTypeText(kContentForm), "application/x-www-form-urlencoded");
  EXPECT_STREQ(ContentTypeText(99), "application/octet-stream");
  // StatusText returns the whole status line text, code and phrase, ready for the first line of an
  // answer.
  EXPECT_STREQ(StatusText(403), "403 Forbidden");
  EXPECT_STREQ(StatusText(503), "503 Service Unavailable");
  // A code with no text of its own is not refused: it falls back to "200 OK".
  EXPECT_STREQ(StatusText(418), "200 OK");
  EXPECT_STREQ(StatusText(408), "200 OK");  // a code only the link answers with
}

// Slashes become backslashes, percent escapes and '+' are decoded, and the query is cut off into
// the info. Only pairs with '=' are counted: "a=1&b&c=%41" gives 2. A line without a version still
// parses but yields an empty path, and a line without a blank fails.
TEST(HttpProtocolTest, RequestLines) {
  struct Case {
    const char* line;
    bool ok;
    const char* path;
    int pairs;
  };
  const Case cases[] = {
      {"GET /16tansyuku_01m.html HTTP/1.0", true, "\\16tansyuku_01m.html", 0},
      {"POST /sub/page.html?a=1&b&c=%41 HTTP/1.1", true, "\\sub\\page.html", 2},
      {"HEAD /a%20b+c HTTP/1.0", true, "\\a b c", 0},
      {"GET /only", true, "", 0},
      {"GARBAGE", false, "", 0},
  };
  for (const Case& c : cases) {
    CHttpRequestInfo info;
    std::string path;
    EXPECT_EQ(ParseRequestLine(c.line, path, info), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(path, c.path) << c.line;
    EXPECT_EQ(info.QueryPairCount(), c.pairs) << c.line;
  }
  CHttpRequestInfo info;
  std::string path;
  // The name "c" appears twice, so this shows which of the two values the lookup returns.
  ParseRequestLine("GET /p?c=%41&c=2 HTTP/1.0", path, info);
  // The first "c" wins, and its value comes back decoded, %41 giving "A".
  EXPECT_EQ(info.GetQueryValue("c"), "A");
  // An absent name gives an empty string, not a failure.
  EXPECT_EQ(info.GetQueryValue("zz"), "");
}

// Trailing blanks and tabs are trimmed from the value, and blanks before the colon are allowed.
// Origin and Referer take no slot (-1) but set a flag. A name must match whole, so "Hostname" and
// "X-Origin" are unknown and carry no value.
TEST(HttpProtocolTest, HeaderLines) {
  // Names compare without regard to case, with or without the blank after the colon.
  struct Case {
    const char* line;
    int slot;
    bool origin;
    bool referer;
    const char* value;
  };
  const Case cases[] = {
      {"Content-Length: 42 \t", kHeaderContentLength, false, false, "42"},
      {"Content-Length:42", kHeaderContentLength, false, false, "42"},
      {"content-length: 7", kHeaderContentLength, false, false, "7"},
      {"CONTENT-TYPE:application/x-www-form-urlencoded", kHeaderContentType, false, false,
       "application/x-www-form-urlencoded"},
      {"host: x", kHeaderHost, false, false, "x"},
      {"Host \t: 127.0.0.1:8080", kHeaderHost, false, false, "127.0.0.1:8080"},
      {"Origin: http://127.0.0.1:8080", -1, true, false, "http://127.0.0.1:8080"},
      {"origin:http://evil.example", -1, true, false, "http://evil.example"},
      {"REFERER: http://evil.example/x", -1, false, true, "http://evil.example/x"},
      {"Hostname: x", -1, false, false, ""},
      {"X-Origin: x", -1, false, false, ""},
      {"no colon at all", -1, false, false, ""},
  };
  for (const Case& c : cases) {
    HeaderLine h = ParseHeaderLine(c.line);
    EXPECT_EQ(h.slot, c.slot) << c.line;
    EXPECT_EQ(h.isOrigin, c.origin) << c.line;
    EXPECT_EQ(h.isReferer, c.referer) << c.line;
    EXPECT_EQ(h.value, c.value) << c.line;
  }
  // Leading digits are read and the rest ignored. A sign, no digits, or a value too large for its
  // type all give -1.
  EXPECT_EQ(ContentLengthValue("12abc"), 12);
  EXPECT_EQ(ContentLengthValue("-5"), -1);
  EXPECT_EQ(ContentLengthValue("x"), -1);
  EXPECT_EQ(ContentLengthValue("99999999999999999999999"), -1);
}

// The Host must be local first. For a post with a body, one local Origin decides, and a repeated
// Origin is refused even when both copies are ours. Without an Origin, the Referer must start with
// our own host and port, so "8080.evil.example" is refused. Without a body, the Referer is not
// checked, and a local Origin outweighs a foreign Referer.
TEST(HttpProtocolTest, OnlyPagesOfTheEditorItselfMayPost) {
  const std::string host = "Host: 127.0.0.1:8080";
  struct Case {
    std::vector<std::string> lines;
    bool withBody;
    bool own;
  };
  const Case cases[] = {
      {{host}, true, true},
      {{host, "Origin: http://127.0.0.1:8080"}, true, true},
      {{host, "origin: http://evil.example"}, true, false},
      {{host, "Origin:http://evil.example"}, false, false},
      // Two Origin headers: whichever comes last, the request is not ours.
      {{host, "Origin: http://evil.example", "Origin: http://127.0.0.1:8080"}, true, false},
      {{host, "Origin: http://127.0.0.1:8080", "ORIGIN: http://127.0.0.1:8080"}, true, false},
      // Without an Origin the Referer tells where a post comes from.
      {{host, "Referer: http://127.0.0.1:8080/16tansyuku_01m.html"}, true, true},
      {{host, "Referer: http://localhost:8080"}, true, true},
      {{host, "referer: http://evil.example/page.html"}, true, false},
      {{host, "Referer: http://127.0.0.1:8080.evil.example/"}, true, false},
      {{host, "Referer: about:blank"}, true, false},
      {{host, "Referer: http://evil.example/page.html"}, false, true},  // a plain request, no body
      {{host, "Origin: http://127.0.0.1:8080", "Referer: http://evil.example/"}, true, true},
      {{"host: evil.example"}, false, false},
      {{}, false, false},
  };
  for (const Case& c : cases) {
    RequestHeaders head;
    std::string all;
    for (const std::string& line : c.lines) {
      head.Take(line);
      all += line + " | ";
    }
    EXPECT_EQ(head.FromOwnSite(8080, c.withBody), c.own) << all << c.withBody;
  }
  // Take returns the slot it filled and keeps the trimmed value there.
  RequestHeaders head;
  EXPECT_EQ(head.Take("content-length: 12"), kHeaderContentLength);
  EXPECT_EQ(head.values[kHeaderContentLength], "12");
  // Origin has no slot, so Take reports -1 while still noting it for the own-site check.
  EXPECT_EQ(head.Take("Origin: x"), -1);
}

// A backslash in the path, written plainly or as %5c/%5C, still lets the line parse, but it
// empties the path. The empty path is then refused as unsafe. %3a decodes to a colon and is kept
// here; the colon is refused later in RequestsStayLocal.
TEST(HttpProtocolTest, BackslashOfTheBrowserRefused) {
  struct LineCase {
    const char* line;
    const char* path;
  };
  const LineCase lines[] = {
      {"GET /sub/a.html HTTP/1.0", "\\sub\\a.html"},
      {"GET /sub\\a.html HTTP/1.0", ""},
      {"GET /sub%5ca.html HTTP/1.0", ""},
      {"GET /sub%5Ca.html HTTP/1.0", ""},
      {"GET /C%3a/x HTTP/1.0", "\\C:\\x"},
  };
  for (const LineCase& c : lines) {
    std::string path;
    CHttpRequestInfo info;
    ASSERT_TRUE(ParseRequestLine(c.line, path, info)) << c.line;
    EXPECT_EQ(path, c.path) << c.line;
    if (path.empty()) {
      EXPECT_FALSE(IsSafeRequestPath(path)) << c.line;
    }
  }
}

// A path must start with a backslash and contain no "..", colon, segment ending in a dot or blank,
// or reserved device name. Device names are matched in any case and with any extension, even
// before " .txt". Longer names such as CONSOLE or COM10 pass.
TEST(HttpProtocolTest, RequestsStayLocal) {
  struct PathCase {
    const char* path;
    bool safe;
  };
  // clang-format off
  const PathCase paths[] = {
      {"\\16tansyuku_01m.html", true}, {"\\", true},                 {"\\sub\\a.txt", true},
      {"\\..\\secret", false},          {"\\a..b", false},            {"\\C:\\x", false},
      {"relative.html", false},         {"", false},
      // Names another system opens as something else than they read.
      {"\\page.html:stream", false},   {"\\page.html.", false},     {"\\page.html ", false},
      {"\\sub.\\a.txt", false},        {"\\CON", false},            {"\\nul.html", false},
      {"\\sub\\Com1.txt", false},      {"\\LPT9", false},           {"\\con .txt", false},
      {"\\CONSOLE.html", true},         {"\\COM10.html", true},      {"\\a.b.html", true},
  };
  // clang-format on
  for (const PathCase& c : paths) EXPECT_EQ(IsSafeRequestPath(c.path), c.safe) << c.path;
  // The string is built with an explicit length of 4, so it keeps its embedded NUL, and that NUL
  // is refused.
  EXPECT_FALSE(IsSafeRequestPath(std::string("\\a\0b", 4)));
  // One segment of 300 characters is over the length allowed.
  EXPECT_FALSE(IsSafeRequestPath("\\" + std::string(300, 'a')));

  struct HostCase {
    const char* host;
    unsigned port;
    bool local;
  };
  // clang-format off
  const HostCase hosts[] = {
      {"127.0.0.1:8080", 8080, true}, {"localhost:8080", 8080, true}, {"127.0.0.1", 80, true},
      {"localhost", 80, true},        {"127.0.0.1", 8080, false},     {"127.0.0.1:80", 8080, false},
      {"evil.example:8080", 8080, false}, {"", 8080, false},         {"192.168.1.5:8080", 8080, false},
  };
  // clang-format on
  for (const HostCase& c : hosts) EXPECT_EQ(IsLocalHostHeader(c.host, c.port), c.local) << c.host;
  // Only the http scheme with a local host and the same port counts; "null" and https fail.
  EXPECT_TRUE(IsLocalOrigin("http://127.0.0.1:8080", 8080));
  EXPECT_TRUE(IsLocalOrigin("http://localhost", 80));
  EXPECT_FALSE(IsLocalOrigin("http://evil.example", 8080));
  EXPECT_FALSE(IsLocalOrigin("null", 8080));
  EXPECT_FALSE(IsLocalOrigin("https://127.0.0.1:8080", 8080));
}

TEST(HttpProtocolTest, ResponseHeaderAndRefreshDocument) {
  platform::SetClock([] { return std::int64_t{1767225600} * 1000; });  // 2026-01-01 00:00:00 GMT
  // With a length of 0, both Content-Type and Content-Length are left out of the header, whatever
  // the kind.
  EXPECT_EQ(FormatResponseHeader(404, kContentHtml, 0, "EasyHttpServer/1.0"),
            "HTTP/1.0 404 Not Found\r\nDate: Thu, 01 Jan 2026 00:00:00 GMT\r\nServer: EasyHttpServer/1.0\r\n"
            "Cache-Control: no-cache\r\n\r\n");
  EXPECT_EQ(FormatResponseHeader(200, kContentText, 5, "S"),
            "HTTP/1.0 200 OK\r\nDate: Thu, 01 Jan 2026 00:00:00 GMT\r\nServer: S\r\nContent-Type: text/plain\r\n"
            "Content-Length: 5\r\nCache-Control: no-cache\r\n\r\n");
  // The clock is reset so later tests read the real time again.
  platform::SetClock(nullptr);
  EXPECT_EQ(RefreshDocument("127.0.0.1:8080/x.html"),
            "<html>\r\n<head>\r\n<meta http-equiv=\"Refresh\" content=\"0;URL=http://127.0.0.1:8080/x.html\">\r\n"
            "</head>\r\n</html>\r\n</body>\r\n</html>");
}

}  // namespace
