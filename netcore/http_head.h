// The head of an HTTP message (its first line and its header lines, up to the empty line),
// read the one way by both network users as its bytes arrive: the editor's listener takes what
// has arrived without waiting, the link waits for each arrival. Only the head's own bytes are
// taken from the system, so a body stays where it waits. Each user has its own limits and keeps
// what it needs of the lines.
#pragma once

#include <cstddef>
#include <string>

#include "netcore/line_framer.h"

class CTcpSocket;

// What one head may hold.
struct HeadLimits {
  // A line's buffer, its NUL included: a longer line is cut at lineBytes - 1 bytes, and the rest
  // of it, up to and with its CR LF, is passed over.
  int lineBytes;
  // Header lines after the first line, the empty one that ends the head not counted; one more
  // refuses the head. 0 or less: any number.
  int headerLines;
};

// One head as it arrives. Its memory stays bounded whatever comes: one line at a time, and of
// the lines only what the user keeps. A user says what the lines are worth to it.
class HeadReader {
 public:
  enum class State {
    kComing,        // more is awaited
    kWhole,         // the empty line came, or the peer closed
    kRefused,       // the user refused a line
    kTooManyLines,  // a header line past the limits came
  };

  explicit HeadReader(const HeadLimits& limits);
  virtual ~HeadReader() = default;
  HeadReader(const HeadReader&) = delete;
  HeadReader& operator=(const HeadReader&) = delete;

  // Takes bytes of the head; how many it took. It stops right after the head's end (or the line
  // that refused it), so what follows is left where it waits.
  size_t Take(const char* data, size_t count);
  // The peer closed: a line begun counts as a line, and the head ends there.
  void End();
  State Progress() const { return state_; }
  // The first line has not all come.
  bool InFirstLine() const { return first_; }

 protected:
  // The head's first line; false refuses the head.
  virtual bool FirstLine(const std::string& line) = 0;
  // Each header line before the empty one; false refuses the head.
  virtual bool HeaderLine(const std::string& line) = 0;

 private:
  void LineEnded();

  HeadLimits limits_;
  LineFramer line_;
  bool first_ = true;
  int headerLines_ = 0;
  State state_ = State::kComing;
};

// Takes into `reader` what has arrived on `connection`, at most one block, without waiting for
// more: only the head's own bytes are taken from the system. False when the connection failed.
bool ReadArrivedHead(CTcpSocket& connection, HeadReader& reader);

// The waits of a head read that waits for its bytes, in seconds (0 or less: no limit).
struct HeadWaits {
  int first;   // for the head's first byte (or the peer's close)
  int line;    // for each later arrival while the first line comes
  int header;  // for each arrival after it
  int whole;   // for the whole head from its first byte: the socket's read deadline meanwhile
};

// How a head read that waits ended.
enum class HeadReadEnd {
  kRead,       // the reader's state tells how the head ended
  kFailed,     // the connection failed
  kWaitOver,   // a wait for the next arrival ran out
  kWholeOver,  // the whole head's time ran out
};

// Reads a head from `connection` into `reader`, waiting with the socket's own waits (so its hook
// runs between their slices); the whole head's read deadline holds for this read alone.
HeadReadEnd ReadHeadWaiting(CTcpSocket& connection, HeadReader& reader, const HeadWaits& waits);
