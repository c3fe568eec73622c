// The simulated main unit over plain sockets: "connection.xml", the file exchange and each fault.
#include "tests/unitsim/sim_main_unit.h"

#include <strings.h>
#include <unistd.h>
#ifdef _WIN32
#include <winsock2.h>  // the hard drop below only
#else
#include <sys/socket.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

#include "platform/net.h"

namespace unitsim {
namespace {

namespace net = platform::net;

// Every wait of the unit is bounded so a broken tool fails a test instead of hanging it.
constexpr int kWaitMs = 30000;
// Source address of the unit's own connection to the tool's listener; an intruder instead binds
// the configured intruderAddress.
constexpr char kLoopback[] = "127.0.0.1";
// A head longer than this without its empty line makes ReadHead return false.
constexpr size_t kMaxHead = 8192;
// Receive buffer asked for under Stall::kStopsReading, so the tool's sending soon waits for window
// space.
constexpr int kSmallWindow = 4096;

int64_t NowMs() { return net::MonotonicMs(); }

void PauseMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Recomputes the time left on every round, so interrupted waits never stretch the total past `ms`;
// once the deadline has passed it returns false without another wait.
bool WaitReadable(int fd, int ms) {
  int64_t deadline = NowMs() + ms;
  for (;;) {
    int left = static_cast<int>(deadline - NowMs());
    if (left < 0) return false;
    switch (net::WaitReadable(fd, left)) {
      case net::WaitResult::kInterrupted: continue;
      case net::WaitResult::kReady:
      case net::WaitResult::kNotReady: return true;
      default: return false;
    }
  }
}

// With `piece` 0 the whole string goes out in as few sends as the socket allows; with `piece` 3 a
// 10-byte string goes as 3, 3, 3 and 1 bytes with a 20 ms pause between. Any failed send stops it
// at once.
bool SendAll(int fd, const std::string& data, size_t piece = 0) {
  size_t done = 0;
  while (done < data.size()) {
    size_t n = data.size() - done;
    if (piece > 0 && n > piece) n = piece;
    int r = net::Send(fd, data.data() + done, static_cast<int>(n));  // interruptions retried
    if (r < 0) return false;
    done += static_cast<size_t>(r);
    if (piece > 0 && done < data.size()) PauseMs(20);  // let the pieces arrive apart
  }
  return true;
}

// Reads up to and including the empty line that ends a head; false at a close before it.
bool ReadHead(int fd, std::string& head) {
  head.clear();
  while (head.size() < kMaxHead) {
    if (!WaitReadable(fd, kWaitMs)) return false;
    char c;
    // One byte per receive, so nothing past the empty line is taken from the socket; a body that
    // follows stays there for ReadExact.
    int r = net::Recv(fd, &c, 1);
    if (r <= 0) return false;
    head += c;
    if (head.size() >= 4 && head.compare(head.size() - 4, 4, "\r\n\r\n") == 0) return true;
  }
  return false;
}

// Reads exactly `n` bytes in pieces of at most 4096, each after its own wait of up to kWaitMs; a
// close or error before `n` bytes returns false with the partial bytes in `out`.
bool ReadExact(int fd, size_t n, std::string& out) {
  out.clear();
  char buf[4096];
  while (out.size() < n) {
    if (!WaitReadable(fd, kWaitMs)) return false;
    size_t want = n - out.size();
    if (want > sizeof buf) want = sizeof buf;
    int r = net::Recv(fd, buf, static_cast<int>(want));
    if (r <= 0) return false;
    out.append(buf, static_cast<size_t>(r));
  }
  return true;
}

// Waits for the peer to close (or the bound to pass).
bool SeesClose(int fd, int ms) {
  // Any bytes the peer still sends are read and dropped; false only when the bound passes or the
  // wait itself fails.
  int64_t deadline = NowMs() + ms;
  for (;;) {
    int left = static_cast<int>(deadline - NowMs());
    if (left < 0 || !WaitReadable(fd, left)) return false;
    char c;
    int r = net::Recv(fd, &c, 1);
    if (r == 0) return true;
    if (r < 0) return true;  // reset by the peer: gone as well
  }
}

// Whether the peer has closed, without waiting; what it sent meanwhile is dropped.
bool PeerClosed(int fd) {
  // A zero-millisecond wait; if a byte is pending, that one byte is consumed, so a peer that is
  // still sending counts as present.
  if (!WaitReadable(fd, 0)) return false;
  char c;
  return net::Recv(fd, &c, 1) <= 0;
}

// Only lines after a CRLF are tried, so the status line never matches; the name is compared
// case-insensitively and must be followed directly by ':'. For "...\r\nContent-Length:  12\r\n"
// the name "Content-Length" gives "12". A missing header gives "".
std::string HeaderValue(const std::string& head, const std::string& name) {
  size_t pos = 0;
  while ((pos = head.find("\r\n", pos)) != std::string::npos) {
    pos += 2;
    if (strncasecmp(head.c_str() + pos, name.c_str(), name.size()) == 0 &&
        head.compare(pos + name.size(), 1, ":") == 0) {
      size_t begin = pos + name.size() + 1;
      while (begin < head.size() && head[begin] == ' ') ++begin;
      size_t end = head.find("\r\n", begin);
      return head.substr(begin, end - begin);
    }
  }
  return "";
}

// Lowercases copies of the head and of "\r\n<name>:" and searches, so "AUTHORIZATION:" matches but
// "Authorization :" does not.
bool HasHeader(const std::string& head, const std::string& name) {
  std::string lower_head = head;
  std::string key = "\r\n" + name + ":";
  for (char& c : lower_head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower_head.find(key) != std::string::npos;
}

std::string StatusLineOf(const std::string& head) { return head.substr(0, head.find("\r\n")); }

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Binding to `source` with port 0 before connecting makes the tool see that address as the peer;
// the receive buffer is set before the connect so it applies to the window offered from the start.
// Returns -1 after closing the socket on any failing step.
int ConnectFrom(const char* source, int port, int receiveBuffer = 0) {
  net::Socket fd = net::OpenStream();
  if (fd == net::kNoSocket) return -1;
  if (receiveBuffer > 0) net::SetReceiveBuffer(fd, receiveBuffer);
  std::uint32_t local = 0;
  int error = 0;
  if (!net::ParseDottedIpv4(source, local) || !net::BindExclusive(fd, {local, 0}, error) ||
      !net::Connect(fd, {net::kLoopbackAddress, static_cast<std::uint16_t>(port)})) {
    net::Close(fd);
    return -1;
  }
  return fd;
}

// The tool opens its listener just before it asks for "connection.xml"; connect with retries.
int ConnectToTool(const char* source, int port, int receiveBuffer = 0) {
  // 100 tries with 20 ms pauses give the tool about two seconds plus the connect times to open its
  // listener.
  for (int tries = 0; tries < 100; ++tries) {
    int fd = ConnectFrom(source, port, receiveBuffer);
    if (fd >= 0) return fd;
    PauseMs(20);
  }
  return -1;
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

// Each full 3-byte group becomes four characters; "Man" gives "TWFu".
std::string SimBase64Encode(const std::string& bytes) {
  std::string out;
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
    for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(v >> s) & 63];
  }
  size_t rest = bytes.size() - i;
  if (rest > 0) {
    // One leftover byte: "M" (77) gives indexes 19 and 16, so "TQ==". Two leftover bytes give
    // three characters and one '='.
    unsigned v = (unsigned char)bytes[i] << 16 | (rest == 2 ? (unsigned char)bytes[i + 1] << 8 : 0);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Accumulates 6 bits per character and emits a byte whenever 8 or more are held; "TQ==" yields
// 19<<6|16 = 1232, then 1232>>4 = 77, 'M'.
std::string SimBase64Decode(const std::string& text) {
  std::string out;
  unsigned acc = 0;
  int bits = 0;
  for (char c : text) {
    const char* p = std::strchr(kAlphabet, c);
    // strchr finds the terminator for '\0', so that case has to stop the loop explicitly, as '='
    // and any character outside the alphabet do.
    if (c == '=' || c == '\0' || p == nullptr) break;
    acc = acc << 6 | static_cast<unsigned>(p - kAlphabet);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

std::string SysTanXml(const std::string& records) {
  return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<root>\n\n<systan>\n\n" + records + "</systan>\n\n</root>\n";
}

std::string TelTanXml(const std::string& records) {
  return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<root>\n\n<teltan>\n\n" + records + "</teltan>\n\n</root>\n";
}

std::string DsetXml(const std::vector<std::pair<int, std::string>>& elements) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<root>\n";
  for (const auto& [number, items] : elements) {
    char tag[16];
    // Zero-padded to three digits: number 5 gives the element "h005".
    std::snprintf(tag, sizeof tag, "h%03d", number);
    xml += std::string("<") + tag + ">\n" + items + "\n</" + tag + ">\n";
  }
  return xml + "</root>\n";
}

// The element name is used as given, so "i92" makes "<i92>" holding the records.
std::string KeyFileXml(const std::string& element, const std::string& records) {
  return "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<root>\n\n<" + element + ">\n\n" + records + "</" + element +
         ">\n\n</root>\n";
}

// Ports below the kernel's ephemeral range, so that no outgoing connection of a test running
// beside this one is handed the port between this check and the tool's own bind.
constexpr int kFirstPrivatePort = 20000;
// Probed ports run from 20000 to 31999.
constexpr int kPrivatePortCount = 12000;

int FreeLoopbackPort() {
  // Static, so each call in a process continues after the port the previous call handed out,
  // wrapping at kPrivatePortCount; the start is spread by process id and time so tests running
  // side by side begin at different ports.
  static int next = static_cast<int>((getpid() * 7919L + time(nullptr)) % kPrivatePortCount);
  net::Startup();  // the socket library, readied as the program does
  for (int tries = 0; tries < kPrivatePortCount; ++tries) {
    int port = kFirstPrivatePort + next;
    next = (next + 1) % kPrivatePortCount;
    net::Socket fd = net::OpenStream();
    int error = 0;
    // The tool listens on every interface.
    bool free = net::BindExclusive(fd, {net::kAnyAddress, static_cast<std::uint16_t>(port)}, error);
    // The probe is closed at once, so the port is only known to have been free at that moment.
    net::Close(fd);
    if (free) return port;
  }
  // 0 when every port of the range was taken.
  return 0;
}

// Connections the port's queue holds while nobody accepts them.
constexpr int kQueueFillers = 3;

// Binds port 0 on loopback so the system picks the port; port_ stays 0 if binding, listening or
// reading the local endpoint fails.
SimMainUnit::SimMainUnit(SimConfig config) : config_(std::move(config)) {
  net::Startup();  // the socket library, readied as the program does
  listen_fd_ = net::OpenStream();
  int bind_error = 0;
  net::Endpoint a;
  const bool hangs = config_.fault == Fault::kConnectHangs;
  // Under kConnectHangs the backlog is 0, so the filler connections below can fill the queue.
  if (net::BindExclusive(listen_fd_, {net::kLoopbackAddress, 0}, bind_error) &&
      net::Listen(listen_fd_, hangs ? 0 : 2) && net::LocalEndpoint(listen_fd_, a))
    port_ = a.port;
  // The queue full, the system drops every further connection request unanswered.
  for (int i = 0; hangs && port_ != 0 && i < kQueueFillers; ++i) {
    // Non-blocking connects; the sockets are kept until the destructor so the queue stays full for
    // the whole test.
    net::Socket filler = net::OpenStream();
    net::StartConnect(filler, {net::kLoopbackAddress, static_cast<std::uint16_t>(port_)});
    queueFillers_.push_back(filler);
    // Once the first is connected the queue is full, and the system drops the next requests.
    if (i == 0 && net::WaitWritable(filler, kWaitMs) != net::WaitResult::kReady) error = "the queue did not fill";
  }
}

SimMainUnit::~SimMainUnit() {
  // Lets StopReading leave its wait for the test before joining, so a failed test does not wait
  // out kStopReadingBoundMs.
  ReadOn();  // a test that failed before it let the unit read on is not held up
  Join();
  // The fillers and listener are closed only after the thread has ended, since Run uses the
  // listener.
  for (int filler : queueFillers_) net::Close(filler);
  if (listen_fd_ >= 0) net::Close(listen_fd_);
}

void SimMainUnit::Start() {
  thread_ = std::thread([this] { Run(); });
}

void SimMainUnit::Join() {
  if (thread_.joinable()) thread_.join();
}

// One connection from the tool to the unit's port serves "connection.xml"; then the unit opens its
// own connection to the tool's listener and runs the upload or download named by "file_list.xml".
// The first connection is held until the tool closes it.
void SimMainUnit::Run() {
  if (config_.fault == Fault::kConnectHangs) {
    stalled = true;  // the tool's connect waits in the queue's stead
    return;
  }
  if (!WaitReadable(listen_fd_, kWaitMs)) {
    error = "the tool never connected";
    return;
  }
  net::Endpoint peer;
  net::AcceptFailure failure;
  int client = net::Accept(listen_fd_, peer, false, failure);
  if (client < 0) {
    error = "accept failed";
    return;
  }
  ServeConnectionInfo(client);
  // The second connection is skipped when an error was recorded, a stall already ran, or the fault
  // means the tool must not get that far.
  if (error.empty() && !stalled && config_.fault != Fault::kConnectionInfo404 &&
      config_.fault != Fault::kNeverConnects && config_.fault != Fault::kSilent) {
    // RunIntruder returns false only when the intruder cannot connect; the real connection then is
    // not made.
    if (config_.intruderAddress.empty() || RunIntruder()) {
      // A unit that stops reading keeps its window small, so the tool's sending soon has to wait.
      int fd = ConnectToTool(kLoopback, config_.toolPort, config_.stall == Stall::kStopsReading ? kSmallWindow : 0);
      if (fd < 0) {
        error = "cannot connect to the tool's listener";
      } else {
        if (config_.fault == Fault::kCloseBeforeFileList) {
          net::Close(fd);
        } else {
          std::string head, body;
          // The first request may be a 401 answered by a repeat with credentials inside Fetch; a
          // false result leaves the reason in `error`, unless a stall ran instead.
          if (Fetch(fd, config_.firstName, config_.credentialsFirst, head, body, config_.firstMethod)) {
            fileListXml = body;
            size_t pos = 0;
            // Each '<' opens a tag up to '>' whose text runs to the next "</". Closing tags yield
            // names starting with '/', and containers yield text holding '<'; both are skipped.
            // "<a1>dir/sub/f.txt</a1>" becomes address "dir/sub" and name "f.txt"; text without
            // '/' gives an empty address.
            while ((pos = body.find('<', pos)) != std::string::npos) {
              size_t close_tag = body.find('>', pos);
              size_t end = body.find("</", close_tag);
              if (close_tag == std::string::npos || end == std::string::npos) break;
              std::string tag = body.substr(pos + 1, close_tag - pos - 1);
              std::string text = body.substr(close_tag + 1, end - close_tag - 1);
              if (tag == "UD-TYPE") {
                direction = text;
              } else if (tag != "root" && tag[0] != '/' && text.find('<') == std::string::npos) {
                size_t slash = text.rfind('/');
                fileList.push_back({tag, text.substr(0, slash == std::string::npos ? 0 : slash),
                                    text.substr(slash == std::string::npos ? 0 : slash + 1)});
              }
              // Resumes from the '>' just found, so the next search finds the following tag, the
              // closing one included.
              pos = close_tag;
            }
            if (direction == "DOWNLOAD") Download(fd);
            else if (direction == "UPLOAD") Upload(fd);
            else if (error.empty()) error = "file_list.xml without a direction";
          }
          net::Close(fd);
        }
      }
    }
  }
  // Stay on the first connection until the tool closes it, as the unit does.
  SeesClose(client, kWaitMs);
  // Closed only after the tool closed it or kWaitMs passed.
  net::Close(client);
}

void SimMainUnit::ServeConnectionInfo(int fd) {
  if (!WaitReadable(fd, kWaitMs)) {
    error = "no request for connection.xml";
    return;
  }
  // The tool's request has no header lines: the request line and the empty line.
  if (!ReadHead(fd, connectionRequest)) {
    error = "connection.xml request cut";
    return;
  }
  // The request has been read, but nothing is answered; Run then only waits for the tool to close.
  if (config_.fault == Fault::kSilent) return;
  if (config_.fault == Fault::kConnectionInfo404) {
    SendAll(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    return;
  }
  // Built from the model, firmware and password of the config, with CRLF line ends.
  std::string xml = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<root>\r\n<dev_type>" + config_.model +
                    "</dev_type>\r\n<fw_ver>" + config_.firmware + "</fw_ver>\r\n<password>" + config_.password +
                    "</password>\r\n</root>\r\n";
  // A given connectionXml replaces the built body whole.
  if (!config_.connectionXml.empty()) xml = config_.connectionXml;
  std::string head = config_.connectionStatus + "\r\nServer: unitsim\r\n" + LongAnswerLine() +
                     "Connection: Keep-Alive\r\n";
  // Without the length, the tool can only find the end of the body when the connection ends, which
  // closeAfterConnectionInfo provides.
  if (config_.connectionInfoLength) head += "Content-Length: " + std::to_string(xml.size()) + "\r\n";
  head += "\r\n";
  // A stall here sends at most part of this answer; the rest of the exchange does not follow.
  if (StallsAt(StallAt::kConnectionInfo)) return RunStall(fd, head, xml);
  SendAll(fd, head);
  SendAll(fd, xml, config_.splitBodyAt);
  // Half-closes: the tool sees the end of the stream while the connection stays open for its
  // close.
  if (config_.closeAfterConnectionInfo) net::ShutdownSending(fd);
}

void SimMainUnit::RunStall(int fd, const std::string& head, const std::string& body) {
  stalled = true;
  // The whole stall, trickling and the final wait included, ends at this bound.
  const int64_t bound = NowMs() + kStallBoundMs;
  // The status or request line with its CRLF, the part kHalfHead, kDripHead and kEndlessHead begin
  // with.
  const std::string first = head.substr(0, head.find("\r\n") + 2);
  // Sends the pieces one by one, a pace apart, while the tool is there and the bound allows.
  auto trickle = [&](const std::function<std::string(size_t)>& piece, size_t count) {
    // Each piece first checks for the tool's close; a close or a failed send ends the trickle and
    // is recorded in toolGaveUp.
    for (size_t i = 0; i < count && !toolGaveUp && NowMs() < bound; ++i) {
      toolGaveUp = PeerClosed(fd) || !SendAll(fd, piece(i));
      PauseMs(config_.stallPaceMs);
    }
  };
  const std::string drip_name = "X-Drip: ";
  switch (config_.stall) {
    case Stall::kNone:
    case Stall::kStopsReading:
    // These send nothing and go straight to waiting for the tool's close.
    case Stall::kSilent: break;
    case Stall::kHalfHead: SendAll(fd, first); break;
    case Stall::kDripHead:
      SendAll(fd, first);
      // After "X-Drip: " char by char, only 'a's follow, so the line never gets its CRLF.
      trickle([&](size_t i) { return i < drip_name.size() ? drip_name.substr(i, 1) : "a"; }, SIZE_MAX);
      break;
    case Stall::kEndlessHead:
      SendAll(fd, first);
      // Lines "X-Line-0: 0", "X-Line-1: 1" and so on, each complete, but the empty line never
      // comes.
      trickle([](size_t i) { return "X-Line-" + std::to_string(i) + ": " + std::to_string(i) + "\r\n"; }, SIZE_MAX);
      break;
    case Stall::kDripBody:
      SendAll(fd, head);
      // All but the last byte: a 64-byte body sends 63 bytes. An empty body sends nothing after
      // the head.
      trickle([&](size_t i) { return body.substr(i, 1); }, body.empty() ? 0 : body.size() - 1);
      break;
  }
  const int64_t left = bound - NowMs();
  // What is left of the bound is spent waiting for the tool's close.
  if (!toolGaveUp && left > 0) toolGaveUp = SeesClose(fd, static_cast<int>(left));
}

// The line is longAnswerLine bytes long without its CRLF: 10 gives "X-Pad: aaa". Lengths up to the
// name's 7 bytes give no line.
std::string SimMainUnit::LongAnswerLine() const {
  const std::string name = "X-Pad: ";
  if (config_.longAnswerLine <= name.size()) return "";
  return name + std::string(config_.longAnswerLine - name.size(), 'a') + "\r\n";
}

void SimMainUnit::StopReading(int fd, const std::string& name) {
  // This request always uses ":" and the password, not basicCredentials or authScheme.
  const std::string credentials = ":" + config_.password;
  SendAll(fd, "GET /" + name + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Basic " + SimBase64Encode(credentials) +
                  "\r\n\r\n");
  stalled = true;
  // Not reading, the unit cannot see the tool's close (it waits behind the unsent bytes): the
  // test says when the tool's exchange has ended.
  const int64_t stopped = NowMs();
  while (!readOn_ && NowMs() - stopped < kStopReadingBoundMs) PauseMs(10);
  // After ReadOn (or the bound) everything that came is gathered until the tool closes or
  // kStallBoundMs passes.
  std::string got;
  char buf[65536];
  const int64_t bound = NowMs() + kStallBoundMs;
  bool closed = false;
  while (!closed && NowMs() < bound && WaitReadable(fd, static_cast<int>(bound - NowMs()))) {
    const int r = net::Recv(fd, buf, sizeof buf);
    if (r <= 0) closed = true;
    else got.append(buf, static_cast<size_t>(r));
  }
  const size_t head_end = got.find("\r\n\r\n");
  const std::string length = head_end == std::string::npos ? ""
                                                           : HeaderValue(got.substr(0, head_end + 2), "Content-Length");
  const size_t body = head_end == std::string::npos ? 0 : got.size() - head_end - 4;
  // The tool gave up when it closed with no complete head, without a length, or with fewer body
  // bytes than announced: Content-Length 1000 with 600 received counts as given up.
  toolGaveUp = closed && (length.empty() || body < std::stoul(length));
}

bool SimMainUnit::RunIntruder() {
  int fd = ConnectToTool(config_.intruderAddress.c_str(), config_.toolPort);
  if (fd < 0) {
    error = "intruder cannot connect";
    return false;
  }
  // A refused intruder is closed without an answer to its request.
  SendAll(fd, "GET /file_list.xml HTTP/1.1\r\nHost: x\r\n\r\n");
  // Refused means the tool closed within kWaitMs; the result is recorded either way and the run
  // goes on.
  intruderRefused = SeesClose(fd, kWaitMs);
  net::Close(fd);
  return true;
}

bool SimMainUnit::Fetch(int fd, const std::string& name, bool withCredentials, std::string& head, std::string& body,
                        const std::string& method) {
  // With upperCaseRequests, "file_list.xml" is asked as "/FILE_LIST.XML?x=1".
  std::string target = "/" + (config_.upperCaseRequests ? Upper(name) + "?x=1" : name);
  std::string credentials = config_.basicCredentials.empty() ? ":" + config_.password : config_.basicCredentials;
  std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: Keep-Alive\r\n";
  // Counts every call, the inner repeat after a 401 included, so the call numbered 2 is that
  // repeat when the first went without credentials.
  const bool first = requestsSent_++ == 0;
  if (first && config_.hugeHeaderLine > 0) request += "X-Pad: " + std::string(config_.hugeHeaderLine, 'a') + "\r\n";
  std::string request_body;
  // Only this stall gets a body: 64 bytes announced by Content-Length, all but the last of which
  // RunStall drips.
  if (first && StallsAt(StallAt::kFirstRequest) && config_.stall == Stall::kDripBody) {
    request_body.assign(64, 'b');
    request += "Content-Length: " + std::to_string(request_body.size()) + "\r\n";
  }
  if (withCredentials) request += "Authorization: " + config_.authScheme + " " + SimBase64Encode(credentials) + "\r\n";
  // The stall replaces the exchange, so false is returned without `error` being set.
  if (first && StallsAt(StallAt::kFirstRequest)) {
    RunStall(fd, request + "\r\n", request_body);
    return false;
  }
  if (requestsSent_ == 2 && StallsAt(StallAt::kRepeatedRequest)) {
    RunStall(fd, request + "\r\n", "");
    return false;
  }
  if (!SendAll(fd, request + "\r\n") || !ReadHead(fd, head)) {
    if (error.empty()) error = "no answer to " + name;
    return false;
  }
  toolAnswers.push_back(head);
  std::string length = HeaderValue(head, "Content-Length");
  // The body is read only when a positive length is announced; otherwise `body` stays as the
  // caller passed it.
  if (!length.empty() && std::stol(length) > 0 && !ReadExact(fd, std::stoul(length), body)) {
    error = "body of " + name + " cut";
    return false;
  }
  // A 401 to a request without credentials is asked once more with them; the repeat has
  // withCredentials true, so it does not recurse again.
  if (!withCredentials && head.rfind("HTTP/1.1 401 ", 0) == 0) return Fetch(fd, name, true, head, body, method);
  if (head.rfind("HTTP/1.1 200 ", 0) != 0) {
    if (error.empty()) error = name + " answered " + StatusLineOf(head);
    return false;
  }
  return true;
}

void SimMainUnit::Upload(int fd) {
  // configured requests replace the names from file_list.xml.
  std::vector<std::string> names = config_.requests;
  if (names.empty()) {
    for (const FileListEntry& entry : fileList) names.push_back(entry.name);
  }
  for (size_t i = 0; i < names.size(); ++i) {
    // At the faultFile'th name the unit asks and stops reading instead of fetching; the upload
    // ends there.
    if (StallsAt(StallAt::kFileRequest) && static_cast<int>(i) == config_.faultFile) return StopReading(fd, names[i]);
    std::string head, body;
    // The first failed fetch ends the upload; earlier files stay in `received`.
    if (!Fetch(fd, names[i], config_.credentialsFirst, head, body)) return;
    received.push_back({names[i], body});
  }
}

void SimMainUnit::Download(int fd) {
  // Counts the files the tool pulls; it serves one request per round until the tool stops sending
  // requests within kWaitMs or closes.
  for (int file = 0;; ++file) {
    std::string head;
    if (!WaitReadable(fd, kWaitMs) || !ReadHead(fd, head)) return;  // the tool has finished
    pullRequests.push_back(head);
    std::string line = StatusLineOf(head);
    size_t slash = line.find('/');
    size_t blank = line.find(' ', slash);
    // "GET /a.txt HTTP/1.1" gives "a.txt": the text between the first '/' and the next blank.
    std::string name = line.substr(slash + 1, blank - slash - 1);
    bool hit = file == config_.faultFile;
    if (!HasHeader(head, "Authorization")) {
      std::string answer = "HTTP/1.1 401 Unauthorized\r\nContent-Length: " +
                           std::to_string(config_.unauthorisedBody.size()) + "\r\n\r\n";
      if (hit && StallsAt(StallAt::kFirstPullAnswer)) return RunStall(fd, answer, config_.unauthorisedBody);
      SendAll(fd, answer + config_.unauthorisedBody);
      // The unanswered request does not count, so faultFile still means the same file on its
      // authorised repeat.
      --file;  // the authorised repeat is the same file
      continue;
    }
    if (SimBase64Decode(HeaderValue(head, "Authorization")) != config_.password) {
      error = "pull of " + name + " with wrong credentials";
      SendAll(fd, "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n");
      return;
    }
    auto found = config_.files.find(name);
    if (found == config_.files.end()) {
      SendAll(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
      // A name not in `files` still counts as a pull, advancing `file`.
      continue;
    }
    const std::string& body = found->second;
    if (hit && config_.fault == Fault::kNoContentLength) {
      // Without a length the end of this body is known only from the connection's end, so the unit
      // returns and Run closes it.
      SendAll(fd, "HTTP/1.1 200 OK\r\n\r\n" + body);
      return;
    }
    const std::string answer = "HTTP/1.1 200 OK\r\n" + LongAnswerLine() +
                               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    if (hit && StallsAt(StallAt::kSecondPullAnswer)) return RunStall(fd, answer, body);
    SendAll(fd, answer);
    if (hit && (config_.fault == Fault::kDropMidFile || config_.fault == Fault::kShortBody)) {
      // Half the body: 10 bytes send 5.
      SendAll(fd, body.substr(0, body.size() / 2));
      if (config_.fault == Fault::kDropMidFile) {
        // Drop hard: the tool sees a reset, not an orderly end.
        linger hard{1, 0};
        // A zero linger time makes the close in Run reset the connection.
        setsockopt(fd, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&hard), sizeof hard);
      }
      return;  // the caller closes the connection
    }
    SendAll(fd, body, config_.splitBodyAt);
  }
}

}  // namespace unitsim
