// The main dialog: read, write and edit the phone books, the duplicate check, exit.
#include "app/speed_dial_dlg.h"

#include <memory>

#include "app/app_state.h"
#include "app/data_set_file.h"
#include "app/dialog_templates.h"
#include "app/file_kind_dlg.h"
#include "app/menu_select_dlg.h"
#include "app/messages.h"
#include "app/progress_dlg.h"
#include "app/small_dialogs.h"
#include "app/speed_dial_app.h"
#include "phonebook/data_files.h"
#include "phonebook/record_store.h"
#include "platform/system.h"
#include "unitlink/device_link.h"

using platform::IDOK;
using platform::IDYES;
using platform::MB_ICONEXCLAMATION;
using platform::MB_ICONINFORMATION;
using platform::MB_ICONQUESTION;
using platform::MB_OK;
using platform::MB_OKCANCEL;
using platform::MB_YESNO;

namespace {

// The local copies the read and write flows exchange, with their column orders.
inline constexpr char kSysTanName[] = "sys-tan.txt";
inline constexpr char kTelTanName[] = "tel-tan.txt";
constexpr int32_t kSysTanColumnOrder = 1;  // kanji before kana
constexpr int32_t kTelTanColumnOrder = 0;
// The dispatches after a progress dialog is shown.
constexpr int kPumpsAfterShow = 10;
constexpr int kPositionStart = 0;
constexpr int kPositionEnd = 100;
// The buttons shut while a road runs: those that start one, and the exit, whose question would
// stall a running exchange inside its message pumps until the main unit gives up.
constexpr int kShutDuringRoad[] = {kIdReadButton, kIdWriteButton, kIdEditButton, kIdExitButton};

// The communication progress dialog of an exchange, in front of its owner, shown, with the
// window given a moment.
std::unique_ptr<CCommProgressDlg> OpenCommProgress(int mode, platform::WindowHandle owner) {
  auto progress = std::make_unique<CCommProgressDlg>(owner);
  progress->SetMode(mode, 0);
  progress->CreateModeless();
  progress->ShowWindow(platform::SW_SHOW);
  platform::PumpMessages(kPumpsAfterShow);
  return progress;
}

void SendPosition(platform::Dialog& dialog, int position) {
  platform::Ui().SendMessage(dialog.GetSafeHwnd(), WM_PRG_SETPOS, static_cast<platform::WParam>(position), 0);
}

void CloseProgress(platform::Dialog& dialog) {
  dialog.ShowWindow(platform::SW_HIDE);
  dialog.DestroyWindow();
}

}  // namespace

CSpeedDialDlg::CSpeedDialDlg() : Dialog(MainDialogTemplate()) {
  OnCommandId(kIdReadButton, [this] { OnReadPhoneBook(); });
  OnCommandId(kIdWriteButton, [this] { OnWritePhoneBook(); });
  OnCommandId(kIdEditButton, [this] { OnEditPhoneBook(); });
  OnCommandId(kIdExitButton, [this] { OnExitButton(); });
  OnCommandId(kIdDupRefusedRadio, [this] { OnDupCheckOn(); });
  OnCommandId(kIdDupAllowedRadio, [this] { OnDupCheckOff(); });
}

int CSpeedDialDlg::LoadBookFile(int kind) { return LoadDataFileRequest(kind, kReadAsLocalCopy); }
int CSpeedDialDlg::SaveBookFile(int kind, platform::FileFailure& failure) {
  return SaveDataFileRequest(kind, &failure);
}

// Loads or saves one of the two local copies in `folder`; true when it worked.
bool CSpeedDialDlg::LoadBook(const std::string& folder, const char* name, int32_t order, int kind) {
  ScopedDataFileTarget target(folder.c_str(), name, order);
  return LoadBookFile(kind) == kDataFileDone;
}
bool CSpeedDialDlg::SaveBook(const std::string& folder, const char* name, int32_t order, int kind,
                             platform::FileFailure& failure) {
  ScopedDataFileTarget target(folder.c_str(), name, order);
  return SaveBookFile(kind, failure) == kDataFileDone;
}

CDeviceLink* CSpeedDialDlg::Link() const {
  CSpeedDialApp* app = AfxGetApp();
  return app == nullptr ? nullptr : app->Link();
}

bool CSpeedDialDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  platform::Ui().ShowDialogIcon(*this, kProgramIcon);
  SetDlgItemText(kIdVersionText, std::string(kVersionLabel) + kProgramVersion);
  SetDlgItemText(kIdUnitVersionText, std::string(kUnitVersionLabel) + kUnitVersions);
  if (CSpeedDialApp* app = AfxGetApp(); app != nullptr && app->Link() == nullptr) {
    app->SetLink(std::make_unique<CDeviceLink>(GetSafeHwnd()));
  }
  CheckRadioButton(kIdDupAllowedRadio, kIdDupRefusedRadio,
                   DuplicateCheckEnabled != 0 ? kIdDupRefusedRadio : kIdDupAllowedRadio);
  return true;
}

void CSpeedDialDlg::OnOK() {}

platform::LResult CSpeedDialDlg::WindowProc(unsigned message, platform::WParam wparam, platform::LParam lparam) {
  // Nothing of its own is painted.
  if (message == platform::WM_PAINT) return 0;
  return Dialog::WindowProc(message, wparam, lparam);
}

bool CSpeedDialDlg::ConfirmExit() {
  // During a road the exit button and the close box are shut: an exit that comes anyway (Escape,
  // Alt+F4) is refused unasked.
  if (roadRunning_) return false;
  int answer = platform::Ui().MessageBox(GetSafeHwnd(), kExitQuestionText, kExitQuestionCaption,
                                         MB_YESNO | MB_ICONQUESTION);
  // A box closed without a choice (Escape, its close box) is no Yes: the program stays.
  return answer == IDYES;
}

bool CSpeedDialDlg::PreTranslateMessage(const platform::Message& message) {
  if (message.message == platform::WM_KEYDOWN && message.wparam == platform::VK_ESCAPE) {
    if (!ConfirmExit()) return true;
    EndDialog(platform::IDCANCEL);
  }
  return Dialog::PreTranslateMessage(message);
}

void CSpeedDialDlg::OnClose() {
  if (ConfirmExit()) EndDialog(platform::IDCANCEL);
}

void CSpeedDialDlg::OnExitButton() {
  if (ConfirmExit()) EndDialog(IDOK);
}

void CSpeedDialDlg::OnDupCheckOn() { DuplicateCheckEnabled = 1; }
void CSpeedDialDlg::OnDupCheckOff() { DuplicateCheckEnabled = 0; }

bool CSpeedDialDlg::AskHostAndPassword(std::string& password) {
  {
    CHostAddressDlg host(GetSafeHwnd());
    if (host.DoModal() != IDOK) {
      ShowWindow(platform::SW_SHOWNORMAL);
      return false;
    }
  }
  CPasswordDlg pass(GetSafeHwnd());
  if (pass.DoModal() != IDOK) {
    ShowWindow(platform::SW_SHOWNORMAL);
    return false;
  }
  password = pass.Password();
  return true;
}

bool CSpeedDialDlg::AskToStart(std::string& password, const char* question, const char* caption) {
  if (Link() == nullptr || !AskHostAndPassword(password)) return false;
  return platform::Ui().MessageBox(GetSafeHwnd(), question, caption, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

bool CSpeedDialDlg::BeginRoad() {
  if (roadRunning_) return false;
  roadRunning_ = true;
  for (int id : kShutDuringRoad) EnableControl(id, false);
  EnableCloseItem(false);
  return true;
}

void CSpeedDialDlg::EndRoad(int button) {
  for (int id : kShutDuringRoad) EnableControl(id, true);
  EnableCloseItem(true);
  roadRunning_ = false;
  GotoDlgCtrl(button);
}

void CSpeedDialDlg::OnReadPhoneBook() {
  if (!BeginRoad()) return;
  ReadRoad();
  EndRoad(kIdReadButton);
}

void CSpeedDialDlg::OnWritePhoneBook() {
  if (!BeginRoad()) return;
  WriteRoad();
  EndRoad(kIdWriteButton);
}

void CSpeedDialDlg::OnEditPhoneBook() {
  if (!BeginRoad()) return;
  EditRoad();
  EndRoad(kIdEditButton);
}

void CSpeedDialDlg::ReadRoad() {
  platform::UiPort& ui = platform::Ui();
  CDeviceLink* link = Link();
  std::string password;
  if (!AskToStart(password, kReadConfirmText, kReadConfirmCaption)) return;
  std::unique_ptr<CCommProgressDlg> progress = OpenCommProgress(CCommProgressDlg::kModeReadBooks, GetSafeHwnd());

  std::string folder = StartupFolder;
  SendPosition(*progress, kPositionStart);
  link->SetLocalFolder(folder.c_str());
  link->SetPassword(password);
  password.assign(password.size(), '\0');
  if (link->ReadPhoneBooks(0) != 0) {
    progress->ShowWindow(platform::SW_HIDE);
    ui.MessageBox(GetSafeHwnd(), kCommErrorText, kErrorCaptionText, MB_OK | MB_ICONEXCLAMATION);
    progress->DestroyWindow();
    return;
  }
  folder = platform::WithTrailingSlash(folder);
  WriteDataSetFile(folder);
  // Both books are loaded even when the first fails; either failure is reported.
  bool common = LoadBook(folder, kSysTanName, kSysTanColumnOrder, kDataFileCommonBook);
  bool personal = LoadBook(folder, kTelTanName, kTelTanColumnOrder, kDataFileMyBooks);
  SendPosition(*progress, kPositionEnd);
  CloseProgress(*progress);
  if (common && personal) {
    ui.MessageBox(GetSafeHwnd(), kReadDoneText, kReadDoneCaption, MB_OK | MB_ICONINFORMATION);
  } else {
    ui.MessageBox(GetSafeHwnd(), kLoadFailedText, kErrorCaptionText, MB_OK | MB_ICONEXCLAMATION);
  }
  ShowWindow(platform::SW_SHOWNORMAL);
}

void CSpeedDialDlg::WriteRoad() {
  platform::UiPort& ui = platform::Ui();
  CDeviceLink* link = Link();
  std::string password;
  if (!AskToStart(password, kWriteConfirmText, kWriteConfirmCaption)) return;
  // Empty books would empty the unit's and the last read's local copies: only on a clear Yes.
  if (PhoneBooksStoredFlag == 0 && ui.MessageBox(GetSafeHwnd(), kEmptyWriteText, kWriteConfirmCaption,
                                                 MB_YESNO | MB_ICONEXCLAMATION | platform::MB_DEFBUTTON2) != IDYES) {
    return;
  }
  auto files = std::make_unique<CFileProgressDlg>(GetSafeHwnd());
  files->CreateModeless();
  EnableWindow(false);
  files->ShowWindow(platform::SW_SHOW);

  std::string folder = StartupFolder;
  link->SetLocalFolder(folder.c_str());
  folder = platform::WithTrailingSlash(folder);
  link->SetPassword(password);
  password.assign(password.size(), '\0');
  // The unit must not be sent books that were not written whole.
  platform::FileFailure failure;
  bool saved = SaveBook(folder, kSysTanName, kSysTanColumnOrder, kDataFileCommonBook, failure) &&
               SaveBook(folder, kTelTanName, kTelTanColumnOrder, kDataFileMyBooks, failure);
  CloseProgress(*files);
  files.reset();
  if (!saved) {
    EnableWindow(true);
    ui.MessageBox(GetSafeHwnd(), SaveFailedMessage(failure), kErrorCaptionText, MB_OK | MB_ICONEXCLAMATION);
    ShowWindow(platform::SW_SHOWNORMAL);
    return;
  }

  std::unique_ptr<CCommProgressDlg> progress = OpenCommProgress(CCommProgressDlg::kModeWriteBooks, GetSafeHwnd());
  int result = link->WritePhoneBooks(0);
  EnableWindow(true);
  if (result != 0) {
    progress->ShowWindow(platform::SW_HIDE);
    ui.MessageBox(GetSafeHwnd(), kCommErrorText, kErrorCaptionText, MB_OK | MB_ICONEXCLAMATION);
    progress->DestroyWindow();
    return;
  }
  SendPosition(*progress, kPositionEnd);
  CloseProgress(*progress);
  ui.MessageBox(GetSafeHwnd(), kWriteDoneText, kWriteDoneCaption, MB_OK | MB_ICONINFORMATION);
  ShowWindow(platform::SW_SHOWNORMAL);
}

void CSpeedDialDlg::EditRoad() {
  PhoneBookKind = kPhoneBookNone;
  {
    CMenuSelectDlg menu(GetSafeHwnd());
    menu.DoModal();
  }
  ShowWindow(platform::SW_SHOWNORMAL);
}
