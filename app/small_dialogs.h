// The host, password and message dialogs.
#pragma once
#include <string>

#include "platform/dialog.h"

// Asks for the main unit's host name or IPv4 address; on OK hands host and port to the link.
class CHostAddressDlg : public platform::Dialog {
 public:
  static constexpr int kDefaultPort = 9000;
  explicit CHostAddressDlg(platform::WindowHandle owner = platform::kNoWindow);

  bool OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(platform::DataExchange& dx) override;

  const std::string& HostText() const { return host_; }  // for tests; no flow calls it

 private:
  std::string host_;
};

// Asks for the 4-digit administrator password.
class CPasswordDlg : public platform::Dialog {
 public:
  explicit CPasswordDlg(platform::WindowHandle owner = platform::kNoWindow);

  void OnOK() override;
  void DoDataExchange(platform::DataExchange& dx) override;

  const std::string& Password() const { return password_; }

 private:
  std::string password_;
};

// One message with the error picture and an OK button.
class CErrorMessageDlg : public platform::Dialog {
 public:
  explicit CErrorMessageDlg(platform::WindowHandle owner = platform::kNoWindow);

  void SetMessage(const std::string& text) { message_ = text; }
  const std::string& Message() const { return message_; }
  bool OnInitDialog() override;

 private:
  std::string message_;
};

// Shows the message dialog modally over its owner on the user-interface thread (from any
// thread; the caller waits until it is closed).
void ShowErrorMessageDialog(platform::WindowHandle owner, const std::string& text);
