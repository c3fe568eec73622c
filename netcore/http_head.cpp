// The head of an HTTP message, taken in pieces as it arrives.
#include "netcore/http_head.h"

#include <cstring>

#include "netcore/tcp_socket.h"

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

HeadReader::HeadReader(const HeadLimits& limits)
    : limits_(limits), line_(static_cast<size_t>(limits.lineBytes > 0 ? limits.lineBytes : 1)) {}

void HeadReader::LineEnded() {
  const std::string& line = line_.Line();
  if (first_) {
    first_ = false;
    if (!FirstLine(line)) {
      state_ = State::kRefused;
      return;
    }
  } else if (line.empty()) {
    state_ = State::kWhole;
    return;
  } else if (limits_.headerLines > 0 && ++headerLines_ > limits_.headerLines) {
    state_ = State::kTooManyLines;
    return;
  } else if (!HeaderLine(line)) {
    state_ = State::kRefused;
    return;
  }
  line_.Next();
}

size_t HeadReader::Take(const char* data, size_t count) {
  size_t taken = 0;
  while (taken < count && state_ == State::kComing) {
    taken += line_.Take(data + taken, count - taken);
    if (line_.Ended()) LineEnded();
  }
  return taken;
}

void HeadReader::End() {
  if (state_ != State::kComing) return;
  line_.End();
  LineEnded();
  if (state_ == State::kComing) state_ = State::kWhole;
}

bool ReadArrivedHead(CTcpSocket& connection, HeadReader& reader) {
  char block[kHeadBlockBytes];
  const int seen = connection.Peek(block, sizeof block);
  if (seen < 0) return false;
  if (seen == 0) {
    reader.End();
    return true;
  }
  const int take = static_cast<int>(reader.Take(block, static_cast<size_t>(seen)));
  // The bytes are there already: the receive does not wait.
  for (int got = 0; got < take;) {
    const int n = connection.Recv(block + got, take - got);
    if (n <= 0) return false;
    got += n;
  }
  return true;
}

HeadReadEnd ReadHeadWaiting(CTcpSocket& connection, HeadReader& reader, const HeadWaits& waits) {
  CTcpSocket::ReadDeadlineScope deadline(connection);
  int wait = waits.first;
  for (bool first = true; reader.Progress() == HeadReader::State::kComing; first = false) {
    const int arrived = connection.WaitForBytes(wait);
    if (arrived < 0) return HeadReadEnd::kFailed;
    if (arrived == 0) return connection.ReadDeadlinePassed() ? HeadReadEnd::kWholeOver : HeadReadEnd::kWaitOver;
    // The whole head's clock starts with its first byte.
    if (first) deadline.Within(waits.whole);
    if (!ReadArrivedHead(connection, reader)) return HeadReadEnd::kFailed;
    wait = reader.InFirstLine() ? waits.line : waits.header;
  }
  return HeadReadEnd::kRead;
}
