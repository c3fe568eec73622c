// The browser editor's HTTP server: loopback listener, which reads each request whole, and one
// worker per request.
#include "webedit/http_server.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <list>
#include <system_error>

#include "platform/app_lock.h"
#include "platform/files.h"
#include "platform/net.h"
#include "platform/system.h"
#include "webedit/editor_data.h"
#include "webedit/form_decoder.h"
#include "webedit/page_table.h"
#include "webedit/template_filler.h"

const char kSocketCreateFailed[] = "\nソケット生成に失敗しました。\n";
const char kThreadStartFailed[] = "\nスレッド起動に失敗しました。\n";
const char kSentFileCloseError[] = "一時ファイルCloseERR。: %ld";
const char kDuplicateCommonText[] = "短縮番号%03d番と%03d番が重複して登録されています。";
const char kDuplicateMyText[] = "収容位置%03dの短縮番号%03d番と%03d番が重複して登録されています。";

namespace {

const char kErrorCaption[] = "エラー";
const char kTempPageFormat[] = "%s/easy%05d.html";
constexpr int kSendBlock = 1024;
constexpr int kBlocksBetweenPauses = 10;
constexpr int kBlockPauseMs = 100;
constexpr int kRefreshPasses = 20;
constexpr int kRefreshPassMs = 100;
// While the user-interface thread waits for the workers at a stop, it pumps this often.
constexpr int kWorkerWaitMs = 10;
constexpr int kBodyPositionDigits = 3;

void DefaultErrorDialog(platform::WindowHandle owner, const std::string& text) {
  platform::Ui().MessageBox(owner, text, kErrorCaption, platform::MB_ICONERROR | platform::MB_SYSTEMMODAL);
}
ErrorDialogFn g_errorDialog = DefaultErrorDialog;

std::string Limited(const std::string& text) { return text.substr(0, kConfigTextSize - 1); }

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

void SetErrorDialog(ErrorDialogFn show) { g_errorDialog = show ? show : DefaultErrorDialog; }
void ShowErrorDialog(platform::WindowHandle owner, const std::string& text) { g_errorDialog(owner, text); }

// ---- Server ---------------------------------------------------------------------------------

CEasyHttpServer::CEasyHttpServer() : pageAliasTable_(new Alias[kMaxPageAliases]) {}

CEasyHttpServer::CEasyHttpServer(const HttpServerConfig& config) : CEasyHttpServer() { config_ = config; }

CEasyHttpServer::~CEasyHttpServer() { StopServer(); }

void CEasyHttpServer::SetBacklog(int backlog) {
  if (!IsRunning()) config_.backlog = backlog;
}
void CEasyHttpServer::SetPort(unsigned port) {
  if (!IsRunning()) config_.port = port & 0xFFFF;
}
void CEasyHttpServer::SetMaxBodySize(int size) {
  if (!IsRunning()) config_.maxBodySize = size;
}
void CEasyHttpServer::SetDocumentRoot(const std::string& folder) {
  if (!IsRunning()) config_.documentRoot = Limited(folder);
}
void CEasyHttpServer::SetIndexPage(const std::string& name) {
  if (!IsRunning()) config_.indexPage = Limited(name);
}
void CEasyHttpServer::SetLogFile(const std::string& name) {
  if (!IsRunning()) config_.logFile = Limited(name);
}
void CEasyHttpServer::SetServerName(const std::string& name) {
  if (!IsRunning()) config_.serverName = Limited(name);
}
void CEasyHttpServer::SetOwnerWindow(platform::WindowHandle owner) {
  if (!IsRunning()) owner_ = owner;
}
void CEasyHttpServer::SetRequestTimeout(int seconds) {
  if (!IsRunning()) config_.requestTimeout = seconds;
}

void CEasyHttpServer::ApplyConfig(const HttpServerConfig& config) {
  config_ = config;
  running_ = 0;
  owner_ = platform::kNoWindow;
  tempPageCounter_ = 0;
  postedFlag = 0;
  aliasCount_ = 0;
}

int CEasyHttpServer::AddPageAlias(const std::string& name, const std::string& target) {
  if (aliasCount_ >= kMaxPageAliases) return kMaxPageAliases;
  pageAliasTable_[aliasCount_].name = Limited(name);
  pageAliasTable_[aliasCount_].target = Limited(target);
  return ++aliasCount_;
}

bool CEasyHttpServer::FindPageAlias(const std::string& requestPath, std::string& target) const {
  std::string name;
  for (char c : requestPath)
    if (c != '\\') name += c;
  for (int i = 0; i < aliasCount_; ++i) {
    if (pageAliasTable_[i].name == name) {
      target = pageAliasTable_[i].target;
      return true;
    }
  }
  return false;
}

std::string CEasyHttpServer::NextTempPageName() {
  char name[kConfigTextSize + 16];
  std::snprintf(name, sizeof name, kTempPageFormat, config_.documentRoot.c_str(), tempPageCounter_);
  if (++tempPageCounter_ > kMaxTempPageNumber) tempPageCounter_ = 0;
  return JoinPath(name, "");
}

int CEasyHttpServer::StartServer() {
  if (IsRunning() || listener_.joinable()) return 0;
  if (!listenSocket_.Create(CTcpSocket::kStream) || !CTcpSocket::OpenPair(wakeWatched_, wakeSent_)) {
    platform::Ui().MessageBox(owner_, kSocketCreateFailed, kErrorCaption, platform::MB_ICONWARNING);
    CloseSockets();
    return 0;
  }
  // Only this machine's browser may reach the editor; the preferred port needs privileges a
  // desktop user may not have, so the system assigns a free one then.
  unsigned port = platform::net::CanBindLoopback(static_cast<uint16_t>(config_.port)) ? config_.port : 0;
  CTcpSocket::ListenParams params{static_cast<uint16_t>(port), config_.backlog, platform::net::kLoopbackAddress};
  CTcpSocket::ListenFailure failure;
  if (!listenSocket_.Listen(params, &failure)) {
    if (failure.step != CTcpSocket::ListenFailure::kNone)
      platform::Ui().MessageBox(owner_, ListenFailureText(failure), kErrorCaption, platform::MB_ICONEXCLAMATION);
    CloseSockets();
    return 0;
  }
  boundPort_ = static_cast<unsigned>(listenSocket_.LocalPort());
  running_ = 1;
  try {
    listener_ = std::thread(ListenThreadProc, this);
  } catch (const std::system_error&) {
    running_ = 0;
    CloseSockets();
    boundPort_ = 0;
    platform::Ui().MessageBox(owner_, kThreadStartFailed, kErrorCaption, platform::MB_ICONWARNING);
    return 0;
  }
  return 1;
}

void CEasyHttpServer::StopServer() {
  running_ = 0;
  // The listener wakes and closes the connections it holds as it ends. The sockets are closed
  // only then, so no handle is reused under its wait, and the wake only once no worker is left.
  WakeListener();
  listenSocket_.Shutdown();
  if (listener_.joinable()) listener_.join();
  listenSocket_.Close();
  WaitForWorkers();
  CloseSockets();
  boundPort_ = 0;
}

void CEasyHttpServer::CloseSockets() {
  listenSocket_.Close();
  wakeWatched_.Close();
  wakeSent_.Close();
}

// The listener's side: the connections it holds, each in the order it came, while its head and
// body come and then until a worker is free; and the steps of its loop.
class CEasyHttpServer::Listener {
 public:
  explicit Listener(CEasyHttpServer& server);
  // Until the running flag is cleared; the connections still held are closed as it ends.
  void Run();

 private:
  struct Held {
    explicit Held(long maxBody) : request(maxBody) {}
    std::unique_ptr<CTcpSocket> socket;
    long long deadlineMs = 0;  // when it is closed if its request has not all come; 0: never
    RequestReader request;
    bool Whole() const { return request.Progress() == RequestReader::State::kWhole; }
  };
  using HeldList = std::list<Held>;
  // Where the wait tells of the wake socket and the listening socket.
  static constexpr size_t kWakeSlot = 0;
  static constexpr size_t kListenSlot = 1;
  // What one wait watched and what it found ready: the wake socket, the listening one while
  // accepting, then the connections whose request is coming, each with its held connection.
  struct Watch {
    std::vector<CTcpSocket*> sockets;
    size_t firstComing = 0;
    std::vector<HeldList::iterator> coming;
    bool ready[kMostWatched] = {};
  };

  // Whole requests go to free workers, the first come first.
  void Dispatch();
  // Requests not whole by their deadline end unanswered.
  void Expire(long long now);
  // One wait for the wake socket, the listening socket (while `accepting`) and the connections
  // whose request is coming, until one is ready or the nearest deadline: true when some are ready.
  // No time of its own: a worker's end and the stop wake it. A wait that failed pauses first.
  // `watch` is filled anew with what it watched.
  bool Wait(bool accepting, long long now, Watch& watch);
  // Takes the wakes that came, so that the next wait waits again.
  void TakeWakes();
  // What has arrived on the connections the wait found ready, without blocking; a refused
  // request ends unanswered.
  void ReadRequests(const Watch& watch);
  // One waiting connection; false when the loop must end.
  bool Accept();
  // Past the limit the connection whose request has been coming longest makes room.
  void Evict();
  int Coming() const;
  int WaitingForWorker() const;

  CEasyHttpServer& server_;
  const platform::WindowHandle owner_;
  const long long timeoutMs_;
  const long maxBody_;
  HeldList held_;
};

CEasyHttpServer::Listener::Listener(CEasyHttpServer& server)
    : server_(server),
      owner_(server.owner_),
      timeoutMs_(static_cast<long long>(server.workerConfig_.requestTimeout) * 1000),
      maxBody_(server.workerConfig_.maxBodySize) {}

void CEasyHttpServer::Listener::Run() {
  Watch watch;  // kept from wait to wait for its lists' room
  while (server_.IsRunning()) {
    Dispatch();
    const long long now = platform::net::MonotonicMs();
    Expire(now);
    // More connections are taken while fewer whole requests than workers wait for one.
    const bool accepting = WaitingForWorker() < kMaxWorkers;
    if (!Wait(accepting, now, watch)) continue;
    if (watch.ready[kWakeSlot]) TakeWakes();
    ReadRequests(watch);
    if (accepting && watch.ready[kListenSlot] && !Accept()) break;
  }
}

void CEasyHttpServer::Listener::Dispatch() {
  for (auto it = held_.begin(); it != held_.end();) {
    if (!it->Whole()) ++it;
    else if (server_.StartWorker(it->socket, it->request, owner_)) it = held_.erase(it);
    else break;
  }
}

void CEasyHttpServer::Listener::Expire(long long now) {
  held_.remove_if([now](const Held& c) { return !c.Whole() && c.deadlineMs && c.deadlineMs <= now; });
}

bool CEasyHttpServer::Listener::Wait(bool accepting, long long now, Watch& watch) {
  int waitMs = -1;
  watch.sockets.assign({&server_.wakeWatched_});
  if (accepting) watch.sockets.push_back(&server_.listenSocket_);
  watch.firstComing = watch.sockets.size();
  watch.coming.clear();
  int bodies = 0;
  long long bodyBytes = 0;
  for (auto it = held_.begin(); it != held_.end(); ++it) {
    if (it->Whole()) continue;
    watch.sockets.push_back(it->socket.get());
    watch.coming.push_back(it);
    if (it->request.Progress() == RequestReader::State::kBody) {
      ++bodies;
      bodyBytes += it->request.BodyArrived();
    }
    if (it->deadlineMs) {
      const int left = static_cast<int>(std::max<long long>(0, it->deadlineMs - now));
      if (waitMs < 0 || left < waitMs) waitMs = left;
    }
  }
  server_.heldBodies_ = bodies;
  server_.heldBodyBytes_ = bodyBytes;
  ++server_.listenerWaits_;
  const int woke = CTcpSocket::WaitAnyReadable(watch.sockets.data(), watch.ready,
                                               static_cast<int>(watch.sockets.size()), waitMs);
  if (woke < 0) platform::Sleep(kAcceptRetryMs);  // a wait that fails at once would fail again at once
  return woke > 0;
}

void CEasyHttpServer::Listener::TakeWakes() {
  char wakes[64];
  server_.wakeWatched_.Recv(wakes, sizeof wakes);
}

void CEasyHttpServer::Listener::ReadRequests(const Watch& watch) {
  for (size_t i = 0; i < watch.coming.size(); ++i) {
    if (!watch.ready[watch.firstComing + i]) continue;
    Held& c = *watch.coming[i];
    if (c.request.ReadArrived(*c.socket) == RequestReader::State::kRefused) held_.erase(watch.coming[i]);
  }
}

bool CEasyHttpServer::Listener::Accept() {
  auto connection = std::make_unique<CTcpSocket>();
  const int accepted = server_.listenSocket_.AcceptPending(*connection);
  if (accepted < 0) {
    if (!server_.IsRunning()) return false;
    // An accept that fails at once would fail again at once: give the cause time to pass.
    platform::Sleep(kAcceptRetryMs);
    return true;
  }
  if (accepted == 0) return true;
  Evict();
  Held& c = held_.emplace_back(maxBody_);
  c.socket = std::move(connection);
  c.deadlineMs = timeoutMs_ > 0 ? platform::net::MonotonicMs() + timeoutMs_ : 0;
  return true;
}

void CEasyHttpServer::Listener::Evict() {
  // This bound keeps a wait's list within kMostWatched, its ready list's size.
  if (Coming() < kMaxWaitingConnections) return;
  held_.erase(std::find_if(held_.begin(), held_.end(), [](const Held& c) { return !c.Whole(); }));
}

int CEasyHttpServer::Listener::Coming() const {
  return static_cast<int>(std::count_if(held_.begin(), held_.end(), [](const Held& c) { return !c.Whole(); }));
}

int CEasyHttpServer::Listener::WaitingForWorker() const { return static_cast<int>(held_.size()) - Coming(); }

void CEasyHttpServer::ListenThreadProc(CEasyHttpServer* server) {
  server->workerConfig_ = server->config_;
  Listener(*server).Run();
}

bool CEasyHttpServer::StartWorker(std::unique_ptr<CTcpSocket>& connection, RequestReader& request,
                                  platform::WindowHandle owner) {
  {
    std::lock_guard<std::mutex> hold(workersMutex_);
    if (activeWorkers_ >= kMaxWorkers) return false;
    ++activeWorkers_;
  }
  ++begunRequests_;
  auto worker = std::make_unique<CEasyHttpWorker>(&workerConfig_, std::move(connection), std::move(request.Head()),
                                                  request.TakeBody(), owner, this);
  try {
    std::thread([w = std::move(worker), this]() mutable {
      w->Run();
      w.reset();
      WorkerEnded();
    }).detach();
  } catch (const std::system_error&) {
    WorkerEnded();  // the worker and its connection went with the failed start
  }
  return true;
}

void CEasyHttpServer::WorkerEnded() {
  std::lock_guard<std::mutex> hold(workersMutex_);
  WakeListener();
  --activeWorkers_;
  workersDone_.notify_all();
}

void CEasyHttpServer::WakeListener() {
  // A wake the listener has not taken yet is enough: a full buffer refuses the byte, and that is well.
  const char wake = 1;
  wakeSent_.SendSome(&wake, 1);
}

void CEasyHttpServer::WaitForWorkers() {
  // A worker may be waiting for a message box that only the user-interface thread shows, so
  // that thread keeps pumping while it waits.
  platform::UiPort* ui = platform::CurrentUi();
  bool pump = ui && ui->IsUiThread();
  std::unique_lock<std::mutex> hold(workersMutex_);
  while (activeWorkers_ > 0) {
    workersDone_.wait_for(hold, std::chrono::milliseconds(kWorkerWaitMs));
    if (pump && activeWorkers_ > 0) {
      hold.unlock();
      while (ui->PumpOneMessage()) {
      }
      hold.lock();
    }
  }
}

// ---- Worker ---------------------------------------------------------------------------------

CEasyHttpWorker::CEasyHttpWorker(HttpServerConfig* config, std::unique_ptr<CTcpSocket> socket, RequestHead head,
                                 std::string body, platform::WindowHandle owner, CEasyHttpServer* server)
    : config_(config),
      socket_(std::move(socket)),
      owner_(owner),
      server_(server),
      body_(std::move(body)),
      requestLine_(std::move(head.requestLine)),
      head_(std::move(head.headers)) {}

bool CEasyHttpWorker::ReadRequest() {
  if (!ParseRequestLine(requestLine_, path_, info_)) return false;
  for (int slot = 0; slot < kHeaderSlotCount; ++slot)
    if (!head_.values[slot].empty()) info_.SetHeader(slot, head_.values[slot]);
  // The listener gives only whole requests: the body is as long as the head announced, within the cap.
  hasContentLength_ = !head_.values[kHeaderContentLength].empty();
  return true;
}

void CEasyHttpWorker::Run() {
  if (!config_ || !socket_) return;
  // The request came whole, within its deadline: nothing is read here, and nothing slow
  // happens before the lock. A stalled send ends the answer within the request time-out. The
  // request has begun: it is answered even when the stop comes meanwhile, so an edit posted as
  // the editor closes is not lost.
  socket_->SetSendTimeout(config_->requestTimeout);
  if (!ReadRequest()) return;
  platform::AppLockGuard lock;
  refresh_ = false;
  if (!head_.FromOwnSite(server_->BoundPort(), hasContentLength_)) {
    SendStatus(403);
    return;
  }
  if (hasContentLength_ && head_.values[kHeaderContentType] == kFormContentType) HandleFormPost();
  SendResponse();
}

void CEasyHttpWorker::HandleFormPost() {
  decoded_ = DecodeFormPost(body_, refused_);
  refresh_ = true;
  if (decoded_ == kPostRefusedWhole) return;  // nothing was stored
  bool common = Contains(path_, "16tansyuku_");
  if (common || Contains(path_, "17tel_")) {
    server_->postedFlag = 1;
    int page = 0;
    for (int i = 1; i <= kBodyPositionDigits && i < static_cast<int>(body_.size()); ++i)
      if (body_[i] >= '0' && body_[i] <= '9') page = page * 10 + (body_[i] - '0');
    if (EditorData().Duplicates().count > 0) ReportDuplicate(page, common);
  }
}

void CEasyHttpWorker::ReportDuplicate(int page, bool common) {
  DuplicateReport report = EditorData().Duplicates();
  char text[256];
  if (common) std::snprintf(text, sizeof text, kDuplicateCommonText, report.lower, report.higher);
  else std::snprintf(text, sizeof text, kDuplicateMyText, report.position, report.lower, report.higher);
  std::string title = MakePageWindowTitle(page, common);
  platform::UiPort& ui = platform::Ui();
  platform::WindowHandle browser = ui.FindWindow(title);
  if (browser != platform::kNoWindow)
    ui.MessageBox(browser, text, kErrorCaption,
                  platform::MB_ICONWARNING | platform::MB_SETFOREGROUND | platform::MB_TOPMOST);
  else ShowErrorDialog(owner_, text);
}

void CEasyHttpWorker::SendStatus(int status) { SendAll(FormatResponseHeader(status, 0, 0, config_->serverName)); }

bool CEasyHttpWorker::SendAll(const std::string& bytes) {
  return socket_->Send(bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
}

bool CEasyHttpWorker::SendBlocks(const char* data, size_t size) {
  int fullBlocks = 0;
  for (size_t at = 0; at < size;) {
    int n = static_cast<int>(std::min<size_t>(kSendBlock, size - at));
    if (socket_->Send(data + at, n) != n) return false;
    at += n;
    if (n == kSendBlock && ++fullBlocks % kBlocksBetweenPauses == 0) platform::Sleep(kBlockPauseMs);
  }
  return true;
}

bool CEasyHttpWorker::SendFile(int fd, long size, int kind) {
  bool ok = SendAll(FormatResponseHeader(200, kind, size, config_->serverName));
  char block[kSendBlock];
  int fullBlocks = 0;
  while (ok) {
    long n = platform::ReadFromFile(fd, block, sizeof block);
    if (n <= 0) break;
    ok = socket_->Send(block, static_cast<int>(n)) == n;
    if (n < kSendBlock) break;
    if (++fullBlocks % kBlocksBetweenPauses == 0) platform::Sleep(kBlockPauseMs);
  }
  if (!platform::CloseFile(fd)) {
    char message[128];
    std::snprintf(message, sizeof message, kSentFileCloseError, static_cast<long>(errno));
    platform::Ui().MessageBox(owner_, message, kErrorCaption, platform::MB_ICONWARNING);
  }
  return ok;
}

void CEasyHttpWorker::SendResponse() {
  std::string target;
  if (!IsSafeRequestPath(path_)) {
    SendStatus(404);
    return;
  }
  bool sent = false;
  if (server_->FindPageAlias(path_, target)) {
    std::string page;
    RenderContext context{config_->documentRoot, &server_->postedFlag, owner_};
    if (!RenderTemplatePage(context, path_, page)) {
      SendStatus(404);
      return;
    }
    PutAtTopOfBody(page, decoded_ == kPostRefusedWhole ? TooManyFieldsNotice() : RefusalNotice(refused_));
    int kind = ContentKindForPath(path_);
    sent = SendAll(FormatResponseHeader(200, kind, static_cast<long>(page.size()), config_->serverName)) &&
           SendBlocks(page.data(), page.size());
  } else {
    std::string relative = SlashedPath(path_);
    if (relative.back() == '/') relative += config_->indexPage;
    // Opened before anything is sent: what cannot be read, or lies behind a link, answers 404.
    int fd = platform::OpenFileBeneath(config_->documentRoot, relative);
    long size = fd >= 0 ? platform::OpenedFileSize(fd) : -1;
    if (size < 0) {
      if (fd >= 0) platform::CloseFile(fd);
      SendStatus(404);
      return;
    }
    sent = SendFile(fd, size, ContentKindForPath(JoinPath(config_->documentRoot, relative)));
  }
  // A client that stopped reading gets nothing more.
  if (!sent || !refresh_) return;
  for (int i = 0; i < kRefreshPasses; ++i) platform::Sleep(kRefreshPassMs);
  SendAll(RefreshDocument(head_.values[kHeaderHost] + SlashedPath(path_)));
  for (int i = 0; i < kRefreshPasses; ++i) platform::Sleep(kRefreshPassMs);
}
