// The application object: start-up, the main dialog's life and shutdown.
#include "app/speed_dial_app.h"

#include <cstring>

#include "app/app_state.h"
#include "app/small_dialogs.h"
#include "app/speed_dial_dlg.h"
#include "engine/reset.h"
#include "netcore/tcp_socket.h"
#include "phonebook/data_files.h"
#include "phonebook/record_store.h"
#include "platform/system.h"
#include "platform/ui.h"
#include "webedit/http_server.h"

namespace {
CSpeedDialApp* g_app = nullptr;
}

CSpeedDialApp* AfxGetApp() { return g_app; }

CSpeedDialApp::CSpeedDialApp() { g_app = this; }

CSpeedDialApp::~CSpeedDialApp() {
  if (g_app == this) g_app = nullptr;
}

int CSpeedDialApp::StartSockets() { return SocketStartup(); }
void CSpeedDialApp::StopSockets() { SocketCleanup(); }

void CSpeedDialApp::RunMainDialog() {
  CSpeedDialDlg dialog;
  dialog.DoModal();
}

bool CSpeedDialApp::InitInstance() {
  // A save past a file-size limit must fail as a save, not end the program with the books.
  platform::IgnoreFileSizeSignal();
  std::string folder = platform::CurrentDirectory();
  std::memset(StartupFolder, 0, sizeof StartupFolder);
  std::strncpy(StartupFolder, folder.c_str(), sizeof StartupFolder - 1);
  ResetImage();
  BlankHeaderTexts();
  link_.reset();
  if (StartSockets() != 0) return false;
  socketsStarted_ = true;
  // The lock itself lives for the whole process; from here on the workers may take it.
  lockCreated_ = true;
  DuplicateCheckEnabled = 0;
  // The editing server's duplicate report without a browser window goes to our message dialog.
  SetErrorDialog(ShowErrorMessageDialog);
  RunMainDialog();
  return false;
}

int CSpeedDialApp::ExitInstance() {
  link_.reset();
  if (socketsStarted_) {
    StopSockets();
    socketsStarted_ = false;
    SetErrorDialog(nullptr);
    lockCreated_ = false;
  }
  return 0;
}

int CSpeedDialApp::Run() {
  InitInstance();
  return ExitInstance();
}

void CSpeedDialApp::SetWaitCursor(int on) { platform::Ui().SetWaitCursor(on != 0); }

void SetDialogBusy(platform::Dialog& dialog, std::initializer_list<int> buttons, bool busy) {
  for (int id : buttons) dialog.EnableControl(id, !busy);
  dialog.EnableCloseItem(!busy);
  if (CSpeedDialApp* app = AfxGetApp()) {
    app->SetWaitCursor(busy ? 1 : 0);
  } else {
    platform::Ui().SetWaitCursor(busy);
  }
}
