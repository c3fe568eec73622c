// The one IPv4 socket class of the link and the editing server.
#include "netcore/tcp_socket.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "netcore/line_framer.h"
#include "platform/net.h"
#include "platform/system.h"

namespace {

constexpr int kNotReadyPauseMs = 50;      // a wait that woke without our socket, or an accept that took none
constexpr int kPauseBeforeBodyMs = 1000;  // the receives pause once before their first wait

constexpr char kBindFailedText[] = "\nバインドに失敗しました。\nerr:%d";
constexpr char kListenFailedText[] = "\nlisten()に失敗しました。\n";

namespace net = platform::net;

long long NowMs() { return net::MonotonicMs(); }

// The earlier of two moments of the monotonic clock, 0 standing for none.
long long Earlier(long long a, long long b) {
  if (a == 0) return b;
  return b == 0 || a < b ? a : b;
}

long long SecondsFromNow(int seconds) { return seconds > 0 ? NowMs() + static_cast<long long>(seconds) * 1000 : 0; }

std::string Dotted(std::uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", (address >> 24) & 0xFFu, (address >> 16) & 0xFFu,
                (address >> 8) & 0xFFu, address & 0xFFu);
  return text;
}

}  // namespace

int SocketStartup() { return net::Startup(); }
void SocketCleanup() { net::Cleanup(); }

CTcpSocket::~CTcpSocket() { Close(); }

int CTcpSocket::Create(int type) {
  if (handle_.load() >= 0) return 0;
  type_ = type;
  if (type != kStream) return 0;
  const int fd = net::OpenStream();
  if (fd < 0) return 0;
  handle_.store(fd);
  lineCrHeld_ = false;
  return 1;
}

int CTcpSocket::Listen(const ListenParams& params, ListenFailure* failure) {
  ListenFailure told;
  if (failure != nullptr) *failure = told;
  const int fd = handle_.load();
  if (fd < 0) return 0;  // nothing to bind: no failure to tell
  int error = 0;
  if (!net::BindExclusive(fd, {params.address, params.port}, error)) told = {ListenFailure::kBind, error};
  else if (!net::Listen(fd, params.backlog)) told = {ListenFailure::kListen, 0};
  if (failure != nullptr) *failure = told;
  return told.step == ListenFailure::kNone ? 1 : 0;
}

std::string ListenFailureText(const CTcpSocket::ListenFailure& failure) {
  if (failure.step == CTcpSocket::ListenFailure::kListen) return kListenFailedText;
  if (failure.step != CTcpSocket::ListenFailure::kBind) return "";
  char text[128];
  std::snprintf(text, sizeof text, kBindFailedText, failure.error);
  return text;
}

void CTcpSocket::Adopt(int fd, const net::Endpoint& peer, int type) {
  Close();
  handle_.store(fd);
  peer_ = peer;
  type_ = type;
  lineCrHeld_ = false;
}

bool CTcpSocket::AcceptCondition(const std::string& callerAddress) const {
  return !acceptOnlyFrom_ || callerAddress == *acceptOnlyFrom_;
}

int CTcpSocket::AcceptWithTimeout(CTcpSocket& target, int waitSeconds) {
  const long long deadline = NowMs() + static_cast<long long>(waitSeconds) * 1000;
  for (;;) {
    const int fd = handle_.load();
    if (fd < 0 || NowMs() >= deadline) return 0;
    const WaitResult r = WaitHere(fd, false, 0, deadline);
    if (r == WaitResult::kReady) {
      const int accepted = AcceptPending(target);
      if (accepted != 0) return accepted > 0 ? 1 : 0;
    } else if (r != WaitResult::kNotReady) {
      return 0;
    }
    // Nothing taken, whatever the wait said: the deadline runs on, and the loop does not spin.
    if (!Pause(kNotReadyPauseMs)) return 0;
  }
}

int CTcpSocket::AcceptPending(CTcpSocket& target) {
  const int fd = handle_.load();
  if (fd < 0) return -1;
  net::Endpoint peer;
  net::AcceptFailure failure;
  // Non-blocking: a connection that vanished between the wait and the accept must not hold
  // the caller.
  const int conn = net::Accept(fd, peer, true, failure);
  if (conn < 0) {
    if (failure == net::AcceptFailure::kInterrupted || failure == net::AcceptFailure::kNoConnection) return 0;
    return -1;
  }
  if (!AcceptCondition(Dotted(peer.address))) {
    net::Close(conn);
    return 0;
  }
  // The accepted connection is used blocking, as every other socket.
  if (!net::SetBlocking(conn, true)) {
    net::Close(conn);
    return -1;
  }
  target.Adopt(conn, peer, type_);
  return 1;
}

int CTcpSocket::WaitAnyReadable(CTcpSocket* const* sockets, bool* ready, int count, int milliseconds) {
  std::vector<net::Socket> handles(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) handles[i] = sockets[i]->handle_.load();
  switch (net::WaitAnyReadable(handles.data(), ready, count, milliseconds)) {
    case net::WaitResult::kReady: return 1;
    case net::WaitResult::kTimeout:
    case net::WaitResult::kInterrupted: return 0;
    default: return -1;
  }
}

int CTcpSocket::Connect(const std::string& host, int port, int waitSeconds) {
  const int fd = handle_.load();
  if (fd < 0) return 0;
  net::Endpoint to{0, static_cast<uint16_t>(port)};
  if (!net::Resolve(host, to.address)) return 0;
  // Started without waiting and waited for as any other wait, so a hook keeps its slices.
  bool connected = false;
  switch (net::StartConnect(fd, to)) {
    case net::ConnectStart::kConnected: connected = true; break;
    case net::ConnectStart::kInProgress: {
      const long long deadline = SecondsFromNow(waitSeconds);
      WaitResult w;
      while ((w = WaitHere(fd, true, 0, deadline)) == WaitResult::kNotReady) {
        if (!Pause(kNotReadyPauseMs)) {
          w = WaitResult::kTimeout;
          break;
        }
      }
      connected = w == WaitResult::kReady && net::ConnectSucceeded(fd);
      break;
    }
    case net::ConnectStart::kFailed: break;
  }
  // The connection is used blocking, as every other socket.
  return net::SetBlocking(fd, true) && connected ? 1 : 0;
}

int CTcpSocket::OpenPair(CTcpSocket& a, CTcpSocket& b) {
  net::Socket one, other;
  if (!net::OpenLoopbackPair(one, other)) return 0;
  net::Endpoint peer;
  net::PeerEndpoint(one, peer);
  a.Adopt(one, peer, kStream);
  net::PeerEndpoint(other, peer);
  b.Adopt(other, peer, kStream);
  return 1;
}

int CTcpSocket::Recv(char* buffer, int size) {
  const int fd = handle_.load();
  if (fd < 0 || size < 0) return -1;
  return net::Recv(fd, buffer, size);
}

int CTcpSocket::Send(const char* data, int length) {
  const int fd = handle_.load();
  if (fd < 0 || length < 0) return -1;
  return net::Send(fd, data, length);
}

int CTcpSocket::SendSome(const char* data, int length) {
  const int fd = handle_.load();
  if (fd < 0 || length < 0) return -1;
  return net::SendSome(fd, data, length);
}

CTcpSocket::WaitResult CTcpSocket::WaitReadable(int fd, int seconds, long long deadlineMs) {
  return Wait(fd, false, seconds, deadlineMs, nullptr);
}

CTcpSocket::WaitResult CTcpSocket::Wait(int fd, bool forSending, int seconds, long long deadlineMs,
                                        const WaitHook* hook) {
  const long long deadline = Earlier(SecondsFromNow(seconds), deadlineMs);
  const bool sliced = hook != nullptr && *hook;
  for (;;) {
    if (sliced && !(*hook)()) return WaitResult::kTimeout;
    int ms = -1;
    if (deadline > 0) {
      const long long left = deadline - NowMs();
      ms = left > 0 ? static_cast<int>(left) : 0;
    }
    const bool slice = sliced && (ms < 0 || ms > kWaitSliceMs);
    if (slice) ms = kWaitSliceMs;
    switch (forSending ? net::WaitWritable(fd, ms) : net::WaitReadable(fd, ms)) {
      case net::WaitResult::kInterrupted: continue;
      case net::WaitResult::kReady: return WaitResult::kReady;
      case net::WaitResult::kTimeout:
        if (slice) continue;
        return WaitResult::kTimeout;
      case net::WaitResult::kNotReady: return WaitResult::kNotReady;
      case net::WaitResult::kFailed: break;
    }
    return WaitResult::kFailed;
  }
}

CTcpSocket::WaitResult CTcpSocket::WaitHere(int fd, bool forSending, int seconds, long long deadlineMs) {
  return Wait(fd, forSending, seconds, deadlineMs, &waitHook_);
}

CTcpSocket::WaitResult CTcpSocket::WaitForRead(int fd, int seconds) {
  // A wake without our socket is no byte: the time-out runs on from this wait's start.
  const long long deadline = Earlier(SecondsFromNow(seconds), readDeadlineMs_);
  WaitResult w;
  while ((w = WaitHere(fd, false, 0, deadline)) == WaitResult::kNotReady) {
    if (!Pause(kNotReadyPauseMs)) return WaitResult::kTimeout;
  }
  return w;
}

int CTcpSocket::ReadLineImpl(char* buffer, int size, int* timeout) {
  const int fd = handle_.load();
  if (fd < 0 || buffer == nullptr || size < 1) return -1;
  if (size == 1) {  // room for the NUL alone: an empty piece, and nothing taken
    buffer[0] = '\0';
    return 0;
  }
  LineFramer line(static_cast<size_t>(size), LineFramer::Longer::kPieces);
  if (lineCrHeld_) line.Take("\r", 1);
  lineCrHeld_ = false;
  const int seconds = timeout != nullptr ? *timeout : 0;
  while (!line.Ended() && !line.Full()) {
    if (timeout != nullptr || readDeadlineMs_ > 0) {
      const WaitResult w = WaitForRead(fd, seconds);
      if (w == WaitResult::kFailed) return -1;
      if (w == WaitResult::kTimeout) {
        if (timeout != nullptr) *timeout = -1;
        return -1;
      }
    }
    // A piece never needs more than its room and a CR LF; a peer that closed ends the line.
    if (!TakeArrived(*this, line, size < kHeadBlockBytes ? size + 1 : kHeadBlockBytes)) return -1;
  }
  lineCrHeld_ = line.HeldCr();
  const int length = static_cast<int>(line.Line().size());
  std::memcpy(buffer, line.Line().data(), static_cast<size_t>(length));
  buffer[length] = '\0';
  return length;
}

int CTcpSocket::ReadLine(char* buffer, int size, int& timeout) { return ReadLineImpl(buffer, size, &timeout); }

int CTcpSocket::WaitForBytes(int seconds) {
  const int fd = handle_.load();
  if (fd < 0) return -1;
  switch (WaitForRead(fd, seconds)) {
    case WaitResult::kReady: return 1;
    case WaitResult::kTimeout: return 0;
    default: return -1;
  }
}

int CTcpSocket::RecvChunks(char* buffer, int length, int timeout, int chunk, int progress, int wholeSeconds,
                           bool* overLimit) {
  const int fd = handle_.load();
  if (overLimit != nullptr) *overLimit = false;
  if (fd < 0 || length < 0 || length > kMaxReceiveBytes) return -1;
  int total = 0;
  int remaining = length;
  Pause(kPauseBeforeBodyMs);
  // The whole receive's limit runs from its first wait, after the pause.
  ReadDeadlineScope scope(*this);
  scope.Within(wholeSeconds);
  // The wait for the next bytes runs from the last that came, whatever a wait reports meanwhile.
  long long stall = SecondsFromNow(timeout);
  while (remaining > 0) {
    WaitResult w = WaitHere(fd, false, 0, Earlier(stall, readDeadlineMs_));
    if (w == WaitResult::kNotReady && !Pause(kNotReadyPauseMs)) w = WaitResult::kTimeout;
    if (w == WaitResult::kFailed) return -1;
    if (w == WaitResult::kTimeout) {
      if (overLimit != nullptr) *overLimit = ReadDeadlinePassed();
      break;
    }
    if (w == WaitResult::kNotReady) continue;
    const int ask = remaining < chunk ? remaining : chunk;
    const int n = net::Recv(fd, buffer + total, ask);
    if (n == 0) break;
    if (n < 0) return -1;
    total += n;
    remaining -= n;
    stall = SecondsFromNow(timeout);
    if (progress == 1) ReportProgress(total);
  }
  return total;
}

int CTcpSocket::RecvWithin(char* buffer, int length, int timeout, int progress, int wholeSeconds, bool& overLimit) {
  return RecvChunks(buffer, length, timeout, kChunkBytes, progress, wholeSeconds, &overLimit);
}

int CTcpSocket::Peek(char* buffer, int size) {
  const int fd = handle_.load();
  if (fd < 0 || size < 0) return -1;
  return net::Peek(fd, buffer, size);
}

void CTcpSocket::ReadDeadlineScope::Within(int seconds) {
  socket_.readDeadlineMs_ = Earlier(socket_.readDeadlineMs_, SecondsFromNow(seconds));
}

bool CTcpSocket::ReadDeadlinePassed() const { return readDeadlineMs_ > 0 && NowMs() >= readDeadlineMs_; }

int CTcpSocket::SetSendTimeout(int seconds) {
  const int fd = handle_.load();
  if (fd < 0) return 0;
  return net::SetSendTimeout(fd, seconds) ? 1 : 0;
}

int CTcpSocket::SendWithin(const char* data, int length, int progress, int stallSeconds, int wholeSeconds,
                           bool& timedOut) {
  timedOut = false;
  const int fd = handle_.load();
  if (fd < 0) return -1;
  const long long whole = SecondsFromNow(wholeSeconds);
  // The stall's limit runs from the last byte that went, whatever the waits report meanwhile.
  long long stall = SecondsFromNow(stallSeconds);
  return SendChunks(data, length, progress, [&](const char* chunk, int n) {
    int sent = 0;
    while (sent < n && !timedOut) {
      // Both limits are held here too: a wait that says ready returns before its deadline, and
      // the whole sending's limit holds even while the socket keeps taking bytes.
      const long long now = NowMs();
      if ((whole > 0 && now >= whole) || (stall > 0 && now >= stall)) {
        timedOut = true;
        break;
      }
      const WaitResult w = WaitHere(fd, true, 0, Earlier(stall, whole));
      if (w == WaitResult::kFailed) return -1;
      if (w == WaitResult::kTimeout) {
        timedOut = true;
        break;
      }
      if (w == WaitResult::kReady) {
        const int r = net::SendSome(fd, chunk + sent, n - sent);
        if (r < 0) return -1;
        if (r > 0) {
          sent += r;
          stall = SecondsFromNow(stallSeconds);
          continue;
        }
      }
      // Room reported and no byte taken: no progress. The pause keeps the loop from spinning
      // while the system's wait and its send disagree.
      if (!Pause(kNoProgressPauseMs)) {
        timedOut = true;
        break;
      }
    }
    return sent;
  });
}

int CTcpSocket::SendChunks(const char* data, int length, int progress,
                           const std::function<int(const char*, int)>& sendChunk) {
  if (length < 0) return -1;
  int sent = sendChunk(data, length < kChunkBytes ? length : kChunkBytes);
  if (sent < 0) return sent;
  int total = sent;
  while (total < length && sent > 0) {
    const int remaining = length - total;
    sent = sendChunk(data + total, remaining < kChunkBytes ? remaining : kChunkBytes);
    if (sent < 0) return sent;
    total += sent;
    if (progress == 1 && sent > 0) ReportProgress(total);
  }
  return total;
}

int CTcpSocket::SetKeepAlive(int on) {
  const int fd = handle_.load();
  if (fd < 0) return 0;
  return net::SetKeepAlive(fd, on != 0) ? 1 : 0;
}

int CTcpSocket::Close() {
  const int fd = handle_.exchange(-1);
  if (fd < 0) return 1;
  // Shutting down first wakes a thread blocked in accept or recv on this socket.
  if (type_ == kStream) net::Shutdown(fd);
  net::Close(fd);
  return 1;
}

int CTcpSocket::Shutdown() {
  const int fd = handle_.load();
  if (fd < 0) return 0;
  return net::Shutdown(fd) ? 1 : 0;
}

std::string CTcpSocket::LocalAddress() const {
  const int fd = handle_.load();
  if (fd < 0) return "";
  net::Endpoint at;
  if (!net::LocalEndpoint(fd, at) || at.port == 0) return "";
  return Dotted(at.address);
}

std::string CTcpSocket::PeerAddress() const {
  const int fd = handle_.load();
  if (fd < 0) return "";
  net::Endpoint at;
  if (!net::PeerEndpoint(fd, at)) return "";
  return Dotted(at.address);
}

int CTcpSocket::LocalPort() const {
  const int fd = handle_.load();
  if (fd < 0) return 0;
  net::Endpoint at;
  if (!net::LocalEndpoint(fd, at)) return 0;
  return at.port;
}

int CTcpSocket::EnableConditionalAccept(const std::string& address) {
  if (handle_.load() < 0) return 0;
  acceptOnlyFrom_ = address;
  return 1;
}

void CTcpSocket::ReportProgress(int total) const {
  if (progressReport_) progressReport_(total);
}

bool CTcpSocket::PauseToDeadline(int milliseconds, const WaitHook& hook) {
  if (!hook) {
    platform::Sleep(milliseconds);
    return true;
  }
  // Each slice sleeps to the deadline, so the slices' late wakes do not add up; and the sleeper
  // is asked for the pause once in all, whatever the clock says. A sleeper that takes no time
  // (tests) is counted by what it was asked alone, so its slices do not follow the machine's load.
  const bool clocked = platform::SleepsTakeTime();
  const long long deadline = NowMs() + milliseconds;
  long long asked = 0;
  auto left = [&] { return clocked ? std::min(deadline - NowMs(), milliseconds - asked) : milliseconds - asked; };
  while (left() > 0) {
    if (!hook()) return false;
    const long long now_left = left();
    if (now_left <= 0) break;
    const int slice = static_cast<int>(std::min<long long>(now_left, kWaitSliceMs));
    platform::Sleep(slice);
    asked += slice;
  }
  return true;
}

// ---- Part of the socket's interface that no flow calls ------------------------------------------

int CTcpSocket::Accept(CTcpSocket& target) {
  for (;;) {
    const int fd = handle_.load();
    if (fd < 0) return 0;
    net::Endpoint peer;
    net::AcceptFailure failure;
    const int conn = net::Accept(fd, peer, false, failure);
    if (conn < 0) {
      if (failure == net::AcceptFailure::kInterrupted) continue;
      return 0;
    }
    if (!AcceptCondition(Dotted(peer.address))) {
      net::Close(conn);
      continue;
    }
    target.Adopt(conn, peer, type_);
    return 1;
  }
}

int CTcpSocket::SendLine(const std::string& text) {
  std::string line = text;
  line += "\r\n";
  return Send(line.data(), static_cast<int>(line.size()));
}

int CTcpSocket::ReadLineBlocking(char* buffer, int size) { return ReadLineImpl(buffer, size, nullptr); }

int CTcpSocket::RecvAll(char* buffer, int length, int timeout) {
  return RecvChunks(buffer, length, timeout, length, 0);
}

int CTcpSocket::RecvWithProgress(char* buffer, int length, int timeout, int progress) {
  return RecvChunks(buffer, length, timeout, kChunkBytes, progress);
}

int CTcpSocket::SendWithProgress(const char* data, int length, int progress) {
  return SendChunks(data, length, progress, [this](const char* chunk, int n) { return Send(chunk, n); });
}
