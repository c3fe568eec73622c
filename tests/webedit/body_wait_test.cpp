// The editing server's listener holds a connection until its whole request (head and the body
// the head announces) has come, and only then gives it a worker: connections whose body has not
// come hold no worker, and an honest browser's post is stored as it was sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "tests/loopback.h"
#include "tests/webedit/webedit_support.h"
#include "webedit/http_server.h"
#include "webedit/page_table.h"

namespace {

namespace fs = std::filesystem;

constexpr long kCap = input_limits::kEditorBodyBytes;
constexpr int kLongDeadline = 60;  // seconds; no held connection reaches it within a test
constexpr int kShortDeadline = 5;  // seconds; a held body's bytes are seen long before it
constexpr int kBacklog = 256;      // the tests' connections come at once
constexpr int kCommonEntries = 50;
const char kCommonFile[] = "16tansyuku_01m.html";
const std::string kCommonPage = std::string("/") + kCommonFile;

// Still held: the server has neither answered nor closed it.
bool StillOpen(int fd) { return !ReadableWithin(fd, 0); }

// Closed by the server without a byte of answer.
bool EndedUnanswered(int fd, int capMs = 20000) {
  char c;
  return ReadableWithin(fd, capMs) && ReceiveSome(fd, &c, 1) == 0;
}

// The number the round writes into a common-book entry.
std::string NumberOf(int round, int entry) {
  char text[16];
  std::snprintf(text, sizeof text, "03%04d%03d", round, entry);
  return text;
}

// The body a browser posts for common-book page 1, every entry numbered for the round.
std::string CommonBody(int round) {
  std::string body;
  for (int e = 0; e < kCommonEntries; ++e) {
    char stem[8];
    std::snprintf(stem, sizeof stem, "s%03d", e);
    const std::string s = stem;
    body += (body.empty() ? "" : "&") + s + "n1=" + NumberOf(round, e) + "&" + s + "n2=&" + s + "n3=&" + s + "n4=01";
  }
  return body;
}

class BodyWaitTest : public WebEditTest {
 protected:
  void SetUp() override {
    WebEditTest::SetUp();
    root_ = ScratchFolder() + "body_wait_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    fs::remove_all(root_);
    fs::create_directories(root_);
    fs::copy_file(HtmlFolder() + kCommonFile, root_ + kCommonFile);
    WriteFile(root_ + "hello.txt", "hello");
    server.SetPort(0);
    server.SetDocumentRoot(root_);
    server.SetBacklog(kBacklog);
    for (int i = 0; EditorPageTable[i]; ++i) server.AddPageAlias(EditorPageTable[i], "dlltest.dll");
  }
  void TearDown() override {
    server.StopServer();
    EXPECT_EQ(ui.Remaining(), 0u) << ui.TranscriptText();
    WebEditTest::TearDown();
  }
  // The server (again) with this request time-out.
  void Start(int timeoutSeconds) {
    server.StopServer();
    server.SetRequestTimeout(timeoutSeconds);
    ASSERT_EQ(server.StartServer(), 1);
    port = server.BoundPort();
  }
  std::string Host() const { return "Host: 127.0.0.1:" + std::to_string(port) + "\r\n"; }
  std::string PostHead(const std::string& length) const {
    return "POST " + kCommonPage + " HTTP/1.0\r\n" + Host() +
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + length + "\r\n\r\n";
  }
  std::string PostHead(long length) const { return PostHead(std::to_string(length)); }
  // Connections that each sent `bytes`.
  std::vector<int> Connections(int count, const std::string& bytes) {
    std::vector<int> fds;
    for (int i = 0; i < count; ++i) {
      fds.push_back(ConnectToLoopback(port));
      EXPECT_GE(fds.back(), 0);
      EXPECT_TRUE(SendAllBytes(fds.back(), bytes));
    }
    return fds;
  }
  bool RoundStored(int round) {
    for (int e = 0; e < kCommonEntries; ++e)
      if (Field(Common(e), kTextNumberOffset) != NumberOf(round, e)) return false;
    return true;
  }
  bool NothingStored() {
    for (int e = 0; e < kCommonEntries; ++e)
      if (!Field(Common(e), kTextNumberOffset).empty()) return false;
    return server.postedFlag == 0;
  }

  platform::ScriptedUi ui;
  platform::ScopedSleeper noPauses{platform::ZeroSleeper()};
  CEasyHttpServer server;
  std::string root_;
  unsigned port = 0;
};

// Whole heads whose body never comes, posts and GETs alike: a GET is answered while every one
// of them is still held, and none of them began a request. Past the listener's limit the one held
// longest makes room for the GET.
TEST_F(BodyWaitTest, ConnectionsWhoseBodyHasNotComeHoldNoWorker) {
  Start(kLongDeadline);
  struct Case {
    const char* what;
    std::string head;
    int count;
  };
  const std::string getHead = "GET /hello.txt HTTP/1.0\r\n" + Host() + "Content-Length: 1000\r\n\r\n";
  const Case cases[] = {
      {"post heads", PostHead(1000), CEasyHttpServer::kMaxWorkers},
      {"post heads", PostHead(1000), 2 * CEasyHttpServer::kMaxWorkers},
      {"post heads", PostHead(1000), CEasyHttpServer::kMaxWaitingConnections},
      {"GET heads with a length", getHead, 2 * CEasyHttpServer::kMaxWorkers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " " + c.what);
    std::vector<int> held = Connections(c.count, c.head);
    ASSERT_TRUE(Until([&] { return server.HeldBodies() == c.count; })) << server.HeldBodies() << " held";
    const int begun = server.BegunRequests();
    EXPECT_EQ(BodyOf(Get(port, "/hello.txt")), "hello");
    EXPECT_EQ(server.BegunRequests(), begun + 1);
    const int evicted = std::max(0, c.count - (CEasyHttpServer::kMaxWaitingConnections - 1));
    for (int i = 0; i < c.count; ++i) {
      if (i < evicted) EXPECT_TRUE(EndedUnanswered(held[i])) << i;
      else EXPECT_TRUE(StillOpen(held[i])) << i;
    }
    for (int fd : held) CloseConnection(fd);
    ASSERT_TRUE(Until([&] { return server.HeldBodies() == 0; }));
  }
}

// Connections that send a whole head without its body and dial again as soon as the server
// closes them at their deadline: GETs are answered while the same connections stay open.
TEST_F(BodyWaitTest, ConnectionsThatDialAgainHoldNoWorker) {
  constexpr int kDials = 3;  // each is closed at its deadline and dials again at least this often
  for (const int dialers : {CEasyHttpServer::kMaxWorkers, 2 * CEasyHttpServer::kMaxWorkers}) {
    SCOPED_TRACE(std::to_string(dialers) + " dialers");
    Start(1);
    const std::string head = PostHead(1000);
    const DialingGets gets = GetsBesideDialers(port, dialers, head, kDials);
    EXPECT_GT(gets.besideTheSameOpen, 0) << "of " << gets.answered << " requests none was answered while the same "
                                         << dialers << " connections stayed open";
  }
}

// An honest browser's post, whole at once, with its body after the listener has taken its head,
// or dripped in pieces each after the listener has taken the last: stored exactly and answered
// with the page and the refresh document.
TEST_F(BodyWaitTest, APostWhoseBodyComesLateOrDripsInIsStoredExactly) {
  Start(kLongDeadline);
  enum Way { kAtOnce, kLate, kDripped };
  const struct {
    const char* what;
    Way way;
  } cases[] = {{"at once", kAtOnce}, {"two seconds after its head", kLate}, {"dripped in", kDripped}};
  constexpr size_t kDrip = 97;
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++round;
    const std::string body = CommonBody(round);
    const int begun = server.BegunRequests();
    int fd = ConnectToLoopback(port);
    ASSERT_GE(fd, 0);
    if (c.way == kAtOnce) {
      ASSERT_TRUE(SendAllBytes(fd, PostHead(static_cast<long>(body.size())) + body));
    } else {
      ASSERT_TRUE(SendAllBytes(fd, PostHead(static_cast<long>(body.size()))));
      ASSERT_TRUE(Until([&] { return server.HeldBodies() == 1; }));
      if (c.way == kLate) {
        PauseMs(2000);  // as a browser might, well within the deadline
        ASSERT_TRUE(SendAllBytes(fd, body));
      } else {
        for (size_t at = 0; at < body.size(); at += kDrip) {
          const std::string piece = body.substr(at, kDrip);
          ASSERT_TRUE(SendAllBytes(fd, piece));
          if (at + piece.size() == body.size()) break;
          const long long taken = static_cast<long long>(at + piece.size());
          ASSERT_TRUE(Until([&] { return server.HeldBodyBytes() == taken; }))
              << server.HeldBodyBytes() << " of " << taken;
          EXPECT_EQ(server.BegunRequests(), begun);
        }
      }
    }
    const std::string reply = ReceiveUntilClosed(fd);
    CloseConnection(fd);
    ASSERT_EQ(reply.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << reply.substr(0, 200);
    EXPECT_NE(reply.find(RefreshDocument("127.0.0.1:" + std::to_string(port) + kCommonPage)), std::string::npos);
    EXPECT_TRUE(RoundStored(round));
    EXPECT_EQ(server.postedFlag, 1);
    EXPECT_EQ(server.BegunRequests(), begun + 1);
    server.postedFlag = 0;
  }
}

// A request that cannot be whole ends unanswered, nothing decoded or stored, and never holds a
// worker: at its deadline when its body stops short, at once when its length is refused or the
// client closes before the body is whole.
TEST_F(BodyWaitTest, ARequestThatCannotBeWholeEndsUnanswered) {
  const std::string body = CommonBody(1);
  const long length = static_cast<long>(body.size());
  const struct {
    const char* what;
    std::string length;  // the head's Content-Length
    size_t sent;         // bytes of the body sent
    int deadline;        // the request time-out
    long long held;      // body bytes the listener holds before the end; -1: never held
    bool closeSending;   // the client says it is done after the bytes
  } cases[] = {
      {"a body short by one byte", std::to_string(length), body.size() - 1, kShortDeadline, length - 1, false},
      {"a length past the cap", std::to_string(kCap + 1), body.size(), kLongDeadline, -1, false},
      {"a length without digits", "x" + std::to_string(length), body.size(), kLongDeadline, -1, false},
      {"a body cut short by the client's close", std::to_string(length), body.size() / 2, kLongDeadline, -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start(c.deadline);
    const int begun = server.BegunRequests();
    int fd = ConnectToLoopback(port);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendAllBytes(fd, PostHead(c.length) + body.substr(0, c.sent)));
    if (c.closeSending) EndSending(fd);
    if (c.held >= 0) {
      ASSERT_TRUE(Until([&] { return server.HeldBodies() == 1 && server.HeldBodyBytes() == c.held; }))
          << server.HeldBodyBytes() << " held";
    }
    // Within the cap of this wait only when the server closes it before a long deadline.
    EXPECT_TRUE(EndedUnanswered(fd));
    CloseConnection(fd);
    EXPECT_EQ(server.BegunRequests(), begun);
    EXPECT_TRUE(NothingStored());
  }
}

// A stop closes, unanswered, the connections whose body has not come, long before their
// deadline, while a whole request already given a worker is still answered.
TEST_F(BodyWaitTest, AStopClosesHeldBodiesAndAnswersAWholeRequest) {
  Start(kLongDeadline);
  constexpr int kHeld = 2 * CEasyHttpServer::kMaxWorkers;
  HeldAppLock lock;
  int whole = ConnectToLoopback(port);
  ASSERT_GE(whole, 0);
  ASSERT_TRUE(SendAllBytes(whole, "GET /hello.txt HTTP/1.0\r\n" + Host() + "\r\n"));
  ASSERT_TRUE(Until([&] { return server.BegunRequests() == 1; }));
  std::vector<int> held = Connections(kHeld, PostHead(1000));
  ASSERT_TRUE(Until([&] { return server.HeldBodies() == kHeld; }));
  // The answer waits for the lock until the stop has closed the held connections. Half the
  // deadline after their accept, a close can only have come from the stop.
  constexpr int kStopBoundSeconds = kLongDeadline / 2;
  std::string reply;
  bool closedByStop = false;
  std::thread client([&] {
    closedByStop = ReadableWithin(held.front(), kStopBoundSeconds * 1000);
    lock.Release();
    reply = ReceiveUntilClosed(whole);
  });
  const auto begin = std::chrono::steady_clock::now();
  server.StopServer();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  client.join();
  EXPECT_TRUE(closedByStop) << "the stop left the held connections open";
  EXPECT_LT(seconds, kStopBoundSeconds) << "the stop waited for a held body's deadline";
  EXPECT_EQ(BodyOf(reply), "hello");
  for (int fd : held) {
    EXPECT_TRUE(EndedUnanswered(fd));
    CloseConnection(fd);
  }
  CloseConnection(whole);
  EXPECT_EQ(server.BegunRequests(), 1);
}

// 64 bodies held at once cost their bytes and at most a piece each, whatever they announced:
// near the cap, and a few bytes of the cap's length. A GET is answered beside them.
TEST_F(BodyWaitTest, HeldBodiesTakeOnlyTheBytesThatCame) {
#ifdef _WIN32
  GTEST_SKIP() << "counts the allocated bytes through mallinfo2, which the Windows C runtime does not have";
#endif
  constexpr int kHeld = CEasyHttpServer::kMaxWaitingConnections;
  constexpr long long kSlack = 1024 * 1024;  // the held connections' heads and the test's own
  Start(kLongDeadline);
  for (const long sent : {8L, 1000000L}) {
    SCOPED_TRACE(std::to_string(sent) + " bytes of " + std::to_string(kCap));
    const std::string head = PostHead(kCap) + std::string(static_cast<size_t>(sent), 'x');
    const size_t before = AllocatedBytes();
    std::vector<int> held = Connections(kHeld, head);
    const long long arrived = static_cast<long long>(kHeld) * sent;
    ASSERT_TRUE(Until([&] { return server.HeldBodies() == kHeld && server.HeldBodyBytes() == arrived; }))
        << server.HeldBodyBytes() << " of " << arrived;
    const long long grown = static_cast<long long>(AllocatedBytes()) - static_cast<long long>(before);
    EXPECT_LE(grown, arrived + kHeld * static_cast<long long>(input_limits::kBodyBlockBytes) + kSlack)
        << grown << " bytes for " << kHeld << " bodies of " << sent << " bytes";
    EXPECT_EQ(BodyOf(Get(port, "/hello.txt")), "hello");
    for (int fd : held) CloseConnection(fd);
    ASSERT_TRUE(Until([&] { return server.HeldBodies() == 0; }));
  }
}

}  // namespace
