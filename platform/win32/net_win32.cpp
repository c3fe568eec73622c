// The socket calls on Winsock 2.
#include "platform/net.h"

#include "platform/net_sockaddr.h"
#include "platform/net_seams.h"

#include <windows.h>

#include <vector>

namespace platform::net {
namespace {

// Asks WSAStartup for Winsock 2.0: major version 2 in the low byte, minor 0 in the high byte.
constexpr WORD kWinsockVersion = MAKEWORD(2, 0);

SOCKET ToSocket(Socket s) { return static_cast<SOCKET>(s); }

// Winsock hands out small handle values; they are kept as the int the socket class stores.
Socket FromSocket(SOCKET s) { return s == INVALID_SOCKET ? kNoSocket : static_cast<Socket>(s); }

// One receive with the flags; a signal does not end it.
int Receive(Socket s, char* buffer, int size, int flags) {
  int n;
  // Retries only when the wait was interrupted; a return of 0 is passed through unchanged, and
  // recv gives that when the peer has closed its side.
  do {
    n = recv(ToSocket(s), buffer, size, flags);
  } while (n == SOCKET_ERROR && WSAGetLastError() == WSAEINTR);
  return n == SOCKET_ERROR ? -1 : n;
}

}  // namespace

// Gives 0 on success, otherwise the error code WSAStartup returns itself rather than through
// WSAGetLastError; it must succeed before any other call here, and each success is paired with one
// Cleanup.
int Startup() {
  WSADATA data;
  return WSAStartup(kWinsockVersion, &data);
}

void Cleanup() { WSACleanup(); }

Socket OpenStream() {
  // IPv4 only, as every address here goes through sockaddr_in; the socket is not inherited by
  // programs this process starts.
  SOCKET s = WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  return FromSocket(s);
}

void Close(Socket s) { closesocket(ToSocket(s)); }

bool Shutdown(Socket s) { return shutdown(ToSocket(s), SD_BOTH) == 0; }

// Sends the end of the stream to the peer while receiving still works; Shutdown above closes both
// directions.
bool ShutdownSending(Socket s) { return shutdown(ToSocket(s), SD_SEND) == 0; }

bool BindExclusive(Socket s, const Endpoint& at, int& error) {
  // No other program may bind the same port beside us, whatever options it sets.
  const BOOL on = TRUE;
  // Must be set before bind to take effect; any failure leaves its Winsock code in `error`.
  if (setsockopt(ToSocket(s), SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on) != 0) {
    error = WSAGetLastError();
    return false;
  }
  sockaddr_in addr = ToSockaddr(at);
  if (bind(ToSocket(s), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    error = WSAGetLastError();
    return false;
  }
  return true;
}

bool Listen(Socket s, int backlog) { return listen(ToSocket(s), backlog) == 0; }

Socket Accept(Socket listener, Endpoint& peer, bool nonBlocking, AcceptFailure& failure) {
  if (nonBlocking && !SetBlocking(listener, false)) {
    failure = AcceptFailure::kFailed;
    return kNoSocket;
  }
  sockaddr_in addr{};
  int len = sizeof addr;
  SOCKET conn = accept(ToSocket(listener), reinterpret_cast<sockaddr*>(&addr), &len);
  // The error is read before the listener is switched back, since that ioctlsocket call may
  // replace the thread's last error.
  const int error = WSAGetLastError();
  if (nonBlocking) SetBlocking(listener, true);
  if (conn == INVALID_SOCKET) {
    if (error == WSAEINTR) failure = AcceptFailure::kInterrupted;
    else if (error == WSAEWOULDBLOCK || error == WSAECONNRESET) failure = AcceptFailure::kNoConnection;
    else failure = AcceptFailure::kFailed;
    return kNoSocket;
  }
  // Clears inheritance on the accepted socket too, matching the flag OpenStream passes.
  SetHandleInformation(reinterpret_cast<HANDLE>(conn), HANDLE_FLAG_INHERIT, 0);
  failure = AcceptFailure::kNone;
  peer = FromSockaddr(addr);
  return FromSocket(conn);
}

bool Connect(Socket s, const Endpoint& to) {
  sockaddr_in addr = ToSockaddr(to);
  return connect(ToSocket(s), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

int Recv(Socket s, char* buffer, int size) { return Receive(s, buffer, size, 0); }

int Peek(Socket s, char* buffer, int size) { return Receive(s, buffer, size, MSG_PEEK); }

int Send(Socket s, const char* data, int length) {
  int n;
  do {
    n = send(ToSocket(s), data, length, 0);
  } while (n == SOCKET_ERROR && WSAGetLastError() == WSAEINTR);
  return n == SOCKET_ERROR ? -1 : n;
}

WaitResult WaitReadable(Socket s, int milliseconds) {
  seams::WaitBegins(&s, 1, milliseconds);
  WSAPOLLFD p{};
  p.fd = ToSocket(s);
  p.events = POLLRDNORM;
  // A negative `milliseconds` waits without limit.
  const int r = WSAPoll(&p, 1, milliseconds);
  if (r == SOCKET_ERROR) return WSAGetLastError() == WSAEINTR ? WaitResult::kInterrupted : WaitResult::kFailed;
  if (r == 0) return WaitResult::kTimeout;
  // The handle is not a valid socket, so waiting on it again cannot succeed.
  if (p.revents & POLLNVAL) return WaitResult::kFailed;
  // A closed or failed connection counts as readable: the receive then tells which.
  if (p.revents & (POLLRDNORM | POLLHUP | POLLERR)) return WaitResult::kReady;
  return WaitResult::kNotReady;
}

WaitResult WaitAnyReadable(const Socket* sockets, bool* ready, int count, int milliseconds) {
  seams::WaitBegins(sockets, count, milliseconds);
  // `ready` must hold `count` entries; it is written only when the result is kReady.
  std::vector<WSAPOLLFD> p(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    p[i].fd = ToSocket(sockets[i]);
    p[i].events = POLLRDNORM;
  }
  const int r = WSAPoll(p.data(), static_cast<ULONG>(count), milliseconds);
  if (r == SOCKET_ERROR) return WSAGetLastError() == WSAEINTR ? WaitResult::kInterrupted : WaitResult::kFailed;
  if (r == 0) return WaitResult::kTimeout;
  // A closed, failed or unusable socket counts as ready: its receive or accept then tells which.
  for (int i = 0; i < count; ++i) ready[i] = (p[i].revents & (POLLRDNORM | POLLHUP | POLLERR | POLLNVAL)) != 0;
  return WaitResult::kReady;
}

bool SetBlocking(Socket s, bool blocking) {
  // FIONBIO takes a nonzero value to make calls return at once instead of waiting.
  u_long nonBlocking = blocking ? 0 : 1;
  return ioctlsocket(ToSocket(s), FIONBIO, &nonBlocking) == 0;
}

bool SetSendTimeout(Socket s, int seconds) {
  // Seconds become milliseconds, e.g. 5 gives 5000; 0 or a negative value gives 0, which means no
  // limit.
  const DWORD limit = seconds > 0 ? static_cast<DWORD>(seconds) * 1000 : 0;
  return setsockopt(ToSocket(s), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit) == 0;
}

bool SetKeepAlive(Socket s, bool on) {
  const BOOL value = on ? TRUE : FALSE;
  return setsockopt(ToSocket(s), SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&value), sizeof value) == 0;
}

bool SetReceiveBuffer(Socket s, int bytes) {
  return setsockopt(ToSocket(s), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes), sizeof bytes) == 0;
}

// Milliseconds since the system started, so it never jumps with clock changes; it suits measuring
// intervals, not telling the date.
long long MonotonicMs() { return static_cast<long long>(GetTickCount64()); }

// ---- Calls that never wait ----

ConnectStart StartConnect(Socket s, const Endpoint& to) {
  if (!SetBlocking(s, false)) return ConnectStart::kFailed;
  sockaddr_in addr = ToSockaddr(to);
  // The socket is left non-blocking; WSAEWOULDBLOCK means the connect is under way, to be finished
  // with WaitWritable and then ConnectSucceeded.
  if (connect(ToSocket(s), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return ConnectStart::kConnected;
  return WSAGetLastError() == WSAEWOULDBLOCK ? ConnectStart::kInProgress : ConnectStart::kFailed;
}

bool ConnectSucceeded(Socket s) {
  int error = 0;
  int len = sizeof error;
  // SO_ERROR holds the outcome of the finished connect: 0 for success, otherwise the reason it
  // failed.
  return getsockopt(ToSocket(s), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &len) == 0 && error == 0;
}

WaitResult WaitWritable(Socket s, int milliseconds) {
  seams::WaitBegins(&s, 1, milliseconds);
  // select, not WSAPoll: some systems' WSAPoll never reports a connect that failed.
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(ToSocket(s), &writable);
  FD_SET(ToSocket(s), &failed);
  // Splits the wait into seconds and microseconds, e.g. 2500 gives 2 s and 500000 µs; a negative
  // value passes no limit and select waits indefinitely.
  timeval limit{milliseconds / 1000, (milliseconds % 1000) * 1000};
  const int r = select(0, nullptr, &writable, &failed, milliseconds < 0 ? nullptr : &limit);
  if (r == SOCKET_ERROR) return WSAGetLastError() == WSAEINTR ? WaitResult::kInterrupted : WaitResult::kFailed;
  // Ready covers both sets, because a failed connect shows up in the failed set; ConnectSucceeded
  // then tells the two apart.
  return r == 0 ? WaitResult::kTimeout : WaitResult::kReady;
}

int SendSome(Socket s, const char* data, int length) {
  // When the seam handles the send, its count is returned and no real send is made.
  if (int seamed = 0; seams::SendSome(s, data, length, seamed)) return seamed;
  if (!SetBlocking(s, false)) return -1;
  const int n = send(ToSocket(s), data, length, 0);
  const int error = WSAGetLastError();
  SetBlocking(s, true);
  // 0 means the send buffer is full and nothing went out now; -1 is a real failure, judged by the
  // error read before blocking was restored.
  if (n == SOCKET_ERROR) return error == WSAEWOULDBLOCK ? 0 : -1;
  return n;
}

}  // namespace platform::net
