// A simulated main unit on loopback for the tests of the link: it answers "connection.xml" on its
// own port, then connects to the tool's listener, asks for "file_list.xml" (first without, then
// with Basic credentials) and serves or receives the listed files as the main unit does. Written
// on plain POSIX sockets so that it shares no code with the tool's own socket layer.
#pragma once
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace unitsim {

enum class Fault {
  kNone,
  kConnectionInfo404,    // "connection.xml" answered 404
  kSilent,               // reads the request for "connection.xml" and answers nothing
  kNeverConnects,        // never opens the connection to the tool's listener
  kDropMidFile,          // closes the connection in the middle of a pulled file
  kShortBody,            // announces more bytes than it sends, then closes
  kNoContentLength,      // answers a pull without Content-Length
  kCloseBeforeFileList,  // connects to the listener and closes at once
  kConnectHangs,         // its port's queue is full: a connect to it never completes
};

// How the unit stalls at one place of the exchange, for the tool's limits on its waits. A stall
// lasts until the tool closes the connection, or at most kStallBoundMs: a tool that would wait
// for ever fails its test instead of holding it. The bound is far past every limit a test
// shortens, so that on a slow machine too it is the tool's limit that ends the stall.
enum class Stall {
  kNone,
  kSilent,        // nothing of the message at all
  kHalfHead,      // its first line, then nothing more
  kDripHead,      // its first line, then a header line that never ends, one byte at a time
  kEndlessHead,   // its first line, then short header lines without end
  kDripBody,      // its head, then its body one byte at a time, never the last one
  kStopsReading,  // asks for a file (in an upload) and then reads nothing of the answer until ReadOn
};

// The message a stall hits.
enum class StallAt {
  kConnectionInfo,    // the answer to "connection.xml"
  kFirstRequest,      // the first request on its own connection (a dripped body is made for it)
  kFirstPullAnswer,   // the answer to the tool's first request for the `faultFile`th file
  kSecondPullAnswer,  // the answer to the authorised repeat of that request
  kRepeatedRequest,   // the repeat, with credentials, of its first request after the 401
  kFileRequest,       // in an upload, its request for the `faultFile`th file after "file_list.xml"
};

inline constexpr int kStallBoundMs = 30000;
// A unit that stops reading reads on at most this long after it stopped, whatever the test does;
// far past any limit of the tool's sending, on a slow machine too.
inline constexpr int kStopReadingBoundMs = 120000;

struct SimConfig {
  std::string model = "Qb/S";
  std::string firmware = "2.00";
  std::string password = "1234";
  bool connectionInfoLength = true;  // announce the length of "connection.xml"
  // Ends its sending on that connection once "connection.xml" has gone, as a unit that announces
  // no length may.
  bool closeAfterConnectionInfo = false;
  int toolPort = 0;  // the tool's listening port
  // Files the unit serves when the tool pulls them, in the main unit's form.
  std::map<std::string, std::string> files;
  Fault fault = Fault::kNone;
  // Which pull (0 = first file) the file faults hit.
  int faultFile = 0;
  // Sends every request at once with its credentials instead of first without.
  bool credentialsFirst = false;
  // Credentials text sent in Basic requests; empty: ":" followed by the password.
  std::string basicCredentials;
  // Scheme word of the Authorization header.
  std::string authScheme = "Basic";
  // Asks for the files in upper case with a query part, as a unit may.
  bool upperCaseRequests = false;
  // A body sent with the 401 answer to the tool's first pull request.
  std::string unauthorisedBody;
  // Overrides of the answer to "connection.xml": its status line and its body.
  std::string connectionStatus = "HTTP/1.1 200 OK";
  std::string connectionXml;
  // Asks for this instead of "file_list.xml" first, with this method.
  std::string firstName = "file_list.xml";
  std::string firstMethod = "GET";
  // When set, an intruder connects to the tool's listener from this address first.
  std::string intruderAddress;
  // How many bytes a body is sent in at a time, with a short gap between pieces.
  size_t splitBodyAt = 0;
  // In an upload, the names the unit asks for after "file_list.xml" instead of the listed
  // ones (a unit may ask for its data-set and key files).
  std::vector<std::string> requests;
  Stall stall = Stall::kNone;
  StallAt stallAt = StallAt::kFirstRequest;
  int stallPaceMs = 50;  // between the bytes or lines of a stall
  // A header line of so many bytes in the first request on its own connection.
  size_t hugeHeaderLine = 0;
  // A header line of so many bytes, all told, in the answer to "connection.xml" and in every
  // answer to an authorised pull.
  size_t longAnswerLine = 0;
};

struct ReceivedFile {
  std::string name;  // as asked for
  std::string body;
};

struct FileListEntry {
  std::string tag;
  std::string address;
  std::string name;
};

class SimMainUnit {
 public:
  explicit SimMainUnit(SimConfig config);
  ~SimMainUnit();
  SimMainUnit(const SimMainUnit&) = delete;
  SimMainUnit& operator=(const SimMainUnit&) = delete;

  // The port of "connection.xml" (the host is 127.0.0.1).
  int Port() const { return port_; }
  // Runs the unit's side on its own thread.
  void Start();
  // Waits for its side to end.
  void Join();
  // A unit that stops reading reads on from now: what came, to see whether the tool's answer was
  // whole, until the tool closes. The test calls it once the tool's exchange has ended.
  void ReadOn() { readOn_ = true; }

  // What the unit saw; read after Join.
  // clang-format off
  std::string connectionRequest;          // bytes of the tool's request for "connection.xml"
  std::vector<std::string> toolAnswers;   // status line and headers of every answer of the tool
  std::string fileListXml;                // body of the served "file_list.xml"
  std::string direction;                  // UD-TYPE
  std::vector<FileListEntry> fileList;
  std::vector<std::string> pullRequests;  // request heads the tool sent to pull files
  std::vector<ReceivedFile> received;     // files the tool served in an upload
  bool intruderRefused = false;
  std::atomic<bool> stalled{false};       // the stall ran (or runs)
  bool toolGaveUp = false;                // and the tool closed the connection during it
  std::string error;                      // first protocol fault the unit noticed
  // clang-format on

 private:
  void Run();
  void ServeConnectionInfo(int fd);
  bool RunIntruder();
  void Download(int fd);
  void Upload(int fd);
  bool Fetch(int fd, const std::string& target, bool withCredentials, std::string& head, std::string& body,
             const std::string& method = "GET");
  bool StallsAt(StallAt at) const { return config_.stall != Stall::kNone && config_.stallAt == at; }
  // Stalls in sending the message instead of sending it; afterwards the unit only ends.
  void RunStall(int fd, const std::string& head, const std::string& body);
  // Asks for the file and reads nothing until ReadOn (or kStopReadingBoundMs); then takes what
  // came, to see whether the tool gave up before its answer was whole.
  void StopReading(int fd, const std::string& name);
  std::string LongAnswerLine() const;

  SimConfig config_;
  int requestsSent_ = 0;
  int listen_fd_ = -1;
  std::vector<int> queueFillers_;  // connections that fill the queue of the port
  int port_ = 0;
  std::atomic<bool> readOn_{false};
  std::thread thread_;
};

// A port that was free a moment ago and that the kernel does not hand out by itself, for the
// tool's listener.
int FreeLoopbackPort();

// The unit's own Base64, so the tests do not check the tool's codec against itself.
std::string SimBase64Encode(const std::string& bytes);
std::string SimBase64Decode(const std::string& text);

// The main unit's form of the two phone books, for files to serve.
std::string SysTanXml(const std::string& records);
std::string TelTanXml(const std::string& records);
// A data-set file: one element "h%03d" per command number holding its items.
std::string DsetXml(const std::vector<std::pair<int, std::string>>& elements);
// "one-touch.txt" ("i92") or "nandemo.txt" ("i14"): one element holding the records.
std::string KeyFileXml(const std::string& element, const std::string& records);

}  // namespace unitsim
