// Lines ended by CR LF as their bytes arrive, for a head's lines and for lines read alone, and
// the one way both take them from a connection: look at what has arrived, let the framer say
// which bytes are its own, and take only those, so whatever follows stays where it waits.
#pragma once

#include <cstddef>
#include <string>

#include "limits/input_limits.h"

// Lines ended by CR LF, out of bytes that come in pieces, each kept in a buffer of `size` bytes
// (its last one for the NUL). A line's own CR LF ends it wherever the buffer's edge falls. A line
// longer than the buffer holds is either cut there, and the rest of it, up to and with its CR LF,
// passed over, so the next line starts after that line end (kCut, for heads); or handed on in
// pieces that fill the buffer, none of them empty (kPieces). A lone CR or LF is a byte of the line.
class LineFramer {
 public:
  enum class Longer { kCut, kPieces };
  explicit LineFramer(size_t size, Longer longer = Longer::kCut)
      : limit_(size > 0 ? size - 1 : 0), pieces_(longer == Longer::kPieces) {}
  // Takes bytes up to and with the end of the current line, or of the current piece; how many it
  // took. A full piece takes no byte past its own, so what follows stays for the next piece, but
  // for a CR right after it: that CR opens the next piece (see HeldCr).
  size_t Take(const char* data, size_t count);
  // The peer closed: the bytes so far are the line.
  void End();
  bool Ended() const { return ended_; }
  // In pieces: the buffer is full and the line goes on in the next piece.
  bool Full() const { return full_; }
  // A full piece's next byte, a CR, was taken already: the next piece starts with it.
  bool HeldCr() const { return full_ && crHeld_; }
  const std::string& Line() const { return line_; }
  // The next line, or the next piece of this one, starts.
  void Next();

 private:
  size_t limit_;
  bool pieces_;
  std::string line_;
  bool afterCr_ = false;  // the last byte taken was a CR
  bool crHeld_ = false;   // that CR came with the buffer full: it is the line's end or the next piece's
  bool cut_ = false;      // bytes of this line were passed over
  bool full_ = false;
  bool ended_ = false;
};

// Bytes looked at on one connection at a time.
constexpr int kHeadBlockBytes = input_limits::kHeadBlockBytes;

// Looks at what has arrived on `source` (its Peek and Recv), at most `look` bytes and never more
// than kHeadBlockBytes, without waiting for more; hands it to `taker` (a LineFramer, or anything
// with its Take and End), and receives exactly the bytes it took. No byte arrived means the peer
// closed: the taker's End. False when the connection failed.
template <class Source, class Taker>
bool TakeArrived(Source& source, Taker& taker, int look) {
  char block[kHeadBlockBytes];
  const int seen = source.Peek(block, look < kHeadBlockBytes ? look : kHeadBlockBytes);
  if (seen < 0) return false;
  if (seen == 0) {
    taker.End();
    return true;
  }
  const int take = static_cast<int>(taker.Take(block, static_cast<size_t>(seen)));
  // The bytes are there already: the receive does not wait.
  for (int got = 0; got < take;) {
    const int n = source.Recv(block + got, take - got);
    if (n <= 0) return false;
    got += n;
  }
  return true;
}
