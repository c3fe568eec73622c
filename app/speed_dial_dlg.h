// The main dialog: read the phone books from the main unit, write them to it, edit them (the
// menu dialog), the duplicate-check switch, and the exit confirmation.
#pragma once
#include <cstdint>
#include <string>

#include "platform/dialog.h"
#include "platform/files.h"

class CDeviceLink;

class CSpeedDialDlg : public platform::Dialog {
 public:
  CSpeedDialDlg();

  bool OnInitDialog() override;
  // Enter with the focus off every push button: the dialog has no default button, and the
  // program ends only through the exit question.
  void OnOK() override;
  bool PreTranslateMessage(const platform::Message& message) override;
  void OnClose() override;
  platform::LResult WindowProc(unsigned message, platform::WParam wparam, platform::LParam lparam) override;

  void OnReadPhoneBook();
  void OnWritePhoneBook();
  void OnEditPhoneBook();
  void OnExitButton();
  void OnDupCheckOn();
  void OnDupCheckOff();

 protected:
  // The local data-file reader and writer of the flows (the file name, folder and column order
  // are set); 0 when done, else the writer says why in `failure`.
  virtual int LoadBookFile(int kind);
  virtual int SaveBookFile(int kind, platform::FileFailure& failure);

 private:
  // The three roads; each runs inside its button's handler.
  void ReadRoad();
  void WriteRoad();
  void EditRoad();
  // A road runs from BeginRoad to EndRoad, the road buttons, the exit button and the close box
  // disabled meanwhile (Escape and a close are refused without the exit question); BeginRoad is
  // false (and starts nothing) while another road runs, whose progress dialogs and exchange
  // keep dispatching messages. EndRoad gives the focus back to the road's button, which lost it
  // when it was disabled.
  bool BeginRoad();
  void EndRoad(int button);
  bool LoadBook(const std::string& folder, const char* name, int32_t order, int kind);
  bool SaveBook(const std::string& folder, const char* name, int32_t order, int kind, platform::FileFailure& failure);
  // Host and password dialogs; true when both ended with OK (the password is then in `password`).
  bool AskHostAndPassword(std::string& password);
  // Host, password and the confirmation; true when the exchange may start.
  bool AskToStart(std::string& password, const char* question, const char* caption);
  // The exit question; true when the answer is Yes. False, unasked, while a road runs.
  bool ConfirmExit();
  CDeviceLink* Link() const;

  bool roadRunning_ = false;
};
