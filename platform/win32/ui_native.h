// The Win32 side of the real-window backend, behind plain types. <windows.h> defines MB_OK,
// IDOK, MessageBox and the like as macros that clash with the port's own names, so the file
// that includes it (ui_native.cpp) never sees platform/ui.h, and the port's side
// (ui_win32.cpp) never sees <windows.h>. Everything crosses here as ints, strings and structs.
// Texts are CP932 on this side; the conversion to UTF-16 happens inside.
#pragma once

#include <functional>
#include <string>

#include "platform/dialog_template.h"

namespace platform::native {

// A window of the system (an HWND), opaque here.
using NativeWindow = void*;

// Message box styles and results in Windows' own numbering, which the port's values keep.
inline constexpr unsigned kBoxOk = 0x0000;
inline constexpr unsigned kBoxOkCancel = 0x0001;
inline constexpr unsigned kBoxYesNoCancel = 0x0003;
inline constexpr unsigned kBoxYesNo = 0x0004;
inline constexpr unsigned kBoxButtonMask = 0x000F;
inline constexpr unsigned kBoxIconHand = 0x0010;
inline constexpr unsigned kBoxIconQuestion = 0x0020;
inline constexpr unsigned kBoxIconExclamation = 0x0030;
inline constexpr unsigned kBoxIconAsterisk = 0x0040;
inline constexpr unsigned kBoxIconMask = 0x00F0;
inline constexpr unsigned kBoxDefaultButton2 = 0x0100;
inline constexpr unsigned kBoxDefaultMask = 0x0F00;
inline constexpr unsigned kBoxSystemModal = 0x1000;
inline constexpr unsigned kBoxSetForeground = 0x10000;
inline constexpr unsigned kBoxTopmost = 0x40000;
inline constexpr int kResultOk = 1;
inline constexpr int kResultCancel = 2;
inline constexpr int kResultYes = 6;
inline constexpr int kResultNo = 7;

// Keys the dialogs hand to their model.
inline constexpr unsigned kKeyReturn = 0x0D;
inline constexpr unsigned kKeyEscape = 0x1B;

// What a dialog window reports to its model. Controls are named by their index in the template.
class DialogEvents {
 public:
  virtual ~DialogEvents() = default;
  virtual void Clicked(int index) = 0;
  // The user changed an edit's text (CP932); the model's answer is synced back.
  virtual void EditChanged(int index, const std::string& text) = 0;
  // The user or the system moved the focus to a control, or off every control (-1).
  virtual void FocusMoved(int index) = 0;
  // Enter or Escape; true when the model took it.
  virtual bool KeyPressed(unsigned key) = 0;
  // The close box or Alt+F4.
  virtual void CloseRequested() = 0;
};

// clang-format off
struct ControlView {
  std::string text;  // CP932
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  int limit = 0;     // bytes, 0 = none
  int range_low = 0;
  int range_high = 100;
  int position = 0;
};
// clang-format on

struct WindowView {
  std::string caption;  // CP932
  bool enabled = true;
  bool visible = false;
  bool close_item = true;
};

// Builds the dialog (hidden) from the template in memory; null when the system refuses it.
NativeWindow CreateDialogWindow(const DialogTemplate& tmpl, NativeWindow owner, DialogEvents* events);
void DestroyDialogWindow(NativeWindow dialog);
void SyncControl(NativeWindow dialog, int index, const ControlView& view);
// Puts the focus on the control, as the dialog manager moves it.
void FocusControl(NativeWindow dialog, int index);
void SyncWindow(NativeWindow dialog, const WindowView& view);
void Repaint(NativeWindow dialog);
// The big and the small icon of the window from the program's icon resource `resource`; a
// missing resource leaves the window as it was.
void SetDialogIcon(NativeWindow dialog, int resource);
// Runs a modal loop for the dialog: the owner is disabled, the dialog shown, and messages are
// dispatched until `ended` answers true; the owner is enabled again before the loop returns.
void RunModalLoop(NativeWindow dialog, NativeWindow owner, const std::function<bool()>& ended);
// Removes and dispatches one message of the thread; never waits. True when there was one.
bool PumpOneMessage();

// A message box in Windows' own style bits; returns a kResult value.
int ShowMessageBox(NativeWindow owner, const std::string& text, const std::string& caption, unsigned style);

struct FileRequest {
  bool open = true;
  NativeWindow owner = nullptr;
  std::string title;              // CP932
  std::string filter;             // "description|pattern|...|", CP932
  std::string default_extension;  // without the dot
  std::string initial_name;
  bool overwrite_prompt = false;
  bool hide_read_only = false;
};
// The chosen path with '/' between its parts (CP932), or false when the user cancelled.
bool ShowFileDialog(const FileRequest& request, std::string& path);

void SetWaitCursor(bool on);

// A hidden window of the user-interface thread that runs `wake` once for every Wake() call,
// from whichever modal loop is running then. Wake() may be called from any thread.
NativeWindow CreateWaker(std::function<void()> wake);
void Wake(NativeWindow waker);
void DestroyWaker(NativeWindow waker);

}  // namespace platform::native
