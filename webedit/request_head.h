// The head of one request (its request line and header lines, up to the empty line) taken in
// pieces as they arrive, so that the listener can hold a connection until its whole head is
// there and only then hand it to a worker.
#pragma once
#include <cstddef>
#include <string>

#include "unitlink/tcp_socket.h"
#include "webedit/http_protocol.h"

// Lines ended by CR LF, out of bytes that come in pieces, each kept in a buffer of `size` bytes
// (its last one for the NUL): a line longer than the buffer holds is cut there, and the rest of
// it, up to and with its CR LF, is passed over, so the next line starts after that line end. A
// lone CR or LF is a byte of the line.
class LineFramer {
 public:
  explicit LineFramer(size_t size) : limit_(size > 0 ? size - 1 : 0) {}
  // Takes bytes up to and with the end of the current line; how many it took.
  size_t Take(const char* data, size_t count);
  // The peer closed: the bytes so far are the line.
  void End() { ended_ = true; }
  bool Ended() const { return ended_; }
  const std::string& Line() const { return line_; }
  // The next line starts empty.
  void Next();

 private:
  size_t limit_;
  std::string line_;
  bool afterCr_ = false;  // the last byte taken was a CR
  bool cut_ = false;      // bytes of this line were passed over
  bool ended_ = false;
};

// The lines a head may hold after its request line, the empty one included.
constexpr int kMaxHeaderLines = 200;

struct RequestHead {
  std::string requestLine;
  RequestHeaders headers;
};

// One request's head as it arrives. Its memory stays bounded whatever comes: one line at a time,
// and of the header lines only the values the worker keeps.
class RequestHeadReader {
 public:
  enum class State {
    kComing,   // more is awaited
    kWhole,    // the empty line came (or the peer closed after the request line)
    kRefused,  // the worker would end it unanswered: no blank in the request line, too many lines
  };

  // Takes bytes of the head; how many it took. It stops right after the head's end, so what
  // follows (the body) is left where it waits.
  size_t Take(const char* data, size_t count);
  // The peer closed: a line begun counts as a line, and the head ends there.
  void End();
  State Progress() const { return state_; }
  RequestHead& Head() { return head_; }

 private:
  void LineEnded();

  RequestHead head_;
  LineFramer line_{kMaxRequestLine + 1};
  bool inHeaders_ = false;
  int headerLines_ = 0;
  State state_ = State::kComing;
};

// Bytes the listener looks at on one connection at a time.
constexpr int kHeadBlockBytes = 4096;

// Takes into `reader` what has arrived on `connection`, at most one block, without waiting for
// more: only the head's own bytes are taken from the system. The reader's state after it;
// kRefused too when the connection failed.
RequestHeadReader::State ReadArrivedHead(CTcpSocket& connection, RequestHeadReader& reader);
