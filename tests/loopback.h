// Loopback clients for the tests and fuzz targets that talk to a server of ours, over the
// platform layer's sockets so that they run on both systems.
#pragma once
#include <cstdint>
#include <string>

#include "platform/net.h"

// Each call carries on through signals: the fuzzer's timer interrupts them every second.

// A connection to 127.0.0.1:port, or -1; with `receiveBuffer`, the client's receive buffer is
// that small.
inline int ConnectToLoopback(unsigned port, int receiveBuffer = 0) {
  namespace net = platform::net;
  if (net::Startup() != 0) return -1;
  net::Socket s = net::OpenStream();
  if (s == net::kNoSocket) return -1;
  if (receiveBuffer > 0) net::SetReceiveBuffer(s, receiveBuffer);
  if (net::Connect(s, {net::kLoopbackAddress, static_cast<std::uint16_t>(port)})) return s;
  net::Close(s);
  return -1;
}

inline void CloseConnection(int fd) { platform::net::Close(fd); }

// The client says it is done: the server reads the end, and its answer still arrives.
inline void EndSending(int fd) { platform::net::ShutdownSending(fd); }

// Every byte, or false.
inline bool SendAllBytes(int fd, const std::string& bytes) {
  for (size_t at = 0; at < bytes.size();) {
    int n = platform::net::Send(fd, bytes.data() + at, static_cast<int>(bytes.size() - at));
    if (n <= 0) return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

// Whether a byte (or the peer's close) arrives within `ms` milliseconds.
inline bool ReadableWithin(int fd, int ms) {
  platform::net::WaitResult r;
  while ((r = platform::net::WaitReadable(fd, ms)) == platform::net::WaitResult::kInterrupted) {
  }
  return r == platform::net::WaitResult::kReady;
}

// What recv gives, carrying on through signals.
inline long ReceiveSome(int fd, char* buffer, size_t size) {
  return platform::net::Recv(fd, buffer, static_cast<int>(size));
}

// Everything until the peer closes; it stops early when nothing arrives for `quietMs`, so that a
// stuck server fails the test instead of holding it.
inline std::string ReceiveUntilClosed(int fd, int quietMs = 20000) {
  std::string reply;
  char buffer[4096];
  while (ReadableWithin(fd, quietMs)) {
    long n = ReceiveSome(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    reply.append(buffer, static_cast<size_t>(n));
  }
  return reply;
}
