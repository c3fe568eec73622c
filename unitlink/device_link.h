// The one link to the main unit: it reads the two phone books from the unit or writes them to
// it in one synchronous exchange on the user-interface thread. The tool is a client of the
// unit's port (for "connection.xml") and at the same time a server on its own port, to which the
// unit connects to fetch "file_list.xml" and, in an upload, the files; in a download the tool
// pulls the files back over that same connection.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "limits/input_limits.h"
#include "netcore/http_head.h"
#include "platform/ui.h"
#include "unitlink/device_http.h"
#include "unitlink/dset_exchange.h"
#include "unitlink/onetouch_exchange.h"

class CTcpSocket;
class CXmlDocReader;

class CDeviceLink {
 public:
  static constexpr int kDownload = 1;
  static constexpr int kUpload = 0;
  static constexpr int kDefaultDevicePort = 9000;
  static constexpr uint16_t kDefaultListeningPort = 9000;
  static constexpr int kListenBacklog = input_limits::kUnitBacklog;

  // The 192-byte header line of a local file pulled from the unit.
  using HeaderLineFn = std::function<std::string()>;

  // The protocol's own waits, in seconds: for the unit's connection to the tool's port, and for
  // each byte or chunk of the unit's answers (to "connection.xml"; a pull's first answer, and a
  // body dropped; the answer to the authorised repeat). Their reasons: limits/input_limits.h.
  static constexpr int kAcceptWaitSeconds = input_limits::kUnitAcceptSeconds;
  static constexpr int kConnectionInfoWaitSeconds = input_limits::kConnectionInfoWaitSeconds;
  static constexpr int kFirstPullWaitSeconds = input_limits::kFirstPullWaitSeconds;
  static constexpr int kSecondPullWaitSeconds = input_limits::kSecondPullWaitSeconds;
  // A line of the unit's heads, and a piece of a body read by lines, with its NUL.
  static constexpr int kLineBufferBytes = input_limits::kUnitLineBytes;

  // What one head of the unit may hold, and how long the exchange waits for the unit, in whole
  // seconds, on top of the protocol's own waits: a broken or hostile unit cannot hold the tool.
  // 0 or less lifts a limit.
  struct ReadLimits {
    HeadLimits head = {kLineBufferBytes, input_limits::kUnitHeaderLines};
    // The silence before a request of the unit after an answer of ours.
    int requestWaitSeconds = input_limits::kUnitRequestWaitSeconds;
    // Any other silence the protocol sets no wait for, a send's too.
    int silenceSeconds = input_limits::kUnitSilenceSeconds;
    // A head (its first line and header lines) from its first byte.
    int headSeconds = input_limits::kUnitHeadSeconds;
    // A body from the receive's first wait (or a file's sending), a second more for every so many
    // bytes it announced, and never longer than the most.
    int bodySeconds = input_limits::kUnitBodySeconds;
    int bodyBytesPerSecond = input_limits::kUnitBodyBytesPerSecond;
    int bodyMaxSeconds = input_limits::kUnitBodyMaxSeconds;
    // The whole exchange, whatever the unit does.
    int roadSeconds = input_limits::kUnitRoadSeconds;
  };

  explicit CDeviceLink(platform::WindowHandle owner);
  virtual ~CDeviceLink();
  CDeviceLink(const CDeviceLink&) = delete;
  CDeviceLink& operator=(const CDeviceLink&) = delete;

  // ---- Settings of the next exchange ----
  void SetLocalFolder(const char* path);
  void SetHostPort(const std::string& host, int port);
  void SetPassword(const std::string& text);
  // The names to move, and their count, for the next RunExchange; ReadPhoneBooks and
  // WritePhoneBooks set theirs through it on every call.
  void SetFileList(std::vector<std::string> names);
  // For tests; no flow calls these, and an exchange keeps the defaults: the tool's own port for
  // the unit's connection, how long the unit is waited for, the limits on its answers, the
  // header line of a pulled file, and the listings the data-set and one-touch files are written
  // from (the key-replay listings unless a test hands in rows).
  void SetListeningPort(uint16_t port) { listeningPort_ = port; }
  void SetAcceptWaitSeconds(int seconds) { acceptWaitSeconds_ = seconds; }
  void SetReadLimits(const ReadLimits& limits) { limits_ = limits; }
  void SetHeaderLineWriter(HeaderLineFn writer);
  void SetListingBuilders(CategoryListingFn category, OneTouchListingFn oneTouch);

  // ---- The exchanges: 0 = done, -1 = failed (a message has been shown, except for an
  // exchange asked for while one runs, which is refused at once) ----
  int ReadPhoneBooks(int slow);
  int WritePhoneBooks(int slow);
  int RunExchange(int direction);

  // ---- Pieces of the exchange (results 1 = done, 0 = failed) ----
  int ConnectDevice();
  int ListenDevice();
  int GetConnectionInfo();
  int ServiceProcess();
  int PullFile();
  int SendDeviceResponse(int code, CTcpSocket& socket);
  int ReceiveBody(std::string& body, int32_t length);
  int ParseStatusLine(const std::string& line);
  int ParseDeviceRequest(const std::string& line);
  int ParseDeviceHeader(const std::string& line);
  int WriteFileListXml(int direction);
  std::string MakeTempFile();
  int CheckAuthorization(const std::string& credentials) const;
  int StatusClass() const { return devicehttp::StatusClassOf(lastStatus_); }
  void PostProgressRange(int start, int end, int steps);
  // The same three posts to the file-creation dialog "ファイル作成中". Part of the link's
  // interface; no flow calls it.
  void PostFileProgressRange(int start, int end, int steps);
  // Writes "dset-000.txt" .. "dset-800.txt" into the work folder with the file-creation
  // progress; the number of files written. Part of the link's interface; no flow calls it.
  int BuildUploadFiles();

  // ---- What the exchange found out, for tests: no flow asks for it ----
  const std::string& LocalFolder() const { return workFolder_; }
  const std::string& Host() const { return host_; }
  int DevicePort() const { return devicePort_; }
  int ExchangeState() const { return state_; }
  const std::string& OwnAddress() const { return ownAddress_; }
  const std::string& FirmwareVersion() const { return firmware_; }
  const std::string& DeviceType() const { return deviceType_; }
  int SeparatorFlag() const { return separatorFlag_; }
  int OneTouchFlag() const { return oneTouchFlag_; }
  int DataSetFlag() const { return dataSetFlag_; }
  const std::string& FileListPath() const { return fileListPath_; }
  const std::vector<std::string>& FileList() const { return fileList_; }
  bool HasClientSocket() const { return client_ != nullptr; }
  bool HasListeningSocket() const { return listener_ != nullptr; }

 private:
  int ExchangeList(std::vector<std::string> names, int slow, int direction);
  void ShowError(const std::string& text) const;
  void PostPosition(int position) const;
  // The next file's stage of the progress bar starts at `counter`, which moves on by its width.
  void BeginStage(int& counter);
  void PumpAndSleep(int times, int milliseconds) const;
  // A pause of the protocol, slept to its deadline in slices with the pending messages pumped
  // before each; it ends early once the road's time is over.
  void Pause(int milliseconds) const;
  // Dispatches the pending messages (a bounded number); then whether the road may go on. Every
  // socket of the exchange calls it between the slices of its waits.
  bool KeepAnswering() const;
  bool RoadOver() const;
  std::unique_ptr<CTcpSocket> NewSocket() const;
  // Sends the bytes whole within the send limits; false when they did not all go, after the
  // time-out message when a limit ended the send, else after `shortMessage` (none when null).
  bool SendWhole(CTcpSocket& socket, const std::string& bytes, int progress, const char* shortMessage);
  void NewHeader();
  void CloseClient();
  void CloseClientAndListener();
  void ApplyConnectionInfo(const CXmlDocReader& reader);
  // How a head of the unit ended.
  enum class HeadEnd { kWhole, kFailed, kWaitOver, kLimitOver, kRefused, kTooManyLines };
  // Reads a head of the unit from `socket` within the head's limits: the first byte waited for
  // `firstWait` seconds, every later arrival of the first line `lineWait` seconds, of the header
  // lines `headerWait`. The first line goes to `first` (false refuses the head); the header lines
  // go to ParseDeviceHeader up to the empty line. Nothing is shown.
  HeadEnd ReadHead(CTcpSocket& socket, int firstWait, int lineWait, int headerWait,
                   const std::function<bool(const std::string&)>& first);
  // Whether the head came whole; a wait or a limit that ended it shows the time-out message, too
  // many header lines the bad-answer message.
  bool HeadWhole(HeadEnd end) const;
  bool ReadResponseHead(CTcpSocket& socket, int statusTimeout);
  bool DropAnnouncedBody(CTcpSocket& socket);
  // The whole-body limit of a body of that length.
  int BodySeconds(int32_t length) const;
  // Receives a body of `length` bytes, each chunk waited for at most `timeout` seconds, within the
  // whole-body limit (past it: the time-out message); true when every byte came.
  bool ReceiveWhole(CTcpSocket& socket, char* into, int32_t length, int timeout, int progress);
  int ServeFile(const std::string& name);
  std::string WorkPath(const std::string& name) const;
  std::string TempFolder();
  void RemoveFreshTempFolder();
  void RemoveFromList(const std::string& name);
  void DeleteOldTempFiles();
  bool CommitPulledFiles();
  // The converted body of a pulled file behind its header line.
  void ConvertPulledFile(const std::string& name, const CXmlDocReader& reader, std::FILE* out);
  // The files the unit's request makes the tool write first.
  void PrepareServedFile(const std::string& name);
  void DiscardPulledFiles();

  platform::WindowHandle owner_;
  std::unique_ptr<CTcpSocket> client_;
  std::unique_ptr<CTcpSocket> listener_;
  std::unique_ptr<CTcpSocket> accepted_;
  int state_ = devicehttp::kStateIdle;
  int method_ = devicehttp::kMethodOther;
  int lastStatus_ = 0;
  std::string workFolder_;
  // Empty until the user types it: an exchange without a password is refused.
  std::string password_;
  std::string requestPath_;
  std::string ownAddress_;
  std::string host_ = "localhost";
  int devicePort_ = kDefaultDevicePort;
  uint16_t listeningPort_ = kDefaultListeningPort;
  int acceptWaitSeconds_ = kAcceptWaitSeconds;
  ReadLimits limits_;
  std::string connectionPath_;
  std::string fileListPath_;
  std::unique_ptr<CDeviceHttpHeader> header_;
  std::string firmware_;
  std::string deviceType_;
  std::string reportedPassword_;
  std::vector<std::string> fileList_;
  int fileCount_ = 0;
  std::string currentFile_;
  int stageStart_ = 0;
  int stageWidth_ = 0;
  int connectionAccepted_ = 0;
  int slow_ = 0;
  int separatorFlag_ = 0;
  int oneTouchFlag_ = 0;
  int dataSetFlag_ = 0;
  platform::WindowHandle progressWindow_ = platform::kNoWindow;
  HeaderLineFn headerLine_;
  CategoryListingFn categoryListing_ = BuildCategoryListing;
  OneTouchListingFn oneTouchListing_ = BuildOneTouchListing;
  // Pulled and converted files waiting for the exchange to succeed: local name -> staged path.
  std::map<std::string, std::string> pulled_;
  // The private folder made when "Hxo2_S" could not be trusted; removed after the exchange.
  std::string freshTempFolder_;
  bool exchanging_ = false;
  long long roadEndMs_ = 0;  // of the monotonic clock; 0: no road runs
};
