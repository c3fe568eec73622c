// The menu dialog: browser editing ("詳細設定" starts the editing server and opens the browser on
// it) and the local file load and save. Closing it stops the server and, with the duplicate
// check on, copies the edited books back into the image.
#pragma once
#include <string>

#include "platform/dialog.h"
#include "webedit/http_server.h"

// Physical memory that must be free before the server starts.
constexpr unsigned long long kServerMemoryBytes = 12288000ULL;
inline constexpr char kEditorIndexPage[] = "16tansyuku.html";
inline constexpr char kPageAliasTarget[] = "dlltest.dll";

class CMenuSelectDlg : public platform::Dialog {
 public:
  explicit CMenuSelectDlg(platform::WindowHandle owner = platform::kNoWindow);

  bool OnInitDialog() override;
  // Enter with the focus off every push button: the menu has no OK, and it closes only through
  // the cancel path, which stops the server and copies the books back.
  void OnOK() override;
  void OnCancel() override;
  platform::LResult WindowProc(unsigned message, platform::WParam wparam, platform::LParam lparam) override;

  void OnDetailedSettings();
  void OnFileLoad();
  void OnFileSave();
  // Opens the browser on the running server; 1.
  int LaunchBrowser();
  // The address the browser is sent to.
  std::string EditorUrl() const;

  // For tests; no flow calls it.
  CEasyHttpServer& Server() { return server_; }

 private:
  CEasyHttpServer server_;
  // Set while the server stops: the stop may wait for a request still arriving, and the menu
  // takes no command meanwhile.
  bool stopping_ = false;
};

// The folder of the running program, ending in '/'. Part of the menu dialog's interface; no
// flow calls it.
std::string GetModuleFolder();
