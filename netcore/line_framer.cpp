// Lines ended by CR LF, taken in pieces as their bytes arrive.
#include "netcore/line_framer.h"

#include <cstring>

size_t LineFramer::Take(const char* data, size_t count) {
  size_t taken = 0;
  while (taken < count && !ended_ && !full_) {
    if (afterCr_ && data[taken] == '\n') {
      // The CR was kept when it had room and nothing of the line had been passed over yet.
      if (!cut_ && !crHeld_) line_.pop_back();
      crHeld_ = false;
      ended_ = true;
      return taken + 1;
    }
    if (pieces_ && line_.size() == limit_) {
      // The piece is full, and this byte is no LF ending the line. A CR may still be the line's
      // end: it is held until the byte after it tells.
      if (crHeld_ || data[taken] != '\r') {
        full_ = true;
        break;
      }
      crHeld_ = afterCr_ = true;
      ++taken;
      continue;
    }
    // The bytes up to and with the next CR, or all there are.
    const void* cr = std::memchr(data + taken, '\r', count - taken);
    const size_t end = cr != nullptr ? static_cast<size_t>(static_cast<const char*>(cr) - data) + 1 : count;
    const size_t room = limit_ - line_.size();
    const size_t span = end - taken;
    if (pieces_ && span > room) {
      // As much as the piece holds; the CR, if any, lies past it.
      line_.append(data + taken, room);
      afterCr_ = false;
      taken += room;
      continue;
    }
    line_.append(data + taken, span < room ? span : room);
    if (span > room) cut_ = true;
    afterCr_ = cr != nullptr;
    taken = end;
  }
  return taken;
}

void LineFramer::End() {
  // A CR held past a full piece is the whole of the line's last piece.
  if (crHeld_) full_ = true;
  else ended_ = true;
}

void LineFramer::Next() {
  const bool heldCr = HeldCr();
  line_.clear();
  afterCr_ = crHeld_ = cut_ = full_ = ended_ = false;
  if (heldCr) Take("\r", 1);
}
