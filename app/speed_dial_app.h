// The application object: start-up, the main dialog as the whole life of the program, and
// shutdown. It owns the one link to the main unit; the application's lock (platform::AppLock)
// is the program's only lock.
#pragma once
#include <initializer_list>
#include <memory>

#include "platform/dialog.h"

#include "unitlink/device_link.h"

class CSpeedDialApp {
 public:
  CSpeedDialApp();
  virtual ~CSpeedDialApp();
  CSpeedDialApp(const CSpeedDialApp&) = delete;
  CSpeedDialApp& operator=(const CSpeedDialApp&) = delete;

  // Start-up and the main dialog; always false, so the caller goes straight to ExitInstance.
  virtual bool InitInstance();
  // Releases what start-up created; the exit code.
  virtual int ExitInstance();
  // InitInstance, then ExitInstance: the process's whole run.
  int Run();

  // The link to the main unit: null until the main dialog first opens.
  CDeviceLink* Link() const { return link_.get(); }
  void SetLink(std::unique_ptr<CDeviceLink> link) { link_ = std::move(link); }

  // On: the wait cursor; off: the arrow. No count is kept.
  void SetWaitCursor(int on);

  // What start-up created, for tests; no flow calls these two.
  bool LockCreated() const { return lockCreated_; }
  bool SocketsStarted() const { return socketsStarted_; }

 protected:
  // Starts the socket library; 0 on success.
  virtual int StartSockets();
  virtual void StopSockets();
  // Runs the main dialog modally.
  virtual void RunMainDialog();

 private:
  std::unique_ptr<CDeviceLink> link_;
  bool socketsStarted_ = false;
  bool lockCreated_ = false;
};

// The running application object; null before one is constructed.
CSpeedDialApp* AfxGetApp();

// A dialog busy with a long step: its buttons and its close box take nothing and the wait
// cursor shows (busy false: all back).
void SetDialogBusy(platform::Dialog& dialog, std::initializer_list<int> buttons, bool busy);
