// The browser editor's HTTP server: loopback listener and one worker per request.
#include "webedit/http_server.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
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
const char kDuplicatePersonalText[] = "収容位置%03dの短縮番号%03d番と%03d番が重複して登録されています。";

namespace {

const char kErrorCaption[] = "エラー";
const char kTempPageFormat[] = "%s/easy%05d.html";
constexpr int kSendBlock = 1024;
constexpr int kBlocksBetweenPauses = 10;
constexpr int kBlockPauseMs = 100;
constexpr int kRefreshPasses = 20;
constexpr int kRefreshPassMs = 100;
constexpr int kMaxHeaderLines = 200;
constexpr int kWorkerWaitMs = 10;
// The longest the listener waits before it looks at the running flag again (where the system
// cannot wake it by shutting the listening socket down).
constexpr int kListenerTickMs = 100;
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
  listenSocket_.SetOwnerWindow(owner_);
  if (!listenSocket_.Create(CTcpSocket::kStream)) {
    platform::Ui().MessageBox(owner_, kSocketCreateFailed, kErrorCaption, platform::MB_ICONWARNING);
    return 0;
  }
  // Only this machine's browser may reach the editor; the preferred port needs privileges a
  // desktop user may not have, so the system assigns a free one then.
  unsigned port = platform::net::CanBindLoopback(static_cast<uint16_t>(config_.port)) ? config_.port : 0;
  CTcpSocket::ListenParams params{static_cast<uint16_t>(port), config_.backlog, platform::net::kLoopbackAddress};
  if (!listenSocket_.Listen(params)) {
    listenSocket_.Close();
    return 0;
  }
  boundPort_ = static_cast<unsigned>(listenSocket_.LocalPort());
  {
    std::lock_guard<std::mutex> hold(waitingMutex_);
    stopping_ = false;
  }
  running_ = 1;
  try {
    listener_ = std::thread(ListenThreadProc, this);
  } catch (const std::system_error&) {
    running_ = 0;
    listenSocket_.Close();
    boundPort_ = 0;
    platform::Ui().MessageBox(owner_, kThreadStartFailed, kErrorCaption, platform::MB_ICONWARNING);
    return 0;
  }
  return 1;
}

void CEasyHttpServer::StopServer() {
  running_ = 0;
  // Wakes the listener where the system allows it; it closes the connections that sent
  // nothing as it ends. The socket is closed only then, so its handle is never reused under
  // the listener's wait.
  listenSocket_.Shutdown();
  // A spare connection the browser never used would otherwise hold the stop for a whole
  // request time-out.
  ShutWaitingConnections();
  if (listener_.joinable()) listener_.join();
  listenSocket_.Close();
  WaitForWorkers();
  boundPort_ = 0;
}

namespace {

// An accepted connection the listener holds: until its first byte, then until a worker is free.
struct HeldConnection {
  std::unique_ptr<CTcpSocket> socket;
  long long deadlineMs = 0;  // when it is closed if it has sent nothing; 0: never
  bool hasBytes = false;
};

}  // namespace

void CEasyHttpServer::ListenThreadProc(CEasyHttpServer* server) {
  server->workerConfig_ = server->config_;
  const platform::WindowHandle owner = server->owner_;
  const long long timeoutMs = static_cast<long long>(server->workerConfig_.requestTimeout) * 1000;
  std::deque<HeldConnection> held;  // in the order they came
  std::vector<CTcpSocket*> watched;
  bool ready[kMaxWaitingConnections + 1];
  const auto quiet = [](const HeldConnection& c) { return !c.hasBytes; };
  while (server->IsRunning()) {
    // Those with bytes go to free workers, the first come first.
    for (auto it = held.begin(); it != held.end();) {
      if (!it->hasBytes) {
        ++it;
      } else if (server->StartWorker(it->socket, owner)) {
        it = held.erase(it);
      } else {
        break;
      }
    }
    // Those that sent nothing end at their deadline, unanswered.
    const long long now = platform::net::MonotonicMs();
    held.erase(std::remove_if(held.begin(), held.end(),
                              [&](const HeldConnection& c) {
                                return !c.hasBytes && c.deadlineMs && c.deadlineMs <= now;
                              }),
               held.end());
    const int withBytes = static_cast<int>(held.size() - std::count_if(held.begin(), held.end(), quiet));
    int waitMs = withBytes > 0 ? kWorkerWaitMs : kListenerTickMs;
    // More connections are taken while fewer with bytes than workers wait for one.
    const bool accepting = withBytes < kMaxWorkers;
    watched.clear();
    if (accepting) watched.push_back(&server->listenSocket_);
    for (const HeldConnection& c : held) {
      if (c.hasBytes) continue;
      watched.push_back(c.socket.get());
      if (c.deadlineMs) waitMs = static_cast<int>(std::min<long long>(waitMs, c.deadlineMs - now));
    }
    if (watched.empty()) {
      server->WaitForWorkerEnd(waitMs);  // every one waiting has bytes, and none may be taken
      continue;
    }
    const int woke = CTcpSocket::WaitAnyReadable(watched.data(), ready, static_cast<int>(watched.size()), waitMs);
    if (woke < 0) {
      platform::Sleep(kAcceptRetryMs);
      continue;
    }
    if (woke == 0) continue;
    size_t next = accepting ? 1 : 0;
    for (HeldConnection& c : held)
      if (!c.hasBytes) c.hasBytes = ready[next++];
    if (!accepting || !ready[0]) continue;
    auto connection = std::make_unique<CTcpSocket>();
    const int accepted = server->listenSocket_.AcceptPending(*connection);
    if (accepted < 0) {
      if (!server->IsRunning()) break;
      // An accept that fails at once would fail again at once: give the cause time to pass.
      platform::Sleep(kAcceptRetryMs);
      continue;
    }
    if (accepted == 0) continue;
    // Past the limit the one that has waited longest for its first byte makes room.
    if (std::count_if(held.begin(), held.end(), quiet) >= kMaxWaitingConnections)
      held.erase(std::find_if(held.begin(), held.end(), quiet));
    held.push_back({std::move(connection), timeoutMs > 0 ? platform::net::MonotonicMs() + timeoutMs : 0, false});
  }
}

bool CEasyHttpServer::StartWorker(std::unique_ptr<CTcpSocket>& connection, platform::WindowHandle owner) {
  {
    std::lock_guard<std::mutex> hold(workersMutex_);
    if (activeWorkers_ >= kMaxWorkers) return false;
    ++activeWorkers_;
  }
  auto worker = std::make_unique<CEasyHttpWorker>(&workerConfig_, std::move(connection), owner, this);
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

void CEasyHttpServer::WaitForWorkerEnd(int ms) {
  std::unique_lock<std::mutex> hold(workersMutex_);
  if (activeWorkers_ >= kMaxWorkers) workersDone_.wait_for(hold, std::chrono::milliseconds(ms));
}

void CEasyHttpServer::WorkerEnded() {
  std::lock_guard<std::mutex> hold(workersMutex_);
  --activeWorkers_;
  workersDone_.notify_all();
}

bool CEasyHttpServer::WaitForRequest(CTcpSocket* connection) {
  std::lock_guard<std::mutex> hold(waitingMutex_);
  if (stopping_) {
    connection->Shutdown();
    return false;
  }
  waiting_.insert(connection);
  return true;
}

bool CEasyHttpServer::RequestBegun(CTcpSocket* connection) {
  std::lock_guard<std::mutex> hold(waitingMutex_);
  if (waiting_.erase(connection) != 1) return false;
  ++begunRequests_;
  return true;
}

void CEasyHttpServer::ShutWaitingConnections() {
  std::lock_guard<std::mutex> hold(waitingMutex_);
  stopping_ = true;
  // Shut down, not closed: each handle stays its worker's until the worker leaves the set.
  for (CTcpSocket* connection : waiting_) connection->Shutdown();
  waiting_.clear();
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

CEasyHttpWorker::CEasyHttpWorker(HttpServerConfig* config, std::unique_ptr<CTcpSocket> socket,
                                 platform::WindowHandle owner, CEasyHttpServer* server)
    : config_(config), socket_(std::move(socket)), owner_(owner), server_(server) {}

bool CEasyHttpWorker::ReadRequestLine() {
  char line[kMaxRequestLine + 1];
  int timeout = config_->requestTimeout;
  if (socket_->ReadLine(line, sizeof line, timeout) < 0) return false;
  requestLine_ = line;
  return true;
}

bool CEasyHttpWorker::ReadRequest() {
  char line[kMaxHeaderLine + 1];
  if (!ParseRequestLine(requestLine_, path_, info_)) return false;
  for (int count = 0;; ++count) {
    if (count >= kMaxHeaderLines) return false;
    int timeout = config_->requestTimeout;
    int n = socket_->ReadLine(line, kMaxHeaderLine + 1, timeout);
    if (n < 0 && timeout == -1) return false;  // the client went quiet
    if (n <= 0) break;
    int slot = head_.Take(line);
    if (slot >= 0) info_.SetHeader(slot, head_.values[slot]);
  }
  const std::string& length = head_.values[kHeaderContentLength];
  if (length.empty()) return true;
  contentLength_ = ContentLengthValue(length);
  if (contentLength_ < 0 || contentLength_ > config_->maxBodySize) return false;
  hasContentLength_ = true;
  if (contentLength_ == 0) return true;
  // The buffer grows with what arrives, not with what the client announced.
  int got = socket_->RecvAllGrowing(body_, static_cast<int>(contentLength_), config_->requestTimeout);
  // A body that did not arrive whole is not decoded at all.
  return got == contentLength_;
}

void CEasyHttpWorker::Run() {
  if (!config_ || !socket_) return;
  // One deadline for the whole request: a client that trickles its bytes holds its worker (and
  // the stop) no longer than one that sends nothing. A stalled send ends the answer as soon.
  socket_->SetReadDeadline(config_->requestTimeout);
  socket_->SetSendTimeout(config_->requestTimeout);
  // Read before taking the lock, so a quiet connection holds up nobody else. Until its first
  // line has come the connection may be a spare one the browser never uses, and the stop ends
  // it; a request already begun is read and answered, so an edit posted as the editor closes
  // is not lost.
  bool begun = server_->WaitForRequest(socket_.get()) && ReadRequestLine();
  if (!server_->RequestBegun(socket_.get()) || !begun) return;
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
  else std::snprintf(text, sizeof text, kDuplicatePersonalText, report.position, report.lower, report.higher);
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
