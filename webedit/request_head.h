// The editor's view of a request's head (its request line and header lines, up to the empty
// line) taken in pieces as they arrive, so that the listener can hold a connection until its
// whole head is there and only then hand it to a worker.
#pragma once
#include <string>

#include "limits/input_limits.h"
#include "netcore/http_head.h"
#include "webedit/http_protocol.h"

// The editor's limits on a head.
constexpr HeadLimits kRequestHeadLimits = {input_limits::kEditorLineBytes, input_limits::kEditorHeaderLines};

struct RequestHead {
  std::string requestLine;
  RequestHeaders headers;
};

// One request's head as it arrives; of the header lines only the values the worker keeps. A
// request line without a blank is refused: the worker reads nothing more of a request line it
// cannot split.
class RequestHeadReader : public HeadReader {
 public:
  RequestHeadReader() : HeadReader(kRequestHeadLimits) {}
  RequestHead& Head() { return head_; }
  // Closed unanswered: a refused head, or too many lines.
  bool Refused() const { return Progress() == State::kRefused || Progress() == State::kTooManyLines; }

 protected:
  bool FirstLine(const std::string& line) override;
  bool HeaderLine(const std::string& line) override;

 private:
  RequestHead head_;
};
