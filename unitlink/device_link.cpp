// Runs a whole read or write of the phone books with the main unit.
#include "unitlink/device_link.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "netcore/tcp_socket.h"
#include "netcore/text_codec.h"
#include "phonebook/data_files.h"
#include "platform/arp.h"
#include "platform/files.h"
#include "platform/net.h"
#include "platform/system.h"
#include "platform/text.h"
#include "unitlink/host_text.h"
#include "unitlink/phonebook_exchange.h"
#include "unitlink/progress.h"
#include "unitlink/xml_doc_reader.h"

using namespace devicehttp;

namespace {

// Largest body taken from the unit or served to it; the phone books are a few tens of kilobytes.
constexpr int32_t kMaxBodyBytes = CTcpSocket::kMaxReceiveBytes;

constexpr int kStageOpenEnd = INT_MAX;  // steps of a stage whose size is not known yet

constexpr char kErrorCaption[] = "エラー";
constexpr char kSocketCreateFailed[] = "ソケット作成失敗";
constexpr char kConnectFailed[] = "コネクト失敗";
constexpr char kSendIncomplete[] = "送信が正常に終了しませんでした";
constexpr char kTimedOut[] = "主装置との接続がタイムアウトしました。";
constexpr char kDeviceDataFailed[] = "主装置からの装置データの受信に失敗しました。";
constexpr char kBadHeader[] = "受信データのヘッダが異常です。";
constexpr char kDeviceBusy[] = "主装置使用中です。";
constexpr char kReceiveFailed[] = "データ受信に失敗しました。";
constexpr char kFileCreateFailed[] = "受信データファイルの作成に失敗しました。";
constexpr char kFileReadFailed[] = "受信ファイルの読み込みに失敗しました。";
constexpr char kWrongModel[] = "主装置種別エラー発生";
constexpr char kWrongPassword[] = "パスワードエラーです。";

// Firmware versions of the unit that choose the forms of the exchange files.
constexpr char kSeparatorFirmware[] = "1.00";
constexpr char kDataSetFirmware[] = "5.01";
constexpr int kLastOneTouchMajor = 3;

// The models this tool can exchange phone books with (exact, case-sensitive).
const char* const kAcceptedModels[] = {"Qb/S", "Qb-1.01"};

constexpr char kTempFolderName[] = "Hxo2_S";
constexpr char kTempSuffix[] = ".tmp";
constexpr char kConnectionSuffix[] = ".xml";

// The fixed pauses of the exchange (milliseconds), normal and slow.
constexpr int kBeforeAnswerMs = 1000, kBeforeAnswerSlowMs = 3000;
constexpr int kHeadToBodyPumps = 30;
constexpr int kHeadToBodyMs = 100, kHeadToBodySlowMs = 250;
constexpr int kAfterServedPumps = 30;
constexpr int kAfterServedMs = 100, kAfterServedSlowMs = 200;
constexpr int kBetweenPullRequestsMs = 3000;
constexpr int kBeforePulledBodyPumps = 10;
constexpr int kBeforePulledBodyMs = 1000;
constexpr int kDownloadEndPumps = 10;
constexpr int kDownloadEndMs = 200;
// After an upload's last request, before its connection closes: the unit takes in the last file.
constexpr int kBeforeUploadClosesPumps = 10;
constexpr int kBeforeUploadClosesMs = 5000;

// The most messages dispatched between two slices of a wait: a window that keeps posting itself
// messages cannot hold the exchange.
constexpr int kPumpsPerSlice = 10;

// Progress positions of an exchange.
constexpr int kConnectStageWidth = 5;
constexpr int kFilesStart = 5;
constexpr int kDone = 100;

// The header line of a pulled file: the time now and the header texts of the local files.
std::string DataFileHeaderLine() {
  char line[kHeaderLineBytes];
  FormatDataFileHeaderLine(line);
  return std::string(line, sizeof line);
}

// Removes a file when it goes out of scope, so a file holding the password never stays behind.
struct RemoveOnExit {
  std::string path;
  ~RemoveOnExit() {
    if (!path.empty()) platform::RemoveFile(path);
  }
};

std::string FirstElementText(const CXmlDocReader& reader, const char* name, bool& found) {
  CXmlElementList list = reader.GetElementsByTagName(name);
  found = list.Length() > 0;
  return found ? list.Item(0).Text() : std::string();
}

// Whether that moment of the monotonic clock has come; 0 never comes.
bool Passed(long long atMs) { return atMs > 0 && platform::net::MonotonicMs() >= atMs; }

// A head of the unit: its first line goes to `first`, its header lines to the link's record.
class UnitHead : public HeadReader {
 public:
  UnitHead(CDeviceLink& link, const HeadLimits& limits, const std::function<bool(const std::string&)>& first)
      : HeadReader(limits), link_(link), firstLine_(first) {}

 protected:
  bool FirstLine(const std::string& line) override { return firstLine_(line); }
  bool HeaderLine(const std::string& line) override {
    link_.ParseDeviceHeader(line);
    return true;
  }

 private:
  CDeviceLink& link_;
  const std::function<bool(const std::string&)>& firstLine_;
};

void Wipe(std::string& secret) {
  volatile char* p = secret.data();
  for (size_t i = 0; i < secret.size(); ++i) p[i] = 0;
  secret.clear();
}

}  // namespace

CDeviceLink::CDeviceLink(platform::WindowHandle owner) : owner_(owner), headerLine_(DataFileHeaderLine) {}

CDeviceLink::~CDeviceLink() {
  RemoveFreshTempFolder();
  Wipe(password_);
  Wipe(reportedPassword_);
}

void CDeviceLink::SetLocalFolder(const char* path) {
  workFolder_ = path == nullptr ? "" : path;
  if (workFolder_.size() > 1 && platform::EndsInSeparator(workFolder_)) workFolder_.pop_back();
}

void CDeviceLink::SetHostPort(const std::string& host, int port) {
  host_ = host;
  devicePort_ = port;
}

void CDeviceLink::SetPassword(const std::string& text) {
  Wipe(password_);
  password_ = text;
}

void CDeviceLink::SetHeaderLineWriter(HeaderLineFn writer) {
  headerLine_ = writer ? std::move(writer) : HeaderLineFn(DataFileHeaderLine);
}

void CDeviceLink::SetFileList(std::vector<std::string> names) {
  fileList_ = std::move(names);
  fileCount_ = static_cast<int>(fileList_.size());
}

// ---- Entry points -------------------------------------------------------------------------------

int CDeviceLink::ReadPhoneBooks(int slow) { return ExchangeList({kSysTanName, kTelTanName}, slow, kDownload); }

int CDeviceLink::WritePhoneBooks(int slow) {
  // tel-tan.txt twice: the unit fetches the personal books in two turns.
  return ExchangeList({kSysTanName, kTelTanName, kTelTanName}, slow, kUpload);
}

int CDeviceLink::ExchangeList(std::vector<std::string> names, int slow, int direction) {
  // The exchange dispatches messages while it waits; an exchange asked for from one of them
  // would take over this one's sockets, list and files. It is refused; this one goes on.
  if (exchanging_) return -1;
  exchanging_ = true;
  SetFileList(std::move(names));
  slow_ = slow;
  int result = RunExchange(direction);
  roadEndMs_ = 0;
  client_.reset();
  listener_.reset();
  RemoveFreshTempFolder();
  exchanging_ = false;
  return result;
}

int CDeviceLink::RunExchange(int direction) {
  roadEndMs_ = limits_.roadSeconds > 0
                   ? platform::net::MonotonicMs() + static_cast<long long>(limits_.roadSeconds) * 1000
                   : 0;
  progressWindow_ = platform::Ui().FindWindow(kCommProgressCaption);
  pulled_.clear();
  if (password_.empty()) {
    ShowError(kWrongPassword);
    return -1;
  }
  if (fileList_.empty()) return -1;
  DeleteOldTempFiles();

  state_ = kStateConnectionInfo;
  PostPosition(0);
  stageWidth_ = kConnectStageWidth;
  stageStart_ = 0;

  if (!ConnectDevice()) {
    CloseClient();
    return -1;
  }
  // Written once connected, so an upload's list carries the tool's own address.
  WriteFileListXml(direction);
  if (!ListenDevice()) {
    CloseClientAndListener();
    return -1;
  }
  // Until the checks pass, a failure closes both sockets and drops the header.
  auto refuse = [this](const char* message) {
    if (message) ShowError(message);
    CloseClientAndListener();
    header_.reset();
    return -1;
  };
  NewHeader();
  if (!GetConnectionInfo()) return refuse(nullptr);
  bool model_ok = false;
  for (const char* model : kAcceptedModels) model_ok = model_ok || deviceType_ == model;
  if (!model_ok) return refuse(kWrongModel);
  if (password_ != reportedPassword_) return refuse(kWrongPassword);
  header_.reset();

  state_ = kStateFileList;
  connectionAccepted_ = 0;
  accepted_ = NewSocket();
  PostPosition(kFilesStart);
  stageWidth_ = StageWidth(fileCount_);
  stageStart_ = kFilesStart;
  PostProgressRange(kFilesStart, kFilesStart + stageWidth_, kStageOpenEnd);
  int counter = kFilesStart;
  int requests_left = fileCount_ + 1;

  for (;;) {
    NewHeader();
    if (!ServiceProcess()) {
      header_.reset();
      accepted_.reset();
      return -1;
    }
    if (direction == kDownload) break;
    state_ = kStateDataFiles;
    BeginStage(counter);
    if (--requests_left > 0) {
      header_.reset();
      continue;
    }
    PostPosition(kDone);
    platform::PumpMessages(kBeforeUploadClosesPumps);
    Pause(kBeforeUploadClosesMs);
    header_.reset();
    accepted_->Close();
    accepted_.reset();
    return 0;
  }

  header_.reset();
  state_ = kStateDataFiles;
  while (!fileList_.empty()) {
    BeginStage(counter);
    platform::Ui().PumpOneMessage();
    NewHeader();
    if (!PullFile()) {
      accepted_->Close();
      header_.reset();
      accepted_.reset();
      DiscardPulledFiles();
      return -1;
    }
    header_.reset();
  }
  // Only now, with every file whole and converted, do the local files change.
  bool committed = CommitPulledFiles();
  PostPosition(kDone);
  PumpAndSleep(kDownloadEndPumps, kDownloadEndMs);
  header_.reset();
  accepted_.reset();
  return committed ? 0 : -1;
}

// ---- Connection and the unit's facts --------------------------------------------------------------

int CDeviceLink::ConnectDevice() {
  if (client_ == nullptr) {
    client_ = NewSocket();
    listener_ = NewSocket();
  }
  if (!client_->Create(CTcpSocket::kStream)) {
    ShowError(kSocketCreateFailed);
    return 0;
  }
  // Only a host name or a dotted address reaches the ARP utility and the resolver.
  bool connected = IsValidHostText(host_);
  if (connected) {
    // The unit's cached hardware address may be stale; the utility is not waited for.
    platform::DeleteArpEntry(host_);
    // A connect the unit never completes ends as any other silence does.
    connected = client_->Connect(host_, devicePort_, limits_.silenceSeconds) == 1;
  }
  if (!connected) {
    ShowError(RoadOver() ? kTimedOut : kConnectFailed);
    return 0;
  }
  ownAddress_ = client_->LocalAddress();
  return 1;
}

int CDeviceLink::ListenDevice() {
  if (listener_ == nullptr) listener_ = NewSocket();
  CTcpSocket::ListenFailure failure;
  if (!listener_->Create(CTcpSocket::kStream) || !listener_->Listen({listeningPort_, kListenBacklog}, &failure)) {
    if (failure.step != CTcpSocket::ListenFailure::kNone) ShowError(ListenFailureText(failure));
    listener_->Close();
    return 0;
  }
  return 1;
}

int CDeviceLink::GetConnectionInfo() {
  connectionPath_.clear();
  std::string request = BuildRequestText(kRequestConnectionInfo, "", host_, "");
  if (!SendWhole(*client_, request + "\r\n", 0, kSendIncomplete)) return 0;
  bool status_came = false;
  bool status_empty = false;
  const HeadEnd end = ReadHead(*client_, kConnectionInfoWaitSeconds, kConnectionInfoWaitSeconds,
                               kConnectionInfoWaitSeconds, [&](const std::string& line) {
                                 status_came = true;
                                 status_empty = line.empty();
                                 return !status_empty && ParseStatusLine(line) == 1;
                               });
  if (!status_came) {
    ShowError(end == HeadEnd::kWaitOver || end == HeadEnd::kLimitOver ? kTimedOut : kDeviceDataFailed);
    return 0;
  }
  if (end == HeadEnd::kRefused) {
    ShowError(status_empty ? kDeviceDataFailed : kBadHeader);
    return 0;
  }
  // The header lines end at the empty line, at a wait that runs out or at an error; only the
  // head's own limits fail the answer.
  if (end == HeadEnd::kLimitOver || end == HeadEnd::kTooManyLines) {
    ShowError(end == HeadEnd::kLimitOver ? kTimedOut : kFileReadFailed);
    return 0;
  }
  if (StatusClass() != 2) {
    client_->Close();
    ShowError(lastStatus_ == 404 ? kDeviceBusy : kReceiveFailed);
    return 0;
  }

  // The reply holds the password: it lives on disk only for the parse, readable by us alone.
  std::string temp = MakeTempFile();
  RemoveOnExit temp_guard{temp};
  if (temp.empty()) {
    ShowError(kFileCreateFailed);
    return 0;
  }
  std::string path = temp.substr(0, temp.size() - std::strlen(kTempSuffix)) + kConnectionSuffix;
  if (!platform::CreatePrivateFile(path)) {
    ShowError(kFileCreateFailed);
    return 0;
  }
  RemoveOnExit xml_guard{path};
  connectionPath_ = path;
  std::string body;
  bool written = ReceiveBody(body, header_->contentLength) && platform::WriteWholeFile(path, body);
  Wipe(body);
  if (!written) {
    connectionPath_.clear();
    return 0;
  }
  CXmlDocReader reader;
  if (!reader.Load(path)) {
    ShowError(kFileReadFailed);
    connectionPath_.clear();
    return 0;
  }
  ApplyConnectionInfo(reader);
  connectionPath_.clear();
  return 1;
}

void CDeviceLink::ApplyConnectionInfo(const CXmlDocReader& reader) {
  bool found;
  std::string firmware = FirstElementText(reader, "fw_ver", found);
  if (found) {
    firmware_ = firmware;
    separatorFlag_ = EqualsNoCase(firmware, kSeparatorFirmware) ? 1 : 0;
    // The major version: decimal digits after optional blanks, 0 when there are none.
    size_t digits = firmware.find_first_not_of(" \t");
    bool has_digits = digits != std::string::npos && firmware[digits] >= '0' && firmware[digits] <= '9';
    oneTouchFlag_ = (has_digits ? LeadingInteger(firmware) : 0) <= kLastOneTouchMajor ? 1 : 0;
    dataSetFlag_ = EqualsNoCase(firmware, kDataSetFirmware) ? 1 : 0;
  }
  std::string type = FirstElementText(reader, "dev_type", found);
  if (found) deviceType_ = type;
  std::string password = FirstElementText(reader, "password", found);
  if (found) {
    Wipe(reportedPassword_);
    reportedPassword_ = password;
  }
  Wipe(password);
}

int CDeviceLink::ReceiveBody(std::string& body, int32_t length) {
  body.clear();
  if (length >= 0) {
    if (length > kMaxBodyBytes) return 0;
    if (length == 0) return 1;
    body.resize(static_cast<size_t>(length));
    // A split body counts: the receive goes on until the announced length is there.
    if (!ReceiveWhole(*client_, body.data(), length, kConnectionInfoWaitSeconds, 0)) {
      body.clear();
      return 0;
    }
    return 1;
  }
  if (length != -1) return 0;
  // Line by line, within the limit of a body that announced nothing.
  CTcpSocket::ReadDeadlineScope deadline(*client_);
  deadline.Within(BodySeconds(0));
  char line[kLineBufferBytes];
  for (;;) {
    int timeout = kConnectionInfoWaitSeconds;
    int n = client_->ReadLine(line, sizeof line, timeout);
    if (n < 0) {
      if (timeout == -1) {
        ShowError(kTimedOut);
        body.clear();
        return 0;
      }
      return 1;
    }
    if (n == 0) return 1;
    body.append(line, static_cast<size_t>(n));
    if (body.size() > static_cast<size_t>(kMaxBodyBytes)) {
      body.clear();
      return 0;
    }
    if (n >= 7 && std::strncmp(line, "</root>", 7) == 0) return 1;
  }
}

int CDeviceLink::BodySeconds(int32_t length) const {
  if (limits_.bodySeconds <= 0) return 0;
  const int seconds = limits_.bodySeconds + (limits_.bodyBytesPerSecond > 0 ? length / limits_.bodyBytesPerSecond : 0);
  return limits_.bodyMaxSeconds > 0 && seconds > limits_.bodyMaxSeconds ? limits_.bodyMaxSeconds : seconds;
}

bool CDeviceLink::ReceiveWhole(CTcpSocket& socket, char* into, int32_t length, int timeout, int progress) {
  bool over_limit = false;
  if (socket.RecvWithin(into, length, timeout, progress, BodySeconds(length), over_limit) == length) return true;
  if (over_limit || RoadOver()) ShowError(kTimedOut);
  return false;
}

bool CDeviceLink::SendWhole(CTcpSocket& socket, const std::string& bytes, int progress, const char* shortMessage) {
  const int length = static_cast<int>(bytes.size());
  bool timed_out = false;
  if (socket.SendWithin(bytes.data(), length, progress, limits_.silenceSeconds, BodySeconds(length), timed_out) ==
      length)
    return true;
  if (timed_out || RoadOver()) ShowError(kTimedOut);
  else if (shortMessage != nullptr) ShowError(shortMessage);
  return false;
}

// ---- Serving the unit's requests ------------------------------------------------------------------

int CDeviceLink::ServiceProcess() {
  // A connection the unit has just opened has no reason to stay silent; after an answer of ours
  // the unit may work a while before its next request.
  int first_wait = limits_.requestWaitSeconds;
  if (!connectionAccepted_) {
    // Only the unit we are talking to may fetch the files: others are turned away.
    std::string unit = client_ ? client_->PeerAddress() : "";
    if (unit.empty() || !listener_ || !listener_->EnableConditionalAccept(unit)) return 0;
    if (!listener_->AcceptWithTimeout(*accepted_, acceptWaitSeconds_)) {
      if (RoadOver()) ShowError(kTimedOut);
      return 0;
    }
    connectionAccepted_ = 1;
    first_wait = limits_.silenceSeconds;
  }
  // Once the unit has begun a request, it sends it whole.
  auto read_request = [this](int wait) {
    return HeadWhole(ReadHead(*accepted_, wait, limits_.silenceSeconds, limits_.silenceSeconds,
                              [this](const std::string& line) { return !line.empty() && ParseDeviceRequest(line); }));
  };
  if (!read_request(first_wait)) return 0;
  if (header_->authorization.empty()) {
    // Each turn starts without credentials; the repeat with them is the one served.
    if (!DropAnnouncedBody(*accepted_)) return 0;
    if (!SendDeviceResponse(401, *accepted_)) return 0;
    NewHeader();
    if (!read_request(limits_.requestWaitSeconds)) return 0;
  }
  if (!CheckAuthorization(header_->authorization)) {
    SendDeviceResponse(401, *accepted_);
    return 0;
  }
  if (method_ != kMethodGet) {
    SendDeviceResponse(501, *accepted_);
    return 0;
  }
  std::string name = CanonicalExchangeName(requestPath_.empty() ? "" : requestPath_.substr(1));
  if (name.empty()) {
    SendDeviceResponse(404, *accepted_);
    return 0;
  }
  return ServeFile(name);
}

int CDeviceLink::ServeFile(const std::string& name) {
  PrepareServedFile(name);
  // The data-set, one-touch and nandemo files are served as they lie in the work folder.
  bool file_list = name == kFileListName;
  std::string source = file_list ? fileListPath_ : WorkPath(name);
  if (source.empty() || !platform::FileExists(source)) {
    SendDeviceResponse(404, *accepted_);
    return 0;
  }
  if (!(state_ == kStateDataFiles || (state_ == kStateFileList && file_list))) {
    SendDeviceResponse(403, *accepted_);
    return 0;
  }
  std::string serve_path = source;
  if (!file_list) {
    std::string local;
    std::string temp = platform::ReadWholeFile(source, local, kMaxBodyBytes) ? MakeTempFile() : "";
    if (temp.empty()) {
      SendDeviceResponse(403, *accepted_);
      return 0;
    }
    bool ok;
    if (name == kSysTanName || name == kTelTanName) {
      std::FILE* in = platform::OpenFileStream(source, "rb");
      std::FILE* out = platform::OpenFileStream(temp, "wb");
      ok = in != nullptr && out != nullptr;
      if (ok) {
        if (name == kSysTanName) CsvToSysTan(in, out, separatorFlag_);
        else CsvToTelTan(in, out, separatorFlag_);
      }
      if (in) std::fclose(in);
      if (out) ok = std::fclose(out) == 0 && ok;
    } else {
      ok = platform::WriteWholeFile(temp, local);
    }
    if (!ok) {
      SendDeviceResponse(403, *accepted_);
      return 0;
    }
    serve_path = temp;
  }
  std::string data;
  if (!platform::ReadWholeFile(serve_path, data, kMaxBodyBytes)) {
    SendDeviceResponse(403, *accepted_);
    return 0;
  }
  int length = static_cast<int>(data.size());
  if (state_ == kStateDataFiles) PostProgressRange(stageStart_, stageStart_ + stageWidth_, length);

  Pause(slow_ ? kBeforeAnswerSlowMs : kBeforeAnswerMs);
  header_->contentLength = length;
  if (!SendDeviceResponse(200, *accepted_)) return 0;
  PumpAndSleep(kHeadToBodyPumps, slow_ ? kHeadToBodySlowMs : kHeadToBodyMs);
  if (length > 0 && !SendWhole(*accepted_, data, 1, nullptr)) return 0;
  RemoveFromList(name);
  PumpAndSleep(kAfterServedPumps, slow_ ? kAfterServedSlowMs : kAfterServedMs);
  return 1;
}

int CDeviceLink::SendDeviceResponse(int code, CTcpSocket& socket) {
  std::string text = BuildResponseText(code, header_ ? header_->contentLength : -1, requestPath_);
  return SendWhole(socket, text + "\r\n", 0, nullptr) ? 1 : 0;
}

// ---- Pulling files from the unit ------------------------------------------------------------------

CDeviceLink::HeadEnd CDeviceLink::ReadHead(CTcpSocket& socket, int firstWait, int lineWait, int headerWait,
                                           const std::function<bool(const std::string&)>& first) {
  UnitHead head(*this, limits_.head, first);
  switch (ReadHeadWaiting(socket, head, {firstWait, lineWait, headerWait, limits_.headSeconds})) {
    case HeadReadEnd::kFailed: return HeadEnd::kFailed;
    // A wait that ran out past the road's end ended at a limit.
    case HeadReadEnd::kWaitOver: return RoadOver() ? HeadEnd::kLimitOver : HeadEnd::kWaitOver;
    case HeadReadEnd::kWholeOver: return HeadEnd::kLimitOver;
    case HeadReadEnd::kRead: break;
  }
  switch (head.Progress()) {
    case HeadReader::State::kWhole: return HeadEnd::kWhole;
    case HeadReader::State::kTooManyLines: return HeadEnd::kTooManyLines;
    default: return HeadEnd::kRefused;
  }
}

bool CDeviceLink::HeadWhole(HeadEnd end) const {
  if (end == HeadEnd::kWaitOver || end == HeadEnd::kLimitOver) ShowError(kTimedOut);
  // A head past the header lines' limit is no answer that could be read.
  if (end == HeadEnd::kTooManyLines) ShowError(kFileReadFailed);
  return end == HeadEnd::kWhole;
}

bool CDeviceLink::ReadResponseHead(CTcpSocket& socket, int statusTimeout) {
  return HeadWhole(ReadHead(socket, statusTimeout, statusTimeout, limits_.silenceSeconds,
                            [this](const std::string& line) { return ParseStatusLine(line) == 1; }));
}

bool CDeviceLink::DropAnnouncedBody(CTcpSocket& socket) {
  int32_t length = header_->contentLength;
  if (length <= 0) return true;
  if (length > kMaxBodyBytes) return false;
  std::string sink(static_cast<size_t>(length), '\0');
  return ReceiveWhole(socket, sink.data(), length, kFirstPullWaitSeconds, 0);
}

int CDeviceLink::PullFile() {
  if (fileList_.empty()) return 0;
  currentFile_ = fileList_.front();
  std::string name = ToLower(currentFile_);

  std::string request = BuildRequestText(kRequestPullPlain, currentFile_, host_, "");
  if (!SendWhole(*accepted_, request + "\r\n", 0, kSendIncomplete)) return 0;
  if (!ReadResponseHead(*accepted_, kFirstPullWaitSeconds)) return 0;
  if (StatusClass() != 2 && lastStatus_ != 401) {
    accepted_->Close();
    return 0;
  }
  // Whatever the first answer carried must leave the connection before the next request.
  if (!DropAnnouncedBody(*accepted_)) {
    accepted_->Close();
    return 0;
  }

  Pause(kBetweenPullRequestsMs);
  std::string credentials = CTextCodec::Base64Encode(reportedPassword_);
  request = BuildRequestText(kRequestPullAuthorised, currentFile_, host_, credentials) + "\r\n";
  Wipe(credentials);
  bool whole = SendWhole(*accepted_, request, 0, kSendIncomplete);
  Wipe(request);
  if (!whole) return 0;
  NewHeader();
  if (!ReadResponseHead(*accepted_, kSecondPullWaitSeconds)) return 0;
  int32_t length = header_->contentLength;
  if (StatusClass() != 2 || length < 0 || length > kMaxBodyBytes) {
    accepted_->Close();
    return 0;
  }

  std::string temp = MakeTempFile();
  if (temp.empty()) return 0;
  PumpAndSleep(kBeforePulledBodyPumps, kBeforePulledBodyMs);
  PostProgressRange(stageStart_, stageStart_ + stageWidth_, length);
  std::string body(static_cast<size_t>(length), '\0');
  // Only a whole file may replace a local one.
  if (length > 0 && !ReceiveWhole(*accepted_, body.data(), length, kSecondPullWaitSeconds, 1)) return 0;
  if (!platform::WriteWholeFile(temp, body)) return 0;

  CXmlDocReader reader;
  if (!reader.Load(temp)) return 0;
  std::string staged = MakeTempFile();
  std::FILE* out = staged.empty() ? nullptr : platform::OpenFileStream(staged, "wb");
  if (out == nullptr) return 0;
  std::string header_line = headerLine_();
  bool ok = std::fwrite(header_line.data(), 1, header_line.size(), out) == header_line.size();
  ConvertPulledFile(name, reader, out);
  ok = !std::ferror(out) && ok;
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    platform::RemoveFile(staged);
    return 0;
  }
  auto old = pulled_.find(name);
  if (old != pulled_.end()) platform::RemoveFile(old->second);
  pulled_[name] = staged;
  RemoveFromList(name);
  return 1;
}

bool CDeviceLink::CommitPulledFiles() {
  bool ok = true;
  for (const auto& [name, staged] : pulled_) {
    if (!platform::MoveFileOver(staged, WorkPath(name))) {
      platform::RemoveFile(staged);
      ok = false;
    }
  }
  pulled_.clear();
  return ok;
}

void CDeviceLink::DiscardPulledFiles() {
  for (const auto& entry : pulled_) platform::RemoveFile(entry.second);
  pulled_.clear();
}

// ---- Parsing ------------------------------------------------------------------------------------

int CDeviceLink::ParseStatusLine(const std::string& line) { return ParseStatusCode(line, lastStatus_) ? 1 : 0; }

int CDeviceLink::ParseDeviceRequest(const std::string& line) {
  std::string target;
  if (!SplitRequestLine(line, method_, target)) return 0;
  requestPath_ = CTextCodec::UrlDecode(target);
  for (char& c : requestPath_) {
    if (c == '/') c = '\\';
  }
  return 1;
}

int CDeviceLink::ParseDeviceHeader(const std::string& line) {
  std::string name, value;
  if (header_ == nullptr || !SplitHeaderLine(line, name, value)) return 0;
  std::string* field = KeptHeaderField(*header_, state_, name);
  if (field == nullptr) return 0;
  *field = value;
  if (EqualsNoCase(name, "Content-Length")) {
    if (!value.empty()) header_->contentLength = LeadingInteger(value);
  } else if (EqualsNoCase(name, "Authorization")) {
    if (value.size() >= 6 && EqualsNoCase(value.substr(0, 6), "BASIC ")) {
      size_t begin = 6;
      while (begin < value.size() && (value[begin] == ' ' || value[begin] == '\t')) ++begin;
      *field = CTextCodec::Base64Decode(std::string_view(value).substr(begin));
    }
    Wipe(value);
  } else if (EqualsNoCase(name, "Connection")) {
    if (EqualsNoCase(value, "Keep-Alive") && client_) client_->SetKeepAlive(1);
  }
  return 1;
}

int CDeviceLink::CheckAuthorization(const std::string& credentials) const {
  return CredentialsMatch(credentials, reportedPassword_) ? 1 : 0;
}

// ---- Files --------------------------------------------------------------------------------------

int CDeviceLink::WriteFileListXml(int direction) {
  if (fileList_.empty()) return 0;
  std::string path = MakeTempFile();
  if (path.empty()) return 0;
  bool download = direction == kDownload;
  if (!platform::WriteWholeFile(path, BuildFileListXml(fileList_, download, download ? host_ : ownAddress_))) return 0;
  fileListPath_ = path;
  return 1;
}

std::string CDeviceLink::MakeTempFile() {
  std::string folder = TempFolder();
  if (folder.empty()) return "";
  return platform::CreateUniqueFile(folder, kTempSuffix);
}

std::string CDeviceLink::WorkPath(const std::string& name) const {
  return workFolder_.empty() ? name : workFolder_ + "/" + name;
}

std::string CDeviceLink::TempFolder() {
  // The password and the books pass through here: a folder found under the name is used only
  // when it is ours and closed to everybody else, never through a link.
  return platform::PrivateFolder(WorkPath(kTempFolderName), freshTempFolder_);
}

void CDeviceLink::RemoveFreshTempFolder() {
  if (freshTempFolder_.empty()) return;
  platform::RemoveFolder(freshTempFolder_);
  freshTempFolder_.clear();
}

void CDeviceLink::DeleteOldTempFiles() {
  std::string folder = TempFolder();
  if (!folder.empty()) platform::RemoveFilesEndingIn(folder, kTempSuffix);
}

void CDeviceLink::RemoveFromList(const std::string& name) {
  std::string lower = ToLower(name);
  for (auto it = fileList_.begin(); it != fileList_.end(); ++it) {
    if (ToLower(*it) == lower) {
      fileList_.erase(it);
      return;
    }
  }
}

// ---- Little helpers -----------------------------------------------------------------------------

void CDeviceLink::ShowError(const std::string& text) const {
  platform::Ui().MessageBox(progressWindow_, text, kErrorCaption, platform::MB_ICONEXCLAMATION);
}

void CDeviceLink::PostPosition(int position) const {
  platform::Ui().PostMessage(progressWindow_, WM_PRG_SETPOS, static_cast<platform::WParam>(position), 0);
}

void CDeviceLink::PostProgressRange(int start, int end, int steps) {
  PostProgressRangeTo(kCommProgressCaption, start, end, steps);
}

void CDeviceLink::BeginStage(int& counter) {
  PostPosition(counter);
  stageStart_ = counter;
  counter += stageWidth_;
  PostProgressRange(stageStart_, stageStart_ + stageWidth_, kStageOpenEnd);
}

void CDeviceLink::PumpAndSleep(int times, int milliseconds) const {
  for (int i = 0; i < times; ++i) {
    platform::Ui().PumpOneMessage();
    Pause(milliseconds);
  }
}

void CDeviceLink::Pause(int milliseconds) const {
  CTcpSocket::PauseToDeadline(milliseconds, [this] { return KeepAnswering(); });
}

bool CDeviceLink::KeepAnswering() const {
  platform::UiPort& ui = platform::Ui();
  for (int i = 0; i < kPumpsPerSlice && ui.PumpOneMessage(); ++i) {
  }
  return !RoadOver();
}

bool CDeviceLink::RoadOver() const { return Passed(roadEndMs_); }

std::unique_ptr<CTcpSocket> CDeviceLink::NewSocket() const {
  auto socket = std::make_unique<CTcpSocket>();
  socket->SetWaitHook([this] { return KeepAnswering(); });
  // The bodies' progress goes to the communication progress dialog, found at every post.
  socket->SetProgressReport([](int total) { PostProgressStepTo(kCommProgressCaption, total); });
  return socket;
}

void CDeviceLink::NewHeader() { header_ = std::make_unique<CDeviceHttpHeader>(); }

void CDeviceLink::CloseClient() {
  if (client_) client_->Close();
}

void CDeviceLink::CloseClientAndListener() {
  CloseClient();
  if (listener_) listener_->Close();
}
