// Editing-server test pieces: a loopback client, answer bodies, keypad addresses, settings filled.
#include "tests/webedit/webedit_support.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's own count (its allocator stands in for the C library's).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#elif !defined(_WIN32)
#include <malloc.h>
#endif

#include <fstream>
#include <sstream>

#include "tests/loopback.h"
#include "webedit/template_filler.h"

std::string Exchange(unsigned port, const std::string& request, bool closeWriteSide) {
  std::string reply;
  std::atomic<bool> done{false};
  std::thread client([&] {
    int fd = ConnectToLoopback(port);
    if (fd >= 0) {
      SendAllBytes(fd, request);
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
  return Exchange(port, "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n");
}

std::string Post(unsigned port, const std::string& path, const std::string& body) {
  return Exchange(port, "POST " + path + " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) +
                            "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n" + body);
}

std::string BodyOf(const std::string& response) {
  size_t at = response.find("\r\n\r\n");
  return at == std::string::npos ? std::string() : response.substr(at + 4);
}

std::string KeypadAddress(const SettingsRow& row) {
  const std::string& name = row.controls.front().name;
  std::string keys = QueryCommandFromName(name.substr(0, name.find('n', 1)));
  keys.pop_back();
  return keys;
}

void FillSettingsImage() {
  for (const SettingsPageCommands& page : SettingsPageTable) {
    for (const std::string& number : SettingsPageCommandList(page)) {
      for (const SettingsRow& row : LayOutSettingsCommand(number).rows) {
        for (int kind = 0; kind < 4; ++kind) {
          std::string body;
          bool posts = false;
          for (const SettingsControl& c : row.controls) {
            std::string value;
            switch (c.kind) {
              case SettingsControlKind::Flag: value = "1"; break;
              case SettingsControlKind::Select: value = c.values.back(); break;
              case SettingsControlKind::Text: {
                const std::string widest[] = {std::string(c.maxDigits, '9'), std::string(c.maxDigits, '1'),
                                              std::string(c.maxDigits - 1, '0') + "1", "1"};
                value = widest[kind];
                break;
              }
              default: continue;  // shown only, or an action
            }
            posts = true;
            body += (body.empty() ? "" : "&") + c.name + "=" + value;
          }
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
  return info.uordblks + info.hblkhd;
#endif
}
