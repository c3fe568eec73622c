// What the editor keeps of a request's head, and its body as it arrives.
#include "webedit/request_head.h"

#include <algorithm>

#include "netcore/tcp_socket.h"

bool RequestHeadReader::FirstLine(const std::string& line) {
  head_.requestLine = line;
  return line.find(' ') != std::string::npos;
}

bool RequestHeadReader::HeaderLine(const std::string& line) {
  head_.headers.Take(line);
  return true;
}

RequestReader::State RequestReader::ReadArrived(CTcpSocket& connection) {
  switch (state_) {
    case State::kHead:
      if (!ReadArrivedHead(connection, head_) || head_.Refused()) state_ = State::kRefused;
      else if (head_.Progress() == RequestHeadReader::State::kWhole) HeadEnded();
      break;
    case State::kBody:
      if (!ReadBody(connection)) state_ = State::kRefused;
      else if (arrived_ == length_) state_ = State::kWhole;
      break;
    default: break;
  }
  return state_;
}

void RequestReader::HeadEnded() {
  const std::string& length = head_.Head().headers.values[kHeaderContentLength];
  if (length.empty()) {
    state_ = State::kWhole;
    return;
  }
  length_ = ContentLengthValue(length);
  if (length_ < 0 || length_ > maxBody_) state_ = State::kRefused;
  else state_ = length_ == 0 ? State::kWhole : State::kBody;
}

bool RequestReader::ReadBody(CTcpSocket& connection) {
  const long remaining = length_ - arrived_;
  if (pieces_.empty() || lastPieceSize_ == kBodyBlockBytes) {
    // Never more than the body still lacks, so the pieces never pass the announced length.
    pieces_.push_back(std::make_unique<char[]>(static_cast<size_t>(std::min<long>(kBodyBlockBytes, remaining))));
    lastPieceSize_ = 0;
  }
  const long room = std::min<long>(kBodyBlockBytes - lastPieceSize_, remaining);
  // The connection is readable: the receive gives what has arrived and does not wait. A peer
  // that closed before the body was whole has cut it short.
  const int n = connection.Recv(pieces_.back().get() + lastPieceSize_, static_cast<int>(room));
  if (n <= 0) return false;
  lastPieceSize_ += n;
  arrived_ += n;
  return true;
}

std::string RequestReader::TakeBody() {
  std::string body;
  body.reserve(static_cast<size_t>(arrived_));
  for (size_t i = 0; i < pieces_.size(); ++i) {
    const long size = i + 1 < pieces_.size() ? kBodyBlockBytes : lastPieceSize_;
    body.append(pieces_[i].get(), static_cast<size_t>(size));
    pieces_[i].reset();  // each piece goes once it is copied
  }
  pieces_.clear();
  lastPieceSize_ = 0;
  return body;
}
