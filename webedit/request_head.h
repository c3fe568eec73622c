// The editor's view of a request as it arrives: its head (request line and header lines, up to
// the empty line), then the body the head announces, both taken in pieces as they come, so that
// the listener can hold a connection until its whole request is there and only then hand it to a
// worker.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "limits/input_limits.h"
#include "netcore/http_head.h"
#include "webedit/http_protocol.h"

class CTcpSocket;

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

// Bytes of a body taken per wake, and the pieces a body is kept in while it comes.
constexpr int kBodyBlockBytes = input_limits::kBodyBlockBytes;

// One request as the listener takes it in: its head, then as many body bytes as a
// "Content-Length: " of the head announces (none without one). The body takes memory only as
// its bytes arrive, in pieces, never the announced length at once.
class RequestReader {
 public:
  enum class State {
    kHead,     // the head is coming
    kBody,     // the head is whole, its body is coming
    kWhole,    // ready for a worker
    kRefused,  // closed unanswered: a refused head, a length past `maxBody` or without digits,
               // a body cut short by the peer's close, or a failed connection
  };

  explicit RequestReader(long maxBody) : maxBody_(maxBody) {}

  // Takes what has arrived on `connection`, at most one block of the head or of the body,
  // without waiting for more; the state after it. Only the request's own bytes are taken.
  State ReadArrived(CTcpSocket& connection);
  State Progress() const { return state_; }
  // Body bytes taken so far.
  long BodyArrived() const { return arrived_; }

  // Once whole: the head, and the body in one text (the pieces go).
  RequestHead& Head() { return head_.Head(); }
  std::string TakeBody();

 private:
  void HeadEnded();
  bool ReadBody(CTcpSocket& connection);

  long maxBody_;
  RequestHeadReader head_;
  State state_ = State::kHead;
  long length_ = 0;
  long arrived_ = 0;
  // Full pieces of kBodyBlockBytes, the last one filling; each made only when bytes come for it.
  std::vector<std::unique_ptr<char[]>> pieces_;
  long lastPieceSize_ = 0;
};
