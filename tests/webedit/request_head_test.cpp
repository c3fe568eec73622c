// A request's head taken in pieces, as the listener reads it: lines at the line buffer's edge,
// the end of the head, and what it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "webedit/request_head.h"

namespace {

using State = RequestHeadReader::State;

constexpr size_t kKept = kRequestHeadLimits.lineBytes - 1;  // bytes of a line the buffer keeps
const char kBody[] = "BODY";

// What a reader made of the bytes.
struct Read {
  State state = State::kComing;
  std::string requestLine;
  std::string host;
  std::string agent;
  std::string type;
  size_t taken = 0;
  bool operator==(const Read&) const = default;
};

// The bytes in pieces of `piece` bytes (0: at once); `closed`: the peer closes after them.
Read TakeInPieces(const std::string& bytes, size_t piece, bool closed) {
  RequestHeadReader reader;
  Read out;
  for (size_t at = 0; at < bytes.size() && reader.Progress() == State::kComing;) {
    size_t n = piece ? std::min(piece, bytes.size() - at) : bytes.size() - at;
    size_t took = reader.Take(bytes.data() + at, n);
    out.taken += took;
    if (took < n) break;  // the head ended inside the piece
    at += n;
  }
  if (closed) reader.End();
  out.state = reader.Progress();
  out.requestLine = reader.Head().requestLine;
  out.host = reader.Head().headers.values[kHeaderHost];
  out.agent = reader.Head().headers.values[7];  // User-Agent
  out.type = reader.Head().headers.values[kHeaderContentType];
  return out;
}

std::string RequestLineOf(size_t length) {
  const std::string start = "GET /p?q=", end = " HTTP/1.0";
  return start + std::string(length - start.size() - end.size(), 'a') + end;
}

TEST(RequestHeadTest, LinesAtTheBuffersEdgeAreCutAndTheNextLineIsWhole) {
  struct Case {
    std::string what;
    std::string bytes;  // followed by kBody
    Read expected;
  };
  std::vector<Case> cases;
  const std::string tail = "Content-Type: text/plain\r\n\r\n";
  for (size_t length : {1020u, 1021u, 1022u, 1023u, 1024u, 1025u, 1026u, 2045u, 2046u, 2047u, 2048u}) {
    const std::string line = RequestLineOf(length);
    std::string head = line + "\r\nHost: h\r\n" + tail;
    cases.push_back({"request line of " + std::to_string(length),
                     head,
                     {State::kWhole, line.substr(0, kKept), "h", "", "text/plain", head.size()}});
    const std::string agent = "User-Agent: " + std::string(length - 12, 'u');
    head = "GET / HTTP/1.0\r\nHost: h\r\n" + agent + "\r\n" + tail;
    cases.push_back({"header line of " + std::to_string(length),
                     head,
                     {State::kWhole, "GET / HTTP/1.0", "h", agent.substr(12, kKept - 12), "text/plain", head.size()}});
  }
  // A CR the buffer keeps last, and no LF after it, is a byte of the line.
  const std::string loneCr = "GET /p?q=" + std::string(kKept - 10, 'a') + "\rvv HTTP/1.0";
  std::string head = loneCr + "\r\nHost: h\r\n\r\n";
  cases.push_back(
      {"a lone CR where the buffer ends", head, {State::kWhole, loneCr.substr(0, kKept), "h", "", "", head.size()}});
  head = "GET /a\nb\rc HTTP/1.0\r\nHost: h\rx\nz\r\n\r\n";
  cases.push_back({"a lone LF and CR inside lines",
                   head,
                   {State::kWhole, "GET /a\nb\rc HTTP/1.0", "h\rx\nz", "", "", head.size()}});
  for (const Case& c : cases) {
    for (size_t piece : {0u, 1u, 2u, 3u, 7u, 1023u, 1024u, 1025u}) {
      SCOPED_TRACE(c.what + " in pieces of " + std::to_string(piece));
      EXPECT_EQ(TakeInPieces(c.bytes + kBody, piece, false), c.expected);
    }
  }
}

TEST(RequestHeadTest, TheHeadEndsAtItsEmptyLineOrTheCloseAndRefusesWhatTheWorkerWould) {
  std::string lines199, lines200;
  for (int i = 0; i < kRequestHeadLimits.headerLines; ++i) lines199 += "X-A: 1\r\n";
  lines200 = lines199 + "X-A: 1\r\n";
  struct Case {
    const char* what;
    std::string bytes;
    bool closed;
    Read expected;
  };
  // clang-format off
  const Case cases[] = {
      {"nothing yet", "", false, {State::kComing, "", "", "", "", 0}},
      {"one byte", "G", false, {State::kComing, "", "", "", "", 1}},
      {"no empty line yet", "GET / HTTP/1.0\r\nHost: h\r\n", false, {State::kComing, "GET / HTTP/1.0", "h", "", "", 25}},
      {"closed after the header lines", "GET / HTTP/1.0\r\nHost: h\r\n", true, {State::kWhole, "GET / HTTP/1.0", "h", "", "", 25}},
      {"closed inside a header line", "GET / HTTP/1.0\r\nHost: h", true, {State::kWhole, "GET / HTTP/1.0", "h", "", "", 23}},
      {"closed inside the request line", "GET /", true, {State::kWhole, "GET /", "", "", "", 5}},
      {"closed before a byte", "", true, {State::kRefused, "", "", "", "", 0}},
      {"a request line without a blank", "GET/\r\nHost: h\r\n\r\n", false, {State::kRefused, "GET/", "", "", "", 6}},
      {"an empty request line", "\r\nGET / HTTP/1.0\r\n\r\n", false, {State::kRefused, "", "", "", "", 2}},
      {"as many header lines as a head may hold", "GET / HTTP/1.0\r\n" + lines199 + "\r\n", false,
       {State::kWhole, "GET / HTTP/1.0", "", "", "", 16 + lines199.size() + 2}},
      {"one more", "GET / HTTP/1.0\r\n" + lines200 + "\r\n", false,
       {State::kTooManyLines, "GET / HTTP/1.0", "", "", "", 16 + lines200.size()}},
  };
  // clang-format on
  for (const Case& c : cases) {
    for (size_t piece : {0u, 1u, 5u}) {
      SCOPED_TRACE(std::string(c.what) + " in pieces of " + std::to_string(piece));
      EXPECT_EQ(TakeInPieces(c.bytes, piece, c.closed), c.expected);
    }
  }
}

}  // namespace
