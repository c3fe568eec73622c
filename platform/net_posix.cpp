// The socket calls on POSIX.
#include "platform/net.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/time.h>

#include <cerrno>
#include <ctime>
#include <vector>

#include "platform/net_sockaddr.h"
#include "platform/net_seams.h"

namespace platform::net {
namespace {

// Finishes a connect that a signal interrupted: it goes on in the background.
bool FinishInterruptedConnect(int fd) {
  // Waits without limit for the socket to become writable, which is how the kernel reports the
  // outcome of a connect that is still going on; a signal during the wait only restarts it.
  pollfd p{fd, POLLOUT, 0};
  int r;
  do {
    r = poll(&p, 1, -1);
  } while (r < 0 && errno == EINTR);
  if (r <= 0) return false;
  int error = 0;
  socklen_t len = sizeof error;
  // SO_ERROR holds the finished connect's result: 0 means it connected, and a failed getsockopt
  // counts as failure too.
  return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
}

// One receive with the flags; a signal does not end it.
int Receive(Socket s, char* buffer, int size, int flags) {
  ssize_t n;
  do {
    n = recv(s, buffer, static_cast<size_t>(size), flags);
  } while (n < 0 && errno == EINTR);
  // Any failure other than EINTR becomes -1; the count fits in an int because it is at most
  // `size`.
  return n < 0 ? -1 : static_cast<int>(n);
}

}  // namespace

int Startup() { return 0; }
void Cleanup() {}

// SOCK_CLOEXEC keeps the socket out of programs this process starts.
Socket OpenStream() { return socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0); }

void Close(Socket s) { close(s); }

bool Shutdown(Socket s) { return shutdown(s, SHUT_RDWR) == 0; }

bool ShutdownSending(Socket s) { return shutdown(s, SHUT_WR) == 0; }

bool BindExclusive(Socket s, const Endpoint& at, int& error) {
  // A port here belongs to one user's listener anyway; address reuse only lets a restart bind
  // past connections still closing.
  const int on = 1;
  // The option is set before bind, since it only affects the bind that follows; either step's
  // errno goes back to the caller.
  if (setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) {
    error = errno;
    return false;
  }
  sockaddr_in addr = ToSockaddr(at);
  if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    error = errno;
    return false;
  }
  return true;
}

bool Listen(Socket s, int backlog) { return listen(s, backlog) == 0; }

Socket Accept(Socket listener, Endpoint& peer, bool nonBlocking, AcceptFailure& failure) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  // accept4 gives the new socket its close-on-exec and non-blocking flags in the same call, so
  // there is no moment when it lacks them.
  const int conn = accept4(listener, reinterpret_cast<sockaddr*>(&addr), &len,
                           SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0));
  if (conn < 0) {
    if (errno == EINTR) failure = AcceptFailure::kInterrupted;
    else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED) failure = AcceptFailure::kNoConnection;
    else failure = AcceptFailure::kFailed;
    return kNoSocket;
  }
  failure = AcceptFailure::kNone;
  peer = FromSockaddr(addr);
  return conn;
}

bool Connect(Socket s, const Endpoint& to) {
  sockaddr_in addr = ToSockaddr(to);
  if (connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return true;
  // An interrupted connect continues in the background and is waited out; any other error fails at
  // once.
  return errno == EINTR && FinishInterruptedConnect(s);
}

int Recv(Socket s, char* buffer, int size) { return Receive(s, buffer, size, 0); }

int Peek(Socket s, char* buffer, int size) { return Receive(s, buffer, size, MSG_PEEK); }

int Send(Socket s, const char* data, int length) {
  ssize_t n;
  do {
    // MSG_NOSIGNAL turns a send to a closed peer into -1 instead of a SIGPIPE that would end the
    // process.
    n = send(s, data, static_cast<size_t>(length), MSG_NOSIGNAL);
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -1 : static_cast<int>(n);
}

// One poll of the socket for `events`. A closed or failed connection counts as ready: the
// receive, the send or the connect's outcome then tells which.
WaitResult WaitFor(Socket s, short events, int milliseconds) {
  // The test seam is told of the wait before the poll starts, on this thread.
  seams::WaitBegins(&s, 1, milliseconds);
  pollfd p{s, events, 0};
  const int r = poll(&p, 1, milliseconds);
  if (r < 0) return errno == EINTR ? WaitResult::kInterrupted : WaitResult::kFailed;
  if (r == 0) return WaitResult::kTimeout;
  // POLLNVAL means the descriptor is not open, so it is reported as a failure rather than as
  // ready.
  if (p.revents & POLLNVAL) return WaitResult::kFailed;
  if (p.revents & (events | POLLHUP | POLLERR)) return WaitResult::kReady;
  return WaitResult::kNotReady;
}

WaitResult WaitReadable(Socket s, int milliseconds) { return WaitFor(s, POLLIN, milliseconds); }

WaitResult WaitAnyReadable(const Socket* sockets, bool* ready, int count, int milliseconds) {
  seams::WaitBegins(sockets, count, milliseconds);
  // One pollfd per socket, in the same order as `ready`; with a count of 0 the poll only sleeps
  // out the limit and gives kTimeout.
  std::vector<pollfd> p(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) p[i] = {sockets[i], POLLIN, 0};
  const int r = poll(p.data(), p.size(), milliseconds);
  if (r < 0) return errno == EINTR ? WaitResult::kInterrupted : WaitResult::kFailed;
  if (r == 0) return WaitResult::kTimeout;
  // A closed, failed or unusable socket counts as ready: its receive or accept then tells which.
  for (int i = 0; i < count; ++i) ready[i] = (p[i].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
  return WaitResult::kReady;
}

bool SetBlocking(Socket s, bool blocking) {
  const int flags = fcntl(s, F_GETFL);
  if (flags < 0) return false;
  // Only O_NONBLOCK is changed; the socket's other status flags are kept.
  return fcntl(s, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)) == 0;
}

bool SetSendTimeout(Socket s, int seconds) {
  timeval limit{};
  // Zero or negative seconds become 0, which SO_SNDTIMEO takes as no limit: -5 leaves sends
  // blocking for as long as they need.
  limit.tv_sec = seconds > 0 ? seconds : 0;
  return setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0;
}

bool SetKeepAlive(Socket s, bool on) {
  const int value = on ? 1 : 0;
  return setsockopt(s, SOL_SOCKET, SO_KEEPALIVE, &value, sizeof value) == 0;
}

bool SetReceiveBuffer(Socket s, int bytes) { return setsockopt(s, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0; }

// ---- Calls that never wait ----

ConnectStart StartConnect(Socket s, const Endpoint& to) {
  // The socket stays non-blocking whatever the connect's outcome; a caller that wants blocking
  // calls must call SetBlocking.
  if (!SetBlocking(s, false)) return ConnectStart::kFailed;
  sockaddr_in addr = ToSockaddr(to);
  if (connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return ConnectStart::kConnected;
  // An interrupted connect goes on in the background, as one in progress does.
  return errno == EINPROGRESS || errno == EINTR ? ConnectStart::kInProgress : ConnectStart::kFailed;
}

bool ConnectSucceeded(Socket s) {
  int error = 0;
  socklen_t len = sizeof error;
  return getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
}

WaitResult WaitWritable(Socket s, int milliseconds) { return WaitFor(s, POLLOUT, milliseconds); }

int SendSome(Socket s, const char* data, int length) {
  // When a test seam is set, its result is returned as is and the system's send is never made.
  if (int seamed = 0; seams::SendSome(s, data, length, seamed)) return seamed;
  ssize_t n;
  do {
    // MSG_DONTWAIT keeps this call from waiting even on a blocking socket.
    n = send(s, data, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  // A full send buffer is reported as 0 bytes sent, not as an error.
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
  return static_cast<int>(n);
}

long long MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Sub-millisecond parts are dropped: 3 s and 250,000,000 ns give 3250.
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace platform::net
