// Editing-server test pieces: a loopback client, answer bodies, keypad addresses, settings filled.
#include "tests/webedit/webedit_support.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's own count (its allocator stands in for the C library's).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#elif !defined(_WIN32)
#include <malloc.h>
#endif

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/loopback.h"
#include "webedit/template_filler.h"

// The client runs on its own thread while this thread pumps one user-interface message at a time,
// sleeping 1 ms when none is waiting, until the client sets done. The reply is written only before
// done and read after the join; a failed connect returns an empty string.
std::string Exchange(unsigned port, const std::string& request, bool closeWriteSide) {
  std::string reply;
  std::atomic<bool> done{false};
  std::thread client([&] {
    int fd = ConnectToLoopback(port);
    if (fd >= 0) {
      SendAllBytes(fd, request);
      // Ending the sending side lets the server see the end of the request before the client
      // starts reading.
      if (closeWriteSide) EndSending(fd);
      reply = ReceiveUntilClosed(fd);
      CloseConnection(fd);
    }
    done = true;
  });
  while (!done) {
    if (!platform::Ui().PumpOneMessage()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  client.join();
  return reply;
}

std::string Get(unsigned port, const std::string& path) {
  // HTTP/1.0 with no keep-alive header, so one answer ends the connection, and Exchange reads
  // until that close.
  return Exchange(port, "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n");
}

std::string Post(unsigned port, const std::string& path, const std::string& body) {
  // Content-Length counts the body's bytes: for "a=1&b=2" it is 7.
  return Exchange(port, "POST " + path + " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) +
                            "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n" + body);
}

std::string BodyOf(const std::string& response) {
  size_t at = response.find("\r\n\r\n");
  // The body starts after the first blank line; an answer without one gives an empty body.
  return at == std::string::npos ? std::string() : response.substr(at + 4);
}

std::string KeypadAddress(const SettingsRow& row) {
  const std::string& name = row.controls.front().name;
  // The name is cut at its first 'n' after the first character, so "x12n3" gives "x12"; with no
  // such 'n' the whole name is used. The query's last character is then dropped.
  std::string keys = QueryCommandFromName(name.substr(0, name.find('n', 1)));
  keys.pop_back();
  return keys;
}

void FillSettingsImage() {
  for (const SettingsPageCommands& page : SettingsPageTable) {
    for (const std::string& number : SettingsPageCommandList(page)) {
      for (const SettingsRow& row : LayOutSettingsCommand(number).rows) {
        // Each row is posted with up to four text values in turn, stopping at the first that the
        // decoder accepts without refusals.
        for (int kind = 0; kind < 4; ++kind) {
          std::string body;
          bool posts = false;
          for (const SettingsControl& c : row.controls) {
            std::string value;
            switch (c.kind) {
              case SettingsControlKind::Flag: value = "1"; break;
              case SettingsControlKind::Select: value = c.values.back(); break;
              case SettingsControlKind::Text: {
                // With maxDigits 3 the four values are "999", "111", "001" and "1".
                const std::string widest[] = {std::string(c.maxDigits, '9'), std::string(c.maxDigits, '1'),
                                              std::string(c.maxDigits - 1, '0') + "1", "1"};
                value = widest[kind];
                break;
              }
              // Controls without a posted value add nothing to the body.
              default: continue;  // shown only, or an action
            }
            posts = true;
            body += (body.empty() ? "" : "&") + c.name + "=" + value;
          }
          // A row with nothing to post is tried only once.
          if (!posts) break;
          std::vector<RefusedSetting> refused;
          DecodeFormPost(body, refused);
          if (refused.empty()) break;
        }
      }
    }
  }
}

// Bytes the program has allocated and not freed.
size_t AllocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#elif defined(_WIN32)
  return 0;  // the test that asks is skipped on Windows
#else
  struct mallinfo2 info = mallinfo2();
  // Small blocks in use plus blocks mapped on their own.
  return info.uordblks + info.hblkhd;
#endif
}

DialingGets GetsBesideDialers(unsigned port, int dialers, const std::string& bytes, int dials) {
  struct Dialer {
    std::atomic<int> dials{0};
    std::atomic<bool> open{false};
  };
  // The vector is never resized, so each thread's reference to its Dialer stays valid.
  std::vector<Dialer> dialer(static_cast<size_t>(dialers));
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (Dialer& d : dialer) {
    threads.emplace_back([&] {
      while (!stop) {
        int fd = ConnectToLoopback(port);
        if (fd < 0 || !SendAllBytes(fd, bytes)) {
          if (fd >= 0) CloseConnection(fd);
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          continue;
        }
        ++d.dials;
        d.open = true;
        // Waits in 50 ms slices until the server sends something or closes, or the test stops.
        while (!stop && !ReadableWithin(fd, 50)) {
        }
        d.open = false;
        CloseConnection(fd);
      }
    });
  }
  // Each dialer's count of dials while its connection is open, -1 while it dials again.
  auto dialsNow = [&] {
    std::vector<int> now;
    for (Dialer& d : dialer) now.push_back(d.open ? d.dials.load() : -1);
    return now;
  };
  DialingGets gets;
  for (bool more = true; more;) {
    const std::vector<int> before = dialsNow();
    const std::string reply = Get(port, "/hello.txt");
    EXPECT_EQ(BodyOf(reply), "hello");
    if (BodyOf(reply) != "hello") break;
    ++gets.answered;
    // A GET counts only if every dialer was already connected before it and none dialled again
    // during it.
    if (dialsNow() == before && std::find(before.begin(), before.end(), -1) == before.end()) ++gets.besideTheSameOpen;
    more = false;
    // GETs go on until every dialer has reached `dials`.
    for (Dialer& d : dialer) more = more || d.dials < dials;
  }
  stop = true;
  for (std::thread& t : threads) t.join();
  return gets;
}
