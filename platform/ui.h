// The user-interface port: everything the shell, the link and the editing server ask of the
// windowing system goes through one UiPort. Three backends implement it: ScriptedUi (headless,
// for tests), WxUi (real windows on Linux) and Win32Ui (the system's own dialogs on Windows).
// The message numbers, box styles and results keep the values the program's code is written
// against.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

class Dialog;
class UiPort;

// ---- Window handles and messages -------------------------------------------------------------

// A window of the program is named by a handle that stays unique for the whole run; a handle of
// a destroyed window simply names nothing any more.
using WindowHandle = std::uint64_t;
inline constexpr WindowHandle kNoWindow = 0;

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;

inline constexpr unsigned WM_DESTROY = 0x0002;
inline constexpr unsigned WM_PAINT = 0x000F;
inline constexpr unsigned WM_CLOSE = 0x0010;
inline constexpr unsigned WM_KEYDOWN = 0x0100;
inline constexpr unsigned WM_INITDIALOG = 0x0110;
inline constexpr unsigned WM_COMMAND = 0x0111;
inline constexpr unsigned WM_TIMER = 0x0113;
inline constexpr unsigned WM_USER = 0x0400;

// Notification code of a button click in the high word of WM_COMMAND's first parameter.
inline constexpr unsigned BN_CLICKED = 0;

inline constexpr unsigned VK_RETURN = 0x0D;
inline constexpr unsigned VK_ESCAPE = 0x1B;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOW = 5;

// One message as a window receives it.
struct Message {
  WindowHandle window = kNoWindow;
  unsigned message = 0;
  WParam wparam = 0;
  LParam lparam = 0;
};

// ---- Message boxes ----------------------------------------------------------------------------

// Button sets (low four bits).
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_YESNOCANCEL = 0x0003;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_TYPEMASK = 0x000F;
// Icons.
inline constexpr unsigned MB_ICONHAND = 0x0010;
inline constexpr unsigned MB_ICONERROR = MB_ICONHAND;
inline constexpr unsigned MB_ICONQUESTION = 0x0020;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
inline constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr unsigned MB_ICONASTERISK = 0x0040;
inline constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr unsigned MB_ICONMASK = 0x00F0;
// The default button: the second (No of Yes/No, Cancel of OK/Cancel).
inline constexpr unsigned MB_DEFBUTTON2 = 0x0100;
inline constexpr unsigned MB_DEFMASK = 0x0F00;
// Placement.
inline constexpr unsigned MB_SYSTEMMODAL = 0x1000;
inline constexpr unsigned MB_SETFOREGROUND = 0x10000;
inline constexpr unsigned MB_TOPMOST = 0x40000;

// Results of message boxes and dialogs.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// ---- File dialogs -----------------------------------------------------------------------------

// clang-format off
struct FileDialogRequest {
  bool open = true;                 // open (true) or save (false)
  WindowHandle owner = kNoWindow;
  std::string title;                // CP932
  std::string filter;               // "description|pattern|description|pattern|", CP932
  std::string default_extension;    // without the dot, e.g. "qbdat"
  std::string initial_name;
  bool overwrite_prompt = false;    // a save asks before an existing file is replaced
  bool hide_read_only = false;
};
// clang-format on

// clang-format off
struct FileDialogResult {
  bool ok = false;                  // false: the user cancelled
  std::string path;                 // full path
  std::string name;                 // file name without folder
  std::string folder;               // folder of the file, ending in '/'
};
// clang-format on

// Splits a chosen path into name and folder (the folder keeps its trailing '/').
FileDialogResult MakeFileDialogResult(const std::string& path);
// Adds ".ext" when the path's file name has no extension.
std::string WithDefaultExtension(const std::string& path, const std::string& ext);

// ---- Windows of the program -------------------------------------------------------------------

// Anything that has a caption and receives messages: the dialogs, and windows that tests
// stand up in place of foreign ones.
class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  // Called for every message sent or posted to the window.
  virtual LResult WindowProc(unsigned message, WParam wparam, LParam lparam);

  WindowHandle GetSafeHwnd() const { return handle_; }
  const std::string& Caption() const { return caption_; }
  bool IsVisible() const { return visible_; }
  // Enabled as the program last said.
  bool IsEnabled() const { return enabled_; }
  // What a user can reach: enabled, and no modal dialog, box or file dialog it owns is open.
  bool TakesInput() const { return enabled_ && modal_children_ == 0; }

  // Window-level state changes; the backend mirrors them through OnWindowStateChanged.
  virtual void SetCaption(const std::string& caption);
  virtual void ShowWindow(int command);
  virtual void EnableWindow(bool enable);

 protected:
  // Registers the window with a port (the current one by default), so that it can be found by
  // caption and reached by messages.
  void RegisterWindow(UiPort* port = nullptr);
  void UnregisterWindow();
  virtual void OnWindowStateChanged() {}
  // The last open modal dialog, box or file dialog it owns has just closed.
  virtual void OnOwnedModalsClosed() {}

 private:
  friend class UiPort;
  friend class OwnerLock;
  UiPort* port_ = nullptr;  // the port the window is registered with
  WindowHandle handle_ = kNoWindow;
  std::string caption_;
  bool visible_ = false;
  bool enabled_ = true;
  int modal_children_ = 0;  // open modal dialogs, boxes and file dialogs it owns
};

// Shuts the owner out of the user's reach while a modal dialog, box or file dialog it owns is
// open (user-interface thread). The backends' own windows do the same for the system's windows.
class OwnerLock {
 public:
  OwnerLock(UiPort& port, WindowHandle owner);
  ~OwnerLock();
  OwnerLock(const OwnerLock&) = delete;
  OwnerLock& operator=(const OwnerLock&) = delete;

 private:
  UiPort& port_;
  WindowHandle owner_;
};

// ---- The port ---------------------------------------------------------------------------------

// The thread that creates (installs) the port is the user-interface thread. Everything that
// touches windows runs there; calls from other threads are handed over and waited for.
class UiPort {
 public:
  UiPort();
  UiPort(const UiPort&) = delete;
  UiPort& operator=(const UiPort&) = delete;
  virtual ~UiPort();

  // A message box; returns IDOK, IDCANCEL, IDYES or IDNO. From a worker thread the box is shown
  // by the user-interface thread, and the worker waits for the answer.
  int MessageBox(WindowHandle owner, const std::string& text, const std::string& caption, unsigned type);

  // A file dialog (user-interface thread, handed over like the message box).
  FileDialogResult FileDialog(const FileDialogRequest& request);

  // The wait cursor: on or off, no count.
  void SetWaitCursor(bool on);
  bool WaitCursor() const { return wait_cursor_; }

  // How the program's icons look, given by the program at start: `size` x `size` pixels, row by
  // row, each 0xAARRGGBB, empty for an unknown icon. A backend that draws its pictures asks it;
  // one that takes them from the program's resources does not.
  using IconPixelSource = std::function<std::vector<std::uint32_t>(int icon, int size)>;
  void SetIconPixels(IconPixelSource source) { icon_pixels_ = std::move(source); }
  // Puts the icon on an open dialog (user-interface thread): into its pictures that name it, or
  // as its window icon when it shows none. The headless backend shows no pictures.
  virtual void ShowDialogIcon(Dialog& dialog, int icon);

  // Windows by handle or by exact caption (hidden windows too). kNoWindow when none.
  WindowHandle FindWindow(const std::string& caption) const;
  Window* FromHandle(WindowHandle handle) const;
  bool IsWindow(WindowHandle handle) const { return FromHandle(handle) != nullptr; }
  bool EnableWindow(WindowHandle handle, bool enable);
  bool ShowWindow(WindowHandle handle, int command);

  // Queues a message for the window (any thread); false when the window does not exist.
  bool PostMessage(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
  // Delivers a message at once and returns the window's result; from another thread the call is
  // handed to the user-interface thread and waited for. 0 when the window does not exist.
  LResult SendMessage(WindowHandle window, unsigned message, WParam wparam, LParam lparam);
  // Removes and dispatches at most one pending message or handed-over call; never waits.
  // True when something was dispatched.
  bool PumpOneMessage();
  // Pending messages and calls (for tests and diagnostics).
  std::size_t PendingCount() const;

  // Runs the call on the user-interface thread and waits for it (at once when already there).
  void CallOnUiThread(const std::function<void()>& call);
  bool IsUiThread() const { return any_thread_ || std::this_thread::get_id() == ui_thread_; }

  // Dialog hooks, used by Dialog only.
  virtual int RunModal(Dialog& dialog) = 0;
  virtual bool CreateModeless(Dialog& dialog) = 0;
  virtual void DestroyModeless(Dialog& dialog) = 0;

 protected:
  // Backend parts. They always run on the user-interface thread.
  virtual int DoMessageBox(WindowHandle owner, const std::string& text, const std::string& caption, unsigned type) = 0;
  virtual FileDialogResult DoFileDialog(const FileDialogRequest& request) = 0;
  virtual void DoSetWaitCursor(bool on) = 0;
  // Set by a port that has no user-interface thread of its own.
  bool any_thread_ = false;
  // Recording hooks for the transcript of the scripted backend.
  virtual void OnPosted(const Message&) {}
  virtual void OnSent(const Message&) {}
  virtual void OnWindowEnabled(WindowHandle, bool) {}
  virtual void OnWindowShown(WindowHandle, int) {}
  // A message or call was queued (any thread): a backend with its own event loop wakes it.
  virtual void OnQueued() {}
  // After the port's own queue was found empty, a backend may dispatch one of its own events.
  virtual bool PumpBackendEvent() { return false; }
  // Removes and dispatches the first queued message or call, if any (user-interface thread).
  bool DispatchOne();
  // The icon's pixels from the program's source; empty when it gave none.
  std::vector<std::uint32_t> IconPixels(int icon, int size) const;

 private:
  friend class Window;
  struct Item {
    Message message;
    std::function<void()> call;  // a handed-over call when set
  };
  WindowHandle Register(Window* window);
  void Unregister(Window* window);
  void Rename(Window* window, const std::string& caption);

  std::thread::id ui_thread_;
  mutable std::mutex mutex_;
  std::map<WindowHandle, Window*> windows_;
  WindowHandle next_handle_ = 1;
  std::deque<Item> queue_;
  bool wait_cursor_ = false;
  IconPixelSource icon_pixels_;
};

// The process-wide current port. The program installs its own at start (WxUi, or Win32Ui on
// Windows); each test installs a ScriptedUi (its constructor does). Ui() with nothing installed
// answers every question with a clear error (it has no windows, so finds and posts quietly do
// nothing).
UiPort& Ui();
UiPort* CurrentUi();
void SetCurrentUi(UiPort* ui);

// Dispatches up to `count` pending messages, one per try; an empty queue ends no try early.
void PumpMessages(int count);

}  // namespace platform
