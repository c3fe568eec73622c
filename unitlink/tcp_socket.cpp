// The one IPv4 socket class of the link and the editing server.
#include "unitlink/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <cstdio>
#include <cstring>

#include "platform/arp.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "unitlink/host_text.h"
#include "unitlink/progress.h"

namespace {

constexpr int kNotReadyPauseMs = 50;       // a wait that woke without our socket
constexpr int kPauseBeforeBodyMs = 1000;   // the receives pause once before their first wait
constexpr int kGrowBytes = 16 * 1024;      // a growing receive asks for at most this at a time

constexpr char kBindFailedText[] = "\nバインドに失敗しました。\nerr:%d";
constexpr char kListenFailedText[] = "\nlisten()に失敗しました。\n";
constexpr char kErrorCaption[] = "エラー";

// Milliseconds of the monotonic clock (the time-outs are measured on it).
long long NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::string Dotted(const in_addr& addr) {
  char text[INET_ADDRSTRLEN] = {};
  if (inet_ntop(AF_INET, &addr, text, sizeof text) == nullptr) return "";
  return text;
}

int RetryRecv(int fd, char* buffer, int size) {
  ssize_t n;
  do {
    n = recv(fd, buffer, static_cast<size_t>(size), 0);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -1 : static_cast<int>(n);
}

int RetrySend(int fd, const char* data, int length) {
  ssize_t n;
  do {
    n = send(fd, data, static_cast<size_t>(length), MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -1 : static_cast<int>(n);
}

// Finishes a connect that a signal interrupted: it goes on in the background.
bool FinishInterruptedConnect(int fd) {
  pollfd p{fd, POLLOUT, 0};
  int r;
  do {
    r = poll(&p, 1, -1);
  } while (r < 0 && errno == EINTR);
  if (r <= 0) return false;
  int error = 0;
  socklen_t len = sizeof error;
  return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
}

}  // namespace

int SocketStartup() { return 0; }
void SocketCleanup() {}

CTcpSocket::~CTcpSocket() { Close(); }

int CTcpSocket::Create(int type) {
  if (handle_.load() >= 0) return 0;
  type_ = type;
  const int fd = socket(AF_INET, type | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  handle_.store(fd);
  return 1;
}

int CTcpSocket::Listen(const ListenParams& params) {
  const int fd = handle_.load();
  if (fd < 0) return 0;
  const int on = 1;
  if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(params.port);
  addr.sin_addr.s_addr = htonl(params.address);
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    char text[128];
    std::snprintf(text, sizeof text, kBindFailedText, errno);
    ShowError(text);
    return 0;
  }
  if (listen(fd, params.backlog) != 0) {
    ShowError(kListenFailedText);
    return 0;
  }
  return 1;
}

void CTcpSocket::Adopt(int fd, const sockaddr_in& peer, int type) {
  Close();
  handle_.store(fd);
  peer_ = peer;
  type_ = type;
}

bool CTcpSocket::AcceptCondition(const std::string& callerAddress) const {
  return !acceptOnlyFrom_ || callerAddress == *acceptOnlyFrom_;
}

int CTcpSocket::Accept(CTcpSocket& target) {
  for (;;) {
    const int fd = handle_.load();
    if (fd < 0) return 0;
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    const int conn = accept4(fd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
    if (conn < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    if (!AcceptCondition(Dotted(peer.sin_addr))) {
      close(conn);
      continue;
    }
    target.Adopt(conn, peer, type_);
    return 1;
  }
}

int CTcpSocket::AcceptWithTimeout(CTcpSocket& target, int waitSeconds) {
  const long long deadline = NowMs() + static_cast<long long>(waitSeconds) * 1000;
  for (;;) {
    const int fd = handle_.load();
    if (fd < 0) return 0;
    const long long left = deadline - NowMs();
    if (left <= 0) return 0;
    pollfd p{fd, POLLIN, 0};
    const int r = poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0 || (p.revents & (POLLERR | POLLNVAL))) return 0;
    if (!(p.revents & POLLIN)) continue;
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    // Non-blocking here: a connection that vanished between the wait and the accept must not
    // hold us past the deadline.
    const int conn = accept4(fd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (conn < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED) continue;
      return 0;
    }
    if (!AcceptCondition(Dotted(peer.sin_addr))) {
      close(conn);
      continue;
    }
    // The accepted connection is used blocking, as every other socket.
    const int flags = fcntl(conn, F_GETFL);
    if (flags < 0 || fcntl(conn, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      close(conn);
      return 0;
    }
    target.Adopt(conn, peer, type_);
    return 1;
  }
}

int CTcpSocket::Connect(const std::string& host, int port) {
  const int fd = handle_.load();
  if (fd < 0 || !IsValidHostText(host)) return 0;
  DeleteArpEntry(host);

  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return 0;
  sockaddr_in addr{};
  std::memcpy(&addr, found->ai_addr, sizeof addr);
  freeaddrinfo(found);
  addr.sin_port = htons(static_cast<uint16_t>(port));

  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return 1;
  if (errno == EINTR && FinishInterruptedConnect(fd)) return 1;
  return 0;
}

int CTcpSocket::Recv(char* buffer, int size) {
  const int fd = handle_.load();
  if (fd < 0 || size < 0) return -1;
  return RetryRecv(fd, buffer, size);
}

int CTcpSocket::Send(const char* data, int length) {
  const int fd = handle_.load();
  if (fd < 0 || length < 0) return -1;
  return RetrySend(fd, data, length);
}

int CTcpSocket::SendLine(const std::string& text) {
  std::string line = text;
  line += "\r\n";
  return Send(line.data(), static_cast<int>(line.size()));
}

CTcpSocket::WaitResult CTcpSocket::WaitReadable(int fd, int seconds, long long deadlineMs) {
  bool forever = seconds <= 0;
  long long deadline = NowMs() + (forever ? 0 : static_cast<long long>(seconds) * 1000);
  if (deadlineMs > 0 && (forever || deadlineMs < deadline)) {
    forever = false;
    deadline = deadlineMs;
  }
  for (;;) {
    int ms = -1;
    if (!forever) {
      const long long left = deadline - NowMs();
      ms = left > 0 ? static_cast<int>(left) : 0;
    }
    pollfd p{fd, POLLIN, 0};
    const int r = poll(&p, 1, ms);
    if (r < 0) {
      if (errno == EINTR) continue;
      return WaitResult::kFailed;
    }
    if (r == 0) return WaitResult::kTimeout;
    if (p.revents & POLLNVAL) return WaitResult::kFailed;
    // A closed or failed connection counts as readable: the receive then tells which.
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) return WaitResult::kReady;
    return WaitResult::kNotReady;
  }
}

int CTcpSocket::ReadLineImpl(char* buffer, int size, int* timeout) {
  const int fd = handle_.load();
  if (fd < 0 || buffer == nullptr || size < 1) return -1;
  const int seconds = timeout != nullptr ? *timeout : 0;
  int length = 0;
  char previous = 0;
  while (length < size - 1) {
    if (timeout != nullptr || readDeadlineMs_ > 0) {
      WaitResult w;
      while ((w = WaitReadable(fd, seconds, readDeadlineMs_)) == WaitResult::kNotReady) Pause(kNotReadyPauseMs);
      if (w == WaitResult::kFailed) return -1;
      if (w == WaitResult::kTimeout) {
        if (timeout != nullptr) *timeout = -1;
        return -1;
      }
    }
    char byte;
    const int n = RetryRecv(fd, &byte, 1);
    if (n == 0) break;
    if (n < 0) return -1;
    if (previous == '\r' && byte == '\n') {
      --length;
      break;
    }
    buffer[length++] = byte;
    previous = byte;
  }
  buffer[length] = '\0';
  return length;
}

int CTcpSocket::ReadLineBlocking(char* buffer, int size) { return ReadLineImpl(buffer, size, nullptr); }

int CTcpSocket::ReadLine(char* buffer, int size, int& timeout) { return ReadLineImpl(buffer, size, &timeout); }

int CTcpSocket::RecvChunks(char* buffer, std::string* grow, int length, int timeout, int chunk, int progress) {
  const int fd = handle_.load();
  if (fd < 0 || length < 0 || length > kMaxReceiveBytes) return -1;
  int total = 0;
  int remaining = length;
  Pause(kPauseBeforeBodyMs);
  while (remaining > 0) {
    const WaitResult w = WaitReadable(fd, timeout, readDeadlineMs_);
    if (w == WaitResult::kFailed) return -1;
    if (w == WaitResult::kTimeout) break;
    if (w == WaitResult::kNotReady) continue;
    const int ask = remaining < chunk ? remaining : chunk;
    if (grow != nullptr) grow->resize(static_cast<size_t>(total) + static_cast<size_t>(ask));
    char* into = grow != nullptr ? grow->data() + total : buffer + total;
    const int n = RetryRecv(fd, into, ask);
    if (grow != nullptr) grow->resize(static_cast<size_t>(total) + static_cast<size_t>(n > 0 ? n : 0));
    if (n == 0) break;
    if (n < 0) return -1;
    total += n;
    remaining -= n;
    if (progress == 1) PostProgress(total);
  }
  return total;
}

int CTcpSocket::RecvAll(char* buffer, int length, int timeout) {
  return RecvChunks(buffer, nullptr, length, timeout, length, 0);
}

int CTcpSocket::RecvWithProgress(char* buffer, int length, int timeout, int progress) {
  return RecvChunks(buffer, nullptr, length, timeout, kChunkBytes, progress);
}

int CTcpSocket::RecvAllGrowing(std::string& buffer, int length, int timeout) {
  buffer.clear();
  return RecvChunks(nullptr, &buffer, length, timeout, kGrowBytes, 0);
}

void CTcpSocket::SetReadDeadline(int seconds) {
  readDeadlineMs_ = seconds > 0 ? NowMs() + static_cast<long long>(seconds) * 1000 : 0;
}

int CTcpSocket::SetSendTimeout(int seconds) {
  const int fd = handle_.load();
  if (fd < 0) return 0;
  timeval limit{};
  limit.tv_sec = seconds > 0 ? seconds : 0;
  return setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0 ? 1 : 0;
}

int CTcpSocket::SendWithProgress(const char* data, int length, int progress) {
  if (length < 0) return -1;
  int sent = Send(data, length < kChunkBytes ? length : kChunkBytes);
  if (sent < 0) return sent;
  int total = sent;
  int remaining = length - sent;
  while (remaining > 0) {
    sent = Send(data + total, remaining < kChunkBytes ? remaining : kChunkBytes);
    if (sent < 0) return sent;
    total += sent;
    remaining -= sent;
    if (progress == 1) PostProgress(total);
  }
  return total;
}

int CTcpSocket::SetKeepAlive(int on) {
  const int fd = handle_.load();
  if (fd < 0) return 0;
  return setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) == 0 ? 1 : 0;
}

int CTcpSocket::Close() {
  const int fd = handle_.exchange(-1);
  if (fd < 0) return 1;
  // Shutting down first wakes a thread blocked in accept or recv on this socket.
  if (type_ == kStream) shutdown(fd, SHUT_RDWR);
  close(fd);
  return 1;
}

int CTcpSocket::Shutdown() {
  const int fd = handle_.load();
  if (fd < 0) return 0;
  return shutdown(fd, SHUT_RDWR) == 0 ? 1 : 0;
}

std::string CTcpSocket::LocalAddress() const {
  const int fd = handle_.load();
  if (fd < 0) return "";
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || addr.sin_port == 0) return "";
  return Dotted(addr.sin_addr);
}

std::string CTcpSocket::PeerAddress() const {
  const int fd = handle_.load();
  if (fd < 0) return "";
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return "";
  return Dotted(addr.sin_addr);
}

int CTcpSocket::LocalPort() const {
  const int fd = handle_.load();
  if (fd < 0) return 0;
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
  return ntohs(addr.sin_port);
}

int CTcpSocket::EnableConditionalAccept(const std::string& address) {
  if (handle_.load() < 0) return 0;
  acceptOnlyFrom_ = address;
  return 1;
}

// ---- seams to the platform ----

void CTcpSocket::PostProgress(int total) {
  platform::UiPort& ui = platform::Ui();
  const platform::WindowHandle window = ui.FindWindow(kCommProgressCaption);
  if (window != platform::kNoWindow) ui.PostMessage(window, WM_PRG_STEP, static_cast<platform::WParam>(total), 0);
}

void CTcpSocket::DeleteArpEntry(const std::string& host) { platform::DeleteArpEntry(host); }

void CTcpSocket::Pause(int milliseconds) { platform::Sleep(milliseconds); }

void CTcpSocket::ShowError(const std::string& text) const {
  platform::Ui().MessageBox(ownerWindow_, text, kErrorCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}
