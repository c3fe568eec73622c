// The small HTTP server through which the browser edits the phone books and settings. It
// listens on the loopback address only; a listener thread reads each connection's head and the
// body it announces, and then hands the whole request to a worker thread that answers it.
#pragma once
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "limits/input_limits.h"
#include "netcore/tcp_socket.h"
#include "platform/ui.h"
#include "webedit/form_decoder.h"
#include "webedit/http_protocol.h"
#include "webedit/request_head.h"

constexpr size_t kConfigTextSize = 260;  // the configuration's texts hold 259 bytes
constexpr int kMaxPageAliases = 300;
constexpr int kMaxTempPageNumber = 99999;
constexpr unsigned kPreferredPort = 80;

struct HttpServerConfig {
  int backlog = input_limits::kEditorBacklog;  // the limits' reasons: limits/input_limits.h
  unsigned port = kPreferredPort;
  int maxBodySize = input_limits::kEditorBodyBytes;
  std::string documentRoot = "./";
  std::string indexPage = "index.html";
  std::string logFile = "./http.log";  // kept, no log is written
  std::string serverName = "EasyHttpServer/1.0";
  int refreshFlag = 0;
  // Seconds a connection's head and body have to arrive from its accept (the listener closes it
  // then), and any one send of its answer has to go through.
  int requestTimeout = input_limits::kEditorRequestSeconds;
};

// What the server shows when a duplicate is reported and no browser window carries the page's
// title; the shell installs its error-message dialog here. The owner is the server's owner window.
using ErrorDialogFn = void (*)(platform::WindowHandle owner, const std::string& text);
void SetErrorDialog(ErrorDialogFn show);
void ShowErrorDialog(platform::WindowHandle owner, const std::string& text);

class CEasyHttpServer {
 public:
  // Requests served at once. A connection gets a worker only once its whole request (head and
  // announced body) has come; until then the listener holds it and reads it itself, and whole
  // requests wait there for a worker (past as many as there are workers, further connections
  // wait in the backlog).
  static constexpr int kMaxWorkers = input_limits::kEditorWorkers;
  // Connections whose request has not all come (nothing sent yet, a part of the head, or a body
  // still coming), held at most until the request time-out from their accept; past this many
  // the one held longest is closed.
  static constexpr int kMaxWaitingConnections = input_limits::kEditorWaitingConnections;
  // The pause after a failed accept (out of descriptors, say) before the next one.
  static constexpr int kAcceptRetryMs = 100;
  // What one wait of the listener watches at the most: its wake socket, the listening socket while
  // it accepts, and the connections whose request is coming, which eviction keeps to
  // kMaxWaitingConnections.
  static constexpr int kMostWatched = 2 + kMaxWaitingConnections;

  CEasyHttpServer();
  // Part of the server's interface; no flow calls it.
  explicit CEasyHttpServer(const HttpServerConfig& config);
  ~CEasyHttpServer();  // stops the server and waits for its workers
  CEasyHttpServer(const CEasyHttpServer&) = delete;
  CEasyHttpServer& operator=(const CEasyHttpServer&) = delete;

  // Configuration: ignored while the server runs.
  void SetPort(unsigned port);
  void SetDocumentRoot(const std::string& folder);
  void SetIndexPage(const std::string& name);
  void SetOwnerWindow(platform::WindowHandle owner);
  // Part of the configuration interface; no flow calls these.
  void SetBacklog(int backlog);
  void SetMaxBodySize(int size);
  void SetLogFile(const std::string& name);
  void SetServerName(const std::string& name);
  void SetRequestTimeout(int seconds);

  bool IsRunning() const { return running_.load() != 0; }
  // Part of the server's state interface; no flow calls these.
  void SetRunning(int running) { running_ = running; }
  HttpServerConfig GetConfig() const { return config_; }
  platform::WindowHandle GetOwnerWindow() const { return owner_; }
  CTcpSocket& GetListenSocket() { return listenSocket_; }
  void ApplyConfig(const HttpServerConfig& config);
  // The port the listener got (the preferred one, or the one the system assigned); 0 when
  // the server is not listening.
  unsigned BoundPort() const { return boundPort_; }
  // Requests given to a worker (whole, head and body) since the server was made; for tests,
  // which must know that a stop meets a request already begun.
  int BegunRequests() const { return begunRequests_.load(); }
  // The connections the listener holds with a whole head and a body still coming, and the body
  // bytes it holds of them, as of its last wait; for tests, which must know what it has taken in.
  int HeldBodies() const { return heldBodies_.load(); }
  long long HeldBodyBytes() const { return heldBodyBytes_.load(); }
  // The listener's waits since the server was made; for tests, which must know that it waits
  // for what wakes it and never polls.
  int ListenerWaits() const { return listenerWaits_.load(); }

  // Page aliases: the registered template pages.
  int AddPageAlias(const std::string& name, const std::string& target);
  bool FindPageAlias(const std::string& requestPath, std::string& target) const;

  // 1 when the listener runs, 0 otherwise.
  int StartServer();
  // Stops accepting, closes the connections it holds (their requests have not begun: a head or
  // a body still coming, or a whole request still waiting for a worker), then waits for the
  // workers still answering a request.
  void StopServer();
  // The next name of a rendered page in the document folder. Part of the server's interface: the
  // workers render into memory, so no flow calls it.
  std::string NextTempPageName();

  // Shared with the workers, which touch them under the application lock.
  int postedFlag = 0;

 private:
  friend class CEasyHttpWorker;
  class Listener;  // the listener thread's side
  static void ListenThreadProc(CEasyHttpServer* server);
  // A worker for the connection and its whole request when fewer than kMaxWorkers run; false
  // (all left to the caller) otherwise.
  bool StartWorker(std::unique_ptr<CTcpSocket>& connection, RequestReader& request, platform::WindowHandle owner);
  // A worker that ends wakes the listener, which may have a whole request waiting for it; it does so
  // under workersMutex_, so that a stop closes the wake sockets only once no worker is left.
  void WorkerEnded();
  void WakeListener();
  void CloseSockets();
  void WaitForWorkers();

  HttpServerConfig config_;
  HttpServerConfig workerConfig_;  // the listener's copy, read by every worker
  CTcpSocket listenSocket_;
  // A byte sent on wakeSent_ makes wakeWatched_, which every wait of the listener includes,
  // readable: the listener wakes on every system, where a shut socket wakes it on POSIX only.
  CTcpSocket wakeWatched_;
  CTcpSocket wakeSent_;
  std::atomic<int> running_{0};
  std::thread listener_;
  platform::WindowHandle owner_ = platform::kNoWindow;
  int tempPageCounter_ = 0;
  unsigned boundPort_ = 0;
  int aliasCount_ = 0;
  struct Alias {
    std::string name;
    std::string target;
  };
  std::unique_ptr<Alias[]> pageAliasTable_;
  std::mutex workersMutex_;
  std::condition_variable workersDone_;
  int activeWorkers_ = 0;
  std::atomic<int> begunRequests_{0};
  std::atomic<int> listenerWaits_{0};
  std::atomic<int> heldBodies_{0};
  std::atomic<long long> heldBodyBytes_{0};
};

// Answers one whole request (its head and the body the head announced) on its connection.
class CEasyHttpWorker {
 public:
  CEasyHttpWorker(HttpServerConfig* config, std::unique_ptr<CTcpSocket> socket, RequestHead head, std::string body,
                  platform::WindowHandle owner, CEasyHttpServer* server);
  // Takes the application lock and answers; the connection is only written to.
  void Run();

 private:
  bool ReadRequest();  // the head's parts
  void HandleFormPost();
  void ReportDuplicate(int page, bool common);
  void SendResponse();
  void SendStatus(int status);
  // Each send must go through whole: a client that stops reading ends the answer.
  bool SendAll(const std::string& bytes);
  bool SendBlocks(const char* data, size_t size);
  bool SendFile(int fd, long size, int kind);

  HttpServerConfig* config_;
  std::unique_ptr<CTcpSocket> socket_;
  platform::WindowHandle owner_;
  CEasyHttpServer* server_;
  std::string body_;
  bool hasContentLength_ = false;
  std::string requestLine_;
  RequestHeaders head_;
  CHttpRequestInfo info_;
  std::string path_;
  bool refresh_ = false;
  int decoded_ = 0;                      // what the form decoder answered
  std::vector<RefusedSetting> refused_;  // what the post did not store, named on its answer
};

// Messages of the server.
extern const char kSocketCreateFailed[];
extern const char kThreadStartFailed[];
extern const char kSentFileCloseError[];
extern const char kDuplicateCommonText[];
extern const char kDuplicateMyText[];
