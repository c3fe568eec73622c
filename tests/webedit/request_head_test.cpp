// A request's head taken in pieces, as the listener reads it: lines at the line buffer's edge,
// the end of the head, and what it refuses; then the body the head announces, over a loopback
// pair as the listener takes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netcore/tcp_socket.h"
#include "platform/net.h"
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
  // 199 header lines are the most a head may hold, 200 one too many.
  std::string lines199, lines200;
  for (int i = 0; i < 199; ++i) lines199 += "X-A: 1\r\n";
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

// The body is taken as far as the head's length says, in pieces, and joined byte for byte;
// what follows it stays where it waits. A length the listener cannot take, or a close before the
// body is whole, refuses the request.
TEST(RequestHeadTest, TheBodyIsTakenAsFarAsTheHeadAnnouncesIt) {
  ASSERT_EQ(platform::net::Startup(), 0);  // the socket library, readied as the program does
  using Body = RequestReader::State;
  constexpr long kCap = input_limits::kEditorBodyBytes;
  std::string pieces;  // two pieces and a part, each byte telling its place
  for (int i = 0; i < 2 * kBodyBlockBytes + 7; ++i) pieces += static_cast<char>('a' + i % 23 + i / kBodyBlockBytes);
  const long many = static_cast<long>(pieces.size());
  struct Case {
    const char* what;
    std::string length;  // the Content-Length line's value; empty: no such line
    std::string sent;    // after the head
    bool closed;         // the peer closes after it
    Body expected;
    long arrived;      // body bytes taken at the end
    std::string body;  // when whole
  };
  // clang-format off
  const Case cases[] = {
      {"no length", "", "rest", false, Body::kWhole, 0, ""},
      {"a length of 0", "0", "rest", false, Body::kWhole, 0, ""},
      {"digits and more", "5abc", "12345rest", false, Body::kWhole, 5, "12345"},
      {"a body over several pieces", std::to_string(many), pieces + "rest", false, Body::kWhole, many, pieces},
      {"the cap", std::to_string(kCap), "x", false, Body::kBody, 1, ""},
      {"one more than the cap", std::to_string(kCap + 1), "x", false, Body::kRefused, 0, ""},
      {"no digits", "x5", "12345", false, Body::kRefused, 0, ""},
      {"too many digits", std::string(30, '9'), "12345", false, Body::kRefused, 0, ""},
      {"a body short by one byte", "6", "12345", false, Body::kBody, 5, ""},
      {"a close before the body is whole", "6", "12345", true, Body::kRefused, 5, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTcpSocket listener, client;
    ASSERT_EQ(CTcpSocket::OpenPair(listener, client), 1);
    const std::string bytes = "POST / HTTP/1.0\r\n" + (c.length.empty() ? "" : "Content-Length: " + c.length + "\r\n") +
                              "\r\n" + c.sent;
    ASSERT_EQ(client.Send(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
    if (c.closed) client.Shutdown();
    RequestReader request(kCap);
    // Until it ends, or holds all that was sent of a body (a close still ends it).
    auto coming = [&](Body state) {
      return state == Body::kHead || (state == Body::kBody && (c.closed || request.BodyArrived() < c.arrived));
    };
    Body state = Body::kHead;
    while (coming(state) && listener.WaitForBytes(10) == 1) state = request.ReadArrived(listener);
    EXPECT_EQ(state, c.expected);
    EXPECT_EQ(request.BodyArrived(), c.arrived);
    if (state != Body::kWhole) continue;
    EXPECT_TRUE(request.TakeBody() == c.body);
    char rest[8] = {};
    EXPECT_EQ(listener.Recv(rest, 4), 4);
    EXPECT_EQ(std::string(rest), "rest");
  }
}

}  // namespace
