// The user-interface port every dialog, box and message goes through.
#include "platform/ui.h"

#include <atomic>
#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace platform {

// ---- File dialog helpers ------------------------------------------------------------------------

FileDialogResult MakeFileDialogResult(const std::string& path) {
  FileDialogResult r;
  r.ok = true;
  r.path = path;
  // "/a/b.txt" gives folder "/a/" and name "b.txt"; a path with no '/' leaves the folder empty.
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    r.name = path;
  } else {
    r.folder = path.substr(0, slash + 1);
    r.name = path.substr(slash + 1);
  }
  return r;
}

std::string WithDefaultExtension(const std::string& path, const std::string& ext) {
  if (ext.empty()) return path;
  std::size_t slash = path.find_last_of('/');
  std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  // Only the file name is searched, so the dot in "/d/v1.2/save" does not count and "qbdat" gives
  // "/d/v1.2/save.qbdat"; a leading dot counts, and a path ending in '/' is returned unchanged.
  if (path.find('.', name) != std::string::npos || name == path.size()) return path;
  return path + "." + ext;
}

// ---- Window -------------------------------------------------------------------------------------

Window::~Window() { UnregisterWindow(); }

LResult Window::WindowProc(unsigned, WParam, LParam) { return 0; }

void Window::SetCaption(const std::string& caption) {
  // Workers look windows up by caption, so a registered window changes it under the port's lock.
  if (port_ != nullptr) {
    port_->Rename(this, caption);
  } else {
    caption_ = caption;
  }
  // The hook runs after the change whether or not the window is registered.
  OnWindowStateChanged();
}

void Window::ShowWindow(int command) {
  // Every command other than SW_HIDE counts as shown.
  visible_ = command != SW_HIDE;
  if (port_ != nullptr) port_->OnWindowShown(handle_, command);
  OnWindowStateChanged();
}

void Window::EnableWindow(bool enable) {
  enabled_ = enable;
  if (port_ != nullptr) port_->OnWindowEnabled(handle_, enable);
  OnWindowStateChanged();
}

void Window::RegisterWindow(UiPort* port) {
  // A second registration does nothing; the window keeps its first port and handle.
  if (port_ != nullptr) return;
  port_ = port != nullptr ? port : &Ui();
  handle_ = port_->Register(this);
}

void Window::UnregisterWindow() {
  if (port_ == nullptr) return;
  port_->Unregister(this);
  port_ = nullptr;
  // Resetting the handle makes GetSafeHwnd report kNoWindow from now on.
  handle_ = kNoWindow;
}

OwnerLock::OwnerLock(UiPort& port, WindowHandle owner) : port_(port), owner_(owner) {
  // An owner that names no window (kNoWindow included) is counted nowhere, and the destructor then
  // finds nothing to release either.
  if (Window* w = port_.FromHandle(owner_)) ++w->modal_children_;
}

OwnerLock::~OwnerLock() {
  // The owner may have gone meanwhile; its handle then names nothing.
  if (Window* w = port_.FromHandle(owner_)) {
    // The hook fires only when the count reaches zero, so nested modals on one owner report once.
    if (--w->modal_children_ == 0) w->OnOwnedModalsClosed();
  }
}

// ---- UiPort -------------------------------------------------------------------------------------

UiPort::UiPort() : ui_thread_(std::this_thread::get_id()) {}

// Windows that outlive the port are cut loose, so their destructors' UnregisterWindow no longer
// reaches this port.
UiPort::~UiPort() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& [handle, window] : windows_) {
    window->port_ = nullptr;
    window->handle_ = kNoWindow;
  }
  windows_.clear();
}

WindowHandle UiPort::Register(Window* window) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Handles start at 1 and only grow, so no handle is reused and 0 stays kNoWindow.
  WindowHandle h = next_handle_++;
  windows_[h] = window;
  return h;
}

void UiPort::Unregister(Window* window) {
  std::lock_guard<std::mutex> lock(mutex_);
  windows_.erase(window->handle_);
}

void UiPort::Rename(Window* window, const std::string& caption) {
  std::lock_guard<std::mutex> lock(mutex_);
  window->caption_ = caption;
}

Window* UiPort::FromHandle(WindowHandle handle) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = windows_.find(handle);
  return it == windows_.end() ? nullptr : it->second;
}

WindowHandle UiPort::FindWindow(const std::string& caption) const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const auto& [handle, window] : windows_) {
    // Of several windows with the same caption, the one with the lowest handle is found.
    if (window->caption_ == caption) return handle;
  }
  return kNoWindow;
}

bool UiPort::EnableWindow(WindowHandle handle, bool enable) {
  bool found = false;
  // found stays false when the handle names no window.
  CallOnUiThread([&] {
    if (Window* w = FromHandle(handle)) {
      w->EnableWindow(enable);
      found = true;
    }
  });
  return found;
}

bool UiPort::ShowWindow(WindowHandle handle, int command) {
  bool found = false;
  CallOnUiThread([&] {
    if (Window* w = FromHandle(handle)) {
      w->ShowWindow(command);
      found = true;
    }
  });
  return found;
}

bool UiPort::PostMessage(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
  Message m{window, message, wparam, lparam};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The check and the push share one lock, so a message for an unknown window is never queued
    // and the hooks do not run.
    if (windows_.count(window) == 0) return false;
    queue_.push_back(Item{m, nullptr});
  }
  // The hooks run after the lock is released.
  OnPosted(m);
  OnQueued();
  return true;
}

LResult UiPort::SendMessage(WindowHandle window, unsigned message, WParam wparam, LParam lparam) {
  LResult result = 0;
  CallOnUiThread([&] {
    Window* w = FromHandle(window);
    if (w == nullptr) return;
    OnSent(Message{window, message, wparam, lparam});
    result = w->WindowProc(message, wparam, lparam);
  });
  return result;
}

bool UiPort::DispatchOne() {
  Item item;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty()) return false;
    // The item is taken out under the lock but run after it is released, so the call or WindowProc
    // can post and queue again.
    item = std::move(queue_.front());
    queue_.pop_front();
  }
  if (item.call) {
    item.call();
    return true;
  }
  // The window may have gone since the post; the message then goes nowhere.
  if (Window* w = FromHandle(item.message.window)) {
    w->WindowProc(item.message.message, item.message.wparam, item.message.lparam);
  }
  return true;
}

bool UiPort::PumpOneMessage() {
  // Off the user-interface thread nothing is dispatched.
  if (!IsUiThread()) return false;
  if (DispatchOne()) return true;
  // Backend events are pumped only once the port's own queue is empty.
  return PumpBackendEvent();
}

std::size_t UiPort::PendingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size();
}

namespace {
struct HandOver {
  std::mutex mutex;
  std::condition_variable done_cv;
  bool done = false;
};
}  // namespace

void UiPort::CallOnUiThread(const std::function<void()>& call) {
  // On the user-interface thread the call runs inline, because waiting there would leave nobody to
  // dispatch it.
  if (IsUiThread()) {
    call();
    return;
  }
  // The state is shared so that the waiter and the queued call can each use it whatever order they
  // finish in.
  auto state = std::make_shared<HandOver>();
  auto wrapped = [state, &call] {
    // The caller waits until `done`, so `call` is alive while this runs. A failure is reported
    // on the user-interface thread (where a test sees it); the worker goes on with its default.
    std::exception_ptr failure;
    try {
      call();
    } catch (...) {
      failure = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(state->mutex);
      state->done = true;
    }
    state->done_cv.notify_all();
    // The failure is rethrown only after done is set, so the worker is released first and the
    // exception leaves DispatchOne on the user-interface thread.
    if (failure) std::rethrow_exception(failure);
  };
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(Item{Message{}, wrapped});
  }
  OnQueued();
  std::unique_lock<std::mutex> lock(state->mutex);
  // The predicate covers a notify that comes before the wait and spurious wakeups.
  state->done_cv.wait(lock, [&] { return state->done; });
}

int UiPort::MessageBox(WindowHandle owner, const std::string& text, const std::string& caption, unsigned type) {
  // IDCANCEL stays the answer when the box throws.
  int result = IDCANCEL;
  CallOnUiThread([&] {
    // The owner stays out of reach for as long as the box is open, and is released when the lambda
    // returns.
    OwnerLock lock(*this, owner);
    result = DoMessageBox(owner, text, caption, type);
  });
  return result;
}

FileDialogResult UiPort::FileDialog(const FileDialogRequest& request) {
  FileDialogResult result;
  CallOnUiThread([&] {
    OwnerLock lock(*this, request.owner);
    result = DoFileDialog(request);
  });
  return result;
}

void UiPort::SetWaitCursor(bool on) {
  CallOnUiThread([&] {
    // The flag is set on the user-interface thread together with the backend's cursor.
    wait_cursor_ = on;
    DoSetWaitCursor(on);
  });
}

// The default shows no icon.
void UiPort::ShowDialogIcon(Dialog&, int) {}

std::vector<std::uint32_t> UiPort::IconPixels(int icon, int size) const {
  return icon_pixels_ ? icon_pixels_(icon, size) : std::vector<std::uint32_t>();
}

// ---- The current port ---------------------------------------------------------------------------

namespace {

// Stands in while no port is installed: it has no windows, and every question to the user is
// an error that names what was asked.
class NoUi final : public UiPort {
 public:
  // With any_thread_ set, every call runs inline on the calling thread, so these errors reach the
  // caller directly.
  NoUi() { any_thread_ = true; }
  int RunModal(Dialog&) override { throw std::logic_error("dialog shown with no UiPort installed"); }
  bool CreateModeless(Dialog&) override { throw std::logic_error("modeless dialog created with no UiPort installed"); }
  void DestroyModeless(Dialog&) override {}

 protected:
  int DoMessageBox(WindowHandle, const std::string& text, const std::string& caption, unsigned) override {
    throw std::logic_error("message box with no UiPort installed: [" + Cp932ToUtf8(caption) + "] " + Cp932ToUtf8(text));
  }
  FileDialogResult DoFileDialog(const FileDialogRequest& request) override {
    throw std::logic_error("file dialog with no UiPort installed: " + Cp932ToUtf8(request.title));
  }
  void DoSetWaitCursor(bool) override {}
};

// Atomic so that workers can read the port while the user-interface thread installs another.
std::atomic<UiPort*> g_current{nullptr};

}  // namespace

UiPort* CurrentUi() { return g_current.load(); }

void SetCurrentUi(UiPort* ui) { g_current.store(ui); }

UiPort& Ui() {
  if (UiPort* ui = g_current.load()) return *ui;
  // Created on first use, and only when no port is installed.
  static NoUi none;
  return none;
}

void PumpMessages(int count) {
  // Each try takes at most one item, and an empty queue does not end the loop; off the
  // user-interface thread each try does nothing.
  for (int i = 0; i < count; ++i) Ui().PumpOneMessage();
}

}  // namespace platform
