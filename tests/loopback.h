// Plain POSIX loopback clients for the tests and fuzz targets that talk to a server of ours.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

// Each call carries on through signals: the fuzzer's timer interrupts them every second.

// A connection to 127.0.0.1:port, or -1.
inline int ConnectToLoopback(unsigned port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
  if (errno == EINTR) {
    // The connection goes on being made: wait for its outcome.
    pollfd p{fd, POLLOUT, 0};
    while (poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) return fd;
  }
  close(fd);
  return -1;
}

// Every byte, or false.
inline bool SendAllBytes(int fd, const std::string& bytes) {
  for (size_t at = 0; at < bytes.size();) {
    ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

// Whether a byte (or the peer's close) arrives within `ms` milliseconds.
inline bool ReadableWithin(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  int n;
  while ((n = poll(&p, 1, ms)) < 0 && errno == EINTR) {
  }
  return n == 1;
}

// What recv gives, carrying on through signals.
inline ssize_t ReceiveSome(int fd, char* buffer, size_t size) {
  ssize_t n;
  while ((n = recv(fd, buffer, size, 0)) < 0 && errno == EINTR) {
  }
  return n;
}
