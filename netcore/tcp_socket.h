// One IPv4 socket, and nothing but a socket: both network users go through it, the link to the
// main unit and the browser editing server, and each sets what it needs of it (a hook between
// the slices of a wait, where progress is reported) and shows its own messages. The class keeps
// no receive buffer: what has not been asked for stays in the system's buffer, so a head can be
// taken by looking at what has arrived (Peek) and the body read after it from the same socket.
// (A line read in pieces may hold one CR between two pieces of a line; see ReadLine.)
// Besides blocking calls it has waits on several sockets at once and accepts that never block,
// for the editor's listener, and read deadlines and send limits, for both.
//
// Time-outs are whole seconds and limit the wait for the next byte or chunk, not the whole
// transfer; 0 or less waits without limit.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "limits/input_limits.h"
#include "platform/net.h"

// 0 when the socket library is ready; released once at exit.
int SocketStartup();
void SocketCleanup();

class CTcpSocket {
 public:
  static constexpr int kStream = 1;         // the one socket type in use
  static constexpr int kChunkBytes = 1024;  // transfers with progress go in such chunks
  // No receive accepts a length above this, whatever a peer announces.
  static constexpr int kMaxReceiveBytes = input_limits::kReceiveBytes;

  struct ListenParams {
    uint16_t port;  // host order; 0 takes a free port (see LocalPort)
    int backlog;
    uint32_t address = platform::net::kAnyAddress;  // host order; the editing server binds the loopback address
  };
  // Why a Listen failed: the step, and for a bind the system's error code.
  struct ListenFailure {
    enum Step { kNone, kBind, kListen } step = kNone;
    int error = 0;
  };
  // Told with each chunk's running total by the transfers asked to report progress.
  using ProgressReport = std::function<void(int total)>;

  CTcpSocket() = default;
  ~CTcpSocket();
  CTcpSocket(const CTcpSocket&) = delete;
  CTcpSocket& operator=(const CTcpSocket&) = delete;

  // 1 = open; 0 when already open (it stays open) or the system refuses. The type is kept.
  int Create(int type);
  // Address reuse, bind on all interfaces, listen. 0 on failure, told in `failure` when given;
  // the socket is left for the caller to close. The socket shows nothing: its users do.
  int Listen(const ListenParams& params, ListenFailure* failure = nullptr);
  // Waits at most `waitSeconds` for a connection and accepts it: the target gets the connection,
  // the peer address and this socket's type; 0 when none came.
  int AcceptWithTimeout(CTcpSocket& target, int waitSeconds);
  // As AcceptWithTimeout for a connection that is already waiting, without blocking: 1 when
  // `target` got it, 0 when it went away meanwhile (or the accept condition turned it away), -1
  // when the accept failed.
  int AcceptPending(CTcpSocket& target);
  // Waits at most `milliseconds` (-1: no limit) until one of `count` sockets has bytes, its
  // peer's close or, listening, a connection; `ready[i]` tells which. 1 when some are ready, 0
  // after the time or a signal, -1 when the wait failed.
  static int WaitAnyReadable(CTcpSocket* const* sockets, bool* ready, int count, int milliseconds);
  // Resolves the host (a name or a dotted address) and connects, waiting at most `waitSeconds`
  // for the connection (0 or less: until the system gives up).
  int Connect(const std::string& host, int port, int waitSeconds = 0);

  // Two connected loopback sockets into `a` and `b` (each closed first): a byte sent on one
  // wakes a wait that includes the other. 1 when made.
  static int OpenPair(CTcpSocket& a, CTcpSocket& b);

  int Recv(char* buffer, int size);
  int Send(const char* data, int length);
  // Sends what has room at once, never waiting: the bytes sent, 0 when there was none, -1 on error.
  int SendSome(const char* data, int length);
  // One line ended by CR LF, into `buffer` NUL-terminated (the CR LF dropped, a lone CR or LF
  // kept), framed as a head's lines are: its CR LF ends it wherever the buffer's edge falls, and a
  // line longer than the buffer's size - 1 bytes comes in pieces that fill it, one per call, none
  // of them empty. A peer that closes ends the line. What has arrived is looked at where it waits
  // and only the line's own bytes are taken, so whatever follows the line stays for the next read;
  // only a lone CR right after a full piece is taken early, and held here for the next piece. Each
  // wait for more lasts at most `timeout` seconds (0 or less: no limit). The length; -1 on error,
  // and after a time-out -1 with `timeout` set to -1.
  int ReadLine(char* buffer, int size, int& timeout);
  // Waits at most `seconds` (0 or less: no limit) for a byte or the peer's close: 1 when one is
  // there, 0 after the time-out, -1 on failure.
  int WaitForBytes(int seconds);
  // Receives up to `length` bytes in chunks, after a pause of a second, reporting the running
  // total after every chunk when `progress` is 1; each chunk is waited for at most `timeout`
  // seconds, and the whole receive ends, as a time-out, `wholeSeconds` after its first wait (0 or
  // less: no such limit); `overLimit` tells that it ended so. A time-out or a closing peer gives
  // the short count.
  int RecvWithin(char* buffer, int length, int timeout, int progress, int wholeSeconds, bool& overLimit);

  // As Recv, but the bytes stay waiting: the next receive gets them again.
  int Peek(char* buffer, int size);

  // A read deadline for the life of the scope: every wait for incoming bytes of the socket ends,
  // as a time-out, at the deadline, whatever time-out the read was given. The socket's deadline
  // before the scope comes back at its end.
  class ReadDeadlineScope {
   public:
    explicit ReadDeadlineScope(CTcpSocket& socket) : socket_(socket), saved_(socket.readDeadlineMs_) {}
    ~ReadDeadlineScope() { socket_.readDeadlineMs_ = saved_; }
    ReadDeadlineScope(const ReadDeadlineScope&) = delete;
    ReadDeadlineScope& operator=(const ReadDeadlineScope&) = delete;
    // The deadline `seconds` from now, unless one already set comes sooner; 0 or less adds none.
    void Within(int seconds);

   private:
    CTcpSocket& socket_;
    long long saved_;
  };
  // Whether the read deadline has come.
  bool ReadDeadlinePassed() const;
  // A send that cannot go on for `seconds` ends with what it sent (or -1); 1 when set.
  int SetSendTimeout(int seconds);

  // ---- Waits of a thread that must go on answering (the link sets these; the editing server
  // waits plainly) ----

  // No slice of a wait lasts longer than this while a wait hook is set.
  static constexpr int kWaitSliceMs = 100;
  // A send the system refuses after its wait reported room is tried again after this pause (the
  // stall's limit runs on meanwhile).
  static constexpr int kNoProgressPauseMs = 10;
  // Called before every slice of every wait of this socket: the accept, the connect, receives,
  // line reads, sends and the pause before a body. An answer of false ends the wait as a
  // time-out. Empty: the waits are plain.
  using WaitHook = std::function<bool()>;
  // A pause of `milliseconds` through the platform's sleeper. With a hook it ends at one deadline
  // of the monotonic clock, slept to in slices of at most kWaitSliceMs with the hook before each,
  // so that it costs its length and one late wake however many slices it takes; the hook's false
  // ends it early, as false. The sleeper is asked for no more than the pause in all, so a sleeper
  // that does not sleep (as tests set) ends it at once rather than leaving it to spin on the clock.
  static bool PauseToDeadline(int milliseconds, const WaitHook& hook);
  void SetWaitHook(WaitHook hook) { waitHook_ = std::move(hook); }
  // Where the transfers asked to report progress tell their running totals; none: nowhere.
  void SetProgressReport(ProgressReport report) { progressReport_ = std::move(report); }
  // As SendWithProgress, each chunk waited for (in slices) until it has gone whole; it ends, as a
  // time-out, when no byte went for `stallSeconds`, whatever the waits reported meanwhile, or once
  // `wholeSeconds` have passed since it began (0 or less: no such limit). The total sent, or the
  // failing send's negative result.
  int SendWithin(const char* data, int length, int progress, int stallSeconds, int wholeSeconds, bool& timedOut);

  int SetKeepAlive(int on);
  int Close();  // always 1; wakes a thread blocked in Accept on this socket
  // Ends both directions but keeps the handle: a thread blocked reading this socket wakes, and
  // the handle stays valid until its owner closes it. 1 on success.
  int Shutdown();

  // Dotted local address; "" when the socket is neither bound nor connected.
  std::string LocalAddress() const;
  // Dotted address of the connected peer; "" when there is none.
  std::string PeerAddress() const;
  // Local port in host order, 0 when unbound.
  int LocalPort() const;

  // After this, the accepts on this listening socket keep only connections from that dotted
  // address; others are closed at once and the wait goes on.
  int EnableConditionalAccept(const std::string& address);

  // ---- Part of the socket's interface that no flow calls ----

  // Blocking accept; the target gets the connection, the peer address and this socket's type.
  int Accept(CTcpSocket& target);
  // The text and CR LF in one send; the send's result.
  int SendLine(const std::string& text);
  // As ReadLine without a time-out: it waits without limit (but for the read deadline).
  int ReadLineBlocking(char* buffer, int size);
  // Receives up to `length` bytes as RecvWithin does, without its whole limit, in one chunk.
  int RecvAll(char* buffer, int length, int timeout);
  // As RecvAll in chunks, reporting the running total after every chunk when `progress` is 1.
  int RecvWithProgress(char* buffer, int length, int timeout, int progress);
  // Sends in chunks, reporting the running total after every chunk but the first when
  // `progress` is 1; the total, or the failing send's negative result.
  int SendWithProgress(const char* data, int length, int progress);
  bool IsOpen() const { return handle_.load() >= 0; }

 private:
  enum class WaitResult { kReady, kTimeout, kFailed, kNotReady };
  // Waits at most `seconds` (none: 0 or less), and never past `deadlineMs` of the monotonic
  // clock when that is set.
  static WaitResult WaitReadable(int fd, int seconds, long long deadlineMs);
  // The same for reading or for sending, in slices with the hook before each when one is given.
  static WaitResult Wait(int fd, bool forSending, int seconds, long long deadlineMs, const WaitHook* hook);
  // Wait with this socket's hook.
  WaitResult WaitHere(int fd, bool forSending, int seconds, long long deadlineMs);
  // Sends in chunks through `sendChunk`, reporting the running total after every chunk but the
  // first when `progress` is 1; a negative chunk result ends it with that result, a chunk that
  // sent nothing ends it with the total.
  int SendChunks(const char* data, int length, int progress, const std::function<int(const char*, int)>& sendChunk);
  bool AcceptCondition(const std::string& callerAddress) const;
  void Adopt(int fd, const platform::net::Endpoint& peer, int type);
  // ReadLine; without a time-out when `timeout` is null.
  int ReadLineImpl(char* buffer, int size, int* timeout);
  // Waits until the socket is readable, at most `seconds` and never past the read deadline.
  WaitResult WaitForRead(int fd, int seconds);
  // Into `buffer`; `wholeSeconds` and `overLimit` as for RecvWithin.
  int RecvChunks(char* buffer, int length, int timeout, int chunk, int progress, int wholeSeconds = 0,
                 bool* overLimit = nullptr);

  void ReportProgress(int total) const;
  // A pause to a deadline with this socket's hook. False when the hook's false ended it.
  bool Pause(int milliseconds) const { return PauseToDeadline(milliseconds, waitHook_); }

  std::atomic<int> handle_{-1};
  long long readDeadlineMs_ = 0;  // 0: none
  bool lineCrHeld_ = false;       // a line read took a lone CR that opens the line's next piece
  int type_ = 0;
  platform::net::Endpoint peer_{};
  std::optional<std::string> acceptOnlyFrom_;
  WaitHook waitHook_;
  ProgressReport progressReport_;
};

// The message both network users show when their listening socket cannot be had.
std::string ListenFailureText(const CTcpSocket::ListenFailure& failure);
