// The host, password and message dialogs.
#include "app/small_dialogs.h"

#include <cstdlib>

#include "app/dialog_templates.h"
#include "app/messages.h"
#include "app/speed_dial_app.h"
#include "unitlink/host_text.h"

using platform::MB_ICONEXCLAMATION;
using platform::MB_OK;

namespace {

// Callers return right after this, so the dialog stays open and the user can correct the field.
void Refuse(const platform::Dialog& dialog, const char* text) {
  platform::Ui().MessageBox(dialog.GetSafeHwnd(), text, kErrorCaptionText, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

// ---- Host ------------------------------------------------------------------------------------

CHostAddressDlg::CHostAddressDlg(platform::WindowHandle owner) : Dialog(HostDialogTemplate(), owner) {}

void CHostAddressDlg::DoDataExchange(platform::DataExchange& dx) {
  dx.Text(kIdHostEdit, host_);
  dx.MaxChars(kIdHostEdit, kHostTextLimit);
}

// The port edit has no data exchange. It is limited here and filled with kDefaultPort each time
// the dialog opens, so it is read directly in OnOK.
bool CHostAddressDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  LimitText(kIdPortEdit, kPortTextLimit);
  SetDlgItemText(kIdPortEdit, std::to_string(kDefaultPort));
  return true;
}

// Checks run in order: empty host, then host characters, then port. Only the first failure is
// shown.
void CHostAddressDlg::OnOK() {
  UpdateData(true);
  if (host_.empty()) {
    Refuse(*this, kHostEmptyText);
    return;
  }
  if (!IsValidHostText(host_)) {
    Refuse(*this, kHostBadText);
    return;
  }
  // std::atoi returns 0 for empty or non-numeric text, so "", "abc" and "0" are refused alike, and
  // negative numbers fail as well.
  int port = std::atoi(GetDlgItemText(kIdPortEdit).c_str());
  if (port <= 0) {
    Refuse(*this, kPortBadText);
    return;
  }
  // Without an application object or a link, the host and port are not stored, but the dialog
  // still ends with OK.
  if (CSpeedDialApp* app = AfxGetApp(); app != nullptr && app->Link() != nullptr) {
    app->Link()->SetHostPort(host_, port);
  }
  EndDialog(platform::IDOK);
}

// ---- Password --------------------------------------------------------------------------------

CPasswordDlg::CPasswordDlg(platform::WindowHandle owner) : Dialog(PasswordTemplate(), owner) {}

void CPasswordDlg::DoDataExchange(platform::DataExchange& dx) {
  dx.Text(kIdPasswordEdit, password_);
  dx.MaxChars(kIdPasswordEdit, kPasswordDigits);
}

void CPasswordDlg::OnOK() {
  UpdateData(true);
  // Longer input is cut to kPasswordDigits and shorter input is refused, so only exactly that many
  // characters get through.
  if (password_.size() > static_cast<size_t>(kPasswordDigits)) password_.resize(kPasswordDigits);
  if (password_.size() < static_cast<size_t>(kPasswordDigits)) {
    Refuse(*this, kPasswordShortText);
    GotoDlgCtrl(kIdPasswordEdit);
    return;
  }
  EndDialog(platform::IDOK);
}

// ---- Message ---------------------------------------------------------------------------------

CErrorMessageDlg::CErrorMessageDlg(platform::WindowHandle owner) : Dialog(ErrorMessageTemplate(), owner) {}

// OnInitDialog copies message_ into the control, so SetMessage must be called before DoModal.
bool CErrorMessageDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  platform::Ui().ShowDialogIcon(*this, kErrorIcon);
  SetDlgItemText(kIdMessageText, message_);
  return true;
}

void ShowErrorMessageDialog(platform::WindowHandle owner, const std::string& text) {
  // The text is captured by reference. This relies on CallOnUiThread returning only after the
  // dialog has closed, as the header describes.
  platform::Ui().CallOnUiThread([owner, &text] {
    CErrorMessageDlg dialog(owner);
    dialog.SetMessage(text);
    dialog.DoModal();
  });
}
