// The menu dialog: browser editing and the local file load and save.
#include "app/menu_select_dlg.h"

#include <cstdio>

#include "app/app_state.h"
#include "app/dialog_templates.h"
#include "app/file_kind_dlg.h"
#include "app/messages.h"
#include "app/speed_dial_app.h"
#include "phonebook/record_store.h"
#include "platform/app_lock.h"
#include "platform/system.h"
#include "webedit/page_table.h"

using platform::MB_ICONEXCLAMATION;
using platform::MB_OK;

namespace {

// The editing server listens on this machine's loopback address only, so the browser goes there.
constexpr char kEditorHost[] = "127.0.0.1";
constexpr unsigned kPlainWebPort = 80;

// SyncPhoneBookCopies: the snapshot, and the copy-back of everything.
void SnapshotBooks() {
  platform::AppLockPumpingGuard lock;
  SyncPhoneBookCopies(0, 0, 2);
}
void CopyBackBooks() {
  platform::AppLockPumpingGuard lock;
  SyncPhoneBookCopies(1, 0, 2);
}

}  // namespace

std::string GetModuleFolder() { return platform::ProgramFolder(); }

CMenuSelectDlg::CMenuSelectDlg(platform::WindowHandle owner) : Dialog(MenuDialogTemplate(), owner) {
  OnCommandId(kIdDetailedButton, [this] { OnDetailedSettings(); });
  OnCommandId(kIdFileLoadButton, [this] { OnFileLoad(); });
  OnCommandId(kIdFileSaveButton, [this] { OnFileSave(); });
}

bool CMenuSelectDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  EnableControl(kIdDetailedButton, true);
  GotoDlgCtrl(kIdDetailedButton);
  return true;
}

platform::LResult CMenuSelectDlg::WindowProc(unsigned message, platform::WParam wparam, platform::LParam lparam) {
  if (message == platform::WM_TIMER && !server_.IsRunning() && !stopping_) EnableControl(kIdDetailedButton, true);
  return Dialog::WindowProc(message, wparam, lparam);
}

void CMenuSelectDlg::OnDetailedSettings() {
  if (stopping_) return;
  if (!server_.IsRunning()) {
    std::optional<std::uint64_t> free = QueryFreeMemory();
    if (free && *free < kServerMemoryBytes) {
      platform::Ui().MessageBox(GetSafeHwnd(), kMemoryShortText, kErrorCaptionText, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    server_.SetPort(EditorPort());
    server_.SetDocumentRoot(EditorDocumentRoot());
    server_.SetOwnerWindow(GetSafeHwnd());
    server_.SetIndexPage(kEditorIndexPage);
    for (int i = 0; EditorPageTable[i] != nullptr; ++i) server_.AddPageAlias(EditorPageTable[i], kPageAliasTarget);
    if (server_.StartServer() == 0) {
      server_.StopServer();
      platform::Ui().MessageBox(GetSafeHwnd(), kServerFailedText, kErrorCaptionText, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    SnapshotBooks();
  }
  // The browser may not come up (it may refuse to run as root): the user can type the address.
  SetDlgItemText(kIdEditorAddressText, kEditorAddressLabel + EditorUrl());
  LaunchBrowser();
}

std::string CMenuSelectDlg::EditorUrl() const {
  char url[64];
  unsigned port = server_.BoundPort();
  if (port != 0 && port != kPlainWebPort) {
    std::snprintf(url, sizeof url, "http://%s:%u/", kEditorHost, port);
  } else {
    std::snprintf(url, sizeof url, "http://%s/", kEditorHost);
  }
  return url;
}

int CMenuSelectDlg::LaunchBrowser() {
  // A browser that does not start is not reported.
  platform::LaunchBrowser(EditorUrl());
  return 1;
}

void CMenuSelectDlg::OnOK() {}

void CMenuSelectDlg::OnCancel() {
  if (stopping_) return;
  stopping_ = true;
  // Stopping waits for the requests still being answered (each send within its time-out), so
  // the copy-back sees their edits; meanwhile the wait cursor shows and nothing else starts.
  SetDialogBusy(*this, {kIdFileLoadButton, kIdFileSaveButton, kIdDetailedButton, platform::IDCANCEL}, true);
  server_.StopServer();
  SetDlgItemText(kIdEditorAddressText, "");
  if (DuplicateCheckEnabled == 1) CopyBackBooks();
  SetDialogBusy(*this, {}, false);
  EndDialog(platform::IDCANCEL);
}

void CMenuSelectDlg::OnFileLoad() {
  if (stopping_) return;
  CFileKindDlg dialog(GetSafeHwnd());
  FileDialogMode = kFileDialogLoad;
  dialog.DoModal();
}

void CMenuSelectDlg::OnFileSave() {
  if (stopping_) return;
  CFileKindDlg dialog(GetSafeHwnd());
  if (DuplicateCheckEnabled == 1) CopyBackBooks();
  FileDialogMode = kFileDialogSave;
  dialog.DoModal();
}
