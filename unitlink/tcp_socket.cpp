// The one IPv4 socket class of the link and the editing server.
#include "unitlink/tcp_socket.h"

#include <cstdio>
#include <vector>

#include "platform/arp.h"
#include "platform/net.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "unitlink/host_text.h"
#include "unitlink/progress.h"

namespace {

constexpr int kNotReadyPauseMs = 50;      // a wait that woke without our socket
constexpr int kPauseBeforeBodyMs = 1000;  // the receives pause once before their first wait
constexpr int kGrowBytes = 16 * 1024;     // a growing receive asks for at most this at a time

constexpr char kBindFailedText[] = "\nバインドに失敗しました。\nerr:%d";
constexpr char kListenFailedText[] = "\nlisten()に失敗しました。\n";
constexpr char kErrorCaption[] = "エラー";

namespace net = platform::net;

long long NowMs() { return net::MonotonicMs(); }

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
  // An open socket is never created again; any type but kStream is recorded, opens nothing and
  // returns 0.
  if (handle_.load() >= 0) return 0;
  type_ = type;
  if (type != kStream) return 0;
  const int fd = net::OpenStream();
  if (fd < 0) return 0;
  handle_.store(fd);
  return 1;
}

int CTcpSocket::Listen(const ListenParams& params) {
  const int fd = handle_.load();
  if (fd < 0) return 0;
  int error = 0;
  // A failed bind or listen is shown in a message box and returns 0; the socket stays open.
  if (!net::BindExclusive(fd, {params.address, params.port}, error)) {
    char text[128];
    std::snprintf(text, sizeof text, kBindFailedText, error);
    ShowError(text);
    return 0;
  }
  if (!net::Listen(fd, params.backlog)) {
    ShowError(kListenFailedText);
    return 0;
  }
  return 1;
}

void CTcpSocket::Adopt(int fd, const net::Endpoint& peer, int type) {
  // Closes whatever this object held before it takes over fd.
  Close();
  handle_.store(fd);
  peer_ = peer;
  type_ = type;
}

bool CTcpSocket::AcceptCondition(const std::string& callerAddress) const {
  // Until EnableConditionalAccept is called every caller passes; after it, only a peer whose
  // dotted address equals that text exactly.
  return !acceptOnlyFrom_ || callerAddress == *acceptOnlyFrom_;
}

int CTcpSocket::Accept(CTcpSocket& target) {
  for (;;) {
    // The handle is read again each turn, so a Close from another thread ends the loop with 0; a
    // refused caller is closed and the next one awaited.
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

int CTcpSocket::AcceptWithTimeout(CTcpSocket& target, int waitSeconds) {
  // The deadline is fixed once: empty wakes and refused callers retry with only the time still
  // left, and a wait failure or hard accept failure gives 0.
  const long long deadline = NowMs() + static_cast<long long>(waitSeconds) * 1000;
  for (;;) {
    const int fd = handle_.load();
    if (fd < 0) return 0;
    const long long left = deadline - NowMs();
    if (left <= 0) return 0;
    const net::WaitResult r = net::WaitReadable(fd, static_cast<int>(left));
    if (r == net::WaitResult::kInterrupted || r == net::WaitResult::kNotReady) continue;
    if (r != net::WaitResult::kReady) return 0;
    const int accepted = AcceptPending(target);
    if (accepted != 0) return accepted > 0 ? 1 : 0;
  }
}

int CTcpSocket::AcceptPending(CTcpSocket& target) {
  const int fd = handle_.load();
  // Result 1 when accepted, 0 when there was nothing to take (interrupted, gone or refused), -1 on
  // failure; AcceptWithTimeout retries on 0.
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
  // Handles are copied at the call; `ready` gets the per-socket flags, and a timeout and an
  // interruption both give 0.
  std::vector<net::Socket> handles(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) handles[i] = sockets[i]->handle_.load();
  switch (net::WaitAnyReadable(handles.data(), ready, count, milliseconds)) {
    case net::WaitResult::kReady: return 1;
    case net::WaitResult::kTimeout:
    case net::WaitResult::kInterrupted: return 0;
    default: return -1;
  }
}

int CTcpSocket::Connect(const std::string& host, int port) {
  const int fd = handle_.load();
  // The host text is checked before anything is done with it, so only a host name or dotted IPv4
  // address reaches the ARP utility and the resolver.
  if (fd < 0 || !IsValidHostText(host)) return 0;
  DeleteArpEntry(host);

  net::Endpoint to{0, static_cast<uint16_t>(port)};
  if (!net::Resolve(host, to.address)) return 0;
  return net::Connect(fd, to) ? 1 : 0;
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

// Returns what Send returns, its count including the CR LF.
int CTcpSocket::SendLine(const std::string& text) {
  std::string line = text;
  line += "\r\n";
  return Send(line.data(), static_cast<int>(line.size()));
}

CTcpSocket::WaitResult CTcpSocket::WaitReadable(int fd, int seconds, long long deadlineMs) {
  // seconds 0 or less sets no limit of its own; a positive deadlineMs that comes earlier, or
  // stands alone, becomes the limit: seconds 5 with a deadline 2 s away waits at most 2 s.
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
      // A deadline already passed gives 0 ms, a mere poll; an interrupted wait starts again with
      // the time recomputed.
      ms = left > 0 ? static_cast<int>(left) : 0;
    }
    switch (net::WaitReadable(fd, ms)) {
      case net::WaitResult::kInterrupted: continue;
      case net::WaitResult::kReady: return WaitResult::kReady;
      case net::WaitResult::kTimeout: return WaitResult::kTimeout;
      case net::WaitResult::kNotReady: return WaitResult::kNotReady;
      case net::WaitResult::kFailed: break;
    }
    return WaitResult::kFailed;
  }
}

CTcpSocket::WaitResult CTcpSocket::WaitForRead(int fd, int seconds) {
  WaitResult w;
  while ((w = WaitReadable(fd, seconds, readDeadlineMs_)) == WaitResult::kNotReady) Pause(kNotReadyPauseMs);
  return w;
}

// Reads one byte per Recv so nothing behind the line is taken from the socket; it waits before
// each byte only when a timeout or read deadline is set, otherwise the Recv itself blocks.
int CTcpSocket::ReadLineImpl(char* buffer, int size, int* timeout) {
  const int fd = handle_.load();
  if (fd < 0 || buffer == nullptr || size < 1) return -1;
  const int seconds = timeout != nullptr ? *timeout : 0;
  int length = 0;
  char previous = 0;
  while (length < size - 1) {
    if (timeout != nullptr || readDeadlineMs_ > 0) {
      const WaitResult w = WaitForRead(fd, seconds);
      if (w == WaitResult::kFailed) return -1;
      if (w == WaitResult::kTimeout) {
        if (timeout != nullptr) *timeout = -1;
        return -1;
      }
    }
    char byte;
    const int n = net::Recv(fd, &byte, 1);
    // The peer closing ends the line with the bytes so far, 0 when there are none.
    if (n == 0) break;
    if (n < 0) return -1;
    if (previous == '\r' && byte == '\n') {
      // The CR stored one turn earlier is taken back: "AB\r\n" gives "AB", length 2; a lone LF
      // stays in the line, and a full buffer ends it at size - 1 bytes.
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

// Same result as ReadLine, read in blocks: it peeks what has arrived, finds the CR LF and receives
// only up to its LF, leaving later bytes for the next read.
int CTcpSocket::ReadLineInBlocks(char* buffer, int size, int& timeout) {
  const int fd = handle_.load();
  if (fd < 0 || buffer == nullptr || size < 1) return -1;
  int length = 0;
  bool after_cr = false;  // the last byte taken was a CR
  while (length < size - 1) {
    const WaitResult w = WaitForRead(fd, timeout);
    if (w == WaitResult::kFailed) return -1;
    if (w == WaitResult::kTimeout) {
      timeout = -1;
      return -1;
    }
    // No more than the line may still hold, so a line cut at the buffer's end is cut where the
    // byte-by-byte read would cut it.
    char* block = buffer + length;
    const int seen = net::Peek(fd, block, size - 1 - length);
    if (seen == 0) break;  // the peer closed: the bytes so far are the line
    if (seen < 0) return -1;
    int take = seen;
    bool ended = false;
    for (int i = 0; i < seen && !ended; ++i) {
      // after_cr carries a CR that ended the previous block, for an LF at this block's start.
      if (block[i] == '\n' && (i == 0 ? after_cr : block[i - 1] == '\r')) {
        take = i + 1;
        ended = true;
      }
    }
    for (int got = 0; got < take;) {
      const int n = net::Recv(fd, block + got, take - got);
      if (n <= 0) return -1;
      got += n;
    }
    if (ended) {
      // With the CR in the block before, "AB\r" then "\n" gives 3 + 1 - 2 = 2, dropping that CR
      // too.
      length += take - 2;  // without its CR LF
      break;
    }
    length += take;
    after_cr = buffer[length - 1] == '\r';
  }
  buffer[length] = '\0';
  return length;
}

int CTcpSocket::WaitForBytes(int seconds) {
  const int fd = handle_.load();
  if (fd < 0) return -1;
  // 1 when bytes can be read, 0 on timeout, -1 on a failure or a closed socket.
  switch (WaitForRead(fd, seconds)) {
    case WaitResult::kReady: return 1;
    case WaitResult::kTimeout: return 0;
    default: return -1;
  }
}

int CTcpSocket::RecvChunks(char* buffer, std::string* grow, int length, int timeout, int chunk, int progress,
                           int wholeSeconds, bool* overLimit) {
  const int fd = handle_.load();
  if (overLimit != nullptr) *overLimit = false;
  if (fd < 0 || length < 0 || length > kMaxReceiveBytes) return -1;
  int total = 0;
  int remaining = length;
  Pause(kPauseBeforeBodyMs);
  // The whole receive's limit runs from its first wait, after the pause.
  struct DeadlineScope {
    long long& deadline;
    long long saved;
    ~DeadlineScope() { deadline = saved; }
  } scope{readDeadlineMs_, readDeadlineMs_};
  if (wholeSeconds > 0) {
    const long long whole = NowMs() + static_cast<long long>(wholeSeconds) * 1000;
    if (readDeadlineMs_ == 0 || whole < readDeadlineMs_) readDeadlineMs_ = whole;
  }
  while (remaining > 0) {
    const WaitResult w = WaitReadable(fd, timeout, readDeadlineMs_);
    if (w == WaitResult::kFailed) return -1;
    if (w == WaitResult::kTimeout) {
      // A timeout ends the receive with the partial total; overLimit says whether the whole
      // receive's deadline, not the per-wait timeout, caused it.
      if (overLimit != nullptr) *overLimit = ReadDeadlinePassed();
      break;
    }
    if (w == WaitResult::kNotReady) continue;
    // Each Recv asks for at most chunk bytes: 40000 with kGrowBytes asks 16384, 16384, then 7232
    // when every Recv fills its ask.
    const int ask = remaining < chunk ? remaining : chunk;
    // The string grows by ask before the Recv and is cut back to what arrived, so it holds exactly
    // the bytes received so far.
    if (grow != nullptr) grow->resize(static_cast<size_t>(total) + static_cast<size_t>(ask));
    char* into = grow != nullptr ? grow->data() + total : buffer + total;
    const int n = net::Recv(fd, into, ask);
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
  // The chunk is the whole length, so each Recv asks for everything still missing.
  return RecvChunks(buffer, nullptr, length, timeout, length, 0);
}

int CTcpSocket::RecvWithProgress(char* buffer, int length, int timeout, int progress) {
  return RecvChunks(buffer, nullptr, length, timeout, kChunkBytes, progress);
}

int CTcpSocket::RecvWithin(char* buffer, int length, int timeout, int progress, int wholeSeconds, bool& overLimit) {
  return RecvChunks(buffer, nullptr, length, timeout, kChunkBytes, progress, wholeSeconds, &overLimit);
}

int CTcpSocket::RecvAllGrowing(std::string& buffer, int length, int timeout) {
  buffer.clear();
  return RecvChunks(nullptr, &buffer, length, timeout, kGrowBytes, 0);
}

int CTcpSocket::Peek(char* buffer, int size) {
  const int fd = handle_.load();
  if (fd < 0 || size < 0) return -1;
  return net::Peek(fd, buffer, size);
}

void CTcpSocket::SetReadDeadline(int seconds) {
  // An absolute deadline bounding every later wait of the line reads, WaitForBytes and the
  // receives; 0 or less clears it.
  readDeadlineMs_ = seconds > 0 ? NowMs() + static_cast<long long>(seconds) * 1000 : 0;
}

bool CTcpSocket::ReadDeadlinePassed() const { return readDeadlineMs_ > 0 && NowMs() >= readDeadlineMs_; }

int CTcpSocket::SetSendTimeout(int seconds) {
  const int fd = handle_.load();
  if (fd < 0) return 0;
  return net::SetSendTimeout(fd, seconds) ? 1 : 0;
}

int CTcpSocket::SendWithProgress(const char* data, int length, int progress) {
  if (length < 0) return -1;
  // The first chunk goes out before the loop and posts no progress, so a send of at most
  // kChunkBytes posts none; a failed Send returns its result instead of the count sent.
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
  return net::SetKeepAlive(fd, on != 0) ? 1 : 0;
}

int CTcpSocket::Close() {
  // exchange hands the handle to one caller only, so two threads closing together close it once;
  // an already closed socket still gives 1.
  const int fd = handle_.exchange(-1);
  if (fd < 0) return 1;
  // Shutting down first wakes a thread blocked in accept or recv on this socket.
  if (type_ == kStream) net::Shutdown(fd);
  net::Close(fd);
  return 1;
}

int CTcpSocket::Shutdown() {
  const int fd = handle_.load();
  // Leaves the handle open; Close still has to release it.
  if (fd < 0) return 0;
  return net::Shutdown(fd) ? 1 : 0;
}

std::string CTcpSocket::LocalAddress() const {
  const int fd = handle_.load();
  if (fd < 0) return "";
  net::Endpoint at;
  // Port 0 gives empty text, as does a failed lookup.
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
  // Only an open socket takes the condition; it holds for every later Accept, AcceptWithTimeout
  // and AcceptPending.
  if (handle_.load() < 0) return 0;
  acceptOnlyFrom_ = address;
  return 1;
}

// ---- seams to the platform ----

void CTcpSocket::PostProgress(int total) {
  platform::UiPort& ui = platform::Ui();
  // Posts the running byte total to the communication dialog when it is open.
  const platform::WindowHandle window = ui.FindWindow(kCommProgressCaption);
  if (window != platform::kNoWindow) ui.PostMessage(window, WM_PRG_STEP, static_cast<platform::WParam>(total), 0);
}

void CTcpSocket::DeleteArpEntry(const std::string& host) { platform::DeleteArpEntry(host); }

void CTcpSocket::Pause(int milliseconds) { platform::Sleep(milliseconds); }

void CTcpSocket::ShowError(const std::string& text) const {
  platform::Ui().MessageBox(ownerWindow_, text, kErrorCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}
