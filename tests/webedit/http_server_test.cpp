// The editing server on loopback: posts rendered back, refused paths and hosts, slow clients, stop.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>

#include "netcore/text_codec.h"
#include "platform/app_lock.h"
#include "platform/net.h"
#include "tests/loopback.h"
#include "tests/net_seams.h"
#include "tests/webedit/webedit_support.h"
#include "webedit/http_server.h"
#include "webedit/page_table.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kFixedTime = std::int64_t{1767225600} * 1000;  // Thu, 01 Jan 2026 00:00:00 GMT
const char kDate[] = "Date: Thu, 01 Jan 2026 00:00:00 GMT\r\n";

std::string Stem(const char* format, int a, int b = 0) {
  char text[24];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

// The body a browser posts for a common-book page: every entry's four fields in order.
std::string CommonPageBody(int page, const std::map<int, std::vector<std::string>>& entries) {
  std::string body;
  for (int e = (page - 1) * 50; e < page * 50; ++e) {
    std::vector<std::string> v = {"", "", "", "01"};
    auto it = entries.find(e);
    if (it != entries.end()) v = it->second;
    std::string s = Stem("s%03d", e);
    body += (body.empty() ? "" : "&") + s + "n1=" + CTextCodec::UrlEncode(v[0]) + "&" + s +
            "n2=" + CTextCodec::UrlEncode(v[1]) + "&" + s + "n3=" + CTextCodec::UrlEncode(v[2]) + "&" + s +
            "n4=" + v[3];
  }
  return body;
}

std::string MyPageBody(int page, const std::map<std::pair<int, int>, std::string>& numbers) {
  std::string body;
  for (int position = 101 + 2 * (page - 1); position < 103 + 2 * (page - 1); ++position) {
    for (int n = 980; n <= 999; ++n) {
      auto it = numbers.find({position, n});
      std::string s = Stem("t%03d_%03d", position, n);
      body += (body.empty() ? "" : "&") + s + "n1=" + (it == numbers.end() ? "" : it->second) + "&" + s + "n2=&" + s +
              "n3=";
    }
  }
  return body;
}

// A window of the program that carries a browser page's title.
class TitledWindow : public platform::Window {
 public:
  explicit TitledWindow(const std::string& caption) {
    RegisterWindow();
    SetCaption(caption);
  }
  ~TitledWindow() override { UnregisterWindow(); }
};

// A connection to the editor; with `receiveBuffer`, the client's receive buffer is that small.
int ConnectLoopback(unsigned port, int receiveBuffer = 0) {
  int fd = ConnectToLoopback(port, receiveBuffer);
  EXPECT_GE(fd, 0);
  return fd;
}

class EditorServerTest : public WebEditTest {
 protected:
  void SetUp() override {
    WebEditTest::SetUp();
    platform::SetClock([] { return kFixedTime; });
    root_ = ScratchFolder() + "editor_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    fs::remove_all(root_);
    fs::create_directories(root_ + "sub");
    for (const char* page : {"16tansyuku_01m.html", "16tansyuku_03m.html", "17tel_02m.html", "19one_01m.html"})
      fs::copy_file(HtmlFolder() + page, root_ + page);
    WriteFile(root_ + "16tansyuku.html", "<html><input type=\"text\" name=\"s000n1\"></html>");
    WriteFile(root_ + "hello.txt", "hello");
    WriteFile(root_ + "sub/page.htm", "<p>sub</p>");
    WriteFile(root_ + "../outside_secret.txt", "secret");
    server.SetPort(0);
    server.SetDocumentRoot(root_);
    server.SetIndexPage("16tansyuku.html");
    server.SetRequestTimeout(2);
    for (int i = 0; EditorPageTable[i]; ++i) server.AddPageAlias(EditorPageTable[i], "dlltest.dll");
    ASSERT_EQ(server.StartServer(), 1);
    port = server.BoundPort();
    ASSERT_NE(port, 0u);
  }
  void TearDown() override {
    server.StopServer();
    EXPECT_EQ(ui.Remaining(), 0u) << ui.TranscriptText();
    platform::SetClock(nullptr);
    WebEditTest::TearDown();
  }
  std::string Host() const { return "Host: 127.0.0.1:" + std::to_string(port) + "\r\n"; }
  // The server again with another request time-out (and backlog, when given).
  void Restart(int timeoutSeconds, int backlog = 0) {
    server.StopServer();
    server.SetRequestTimeout(timeoutSeconds);
    if (backlog) server.SetBacklog(backlog);
    ASSERT_EQ(server.StartServer(), 1);
    port = server.BoundPort();
  }

  platform::ScriptedUi ui;
  platform::ScopedSleeper noPauses{platform::ZeroSleeper()};
  CEasyHttpServer server;
  std::string root_;
  unsigned port = 0;
};

TEST_F(EditorServerTest, AnswersByteForByte) {
  const std::string notFound = std::string("HTTP/1.0 404 Not Found\r\n") + kDate +
                               "Server: EasyHttpServer/1.0\r\nCache-Control: no-cache\r\n\r\n";
  EXPECT_EQ(Get(port, "/missing.html"), notFound);
  const std::string hello = std::string("HTTP/1.0 200 OK\r\n") + kDate +
                            "Server: EasyHttpServer/1.0\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n"
                            "Cache-Control: no-cache\r\n\r\nhello";
  EXPECT_EQ(Get(port, "/hello.txt"), hello);
  EXPECT_EQ(Exchange(port, "HEAD /hello.txt HTTP/1.0\r\n" + Host() + "\r\n"), hello);  // HEAD is a GET
  // A folder part stays; the root gives the index page as a plain file, not filled in.
  std::string sub = Get(port, "/sub/page.htm");
  EXPECT_NE(sub.find("Content-Type: text/html\r\n"), std::string::npos);
  EXPECT_EQ(BodyOf(sub), "<p>sub</p>");
  EXPECT_EQ(BodyOf(Get(port, "/")), "<html><input type=\"text\" name=\"s000n1\"></html>");
  // A settings page without its template answers as a missing file does.
  EXPECT_EQ(Get(port, "/01hosyu_01m.html"), notFound);
}

TEST_F(EditorServerTest, ACommonEntryIsPostedAndRenderedBack) {
  std::string kanji21;
  for (int i = 0; i < 21; ++i) kanji21 += "漢";
  std::string body = CommonPageBody(1, {{0, {"0312345678", "山田&", "ﾔﾏﾀﾞ", "05"}},
                                        {1, {"0311", kanji21, "", "01"}},
                                        {2, {"0322", "a" + kanji21, "", "01"}}});
  std::string reply = Post(port, "/16tansyuku_01m.html", body);
  PhoneBookText t = Common(0);
  EXPECT_EQ(Field(t, kTextNumberOffset), "0312345678");
  EXPECT_EQ(Field(t, kKanjiOffset), "山田&");
  EXPECT_EQ(Field(t, kKanaOffset), "ﾔﾏﾀﾞ");
  EXPECT_EQ(t.bytes[kGroupOffset], '5');
  EXPECT_EQ(Field(Common(1), kKanjiOffset), kanji21.substr(0, 20));
  EXPECT_EQ(Field(Common(2), kKanjiOffset), "a" + kanji21.substr(0, 18));  // the cut lead byte went
  EXPECT_EQ(server.postedFlag, 1);

  // The answer is the page rendered again, then the refresh document beyond its length.
  ASSERT_EQ(reply.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << reply.substr(0, 200);
  size_t lengthAt = reply.find("Content-Length: ");
  ASSERT_NE(lengthAt, std::string::npos);
  size_t length = std::stoul(reply.substr(lengthAt + 16));
  std::string page = BodyOf(reply).substr(0, length);
  std::string after = BodyOf(reply).substr(length);
  EXPECT_EQ(after, RefreshDocument("127.0.0.1:" + std::to_string(port) + "/16tansyuku_01m.html"));
  EXPECT_NE(page.find("name=\"s000n1\" size=\"26\" maxlength=\"24\" value=\"0312345678\""), std::string::npos);
  EXPECT_NE(page.find("value=\"山田&amp;\""), std::string::npos);
  EXPECT_NE(page.find("value=\"ﾔﾏﾀﾞ\""), std::string::npos);
  EXPECT_NE(page.find("<select name=\"s000n4\"><option  value=\"00\">0</option><option  value=\"01\">1</option>"
                      "<option  value=\"02\">2</option><option  value=\"03\">3</option><option  value=\"04\">4</option>"
                      "<option  value=\"05\" selected >5</option>"),
            std::string::npos);
  EXPECT_NE(page.find("value=\"" + kanji21.substr(0, 20) + "\""), std::string::npos);
  EXPECT_EQ(page.find("\r\r\n"), std::string::npos);

  // A GET renders the same values and has no refresh document.
  std::string again = BodyOf(Get(port, "/16tansyuku_01m.html"));
  EXPECT_EQ(again, page);
}

TEST_F(EditorServerTest, ADuplicateIsReportedInTheErrorDialogAndTheNextRenderDropsIt) {
  DuplicateCheckEnabled = 1;
  data.SyncPhoneBookCopies(0, 0, 2);
  ui.ExpectMessageBox("短縮番号100番と149番が重複して登録されています。", "エラー",
                      platform::MB_ICONERROR | platform::MB_SYSTEMMODAL, platform::IDOK);
  std::string reply = Post(port, "/16tansyuku_03m.html",
                           CommonPageBody(3,
                                          {{100, {"0311112222", "", "", "01"}}, {149, {"0311112222", "", "", "01"}}}));
  ASSERT_EQ(reply.rfind("HTTP/1.0 200 OK\r\n", 0), 0u);
  // The render after the post re-stored the page: the later entry lost its number.
  EXPECT_EQ(Field(Common(100), kTextNumberOffset), "0311112222");
  EXPECT_EQ(Field(Common(149), kTextNumberOffset), "");
  std::string page = BodyOf(Get(port, "/16tansyuku_03m.html"));
  EXPECT_NE(page.find("name=\"s100n1\" size=\"26\" maxlength=\"24\" value=\"0311112222\""), std::string::npos);
  EXPECT_NE(page.find("name=\"s149n1\" size=\"26\" maxlength=\"24\" value=\"\""), std::string::npos);
}

TEST_F(EditorServerTest, ADuplicateIsShownOverTheBrowserWindowWithThePageTitle) {
  DuplicateCheckEnabled = 1;
  data.SyncPhoneBookCopies(0, 0, 2);
  TitledWindow browser(MakePageWindowTitle(103, false));
  ui.ExpectMessageBox("収容位置104の短縮番号981番と985番が重複して登録されています。", "エラー",
                      platform::MB_ICONWARNING | platform::MB_SETFOREGROUND | platform::MB_TOPMOST, platform::IDOK);
  Post(port, "/17tel_02m.html", MyPageBody(2, {{{104, 981}, "0455"}, {{104, 985}, "0455"}}));
  auto boxes = ui.Transcript(platform::ScriptedUi::Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
}

TEST_F(EditorServerTest, KeyFieldsAreStoredAndARefusalEndsThePost) {
  data.refusedKeys = {"i92_101_02"};
  std::string reply = Post(port, "/19one_01m.html",
                           "i92_101_01n1=1&i92_101_01n2=012&i92_101_02n1=F&i92_101_02n2=113&"
                           "i92_101_03n1=1&i92_101_03n2=005");
  EXPECT_EQ(data.storedKeys, (std::vector<std::string>{"i92_101_01-1,012"}));
  EXPECT_EQ(reply.rfind("HTTP/1.0 200 OK\r\n", 0), 0u);
  EXPECT_EQ(server.postedFlag, 0);  // not a phone-book page
  EXPECT_NE(reply.find("<meta http-equiv=\"Refresh\""), std::string::npos);
}

TEST_F(EditorServerTest, PathsNeverLeaveTheDocumentFolder) {
  // clang-format off
  const char* const paths[] = {"/../outside_secret.txt", "/%2e%2e/outside_secret.txt", "/sub/..%5c..%5coutside_secret.txt",
                               "/hello.txt%00.html",      "/C:/hello.txt",              "http://127.0.0.1/hello.txt",
                               "/sub",                     "/sub/"};
  // clang-format on
  for (const char* path : paths) {
    std::string reply = Get(port, path);
    EXPECT_EQ(reply.rfind("HTTP/1.0 404 Not Found\r\n", 0), 0u) << path << "\n" << reply;
    EXPECT_EQ(BodyOf(reply), "") << path;
  }
}

TEST_F(EditorServerTest, ForeignHostsAndOriginsAreRefused) {
  const std::string forbidden = std::string("HTTP/1.0 403 Forbidden\r\n") + kDate +
                                "Server: EasyHttpServer/1.0\r\nCache-Control: no-cache\r\n\r\n";
  EXPECT_EQ(Exchange(port, "GET /hello.txt HTTP/1.0\r\nHost: evil.example\r\n\r\n"), forbidden);
  EXPECT_EQ(Exchange(port, "GET /hello.txt HTTP/1.0\r\n\r\n"), forbidden);
  EXPECT_EQ(BodyOf(Exchange(port, "GET /hello.txt HTTP/1.0\r\nHost: localhost:" + std::to_string(port) + "\r\n\r\n")),
            "hello");
  std::string body = CommonPageBody(1, {{0, {"0312345678", "", "", "01"}}});
  std::string post = "POST /16tansyuku_01m.html HTTP/1.0\r\n" + Host() +
                     "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\n";
  EXPECT_EQ(Exchange(port, post + "Origin: http://evil.example\r\n\r\n" + body), forbidden);
  EXPECT_EQ(Field(Common(0), kTextNumberOffset), "");
  std::string own = Exchange(port, post + "Origin: http://127.0.0.1:" + std::to_string(port) + "\r\n\r\n" + body);
  EXPECT_EQ(own.rfind("HTTP/1.0 200 OK", 0), 0u);
  EXPECT_EQ(Field(Common(0), kTextNumberOffset), "0312345678");
}

TEST_F(EditorServerTest, HeaderNamesIgnoreCaseAndPostsFromElsewhereAreRefused) {
  const std::string forbidden = std::string("HTTP/1.0 403 Forbidden\r\n") + kDate +
                                "Server: EasyHttpServer/1.0\r\nCache-Control: no-cache\r\n\r\n";
  std::string body = CommonPageBody(1, {{0, {"0312345678", "", "", "01"}}});
  std::string post = "POST /16tansyuku_01m.html HTTP/1.0\r\n" + Host() +
                     "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\n";
  const std::string own = "http://127.0.0.1:" + std::to_string(port);
  // clang-format off
  const char* const refused[] = {
      "origin: http://evil.example\r\n",
      "Origin:http://evil.example\r\n",
      "ORIGIN: http://evil.example\r\n",
      "Origin: http://evil.example\r\nOrigin: {own}\r\n",
      "Origin: {own}\r\nOrigin: {own}\r\n",
      "Referer: http://evil.example/page.html\r\n",
      "referer: http://evil.example/\r\n",
  };
  // clang-format on
  for (std::string extra : refused) {
    for (size_t at; (at = extra.find("{own}")) != std::string::npos;) extra.replace(at, 5, own);
    EXPECT_EQ(Exchange(port, post + extra + "\r\n" + body), forbidden) << extra;
  }
  EXPECT_EQ(Field(Common(0), kTextNumberOffset), "");
  // Every header name in any case: the body is read and decoded.
  std::string lower = "POST /16tansyuku_01m.html HTTP/1.0\r\nhost: 127.0.0.1:" + std::to_string(port) +
                      "\r\ncontent-type: application/x-www-form-urlencoded\r\ncontent-length:" +
                      std::to_string(body.size()) + "\r\nReferer: " + own + "/16tansyuku_01m.html\r\n\r\n" + body;
  EXPECT_EQ(Exchange(port, lower).rfind("HTTP/1.0 200 OK", 0), 0u);
  EXPECT_EQ(Field(Common(0), kTextNumberOffset), "0312345678");
}

TEST_F(EditorServerTest, LinksInsideTheDocumentFolderAreNotFollowed) {
#ifdef _WIN32
  GTEST_SKIP() << "needs reparse points, which Wine cannot make (CreateSymbolicLinkW reports success "
                  "and makes nothing; a POSIX link shows as a plain file), and a named pipe in the "
                  "folder (mkfifo), which Windows has not";
#else
  const std::string outside = ScratchFolder() + "outside_" +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name();
  fs::remove_all(outside);
  fs::create_directories(outside);
  WriteFile(outside + "/secret.txt", "secret");
  fs::copy_file(HtmlFolder() + "16tansyuku_05m.html", outside + "/16tansyuku_05m.html");
  fs::create_symlink(outside + "/secret.txt", root_ + "link.txt");
  fs::create_symlink(outside, root_ + "linked");
  fs::create_symlink(outside + "/16tansyuku_05m.html", root_ + "16tansyuku_05m.html");
  fs::create_symlink("hello.txt", root_ + "sub/near.txt");  // even one that stays inside
  ASSERT_EQ(mkfifo((root_ + "pipe.txt").c_str(), 0600), 0);
  for (const char* path : {"/link.txt", "/linked/secret.txt", "/16tansyuku_05m.html", "/sub/near.txt", "/pipe.txt"}) {
    std::string reply = Get(port, path);
    EXPECT_EQ(reply.rfind("HTTP/1.0 404 Not Found\r\n", 0), 0u) << path << "\n" << reply.substr(0, 200);
  }
  // A reader left waiting on the pipe (it would hold the stop) is let go.
  int writer = open((root_ + "pipe.txt").c_str(), O_WRONLY | O_NONBLOCK);
  if (writer >= 0) close(writer);
  // The real files beside the links are served as before.
  EXPECT_EQ(BodyOf(Get(port, "/hello.txt")), "hello");
  EXPECT_NE(BodyOf(Get(port, "/16tansyuku_03m.html")).find("s100n1"), std::string::npos);
  fs::remove_all(outside);
#endif
}

TEST_F(EditorServerTest, ATruncatedOrOversizedPostChangesNothing) {
  std::string body = CommonPageBody(1, {{0, {"0312345678", "", "", "01"}}});
  std::string head = "POST /16tansyuku_01m.html HTTP/1.0\r\n" + Host() +
                     "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: ";
  EXPECT_EQ(Exchange(port, head + std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, body.size() / 2), true),
            "");
  EXPECT_EQ(Exchange(port, head + "2000000\r\n\r\n" + body, true), "");
  EXPECT_EQ(Exchange(port, head + "-1\r\n\r\n" + body, true), "");
  EXPECT_EQ(Field(Common(0), kTextNumberOffset), "");
  EXPECT_EQ(server.postedFlag, 0);
}

// Lines about the line buffer's 1,024 bytes and twice that: a line too long for it is cut
// there and the rest of it passed over up to its line end, so the head ends at its empty line,
// the line after a long one is read whole, and no header line is ever taken as the body.
TEST_F(EditorServerTest, LinesAtTheBuffersEdgeEndWhereTheyEnd) {
  for (size_t length : {1020u, 1021u, 1022u, 1023u, 1024u, 1025u, 1026u, 2045u, 2046u, 2047u, 2048u}) {
    SCOPED_TRACE(length);
    // A long request line is answered; cut before its last blank, the path goes with that
    // (one blank is left) and the answer is 404. Never 403: the Host line after it is kept.
    const std::string start = "GET /hello.txt?pad=", end = " HTTP/1.0";
    const std::string line = start + std::string(length - start.size() - end.size(), 'a') + end;
    std::string reply = Exchange(port, line + "\r\n" + Host() + "\r\n");
    const bool pathKept = line.rfind(' ') < static_cast<size_t>(kRequestHeadLimits.lineBytes - 1);
    EXPECT_EQ(reply.substr(0, reply.find("\r\n")), pathKept ? "HTTP/1.0 200 OK" : "HTTP/1.0 404 Not Found");
    // A post whose head holds the long line twice: after the first, a line that would run a
    // command if it were taken as the body; the second is the head's last.
    const std::string pad = "X-Pad: " + std::string(length - 7, 'p') + "\r\n";
    const std::string number = "03" + std::to_string(length) + "0000";
    const std::string body = "s000n1=" + number + "&s000n2=&s000n3=&s000n4=01";
    data.ran.clear();
    reply = Exchange(port, "POST /16tansyuku_01m.html HTTP/1.0\r\n" + Host() +
                               "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\n" + pad + "h000=1000&x=\r\n" + pad + "\r\n" + body);
    EXPECT_EQ(reply.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << reply.substr(0, 100);
    EXPECT_EQ(Field(Common(0), kTextNumberOffset), number);
    EXPECT_TRUE(data.ran.empty()) << data.ran.front();
  }
}

TEST_F(EditorServerTest, AnIdleConnectionHoldsUpNobody) {
  int idle = ConnectLoopback(port);
  EXPECT_EQ(BodyOf(Get(port, "/hello.txt")), "hello");
  // The server gives up on the quiet connection after its time-out and closes it unanswered.
  ASSERT_TRUE(ReadableWithin(idle, 8000));
  char c;
  EXPECT_EQ(ReceiveSome(idle, &c, 1), 0);
  CloseConnection(idle);
}

TEST_F(EditorServerTest, ARequestThatTricklesInEndsAtItsDeadline) {
  // A byte every 400 ms never leaves the 2 s of the request time-out between two bytes, but
  // the whole request gets those 2 s only.
  int fd = ConnectLoopback(port);
  std::string start = "GET /hello.txt HTTP/1.0\r\n" + Host() + "X-Slow: ";
  ASSERT_TRUE(SendAllBytes(fd, start));
  bool ended = false;
  for (int i = 0; i < 25 && !ended; ++i) {
    if (ReadableWithin(fd, 400)) {
      char c;
      ended = ReceiveSome(fd, &c, 1) <= 0;
      break;
    }
    ended = !SendAllBytes(fd, "a");
  }
  EXPECT_TRUE(ended) << "the trickling request was still read after ten seconds";
  CloseConnection(fd);
  EXPECT_EQ(BodyOf(Get(port, "/hello.txt")), "hello");
}

TEST_F(EditorServerTest, AClientThatStopsReadingHoldsUpNobodyElse) {
#ifdef _WIN32
  GTEST_SKIP() << "Wine queues a blocking send whatever the peer reads and never ends it at the "
                  "send time-out (SO_SNDTIMEO), so a stalled answer cannot be made here";
#endif
  server.StopServer();
  server.SetRequestTimeout(1);
  ASSERT_EQ(server.StartServer(), 1);
  port = server.BoundPort();
  // Far more than the system buffers between the two ends hold.
  WriteFile(root_ + "huge.bin", std::string(16 * 1024 * 1024, 'x'));
  int stalled = ConnectLoopback(port, 4096);
  std::string request = "GET /huge.bin HTTP/1.0\r\n" + Host() + "\r\n";
  ASSERT_TRUE(SendAllBytes(stalled, request));
  // Its answer has begun: the worker holds the lock, and its sends soon stall.
  ASSERT_TRUE(ReadableWithin(stalled, 10000));
  // The stalled answer holds the lock only until its send times out; then the next is served.
  EXPECT_EQ(BodyOf(Get(port, "/hello.txt")), "hello");
  // The stalled answer was ended, not finished.
  std::string got;
  char buffer[65536];
  for (long n; (n = ReceiveSome(stalled, buffer, sizeof buffer)) > 0;) got.append(buffer, static_cast<size_t>(n));
  EXPECT_LT(got.size(), 16u * 1024 * 1024);
  CloseConnection(stalled);
}

TEST_F(EditorServerTest, AFailingAcceptIsTriedAgainOnlyAfterAPause) {
#ifdef _WIN32
  GTEST_SKIP() << "makes every accept fail by shutting the listening socket down, which only POSIX "
                  "allows: Winsock refuses the shutdown of a listener and accept goes on waiting";
#endif
  std::atomic<int> pauses{0};
  platform::ScopedSleeper count([&](int ms) {
    if (ms == CEasyHttpServer::kAcceptRetryMs) ++pauses;
    PauseMs(1);
  });
  server.GetListenSocket().Shutdown();  // from now on every accept fails at once
  Until([&] { return pauses >= 3; });
  EXPECT_GE(pauses.load(), 3);
}

// Every worker holds a whole request and waits for the application lock, which the caller holds;
// returns their clients once each has its worker.
std::vector<int> FillTheWorkers(CEasyHttpServer& server, unsigned port, const std::string& host) {
  std::vector<int> begun;
  const int before = server.BegunRequests();
  const std::string head = "GET /hello.txt HTTP/1.0\r\n" + host + "\r\n";
  for (int i = 0; i < CEasyHttpServer::kMaxWorkers; ++i) {
    begun.push_back(ConnectLoopback(port));
    EXPECT_TRUE(SendAllBytes(begun.back(), head));
  }
  Until([&] { return server.BegunRequests() - before == CEasyHttpServer::kMaxWorkers; });
  EXPECT_EQ(server.BegunRequests() - before, CEasyHttpServer::kMaxWorkers);
  return begun;
}

// The waits of the server's threads as they begin, as the socket layer tells of them, so that a
// test waits for the state it needs instead of for a time. The listener is the thread that waits
// on several sockets at once: its wake socket, the listening one while it accepts, and the
// connections whose head is coming.
class ServerWaits {
 public:
  struct Wait {
    bool listener;
    int watched;       // sockets
    int milliseconds;  // its limit, -1 for none
    platform::net::Socket first;
  };
  using Done = std::function<bool(const std::vector<Wait>&)>;
  // What is waited for comes at once on a quiet machine; this bound only ends a test whose server
  // never gets there.
  static constexpr int kBoundMs = 60000;

  ServerWaits() : own_(std::this_thread::get_id()), seams_(Noting()) {}
  ServerWaits(const ServerWaits&) = delete;
  ServerWaits& operator=(const ServerWaits&) = delete;

  // Forgets the waits so far.
  void Restart() {
    std::lock_guard<std::mutex> lock(mutex_);
    waits_.clear();
  }
  // Until the waits since the restart are `done`; false when the bound passed first.
  bool Until(const Done& done) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(kBoundMs), [&] { return done(waits_); });
  }
  // Until the listener has taken in every head that was coming: it began a wait with a deadline (a
  // head coming) and after it a wait without one, on `watched` sockets (the wake socket, and the
  // listening one while it accepts).
  bool UntilTheListenerHasTakenTheHeads(int watched) {
    return Until([watched](const std::vector<Wait>& waits) {
      bool coming = false;
      for (const Wait& w : waits) {
        if (!w.listener) continue;
        if (w.milliseconds >= 0) coming = true;
        else if (coming && w.watched == watched) return true;
      }
      return false;
    });
  }

 private:
  platform::net::TestSeams Noting() {
    platform::net::TestSeams seams;
    seams.waitBegins = [this](const platform::net::Socket* sockets, int count, int milliseconds) {
      const std::thread::id thread = std::this_thread::get_id();
      if (thread == own_) return;  // the test's own clients
      std::lock_guard<std::mutex> lock(mutex_);
      if (count > 1) listener_ = thread;
      waits_.push_back({thread == listener_, count, milliseconds, count > 0 ? sockets[0] : platform::net::kNoSocket});
      changed_.notify_all();
    };
    return seams;
  }

  const std::thread::id own_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread::id listener_;
  std::vector<Wait> waits_;
  ScopedTestSeams seams_;  // last: made after, and gone before, what its seam touches
};

TEST_F(EditorServerTest, WorkersAreCappedAndAWorkerThatEndsWakesTheListener) {
  ServerWaits waits;
  Restart(30);
  HeldAppLock lock;
  const int before = server.BegunRequests();
  std::vector<int> begun = FillTheWorkers(server, port, Host());
  waits.Restart();
  int next = ConnectLoopback(port);
  std::string request = "GET /hello.txt HTTP/1.0\r\n" + Host() + "\r\n";
  ASSERT_TRUE(SendAllBytes(next, request));
  // The head taken, the listener waits on its wake socket and the listening one; the ninth
  // request has no worker, as 8 answer at once.
  ASSERT_TRUE(waits.UntilTheListenerHasTakenTheHeads(2));
  EXPECT_EQ(server.BegunRequests() - before, 8);
  // While every worker is taken and nothing comes, the listener waits once, without a time of
  // its own: it does not poll for a free worker.
  const int listenerWaits = server.ListenerWaits();
  EXPECT_FALSE(ReadableWithin(next, 500)) << "answered while every worker was taken";
  EXPECT_EQ(server.ListenerWaits(), listenerWaits);
  // The workers answer and end, which wakes the listener, and the waiting request gets one:
  // nothing else could wake it, as no request is coming whose deadline would end the wait.
  lock.Release();
  std::string reply = ReceiveUntilClosed(next, 10000);
  EXPECT_EQ(BodyOf(reply), "hello");
  CloseConnection(next);
  for (int fd : begun) CloseConnection(fd);
}

// A browser's connections come together. While the listener takes none (every worker is taken
// and as many whole requests wait), the system's queue holds them: each connects at once, none waits
// for the system's retry of a dropped connection request a second later. With a queue of 2 the
// system holds 3 (on Linux) and drops the others' requests.
TEST_F(EditorServerTest, ABurstOfConnectionsWaitsInTheQueueWhileTheListenerTakesNone) {
  namespace net = platform::net;
  constexpr int kBurst = 6;
  constexpr int kConnectWaitMs = 900;  // within the system's first retry of a connection request
  ServerWaits waits;
  for (const int backlog : {0, 2}) {
    SCOPED_TRACE(backlog ? "a queue of 2" : "the configured queue");
    Restart(30, backlog);
    HeldAppLock lock;
    std::vector<int> begun = FillTheWorkers(server, port, Host());
    waits.Restart();
    std::vector<int> waiting;
    const std::string request = "GET /hello.txt HTTP/1.0\r\n" + Host() + "\r\n";
    for (int i = 0; i < CEasyHttpServer::kMaxWorkers; ++i) {
      waiting.push_back(ConnectLoopback(port));
      ASSERT_TRUE(SendAllBytes(waiting.back(), request));
    }
    // Every head taken and as many waiting as there are workers: the listener accepts no more and
    // waits on its wake socket alone.
    ASSERT_TRUE(waits.UntilTheListenerHasTakenTheHeads(1));
    std::vector<int> burst;
    for (int i = 0; i < kBurst; ++i) {
      burst.push_back(net::OpenStream());
      net::StartConnect(burst.back(), {net::kLoopbackAddress, static_cast<std::uint16_t>(port)});
    }
    int connected = 0;
    for (int fd : burst) {
      if (net::WaitWritable(fd, kConnectWaitMs) == net::WaitResult::kReady && net::ConnectSucceeded(fd)) ++connected;
    }
    if (backlog) EXPECT_LT(connected, kBurst);
    else EXPECT_EQ(connected, kBurst);
    // Once the workers are free, every one of them is answered.
    lock.Release();
    for (int fd : begun) CloseConnection(fd);
    for (int fd : waiting) {
      EXPECT_EQ(BodyOf(ReceiveUntilClosed(fd, 10000)), "hello");
      CloseConnection(fd);
    }
    for (int fd : burst) {
      // A dropped connection request is sent again by the system, and then taken.
      ASSERT_EQ(net::WaitWritable(fd, 10000), net::WaitResult::kReady);
      net::SetBlocking(fd, true);
      ASSERT_TRUE(SendAllBytes(fd, request));
      EXPECT_EQ(BodyOf(ReceiveUntilClosed(fd, 10000)), "hello");
      CloseConnection(fd);
    }
  }
}

// Connections that have sent nothing (a browser opens some ahead of need) hold no worker: a
// request is answered while they wait, and they still end at the request time-out.
TEST_F(EditorServerTest, IdleConnectionsLeaveTheWorkersToRequests) {
  Restart(5);
  std::vector<int> idle;
  for (int i = 0; i < CEasyHttpServer::kMaxWorkers; ++i) idle.push_back(ConnectLoopback(port));
  EXPECT_EQ(BodyOf(Get(port, "/hello.txt")), "hello");
  for (int fd : idle) EXPECT_FALSE(ReadableWithin(fd, 0)) << "an idle connection ended before the request was answered";
  for (int fd : idle) {
    ASSERT_TRUE(ReadableWithin(fd, 15000));
    char c;
    EXPECT_EQ(ReceiveSome(fd, &c, 1), 0);
    CloseConnection(fd);
  }
}

TEST_F(EditorServerTest, PastTheLimitTheLongestIdleConnectionIsClosed) {
  constexpr int kHeld = 64;  // the most the listener holds
  ServerWaits waits;
  Restart(30, kHeld);  // the test's connects come at once
  std::vector<int> idle;
  for (int i = 0; i < kHeld; ++i) idle.push_back(ConnectLoopback(port));
  // The listener holds them all: it waits on each, beside its wake and listening sockets.
  ASSERT_TRUE(waits.Until([](const std::vector<ServerWaits::Wait>& all) {
    for (const ServerWaits::Wait& w : all)
      if (w.listener && w.watched == 2 + kHeld) return true;
    return false;
  }));
  for (int fd : idle) EXPECT_FALSE(ReadableWithin(fd, 0));
  int last = ConnectLoopback(port);
  ASSERT_TRUE(ReadableWithin(idle.front(), 10000)) << "the first idle connection is still open";
  char c;
  EXPECT_EQ(ReceiveSome(idle.front(), &c, 1), 0);
  for (size_t i = 1; i < idle.size(); ++i) EXPECT_FALSE(ReadableWithin(idle[i], 0)) << i;
  EXPECT_FALSE(ReadableWithin(last, 0));
  EXPECT_EQ(BodyOf(Get(port, "/hello.txt")), "hello");
  for (int fd : idle) CloseConnection(fd);
  CloseConnection(last);
}

// The listener reads the heads itself: a connection that has sent a part of its head holds no
// worker. A request is answered beside 200 connections that each sent one byte; the newest of
// them are still held, unanswered, when it has been answered.
TEST_F(EditorServerTest, ConnectionsThatSentOneByteHoldNoWorker) {
  constexpr size_t kConnections = 200;
  Restart(30, 256);  // the test's connects come at once
  std::vector<int> oneByte;
  for (size_t i = 0; i < kConnections; ++i) {
    oneByte.push_back(ConnectLoopback(port));
    ASSERT_TRUE(SendAllBytes(oneByte.back(), "G"));
  }
  EXPECT_EQ(BodyOf(Get(port, "/hello.txt")), "hello");
  // The request took one of the places; the oldest made room for the newer ones.
  const size_t kept = CEasyHttpServer::kMaxWaitingConnections - 1;
  for (size_t i = kConnections - kept; i < kConnections; ++i) EXPECT_FALSE(ReadableWithin(oneByte[i], 0)) << i;
  EXPECT_TRUE(ReadableWithin(oneByte.front(), 0));
  for (int fd : oneByte) CloseConnection(fd);
}

// Beside as many connections as there are workers, each sending one byte and dialling again
// whenever the server closes it at its deadline, requests are answered while the same
// connections stay open.
TEST_F(EditorServerTest, ConnectionsThatKeepDiallingHoldNoWorker) {
  constexpr int kDialers = CEasyHttpServer::kMaxWorkers;
  constexpr int kDials = 3;  // each is closed at its deadline and dials again at least this often
  Restart(1, 16);
  const DialingGets gets = GetsBesideDialers(port, kDialers, "G", kDials);
  EXPECT_GT(gets.besideTheSameOpen, 0) << "of " << gets.answered << " requests none was answered while the same "
                                       << kDialers << " connections stayed open";
}

TEST_F(EditorServerTest, AnAnnouncedBodyTakesMemoryOnlyAsItArrives) {
#ifdef _WIN32
  GTEST_SKIP() << "counts the allocated bytes through mallinfo2, which the Windows C runtime does not have";
#endif
  // Once the listener has taken the first bytes of each body, an announced body would have been
  // allocated whole.
  const size_t before = AllocatedBytes();
  std::vector<int> clients;
  std::string head = "POST /16tansyuku_01m.html HTTP/1.0\r\n" + Host() +
                     "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 1000000\r\n\r\ns000n1=0";
  for (int i = 0; i < CEasyHttpServer::kMaxWorkers; ++i) {
    clients.push_back(ConnectLoopback(port));
    ASSERT_TRUE(SendAllBytes(clients.back(), head));
  }
  const long long arrived = 8 * CEasyHttpServer::kMaxWorkers;
  Until([&] { return server.HeldBodyBytes() >= arrived; });
  ASSERT_EQ(server.HeldBodies(), CEasyHttpServer::kMaxWorkers);
  ASSERT_EQ(server.HeldBodyBytes(), arrived);
  const size_t grown = AllocatedBytes() - before;
  EXPECT_LT(grown, 2u * 1024 * 1024) << grown << " bytes for " << CEasyHttpServer::kMaxWorkers << " bodies of 8 bytes";
  for (int fd : clients) CloseConnection(fd);
}

TEST_F(EditorServerTest, StopWaitsForAWorkerThatIsAnswering) {
  // The lock is held until the stop has begun, so the stop surely meets the worker after its
  // request has begun and before its answer.
  std::atomic<bool> locked{false};
  std::atomic<bool> stopping{false};
  std::thread holder([&] {
    platform::AppLockGuard hold;
    locked = true;
    Until([&] { return stopping && !server.IsRunning(); });
  });
  while (!locked) std::this_thread::yield();
  std::string reply;
  std::thread client([&] {
    int fd = ConnectLoopback(port);
    std::string request = "GET /hello.txt HTTP/1.0\r\n" + Host() + "\r\n";
    SendAllBytes(fd, request);
    reply = ReceiveUntilClosed(fd);
    CloseConnection(fd);
  });
  Until([&] { return server.BegunRequests() != 0; });
  EXPECT_EQ(server.BegunRequests(), 1);
  stopping = true;
  server.StopServer();
  EXPECT_FALSE(server.IsRunning());
  client.join();
  holder.join();
  EXPECT_EQ(BodyOf(reply), "hello");
}

TEST_F(EditorServerTest, StopEndsAQuietConnectionAtOnceAndLetsAnAnswerFinish) {
  // A request time-out far longer than the quiet connection's wait below: only the stop can end it.
  server.StopServer();
  server.SetRequestTimeout(30);
  ASSERT_EQ(server.StartServer(), 1);
  port = server.BoundPort();
  const std::string big(64 * 1024, 'x');
  WriteFile(root_ + "big.txt", big);
  // The answering worker parks at its first pause between blocks, until the quiet connection
  // has been ended: so the stop surely begins while the answer is on its way.
  std::atomic<bool> parked{false};
  std::atomic<bool> resume{false};
  platform::ScopedSleeper gate([&](int) {
    if (resume) return;
    parked = true;
    Until([&] { return resume.load(); });
  });

  int idle = ConnectLoopback(port);  // a spare connection that never sends
  int busy = ConnectLoopback(port);
  std::string request = "GET /big.txt HTTP/1.0\r\n" + Host() + "\r\n";
  ASSERT_TRUE(SendAllBytes(busy, request));
  ASSERT_TRUE(Until([&] { return parked.load(); }));
  bool idleEnded = false;
  std::string reply;
  std::thread reader([&] {
    idleEnded = ReadableWithin(idle, 10000);
    resume = true;
    reply = ReceiveUntilClosed(busy);
  });
  server.StopServer();
  reader.join();
  EXPECT_TRUE(BodyOf(reply) == big) << reply.size() << " bytes came";
  // The connection that never began a request was ended unanswered.
  ASSERT_TRUE(idleEnded);
  char c;
  EXPECT_LE(ReceiveSome(idle, &c, 1), 0);
  CloseConnection(idle);
  CloseConnection(busy);
}

TEST_F(EditorServerTest, Lifecycle) {
  EXPECT_EQ(server.StartServer(), 0);  // already started, and nothing is shown
  server.SetPort(1234);
  server.SetDocumentRoot("/elsewhere/");
  EXPECT_EQ(server.GetConfig().port, 0u);  // setters wait for the stop
  EXPECT_EQ(server.GetConfig().documentRoot, root_);
  std::string target;
  EXPECT_TRUE(server.FindPageAlias("\\sub\\16tansyuku_01m.html", target) == false);
  EXPECT_TRUE(server.FindPageAlias("\\16tansyuku_\\01m.html", target));
  EXPECT_EQ(target, "dlltest.dll");
  EXPECT_FALSE(server.FindPageAlias("\\16TANSYUKU_01M.HTML", target));
  server.StopServer();
  EXPECT_EQ(server.BoundPort(), 0u);
  EXPECT_EQ(Exchange(port, "GET / HTTP/1.0\r\n\r\n"), "");

  CEasyHttpServer other;
  for (int i = 0; i < kMaxPageAliases; ++i)
    EXPECT_EQ(other.AddPageAlias(std::string("p").append(std::to_string(i)), "t"), i + 1);
  EXPECT_EQ(other.AddPageAlias("p300", "t"), kMaxPageAliases);
  EXPECT_FALSE(other.FindPageAlias("p300", target));
  other.SetDocumentRoot("/docs/");
  std::string first = other.NextTempPageName();
  EXPECT_EQ(first, "/docs/easy00000.html");
  for (int i = 1; i < 99999; ++i) other.NextTempPageName();
  EXPECT_EQ(other.NextTempPageName(), "/docs/easy99999.html");
  EXPECT_EQ(other.NextTempPageName(), first);
}

TEST_F(EditorServerTest, APreferredPortInUseGivesAFreeOne) {
  namespace net = platform::net;
  net::Socket taken = net::OpenStream();
  int error = 0;
  ASSERT_TRUE(net::BindExclusive(taken, {net::kLoopbackAddress, 0}, error)) << error;
  ASSERT_TRUE(net::Listen(taken, 1));
  net::Endpoint at;
  ASSERT_TRUE(net::LocalEndpoint(taken, at));
  unsigned busy = at.port;
  CEasyHttpServer other;
  other.SetPort(busy);
  other.SetDocumentRoot(root_);
  ASSERT_EQ(other.StartServer(), 1);
  EXPECT_NE(other.BoundPort(), busy);
  EXPECT_NE(other.BoundPort(), 0u);
  EXPECT_EQ(BodyOf(Get(other.BoundPort(), "/hello.txt")), "hello");
  other.StopServer();
  net::Close(taken);
}

}  // namespace

#include "engine/reset.h"
#include "phonebook/buttons.h"

namespace {

// The same pages over the program's own key store.
TEST_F(EditorServerTest, OneTouchKeysAreStoredInTheKeyTableAndShownAgain) {
  ResetImage();
  SetDefaultButtons();
  SetEditorData(nullptr);
  std::string page = BodyOf(Get(port, "/19one_01m.html"));
  // After a reset key 3 holds function code 003: no code letter, value 03, its label.
  EXPECT_NE(page.find("name=\"i92_101_03n2\" size=\"4\" maxlength=\"3\" value=\"03\""), std::string::npos);
  EXPECT_NE(page.find("name=\"i92_101_03n3\" size=\"18\" disabled value=\"外線03"), std::string::npos);

  Post(port, "/19one_01m.html",
       "i92_101_05n1=1&i92_101_05n2=012&"   // speed dial 012
       "i92_101_06n1=1&i92_101_06n2=700&"   // 700 is no speed-dial number: refused
       "i92_101_07n1=B&i92_101_07n2=&"      // cleared to function 000
       "i92_101_08n1=F&i92_101_08n2=109");  // one-touch key of position 109
  page = BodyOf(Get(port, "/19one_01m.html"));
  auto shows = [&](const std::string& stem, const std::string& value) {
    return page.find("name=\"" + stem + "n2\" size=\"4\" maxlength=\"3\" value=\"" + value + "\"") != std::string::npos;
  };
  EXPECT_TRUE(shows("i92_101_05", "012")) << page;
  EXPECT_TRUE(shows("i92_101_06", "06"));  // unchanged: function code 006
  EXPECT_TRUE(shows("i92_101_07", "00"));
  EXPECT_TRUE(shows("i92_101_08", "109"));
  EXPECT_NE(
      page.find(
          "<select name=\"i92_101_05n1\"><option  value=\"\">（変更なし）</option><option  value=\"B\">機能なし</option>"
          "<option  value=\"A\">登録なし</option><option  value=\"1\" selected >"),
      std::string::npos);
}

}  // namespace

namespace {

// A settings page answers once its template is there; its flags are radio pairs.
TEST_F(EditorServerTest, ASettingsPageMarksItsRadioGroupFromTheEngine) {
  WriteFile(root_ + "01hosyu_01m.html",
            "<html>\n<form method=\"post\" action=\"01hosyu_01m.html\">\n"
            "<input type=\"radio\" name=\"h0011\" value=\"0\">off\n"
            "<input type=\"radio\" name=\"h0011\" value=\"1\">on\n"
            "</form>\n</html>\n");
  data.shown["*0011#"] = "1c";
  std::string page = BodyOf(Get(port, "/01hosyu_01m.html"));
  EXPECT_EQ(page,
            "<html>\r\n<form method=\"post\" action=\"01hosyu_01m.html\">\r\n"
            "<input type=\"radio\" name=\"h0011\"  value=\"0\">off\r\n"
            "<input type=\"radio\" name=\"h0011\"  value=\"1\" checked >on\r\n"
            "</form>\r\n</html>\r\n");
  data.commands["001"] = Limits(1, 1, {{1, 1}, {1, 1}});
  Post(port, "/01hosyu_01m.html", "h0011=0");
  EXPECT_EQ(data.ran, (std::vector<std::string>{"*00110#"}));
}

}  // namespace

namespace {

// The page that answers a post names at its top the rows that were not stored; the refresh
// document still follows beyond the announced length, and the next render names nothing.
TEST_F(EditorServerTest, TheAnswerToAPostNamesWhatItDidNotStore) {
  SetEditorData(nullptr);  // the engine answers
  ResetImage();
  fs::copy_file(HtmlFolder() + "13kakin_06m.html", root_ + "13kakin_06m.html");
  std::string reply = Post(port, "/13kakin_06m.html",
                           "h9309_01n1=13&h9309_01n2=01&h9309_01n3=0&h9306_2=4321&h9306_3=12%3C4");
  size_t lengthAt = reply.find("Content-Length: ");
  ASSERT_NE(lengthAt, std::string::npos) << reply.substr(0, 300);
  size_t length = std::stoul(reply.substr(lengthAt + 16));
  std::string page = BodyOf(reply).substr(0, length);
  EXPECT_EQ(BodyOf(reply).substr(length), RefreshDocument("127.0.0.1:" + std::to_string(port) + "/13kakin_06m.html"));
  const std::string notice =
      "<body>\r\n<div id=\"refused\">\r\n<p>次の設定は登録されませんでした。</p>\r\n<ul>\r\n"
      "<li>*9309 アドレス 01：値が範囲外です</li>\r\n"
      "<li>*9306 アドレス 3：使えない文字があります「&lt;」</li>\r\n"
      "</ul>\r\n</div>\r\n<h1>";
  EXPECT_NE(page.find(notice), std::string::npos) << page.substr(0, 600);
  EXPECT_NE(
      page.find(
          "name=\"h9306_2\" size=\"7\" maxlength=\"5\" inputmode=\"numeric\" pattern=\"[0-9]{1,5} *\" value=\"4321\""),
      std::string::npos);
  EXPECT_EQ(BodyOf(Get(port, "/13kakin_06m.html")).find("refused"), std::string::npos);
}

}  // namespace

#include "tests/image_bytes.h"

namespace {

// Posts a page of this editor could never send, from a client that sends the editor's own Host
// (any program on the machine can): each is answered with the page, names what it refused,
// and where nothing may be stored leaves every byte of the image as it was.
TEST_F(EditorServerTest, HostileBodiesAreAnsweredAndStoreNothing) {
  SetEditorData(nullptr);  // the engine answers
  ResetImage();
  fs::copy_file(HtmlFolder() + "01hosyu_01m.html", root_ + "01hosyu_01m.html");
  auto repeated = [](const std::string& field, size_t bytes) {
    std::string body;
    while (body.size() + field.size() + 1 <= bytes) body += (body.empty() ? "" : "&") + field;
    return body;
  };
  auto distinct = [](const char* format, int count) {
    std::string body;
    for (int i = 0; i < count; ++i) body += (i ? "&" : "") + Stem(format, i);
    return body;
  };
  auto listed = [](const std::vector<std::string>& lines) {
    std::string notice = "<div id=\"refused\">\r\n<p>次の設定は登録されませんでした。</p>\r\n<ul>\r\n";
    for (const std::string& line : lines) notice += "<li>" + line + "</li>\r\n";
    return notice + "</ul>\r\n</div>\r\n";
  };
  std::vector<std::string> hundred;
  for (int i = 0; i < static_cast<int>(kMaxRefusalLines); ++i)
    hundred.push_back("*299 アドレス " + std::to_string(i) + "：この設定は使えません");
  hundred.push_back("ほか 3996 件の設定も登録されませんでした");
  const std::string tooMany =
      "<div id=\"refused\">\r\n<p>項目数が多すぎるため登録されませんでした（上限4096）</p>\r\n</div>\r\n";
  struct Case {
    const char* what;
    std::string body;
    std::string notice;  // at the top of the page; empty: none
  };
  // clang-format off
  const Case cases[] = {
      {"a data clear in a name", "h00700#1=", listed({"*007 アドレス 00#1：使えない名前です"})},
      {"a data clear inside another name", "h001*00700#1=", listed({"*001 アドレス *00700#1：使えない名前です"})},
      {"escaped keys in a name", "h%2A00700%231=", listed({"*%2A アドレス 00700%231：使えない名前です"})},
      {"the data clear by its own name", "h00700=1&h0070=1", listed({"*007 アドレス 00：この設定は使えません", "*007 アドレス 0：この設定は使えません"})},
      {"the data clear reached through a separator", "h0_0700=1&h0s700=1", listed({"*007 アドレス 00：この設定は使えません", "*007 アドレス 00：この設定は使えません"})},
      {"a memory write", "h02400000n1=12", listed({"*024 アドレス 00000：この設定は使えません"})},
      {"a value no option offers", "h601_01n1=01&h601_01n2=1&h601_01n3=0", listed({"*601 アドレス 01：値が範囲外です"})},
      {"a lone lead byte", "h9306_2=12%81", listed({"*9306 アドレス 2：使えない文字があります「%81」"})},
      {"a long name", "h9306_" + std::string(100000, '2') + "x=1",
       listed({"*9306 アドレス " + std::string(32, '2') + "…：使えない名前です"})},
      {"one name 3000 times", repeated("h000=1", 3000 * 7), listed({"*000：値が範囲外です"})},
      {"4096 refused commands", distinct("h299_%d=1", kMaxPostFields), listed(hundred)},
      {"one field too many", "h9306_2=4321&" + repeated("x=1", 4 * kMaxPostFields), tooMany},
      {"a megabyte of one name", repeated("h000=1", 1024000), tooMany},
      {"a megabyte of separators", std::string(1024000, '&'), ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::string before = PostableBytes();
    std::string reply = Post(port, "/01hosyu_01m.html", c.body);
    ASSERT_EQ(reply.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << c.what << ": " << reply.substr(0, 200);
    std::string page = BodyOf(reply);
    if (c.notice.empty()) EXPECT_EQ(page.find("id=\"refused\""), std::string::npos) << c.what;
    else
      EXPECT_NE(page.find("<body>\r\n" + c.notice + "<h1>"), std::string::npos)
          << c.what << ": " << page.substr(0, 2000);
    EXPECT_TRUE(PostableBytes() == before) << c.what << " changed the image";
  }
  // A good field beside them is stored.
  Post(port, "/01hosyu_01m.html", "h00700#1=&h9306_2=4321&h%2A=1");
  std::string shown;
  CoreData().QueryFieldArray("*93062#", shown);
  EXPECT_EQ(shown, "4321c");
}

}  // namespace
