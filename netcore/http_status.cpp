// The one table of HTTP reason phrases.
#include "netcore/http_status.h"

namespace {

// A status code paired with its full status line, the code's digits included.
struct StatusRow {
  int code;
  const char* text;
};

// The lookup scans every row, so the order here does not matter.
const StatusRow kStatusRows[] = {
    {200, "200 OK"},
    {201, "201 Created"},
    {202, "202 Accepted"},
    {204, "204 No Content"},
    {300, "300 Multiple Choices"},
    {301, "301 Moved Permanently"},
    {302, "302 Moved Temporarily"},
    {304, "304 Not Modified"},
    {400, "400 Bad Request"},
    {401, "401 Unauthorized"},
    {403, "403 Forbidden"},
    {404, "404 Not Found"},
    {408, "408 Request Time-out"},
    {500, "500 Internal Server Error"},
    {501, "501 Not Implemented"},
    {502, "502 Bad Gateway"},
    {503, "503 Service Unavailable"},
};

}  // namespace

const char* HttpStatusText(int code) {
  // Linear scan where the first matching row wins; for example, 404 returns "404 Not Found".
  for (const StatusRow& row : kStatusRows)
    if (row.code == code) return row.text;
  // A code absent from the table, such as 205 or 418, yields nullptr, so callers must check before
  // using the text.
  return nullptr;
}
