// A request's head, taken in pieces as it arrives.
#include "webedit/request_head.h"

size_t LineFramer::Take(const char* data, size_t count) {
  size_t taken = 0;
  while (taken < count && !ended_) {
    const char c = data[taken++];
    if (c == '\n' && afterCr_) {
      // The CR was kept when nothing of the line had been passed over yet.
      if (!cut_) line_.pop_back();
      ended_ = true;
      break;
    }
    afterCr_ = c == '\r';
    if (line_.size() < limit_) line_ += c;
    else cut_ = true;
  }
  return taken;
}

void LineFramer::Next() {
  line_.clear();
  afterCr_ = cut_ = ended_ = false;
}

void RequestHeadReader::LineEnded() {
  const std::string& line = line_.Line();
  if (!inHeaders_) {
    head_.requestLine = line;
    // The worker reads nothing more of a request line it cannot split.
    if (line.find(' ') == std::string::npos) {
      state_ = State::kRefused;
      return;
    }
    inHeaders_ = true;
    line_ = LineFramer(kMaxHeaderLine + 1);
    return;
  }
  if (line.empty()) {
    state_ = State::kWhole;
    return;
  }
  if (++headerLines_ >= kMaxHeaderLines) {
    state_ = State::kRefused;
    return;
  }
  head_.headers.Take(line);
  line_.Next();
}

size_t RequestHeadReader::Take(const char* data, size_t count) {
  size_t taken = 0;
  while (taken < count && state_ == State::kComing) {
    taken += line_.Take(data + taken, count - taken);
    if (line_.Ended()) LineEnded();
  }
  return taken;
}

void RequestHeadReader::End() {
  if (state_ != State::kComing) return;
  line_.End();
  LineEnded();
  if (state_ == State::kComing) state_ = State::kWhole;
}

RequestHeadReader::State ReadArrivedHead(CTcpSocket& connection, RequestHeadReader& reader) {
  char block[kHeadBlockBytes];
  const int seen = connection.Peek(block, sizeof block);
  if (seen < 0) return RequestHeadReader::State::kRefused;
  if (seen == 0) {
    reader.End();
    return reader.Progress();
  }
  const int take = static_cast<int>(reader.Take(block, static_cast<size_t>(seen)));
  // The bytes are there already: the receive does not wait.
  for (int got = 0; got < take;) {
    const int n = connection.Recv(block + got, take - got);
    if (n <= 0) return RequestHeadReader::State::kRefused;
    got += n;
  }
  return reader.Progress();
}
