// The real-window backend on Windows: native dialogs built at run time from the same templates
// as the other backends, in Windows' own dialog units and the template font. The Win32 calls
// live in ui_native.cpp; this side never includes <windows.h>. `RunWithWin32Ui` runs the
// program inside it.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "platform/dialog.h"
#include "platform/ui.h"
#include "platform/win32/ui_native.h"

namespace platform {

class Win32DialogWindow;

class Win32Ui : public UiPort {
 public:
  // Installs itself as the current port; the previous one comes back when it is destroyed. The
  // creating thread is the user-interface thread.
  Win32Ui();
  ~Win32Ui() override;

  int RunModal(Dialog& dialog) override;
  bool CreateModeless(Dialog& dialog) override;
  void DestroyModeless(Dialog& dialog) override;

  // The system window (HWND) of an open dialog, null when it has none; for tests.
  native::NativeWindow WindowOf(const Dialog& dialog) const;
  // A picture that names the icon got it from the program's resources when its window was built;
  // a dialog that shows none takes it on its caption, the task bar and Alt+Tab, in the system's
  // big and small sizes.
  void ShowDialogIcon(Dialog& dialog, int icon) override;
  // Wakes the modal loop that runs now, so that it looks at its dialog again.
  void WakeLoop() { native::Wake(waker_); }

 protected:
  int DoMessageBox(WindowHandle owner, const std::string& text, const std::string& caption, unsigned type) override;
  FileDialogResult DoFileDialog(const FileDialogRequest& request) override;
  void DoSetWaitCursor(bool on) override;
  void OnQueued() override;
  bool PumpBackendEvent() override;

 private:
  native::NativeWindow NativeOf(WindowHandle handle) const;
  Win32DialogWindow* Build(Dialog& dialog, bool modal);
  void Drop(Dialog& dialog);

  std::map<Dialog*, std::unique_ptr<Win32DialogWindow>> windows_;
  UiPort* previous_ = nullptr;
  native::NativeWindow waker_ = nullptr;
};

// Installs the native dialogs and runs `body` on this thread (the user-interface thread: it
// shows the program's dialogs, each with its own modal loop); the body's result is the exit code.
int RunWithWin32Ui(int argc, char** argv, const std::function<int()>& body);

}  // namespace platform
