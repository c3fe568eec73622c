#include "tests/webedit/webedit_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

std::string Exchange(unsigned port, const std::string& request, bool closeWriteSide) {
  std::string reply;
  std::atomic<bool> done{false};
  std::thread client([&] {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
      send(fd, request.data(), request.size(), MSG_NOSIGNAL);
      if (closeWriteSide) shutdown(fd, SHUT_WR);
      char buffer[4096];
      for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0) break;  // bounded: a stuck server fails the test
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        reply.append(buffer, static_cast<size_t>(n));
      }
    }
    close(fd);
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
