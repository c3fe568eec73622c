// The editing server under load on loopback: posters, readers, idle connections and truncated
// posts at once for SD_LOAD_SECONDS (3 when unset; `make load` runs 60). The server keeps
// answering every whole request, and afterwards the phone books hold exactly the last values
// each poster had answered, and nothing of a truncated post.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "netcore/text_codec.h"
#include "tests/loopback.h"
#include "tests/webedit/webedit_support.h"
#include "webedit/http_server.h"
#include "webedit/page_table.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCommonPosters = 6;  // common-book pages 1..6, one poster each
constexpr int kMyPosters = 2;      // personal-book pages 1..2
constexpr int kReaders = 4;
constexpr int kIdlers = 12;
constexpr int kTruncators = 4;  // post into common page 12, which nobody posts whole
constexpr int kRequestTimeoutSeconds = 2;
constexpr int kBacklog = 64;
constexpr int kAnswerWaitMs = 30000;  // no answer takes this long unless the server is stuck
constexpr int kCommonPage = 50;       // entries of a common-book page
constexpr int kTruncatedPage = 12;

int LoadSeconds() {
  const char* text = std::getenv("SD_LOAD_SECONDS");
  int seconds = text ? std::atoi(text) : 0;
  return seconds > 0 ? seconds : 3;
}

// Everything until the server closes; false when it went quiet for kAnswerWaitMs.
bool ReadToClose(int fd, std::string& reply) {
  char block[4096];
  for (;;) {
    if (!ReadableWithin(fd, kAnswerWaitMs)) return false;
    long n = ReceiveSome(fd, block, sizeof block);
    if (n <= 0) return true;
    reply.append(block, static_cast<size_t>(n));
  }
}

// One whole request and its whole answer; false when there was none.
bool Ask(unsigned port, const std::string& request, std::string& reply) {
  int fd = ConnectToLoopback(port);
  if (fd < 0) return false;
  bool ok = SendAllBytes(fd, request) && ReadToClose(fd, reply);
  CloseConnection(fd);
  return ok && reply.rfind("HTTP/1.0 200 OK\r\n", 0) == 0;
}

std::string PostText(unsigned port, const std::string& path, const std::string& body) {
  return "POST " + path + " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) +
         "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// The prefix, then the value with at least `width` digits (zeros in front). One formatted text:
// a literal joined to a temporary string draws a false -Wrestrict from GCC's inlined <string>.
std::string Numbered(const char* prefix, int value, int width) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%0*d", prefix, width, value);
  return text;
}
std::string Digits(int value, int width) { return Numbered("", value, width); }

// The number a poster writes into an entry in one round: unique per poster, round and entry.
std::string CommonNumber(int poster, int round, int entry) {
  return Numbered("0", poster, 1) + Digits(round, 6) + Digits(entry, 3);
}
std::string MyNumber(int poster, int round, int number) {
  return Numbered("9", poster, 1) + Digits(round, 6) + Digits(number, 3);
}

// The whole body of a common-book page, every entry numbered for the round.
std::string CommonBody(int page, const std::function<std::string(int)>& number) {
  std::string body;
  for (int e = (page - 1) * kCommonPage; e < page * kCommonPage; ++e) {
    std::string s = Numbered("s", e, 3);
    body += (body.empty() ? "" : "&") + s + "n1=" + number(e) + "&" + s + "n2=%83e&" + s + "n3=%C3&" + s + "n4=01";
  }
  return body;
}

std::string MyBody(int page, int poster, int round) {
  std::string body;
  for (int position = 101 + 2 * (page - 1); position < 103 + 2 * (page - 1); ++position) {
    for (int n = 980; n <= 999; ++n) {
      std::string s = Numbered("t", position, 3) + Numbered("_", n, 3);
      body += (body.empty() ? "" : "&") + s + "n1=" + MyNumber(poster, round, n) + "&" + s + "n2=&" + s + "n3=";
    }
  }
  return body;
}

class EditorLoad : public WebEditTest {
 protected:
  void SetUp() override {
    WebEditTest::SetUp();
    root_ = ScratchFolder() + "load/";
    fs::remove_all(root_);
    fs::create_directories(root_);
    for (int page = 1; page <= 12; ++page)
      fs::copy_file(HtmlFolder() + "16tansyuku_" + Digits(page, 2) + "m.html",
                    root_ + "16tansyuku_" + Digits(page, 2) + "m.html");
    for (int page = 1; page <= 2; ++page)
      fs::copy_file(HtmlFolder() + "17tel_" + Digits(page, 2) + "m.html",
                    root_ + "17tel_" + Digits(page, 2) + "m.html");
    server.SetPort(0);
    // With the configured backlog of 2, connections past the third wait in the kernel's
    // handshake retries (up to a minute) whatever the server does; this test is of the server.
    server.SetBacklog(kBacklog);
    server.SetDocumentRoot(root_);
    server.SetRequestTimeout(kRequestTimeoutSeconds);
    for (int i = 0; EditorPageTable[i]; ++i) server.AddPageAlias(EditorPageTable[i], "dlltest.dll");
    ASSERT_EQ(server.StartServer(), 1);
    port = server.BoundPort();
  }
  void TearDown() override {
    server.StopServer();
    EXPECT_EQ(ui.Remaining(), 0u) << ui.TranscriptText();
    WebEditTest::TearDown();
  }

  platform::ScriptedUi ui;
  platform::ScopedSleeper noPauses{platform::ZeroSleeper()};
  CEasyHttpServer server;
  std::string root_;
  unsigned port = 0;
};

TEST_F(EditorLoad, ServerKeepsAnsweringAndTheBooksHoldWhatWasPosted) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(LoadSeconds());
  auto running = [&] { return std::chrono::steady_clock::now() < end; };
  std::atomic<int> unanswered{0};
  std::atomic<int> answered{0};
  std::atomic<int> idleKept{0};                       // idle connections the server did not end within its time-out
  std::vector<int> commonRounds(kCommonPosters, -1);  // the last round each poster had answered
  std::vector<int> personalRounds(kMyPosters, -1);
  std::vector<std::thread> clients;

  // A poster posts its own page round after round and keeps the last round answered.
  auto poster = [&](std::function<std::string(int round)> request, int& lastRound) {
    int* last = &lastRound;
    return [&, request, last] {
      for (int round = 0; running(); ++round) {
        std::string reply;
        if (!Ask(port, request(round), reply)) {
          ++unanswered;
          return;
        }
        ++answered;
        *last = round;
      }
    };
  };
  for (int p = 0; p < kCommonPosters; ++p) {
    clients.emplace_back(poster(
        [&, p](int round) {
          return PostText(port, Numbered("/16tansyuku_", p + 1, 2) + "m.html",
                          CommonBody(p + 1, [&](int e) { return CommonNumber(p, round, e); }));
        },
        commonRounds[p]));
  }
  for (int p = 0; p < kMyPosters; ++p) {
    clients.emplace_back(poster(
        [&, p](int round) { return PostText(port, Numbered("/17tel_", p + 1, 2) + "m.html", MyBody(p + 1, p, round)); },
        personalRounds[p]));
  }
  for (int r = 0; r < kReaders; ++r) {
    clients.emplace_back([&, r] {
      for (int round = 0; running(); ++round) {
        std::string reply;
        std::string page = Numbered("/16tansyuku_", 1 + (r + round) % 12, 2) + "m.html";
        if (!Ask(port, "GET " + page + " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n", reply)) {
          ++unanswered;
          return;
        }
        ++answered;
      }
    });
  }
  // Connections that never send a byte, or stop inside the request line: the server ends them.
  for (int i = 0; i < kIdlers; ++i) {
    clients.emplace_back([&, i] {
      while (running()) {
        int fd = ConnectToLoopback(port);
        if (fd < 0) continue;
        if (i % 2) SendAllBytes(fd, "GET /16tansyuku_01m.ht");
        std::string ignored;
        if (!ReadToClose(fd, ignored)) ++idleKept;
        CloseConnection(fd);
      }
    });
  }
  // Posts cut short: in the headers, or in the body, then the client stops sending.
  for (int t = 0; t < kTruncators; ++t) {
    clients.emplace_back([&, t] {
      for (int round = 0; running(); ++round) {
        std::string whole = PostText(port, "/16tansyuku_12m.html",
                                     CommonBody(kTruncatedPage, [&](int e) { return CommonNumber(8, round, e); }));
        size_t cut = t % 2 ? whole.find("\r\n\r\n") + 100 : whole.find("Content-Length");
        int fd = ConnectToLoopback(port);
        if (fd < 0) continue;
        SendAllBytes(fd, whole.substr(0, cut));
        if (round % 2) EndSending(fd);  // half the time the client says it is done
        std::string ignored;
        if (!ReadToClose(fd, ignored)) ++idleKept;
        CloseConnection(fd);
      }
    });
  }

  // This thread is the user-interface thread: it keeps pumping while the clients run.
  std::atomic<bool> done{false};
  std::thread joiner([&] {
    for (auto& c : clients) c.join();
    done = true;
  });
  while (!done) {
    if (!platform::Ui().PumpOneMessage()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  joiner.join();

  std::printf("editor load: %d requests answered in %d s\n", answered.load(), LoadSeconds());
  EXPECT_EQ(unanswered.load(), 0);
  EXPECT_EQ(idleKept.load(), 0);
  EXPECT_GT(answered.load(), 0);
  for (int p = 0; p < kCommonPosters; ++p) {
    ASSERT_GE(commonRounds[p], 0) << "poster " << p << " had no post answered";
    for (int e = p * kCommonPage; e < (p + 1) * kCommonPage; ++e)
      ASSERT_EQ(Field(Common(e), kTextNumberOffset), CommonNumber(p, commonRounds[p], e)) << "entry " << e;
  }
  for (int p = 0; p < kMyPosters; ++p) {
    ASSERT_GE(personalRounds[p], 0) << "personal poster " << p << " had no post answered";
    for (int position = 101 + 2 * p; position < 103 + 2 * p; ++position) {
      for (int n = 980; n <= 999; ++n) {
        PhoneBookText t;
        data.GetMyRecord(position, n, t, false);
        ASSERT_EQ(Field(t, kTextNumberOffset), MyNumber(p, personalRounds[p], n))
            << "position " << position << " number " << n;
      }
    }
  }
  for (int e = (kTruncatedPage - 1) * kCommonPage; e < kTruncatedPage * kCommonPage; ++e)
    ASSERT_EQ(Field(Common(e), kTextNumberOffset), "") << "a truncated post reached entry " << e;
}

}  // namespace
