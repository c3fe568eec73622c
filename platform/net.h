// The socket calls of the link and the editing server, in the one form both systems' socket
// libraries can give. Addresses and ports are IPv4 in host order; errors are the system's own
// codes, for messages only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform::net {

using Socket = int;
inline constexpr Socket kNoSocket = -1;

inline constexpr std::uint32_t kAnyAddress = 0;
inline constexpr std::uint32_t kLoopbackAddress = 0x7F000001;  // 127.0.0.1

struct Endpoint {
  std::uint32_t address = 0;
  std::uint16_t port = 0;
};

// Readies the socket library once for the process: 0 when ready. Cleanup releases it.
int Startup();
void Cleanup();

Socket OpenStream();
void Close(Socket s);
// Ends both directions, waking a thread blocked on the socket; the handle stays open.
bool Shutdown(Socket s);
// Ends the sending direction only: the peer reads the end, and what it sends still arrives. For
// the tests' peers; no flow calls it.
bool ShutdownSending(Socket s);

// Binds so that no other program can take the same port while we hold it; false with the
// system's error code in `error`.
bool BindExclusive(Socket s, const Endpoint& at, int& error);
bool Listen(Socket s, int backlog);
// Whether the loopback port can be had for listening at this moment.
bool CanBindLoopback(std::uint16_t port);

enum class AcceptFailure { kNone, kInterrupted, kNoConnection, kFailed };
// A connection from the queue; kNoSocket with the reason otherwise. With `nonBlocking` the
// call never waits, and a connection that vanished gives kNoConnection.
Socket Accept(Socket listener, Endpoint& peer, bool nonBlocking, AcceptFailure& failure);

// A dotted IPv4 address in the strict form the system's own parser takes; false otherwise.
bool ParseDottedIpv4(const std::string& text, std::uint32_t& address);
// Resolves a host text to its first IPv4 address.
bool Resolve(const std::string& host, std::uint32_t& address);
// Connects; a connect a signal interrupted is seen through.
bool Connect(Socket s, const Endpoint& to);

// Received or sent byte counts, -1 on error (interruptions retried; no signal on a closed peer).
int Recv(Socket s, char* buffer, int size);
int Send(Socket s, const char* data, int length);
// As Recv, but the bytes stay waiting: the next receive gets them again.
int Peek(Socket s, char* buffer, int size);

enum class WaitResult { kReady, kTimeout, kInterrupted, kFailed, kNotReady };
// Waits at most `milliseconds` (-1: no limit) for bytes, or for the peer's close or failure.
WaitResult WaitReadable(Socket s, int milliseconds);
// The same for `count` sockets at once (a listening one is ready when a connection waits):
// kReady with `ready[i]` set for each socket that is, or kTimeout, kInterrupted, kFailed.
WaitResult WaitAnyReadable(const Socket* sockets, bool* ready, int count, int milliseconds);

bool SetBlocking(Socket s, bool blocking);
bool SetSendTimeout(Socket s, int seconds);
bool SetKeepAlive(Socket s, bool on);
// The size of the socket's receive buffer, set before it connects. For the tests' peers; no
// flow calls it.
bool SetReceiveBuffer(Socket s, int bytes);
bool LocalEndpoint(Socket s, Endpoint& at);
bool PeerEndpoint(Socket s, Endpoint& at);

// Milliseconds of a monotonic clock, for time-outs.
long long MonotonicMs();

// Two connected loopback sockets, both blocking: a byte sent on one makes the other readable, so
// a wait that includes the other can be woken from another thread on every system (shutting a
// socket down wakes a wait on POSIX only). False, with nothing left open, when the system refuses.
bool OpenLoopbackPair(Socket& a, Socket& b);

// ---- Calls that never wait, for a caller that waits in slices of its own ----

enum class ConnectStart { kConnected, kInProgress, kFailed };
// Starts a connect and leaves the socket non-blocking: kInProgress when its outcome comes later,
// once the socket is writable (WaitWritable, then ConnectSucceeded).
ConnectStart StartConnect(Socket s, const Endpoint& to);
// Whether the connect that made the socket writable succeeded.
bool ConnectSucceeded(Socket s);
// Waits at most `milliseconds` (-1: no limit) for room to send or for a connect's outcome; a
// failed connection counts as ready.
WaitResult WaitWritable(Socket s, int milliseconds);
// Sends what has room at once: the bytes sent, 0 when there is none, -1 on error. A wait that
// said there was room does not promise that this sends a byte.
int SendSome(Socket s, const char* data, int length);

// ---- Seams for tests ----

// What a test puts in place of the system's calls, or is told of them; an empty member leaves
// the system's own. They are called under one lock, so that a test's function sees no call once
// it has been replaced: a test's function must not call SendSome, WaitReadable, WaitWritable,
// WaitAnyReadable or SetTestSeams, which take that lock too. The layer's other calls (Send,
// Recv, ...) are free to it.
struct TestSeams {
  // Stands in for the system's send in SendSome, its result SendSome's (0: refused, as a full
  // buffer refuses): a test makes the sends refuse while the waits say there is room.
  std::function<int(Socket s, const char* data, int length)> sendSome;
  // Told of every wait as it begins (WaitReadable, WaitWritable, WaitAnyReadable), on the
  // waiting thread: the sockets it watches and its limit in milliseconds (-1: none).
  std::function<void(const Socket* sockets, int count, int milliseconds)> waitBegins;
};
// Puts the whole set in place of the one before, which it returns (so a scope can put it back).
TestSeams SetTestSeams(TestSeams seams);

}  // namespace platform::net
