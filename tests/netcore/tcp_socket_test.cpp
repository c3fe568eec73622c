// The socket class on loopback: line reads and time-outs, transfers with progress, listen, accept;
// and a head read over it as the link reads one, waiting for each arrival.
#include "netcore/tcp_socket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "netcore/http_head.h"
#include "platform/net.h"
#include "platform/scripted_ui.h"
#include "platform/system.h"
#include "tests/net_seams.h"
#include "tests/wait_slices.h"

namespace {

using platform::ScriptedUi;
namespace net = platform::net;

// Every test runs with a scripted user, who expects nothing: the socket shows and posts
// nothing of its own. The pauses are recorded instead of slept.
class SocketTest : public ::testing::Test {
 protected:
  SocketTest() : sleeper_([this](int ms) { pauses.push_back(ms); }) {
    net::Startup();  // the socket library, readied as the program does
  }
  ~SocketTest() override { EXPECT_TRUE(ui.Transcript(ScriptedUi::Kind::Posted).empty()); }

  ScriptedUi ui;
  std::vector<int> pauses;

 private:
  platform::ScopedSleeper sleeper_;
};

// The running totals a socket reports, in the order it reported them.
struct Reported {
  std::vector<int> totals;
  void On(CTcpSocket& socket) {
    socket.SetProgressReport([this](int total) { totals.push_back(total); });
  }
};

// A raw socket bound to a loopback address and a free port.
int RawLoopback(const char* address = "127.0.0.1") {
  const int fd = net::OpenStream();
  std::uint32_t at = 0;
  int error = 0;
  if (!net::ParseDottedIpv4(address, at) || !net::BindExclusive(fd, {at, 0}, error))
    ADD_FAILURE() << "bind " << address;
  return fd;
}

int PortOf(int fd) {
  net::Endpoint a;
  net::LocalEndpoint(fd, a);
  return a.port;
}

bool RawConnect(int fd, int port) {
  return net::Connect(fd, {net::kLoopbackAddress, static_cast<std::uint16_t>(port)});
}

// A CTcpSocket connected over loopback to a raw peer the test writes with; with
// `peerWindow`, the peer's receive buffer is that small.
struct Connected {
  CTcpSocket socket;
  int peer = -1;

  explicit Connected(int peerWindow = 0) {
    const int listener = RawLoopback();
    if (peerWindow > 0) net::SetReceiveBuffer(listener, peerWindow);
    net::Listen(listener, 1);
    EXPECT_EQ(socket.Create(CTcpSocket::kStream), 1);
    EXPECT_EQ(socket.Connect("127.0.0.1", PortOf(listener)), 1);
    net::Endpoint from;
    net::AcceptFailure failure;
    peer = net::Accept(listener, from, false, failure);
    net::Close(listener);
  }
  ~Connected() {
    if (peer >= 0) net::Close(peer);
  }
  void Write(const std::string& bytes) const {
    ASSERT_EQ(net::Send(peer, bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
  }
  void EndWrites() const { net::ShutdownSending(peer); }
  std::string ReadPeer(size_t n) const {
    std::string out(n, '\0');
    size_t got = 0;
    while (got < n) {
      const int r = net::Recv(peer, out.data() + got, static_cast<int>(n - got));
      if (r <= 0) break;
      got += static_cast<size_t>(r);
    }
    out.resize(got);
    return out;
  }
};

struct LineCase {
  const char* name;
  std::string bytes;  // sent, then the peer stops writing
  int size;
  std::vector<std::string> lines;  // what successive reads return
};

TEST_F(SocketTest, TcpSocketLines_LineEndsAreCrLfOnlyAndLongLinesSplit) {
  const LineCase cases[] = {
      {"lf inside", "abc\ndef\r\n", 64, {"abc\ndef", ""}},
      {"lf only at the end", "abc\n", 64, {"abc\n", ""}},
      {"lone cr kept", "a\rb\r\n", 64, {"a\rb"}},
      {"filling the buffer, its cr lf taken with it", "1234567\r\nX\r\n", 8, {"1234567", "X", ""}},
      {"cr lf across the buffer's end", "123456\r\nX\r\n", 8, {"123456", "X", ""}},
      {"longer than the buffer", "123456789\r\n", 8, {"1234567", "89"}},
      {"a lone cr right after a full piece opens the next", "1234567\rX\r\n", 8, {"1234567", "\rX", ""}},
      {"a lone cr after a full piece, then the close", "1234567\r", 8, {"1234567", "\r", ""}},
      {"peer closes mid-line", "ab", 64, {"ab", ""}},
  };
  for (const LineCase& c : cases) {
    for (const bool waiting : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (waiting ? " (ReadLine)" : " (ReadLineBlocking)"));
      Connected link;
      link.Write(c.bytes);
      link.EndWrites();
      for (const std::string& expected : c.lines) {
        std::vector<char> buffer(c.size, 'x');
        int timeout = 2;
        const int n = waiting ? link.socket.ReadLine(buffer.data(), c.size, timeout)
                              : link.socket.ReadLineBlocking(buffer.data(), c.size);
        ASSERT_EQ(n, static_cast<int>(expected.size()));
        EXPECT_EQ(std::string(buffer.data()), expected);
        EXPECT_EQ(timeout, 2);
      }
    }
  }
}

// A head reader that keeps every line it is given.
class KeptLines : public HeadReader {
 public:
  explicit KeptLines(int lineBytes, int headerLines = 0) : HeadReader({lineBytes, headerLines}) {}
  std::vector<std::string> lines;

 protected:
  bool FirstLine(const std::string& line) override {
    lines.push_back(line);
    return true;
  }
  bool HeaderLine(const std::string& line) override {
    lines.push_back(line);
    return true;
  }
};

TEST_F(SocketTest, TcpSocketLines_TimeOutFiresAndIsToldFromAnError) {
  // The same for a head read that waits for each arrival.
  for (const bool line : {true, false}) {
    SCOPED_TRACE(line ? "ReadLine" : "a head");
    auto read = [line](CTcpSocket& s, char* b, int n, int& timeout) {
      if (line) return s.ReadLine(b, n, timeout);
      KeptLines head(n);
      const HeadReadEnd end = ReadHeadWaiting(s, head, {timeout, timeout, timeout, 0});
      if (end == HeadReadEnd::kWaitOver) timeout = -1;
      return end == HeadReadEnd::kRead ? 0 : -1;
    };
    Connected link;
    link.Write("ab");
    char buffer[64];
    int timeout = 1;
    EXPECT_EQ(read(link.socket, buffer, sizeof buffer, timeout), -1);
    EXPECT_EQ(timeout, -1);

    link.socket.Close();
    timeout = 1;
    EXPECT_EQ(read(link.socket, buffer, sizeof buffer, timeout), -1);
    EXPECT_EQ(timeout, 1);
  }
}

TEST_F(SocketTest, TcpSocketLines_TimeOutLimitsTheGapBetweenBytesNotTheLine) {
  Connected link;
  int timeout = 2;
  // A byte every 300 ms, far within the time-out, until the line has taken longer than it.
  constexpr int kGapMs = 300;
  const long long lineMs = timeout * 1000LL + 500;
  std::string line;
  std::thread slow([&] {
    const long long began = net::MonotonicMs();
    while (net::MonotonicMs() - began < lineMs) {
      link.Write("x");
      line += 'x';
      std::this_thread::sleep_for(std::chrono::milliseconds(kGapMs));
    }
    link.Write("\r\n");
  });
  char buffer[64];
  const int length = link.socket.ReadLine(buffer, sizeof buffer, timeout);
  slow.join();
  EXPECT_EQ(length, static_cast<int>(line.size()));
  EXPECT_EQ(std::string(buffer), line);
  EXPECT_EQ(timeout, 2);

  // A time-out of 0 waits without limit.
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    link.Write("late\r\n");
  });
  timeout = 0;
  EXPECT_EQ(link.socket.ReadLine(buffer, sizeof buffer, timeout), 4);
  EXPECT_EQ(timeout, 0);
  late.join();
}

// What a line reader makes of the peer's bytes: the lines up to the first empty one (or the end),
// then everything still waiting in the system's buffer.
struct LinesAndRest {
  std::vector<std::string> lines;
  std::string rest;
  bool operator==(const LinesAndRest&) const = default;
};

// The peer sends the arrivals a little apart, then stops writing; `read` gives the lines.
LinesAndRest ReadHeadThenRest(const std::vector<std::string>& arrivals,
                              const std::function<std::vector<std::string>(CTcpSocket&)>& read) {
  Connected link;
  std::thread peer([&] {
    for (const std::string& bytes : arrivals) {
      link.Write(bytes);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    link.EndWrites();
  });
  LinesAndRest out;
  out.lines = read(link.socket);
  peer.join();
  char block[4096];
  for (int n; (n = link.socket.Recv(block, sizeof block)) > 0;) out.rest.append(block, static_cast<size_t>(n));
  return out;
}

// The lines of a head read with a line buffer of `size` bytes, each arrival waited for; the
// head read as a whole.
std::vector<std::string> HeadLines(CTcpSocket& s, int size) {
  KeptLines head(size);
  EXPECT_EQ(ReadHeadWaiting(s, head, {5, 5, 5, 0}), HeadReadEnd::kRead);
  EXPECT_EQ(head.Progress(), HeadReader::State::kWhole);
  return head.lines;
}

// The pieces of lines ReadLine gives, up to the first empty one; the time-out stays as given.
std::vector<std::string> Pieces(CTcpSocket& s, int size) {
  std::vector<std::string> lines;
  std::vector<char> buffer(static_cast<size_t>(size));
  for (int n; lines.size() < 100;) {
    int timeout = 5;
    n = s.ReadLine(buffer.data(), size, timeout);
    EXPECT_EQ(timeout, 5);
    if (n <= 0) break;
    lines.emplace_back(buffer.data(), static_cast<size_t>(n));
  }
  return lines;
}

TEST_F(SocketTest, TcpSocketLines_ALongLineIsCutOrComesInPiecesAndTheRestStaysWaiting) {
  struct Case {
    const char* name;
    std::vector<std::string> arrivals;
    int size;
    LinesAndRest cut, pieces;  // the lines before the first empty one, and what waits after it
  };
  const std::string a3000(3000, 'a'), b3000(3000, 'b'), c2000(2000, 'c');
  const std::string pad = "X-Pad: " + a3000 + b3000;
  // clang-format off
  const Case cases[] = {
      {"lf inside, lone cr", {"abc\ndef\r\na\rb\r\n\r\nBODY\r\n"}, 64,
       {{"abc\ndef", "a\rb"}, "BODY\r\n"}, {{"abc\ndef", "a\rb"}, "BODY\r\n"}},
      {"cr ending one arrival, lf beginning the next", {"ab\r", "\ncd\r\n\r\nBODY"}, 64,
       {{"ab", "cd"}, "BODY"}, {{"ab", "cd"}, "BODY"}},
      {"filling the buffer", {"1234567\r\nX\r\n\r\nBODY"}, 8,
       {{"1234567", "X"}, "BODY"}, {{"1234567", "X"}, "BODY"}},
      {"cr lf across the buffer's end", {"123456\r\nX\r\n\r\nBODY"}, 8,
       {{"123456", "X"}, "BODY"}, {{"123456", "X"}, "BODY"}},
      {"longer than the buffer", {"123456789\r\nX\r\n\r\nBODY"}, 8,
       {{"1234567", "X"}, "BODY"}, {{"1234567", "89", "X"}, "BODY"}},
      {"a long line among arrivals", {"GET / HTTP/1.1\r\nX-Pad: " + a3000, b3000, "\r\nHost: h\r\n\r\n" + c2000}, 1024,
       {{"GET / HTTP/1.1", pad.substr(0, 1023), "Host: h"}, c2000},
       {{"GET / HTTP/1.1", pad.substr(0, 1023), pad.substr(1023, 1023), pad.substr(2046, 1023), pad.substr(3069, 1023),
         pad.substr(4092, 1023), pad.substr(5115), "Host: h"}, c2000}},
      {"peer closes mid-line", {"ab"}, 64, {{"ab"}, ""}, {{"ab"}, ""}},
  };
  // clang-format on
  for (const Case& c : cases) {
    for (const bool cut : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (cut ? " (a head)" : " (in pieces)"));
      const LinesAndRest got = ReadHeadThenRest(c.arrivals, [&c, cut](CTcpSocket& s) {
        return cut ? HeadLines(s, c.size) : Pieces(s, c.size);
      });
      const LinesAndRest& expected = cut ? c.cut : c.pieces;
      EXPECT_EQ(got.lines, expected.lines);
      EXPECT_EQ(got.rest, expected.rest);
    }
  }
}

TEST_F(SocketTest, TcpSocketLines_ALineAtTheBuffersEdgeEndsAtItsOwnCrLf) {
  // The buffer of the link's lines holds 1,023 bytes of text: a head cuts a longer line there,
  // ReadLine hands it on in pieces of as many bytes; either way the next line, the empty one and
  // what follows are read as sent, and no piece is empty. The CR and the LF of the long line
  // arrive together or apart.
  constexpr int kBuffer = 1024;
  constexpr size_t kText = kBuffer - 1;
  for (int length : {1020, 1021, 1022, 1023, 1024, 1025, 1026, 2045, 2046, 2047, 2048}) {
    std::string line(static_cast<size_t>(length), 'x');
    for (int i = 0; i < length; i += 7) line[static_cast<size_t>(i)] = static_cast<char>('0' + i % 10);
    for (const bool apart : {false, true}) {
      const std::vector<std::string> arrivals = apart ? std::vector<std::string>{line + "\r", "\nNext: 1\r\n\r\nBODY"}
                                                      : std::vector<std::string>{line + "\r\nNext: 1\r\n\r\nBODY"};
      for (const bool cut : {true, false}) {
        SCOPED_TRACE(std::to_string(length) + (apart ? ", CR and LF apart" : "") +
                     (cut ? " (a head)" : " (in pieces)"));
        std::vector<std::string> expected;
        for (size_t at = 0; at < line.size() && !(cut && at > 0); at += kText)
          expected.push_back(line.substr(at, kText));
        expected.push_back("Next: 1");
        const LinesAndRest got = ReadHeadThenRest(arrivals, [cut](CTcpSocket& s) {
          return cut ? HeadLines(s, kBuffer) : Pieces(s, kBuffer);
        });
        EXPECT_EQ(got.lines, expected);
        EXPECT_EQ(got.rest, "BODY");
      }
    }
  }
}

TEST_F(SocketTest, TcpSocketTransfers_ChunkedSendAndReceiveCarryEveryByte) {
  Connected link;
  std::string data(3000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  EXPECT_EQ(link.socket.SendWithProgress(data.data(), 3000, 1), 3000);
  EXPECT_EQ(link.ReadPeer(3000), data);

  link.Write(data);
  std::vector<char> in(3000);
  EXPECT_EQ(link.socket.RecvWithProgress(in.data(), 3000, 2, 1), 3000);
  EXPECT_EQ(std::string(in.data(), in.size()), data);

  EXPECT_EQ(link.socket.SendLine("GET / HTTP/1.1\r\n"), 18);
  EXPECT_EQ(link.ReadPeer(18), "GET / HTTP/1.1\r\n\r\n");
}

TEST_F(SocketTest, TcpSocketTransfers_ShortCountsAndRefusedLengths) {
  Connected link;
  std::vector<char> in(100);
  link.Write("0123456789");
  EXPECT_EQ(link.socket.RecvAll(in.data(), 100, 1), 10);  // time-out: the count so far
  EXPECT_EQ(link.socket.RecvAll(in.data(), 0, 1), 0);     // pauses, then returns 0
  EXPECT_EQ(pauses, (std::vector<int>{1000, 1000}));
  // Announced sizes out of bounds fail at once, before anything is read.
  EXPECT_EQ(link.socket.RecvAll(in.data(), -1, 1), -1);
  EXPECT_EQ(link.socket.RecvWithProgress(in.data(), CTcpSocket::kMaxReceiveBytes + 1, 1, 0), -1);
  EXPECT_EQ(pauses.size(), 2u);
  link.Write("abc");
  link.EndWrites();
  EXPECT_EQ(link.socket.RecvWithProgress(in.data(), 100, 0, 0), 3);  // the peer closed
  EXPECT_EQ(std::string(in.data(), 3), "abc");
}

TEST_F(SocketTest, TcpSocketTransfers_SendToAClosedPeerFailsWithoutASignal) {
  Connected link;
  net::Close(link.peer);
  link.peer = -1;
  const std::string data(200000, 'x');
  int result = 0;
  for (int i = 0; i < 50 && result >= 0; ++i) result = link.socket.SendWithProgress(data.data(), 200000, 0);
  EXPECT_LT(result, 0);
}

TEST_F(SocketTest, TcpSocketTransfers_ProgressIsReportedPerChunk) {
  Connected link;
  Reported reported;
  reported.On(link.socket);
  const std::string data(3000, 'd');
  EXPECT_EQ(link.socket.SendWithProgress(data.data(), 3000, 1), 3000);
  EXPECT_EQ(reported.totals, (std::vector<int>{2048, 3000}));  // not the first chunk
  EXPECT_EQ(link.socket.SendWithProgress(data.data(), 1000, 1), 1000);
  EXPECT_EQ(reported.totals.size(), 2u);
  link.ReadPeer(4000);

  link.Write(data);
  std::vector<char> in(3000);
  EXPECT_EQ(link.socket.RecvWithProgress(in.data(), 3000, 2, 1), 3000);
  EXPECT_EQ(reported.totals, (std::vector<int>{2048, 3000, 1024, 2048, 3000}));
  EXPECT_EQ(pauses, std::vector<int>{1000});  // one pause before the first wait

  link.Write(data);
  EXPECT_EQ(link.socket.RecvWithProgress(in.data(), 3000, 2, 0), 3000);  // flag 0: no report
  EXPECT_EQ(reported.totals.size(), 5u);
}

TEST_F(SocketTest, TcpSocketTransfers_SendWithinCarriesEveryByteOrEndsWhenThePeerStopsReading) {
  // As SendWithProgress when the peer reads.
  {
    Connected link;
    Reported reported;
    reported.On(link.socket);
    std::string data(3000, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    bool timedOut = true;
    EXPECT_EQ(link.socket.SendWithin(data.data(), 3000, 1, 1, 1, timedOut), 3000);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(link.ReadPeer(3000), data);
    EXPECT_EQ(reported.totals, (std::vector<int>{2048, 3000}));
  }
  // A send that outlasts its whole limit ends there, though the socket never stopped taking bytes:
  // the first wait holds the sending past the limit, and the next chunk does not go.
  {
    Connected link;
    bool first = true;
    link.socket.SetWaitHook([&] {
      if (first) std::this_thread::sleep_for(std::chrono::milliseconds(1100));
      first = false;
      return true;
    });
    const std::string data(3000, 'x');
    bool timedOut = false;
    EXPECT_EQ(link.socket.SendWithin(data.data(), 3000, 0, 0, 1, timedOut), CTcpSocket::kChunkBytes);
    EXPECT_TRUE(timedOut);
  }
  // A peer that reads nothing, its window small: the send ends at the stall's limit, or at the
  // whole send's, and what went is what the peer gets.
  const std::string data = [] {
    std::string d(8 << 20, '\0');
    for (size_t i = 0; i < d.size(); ++i) d[i] = static_cast<char>(i % 251);
    return d;
  }();
  for (const bool stall : {true, false}) {
    SCOPED_TRACE(stall ? "no progress" : "the whole send");
    Connected link(4096);
    bool timedOut = false;
    const int sent = link.socket.SendWithin(data.data(), static_cast<int>(data.size()), 0, stall ? 1 : 0, stall ? 0 : 1,
                                            timedOut);
    EXPECT_TRUE(timedOut);
    ASSERT_GT(sent, 0);
    ASSERT_LT(sent, static_cast<int>(data.size()));
    link.socket.Close();
    const std::string got = link.ReadPeer(data.size());
    EXPECT_EQ(got.size(), static_cast<size_t>(sent));
    EXPECT_TRUE(got == data.substr(0, got.size()));
  }
}

TEST_F(SocketTest, TcpSocketTransfers_ASendRefusedAfterAWaitThatSaidReadyIsNoProgress) {
  // The system's send takes a few chunks, then refuses every byte while its wait keeps reporting
  // room: the stall's limit runs from the last byte that went and ends the send, and the sending
  // pauses between its tries instead of spinning; with a hook set too, as the link sets one.
  constexpr int kStallSeconds = 1;
  constexpr long long kEndsWithinMs = 2000;
  // Past this the sends go through again, so that a sending that never ends fails the test
  // instead of holding it.
  constexpr long long kLetGoMs = 30000;
  constexpr int kPassed = 3 * CTcpSocket::kChunkBytes;
  platform::ScopedSleeper real{platform::SleeperFn()};  // the pauses between the tries are slept
  const std::string data(64 * 1024, 'r');
  for (const bool hooked : {false, true}) {
    SCOPED_TRACE(hooked ? "with a hook" : "plain");
    Connected link;
    int hookCalls = 0;
    if (hooked) link.socket.SetWaitHook([&] { return ++hookCalls > 0; });
    int taken = 0, refused = 0;
    long long firstRefusal = 0;
    net::TestSeams seams;
    seams.sendSome = [&](net::Socket s, const char* bytes, int length) {
      if (taken < kPassed) {
        const int n = net::Send(s, bytes, std::min(length, kPassed - taken));
        taken += n > 0 ? n : 0;
        return n;
      }
      const long long now = net::MonotonicMs();
      if (firstRefusal == 0) firstRefusal = now;
      if (now - firstRefusal > kLetGoMs) return net::Send(s, bytes, length);
      ++refused;
      return 0;
    };
    bool timedOut = false;
    int sent = 0;
    long long took = 0;
    {
      ScopedTestSeams scoped(std::move(seams));
      const long long began = net::MonotonicMs();
      sent = link.socket.SendWithin(data.data(), static_cast<int>(data.size()), 0, kStallSeconds, 0, timedOut);
      took = net::MonotonicMs() - began;
    }
    EXPECT_TRUE(timedOut);
    EXPECT_EQ(sent, kPassed);
    EXPECT_LT(took, kEndsWithinMs);
    // A try per pause at most (a spinning loop makes hundreds of thousands in the second).
    EXPECT_GT(refused, 0);
    EXPECT_LE(refused, 2 * kStallSeconds * 1000 / CTcpSocket::kNoProgressPauseMs);
    if (hooked) {
      EXPECT_GE(hookCalls, refused);
    }
    link.socket.Close();
    EXPECT_TRUE(link.ReadPeer(data.size()) == data.substr(0, kPassed));
  }
}

// A listening socket whose queue is full: the system drops every further connection request, so
// a connect to it never completes.
struct FullQueue {
  int listener = RawLoopback();
  std::vector<int> fillers;
  FullQueue() {
    net::Listen(listener, 0);
    for (int i = 0; i < 3; ++i) {
      fillers.push_back(net::OpenStream());
      net::StartConnect(fillers.back(), {net::kLoopbackAddress, static_cast<std::uint16_t>(PortOf(listener))});
      // The first one connected, the queue is full: the system drops the next requests.
      if (i == 0) {
        EXPECT_EQ(net::WaitWritable(fillers.back(), 30000), net::WaitResult::kReady);
      }
    }
  }
  ~FullQueue() {
    for (int fd : fillers) net::Close(fd);
    net::Close(listener);
  }
};

TEST_F(SocketTest, TcpSocketWaits_NestedTestSeamsGiveTheOuterOnesBackAtTheirEnd) {
  // The inner scope's set stands alone while it lasts; at its end the outer one is back, and at
  // the outer's end none is left.
  std::vector<char> told;
  auto noting = [&told](char who) {
    net::TestSeams seams;
    seams.waitBegins = [&told, who](const net::Socket*, int, int) { told.push_back(who); };
    return seams;
  };
  const net::Socket s = net::OpenStream();
  ASSERT_NE(s, net::kNoSocket);
  {
    ScopedTestSeams outer(noting('o'));
    net::WaitReadable(s, 0);
    {
      ScopedTestSeams inner(noting('i'));
      net::WaitReadable(s, 0);
    }
    net::WaitReadable(s, 0);
  }
  net::WaitReadable(s, 0);
  net::Close(s);
  EXPECT_EQ(std::string(told.begin(), told.end()), "oio");
}

TEST_F(SocketTest, TcpSocketWaits_AHookRunsBeforeEverySliceAndItsFalseEndsTheWait) {
  // Each wait of a second, against a peer that never gives it what it waits for; `begins` is
  // called once the hook is set, just before the wait.
  using Begins = std::function<void()>;
  struct Case {
    const char* what;
    std::function<bool(const CTcpSocket::WaitHook&, const Begins& begins)> waitFails;
    std::vector<int> pauses = {};  // what it sleeps, with the hook always saying yes
    int asks = 3;                  // calls of a hook that says no from its third on
  };
  const std::string unread(8 << 20, 'u');
  const FullQueue queue;  // full before the waits are recorded
  const std::vector<Case> cases = {
      {"a head from a silent peer",
       [](const CTcpSocket::WaitHook& hook, const Begins& begins) {
         Connected link;
         link.socket.SetWaitHook(hook);
         begins();
         KeptLines head(64);
         return ReadHeadWaiting(link.socket, head, {1, 1, 1, 0}) == HeadReadEnd::kWaitOver;
       }},
      {"a body from a silent peer",
       [](const CTcpSocket::WaitHook& hook, const Begins& begins) {
         Connected link;
         link.socket.SetWaitHook(hook);
         begins();
         char body[64];
         return link.socket.RecvAll(body, sizeof body, 1) == 0;
       },
       std::vector<int>(10, 100),  // the pause before it, slice by slice
       4},                         // the no ends the pause, and the wait after it at once
      {"an accept without a caller",
       [](const CTcpSocket::WaitHook& hook, const Begins& begins) {
         CTcpSocket listener, accepted;
         listener.SetWaitHook(hook);
         begins();
         return listener.Create(CTcpSocket::kStream) == 1 && listener.Listen({0, 2}) == 1 &&
                listener.AcceptWithTimeout(accepted, 1) == 0;
       }},
      {"a connect that never completes",
       [&queue](const CTcpSocket::WaitHook& hook, const Begins& begins) {
         CTcpSocket s;
         s.SetWaitHook(hook);
         begins();
         return s.Create(CTcpSocket::kStream) == 1 && s.Connect("127.0.0.1", PortOf(queue.listener), 1) == 0;
       }},
      {"a send the peer never reads",
       [&unread](const CTcpSocket::WaitHook& hook, const Begins& begins) {
         Connected link(4096);
         link.socket.SetWaitHook(hook);
         begins();
         bool timedOut = false;
         const int length = static_cast<int>(unread.size());
         return link.socket.SendWithin(unread.data(), length, 0, 1, 0, timedOut) < length && timedOut;
       }},
  };
  SliceRecord record;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Always yes: called before every slice of the wait, and no slice is longer than its limit.
    EXPECT_TRUE(c.waitFails(
        [&] {
          record.Round();
          return true;
        },
        [&] { record.Restart(); }));
    EXPECT_TRUE(record.PumpedBeforeEverySlice(CTcpSocket::kWaitSliceMs));
    EXPECT_EQ(pauses, c.pauses);
    // No from the third call on: the wait ends there, as a time-out.
    int asked = 0;
    EXPECT_TRUE(c.waitFails([&] { return ++asked < 3; }, [] {}));
    EXPECT_EQ(asked, c.asks);
    pauses.clear();
  }
}

TEST_F(SocketTest, TcpSocketListen_ABindFailureIsToldWithItsErrorAndShowsNothing) {
  CTcpSocket first;
  ASSERT_EQ(first.Create(CTcpSocket::kStream), 1);
  ASSERT_EQ(first.Listen({0, 2}), 1);
  CTcpSocket second;
  ASSERT_EQ(second.Create(CTcpSocket::kStream), 1);
#ifdef _WIN32
  // A port another socket holds exclusively is refused as an access failure (WSAEACCES).
  const int taken = 10013;
#else
  const int taken = EADDRINUSE;
#endif
  CTcpSocket::ListenFailure failure;
  EXPECT_EQ(second.Listen({static_cast<uint16_t>(first.LocalPort()), 2}, &failure), 0);
  EXPECT_EQ(failure.step, CTcpSocket::ListenFailure::kBind);
  EXPECT_EQ(failure.error, taken);
  EXPECT_EQ(ListenFailureText(failure), "\nバインドに失敗しました。\nerr:" + std::to_string(taken));
  EXPECT_EQ(ListenFailureText({CTcpSocket::ListenFailure::kListen, 0}), "\nlisten()に失敗しました。\n");
  EXPECT_TRUE(second.IsOpen());  // the caller closes it

  CTcpSocket none;
  EXPECT_EQ(none.Listen({0, 2}, &failure), 0);  // not created: nothing to tell
  EXPECT_EQ(failure.step, CTcpSocket::ListenFailure::kNone);
}

TEST_F(SocketTest, TcpSocketLifecycle_CreateCloseAndAddresses) {
  CTcpSocket s;
  EXPECT_EQ(s.Close(), 1);
  EXPECT_EQ(s.Create(CTcpSocket::kStream), 1);
  EXPECT_EQ(s.Create(CTcpSocket::kStream), 0);
  EXPECT_TRUE(s.IsOpen());
  EXPECT_EQ(s.LocalAddress(), "");
  EXPECT_EQ(s.Close(), 1);
  EXPECT_EQ(s.Close(), 1);
  EXPECT_FALSE(s.IsOpen());
  EXPECT_EQ(s.Create(CTcpSocket::kStream), 1);  // a closed object may be created again

  Connected link;
  EXPECT_EQ(link.socket.LocalAddress(), "127.0.0.1");
  EXPECT_EQ(link.socket.PeerAddress(), "127.0.0.1");
  EXPECT_EQ(link.socket.SetKeepAlive(1), 1);
}

TEST_F(SocketTest, TcpSocketAccept_WaitEndsWithoutClientAndAcceptsOne) {
  CTcpSocket listener;
  ASSERT_EQ(listener.Create(CTcpSocket::kStream), 1);
  ASSERT_EQ(listener.Listen({0, 2}), 1);
  CTcpSocket accepted;
  EXPECT_EQ(listener.AcceptWithTimeout(accepted, 1), 0);
  EXPECT_FALSE(accepted.IsOpen());

  const int client = RawLoopback();
  ASSERT_TRUE(RawConnect(client, listener.LocalPort()));
  ASSERT_EQ(listener.AcceptWithTimeout(accepted, 1), 1);
  net::Send(client, "hi\r\n", 4);
  char buffer[16];
  EXPECT_EQ(accepted.ReadLineBlocking(buffer, sizeof buffer), 2);
  net::Close(client);
}

TEST_F(SocketTest, TcpSocketAccept_ConditionalAcceptClosesOtherCallersAndWaitsOn) {
  CTcpSocket listener;
  ASSERT_EQ(listener.Create(CTcpSocket::kStream), 1);
  ASSERT_EQ(listener.Listen({0, 4}), 1);
  ASSERT_EQ(listener.EnableConditionalAccept("127.0.0.1"), 1);

  const int stranger = RawLoopback("127.0.0.2");
  ASSERT_TRUE(RawConnect(stranger, listener.LocalPort()));
  CTcpSocket accepted;
  EXPECT_EQ(listener.AcceptWithTimeout(accepted, 1), 0);
  char byte;
  EXPECT_EQ(net::Recv(stranger, &byte, 1), 0);  // closed by the listener

  const int second = RawLoopback("127.0.0.2");
  const int expected = RawLoopback("127.0.0.1");
  ASSERT_TRUE(RawConnect(second, listener.LocalPort()));
  ASSERT_TRUE(RawConnect(expected, listener.LocalPort()));
  ASSERT_EQ(listener.Accept(accepted), 1);
  EXPECT_EQ(accepted.PeerAddress(), "127.0.0.1");
  net::Close(stranger);
  net::Close(second);
  net::Close(expected);
}

TEST_F(SocketTest, TcpSocketAccept_CloseFromAnotherThreadWakesABlockedAccept) {
  CTcpSocket listener;
  ASSERT_EQ(listener.Create(CTcpSocket::kStream), 1);
  ASSERT_EQ(listener.Listen({0, 2}), 1);
  std::atomic<int> result{-1};
  std::thread waiter([&] {
    CTcpSocket accepted;
    result = listener.Accept(accepted);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  listener.Close();
  waiter.join();
  EXPECT_EQ(result.load(), 0);
}

TEST_F(SocketTest, TcpSocketConnect_ARefusedConnectFailsAndANameResolves) {
  CTcpSocket s;
  ASSERT_EQ(s.Create(CTcpSocket::kStream), 1);
  const int unused = RawLoopback();  // bound, not listening: the connect is refused
  EXPECT_EQ(s.Connect("127.0.0.1", PortOf(unused)), 0);
  net::Close(unused);

  CTcpSocket byName;  // a name resolves too
  ASSERT_EQ(byName.Create(CTcpSocket::kStream), 1);
  const int listener = RawLoopback();
  net::Listen(listener, 1);
  EXPECT_EQ(byName.Connect("localhost", PortOf(listener)), 1);
  net::Close(listener);
}

}  // namespace
