// The head of an HTTP message, taken in pieces as it arrives.
#include "netcore/http_head.h"

#include "netcore/tcp_socket.h"

// A lineBytes of 0 or less still gives the framer a one-byte buffer rather than none.
HeadReader::HeadReader(const HeadLimits& limits)
    : limits_(limits), line_(static_cast<size_t>(limits.lineBytes > 0 ? limits.lineBytes : 1)) {}

// The header count is checked before HeaderLine runs, so with a limit of 100 the 101st line ends
// the read as kTooManyLines without reaching the user. Each early return leaves the state out of
// kComing, so no next line is begun.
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
  // The loop stops as soon as the state leaves kComing, so bytes after the empty line stay untaken
  // and the return value marks where the body starts.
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
  // A close after an accepted line makes the head whole.
  if (state_ == State::kComing) state_ = State::kWhole;
}

bool ReadArrivedHead(CTcpSocket& connection, HeadReader& reader) {
  return TakeArrived(connection, reader, kHeadBlockBytes);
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
    // Until the first line has all come, each later wait is waits.line; after that it is
    // waits.header.
    wait = reader.InFirstLine() ? waits.line : waits.header;
  }
  return HeadReadEnd::kRead;
}
