// The port's side of the Windows backend: mirrors each dialog model into its native window and
// feeds the user's input back through the model.
#include "platform/win32/ui_win32.h"

namespace platform {

// The port's numbers are Windows' own; ui_native.cpp checks the same constants against the
// system's headers.
static_assert(MB_OK == native::kBoxOk && MB_OKCANCEL == native::kBoxOkCancel &&
              MB_YESNOCANCEL == native::kBoxYesNoCancel && MB_YESNO == native::kBoxYesNo &&
              MB_TYPEMASK == native::kBoxButtonMask);
static_assert(MB_ICONHAND == native::kBoxIconHand && MB_ICONQUESTION == native::kBoxIconQuestion &&
              MB_ICONEXCLAMATION == native::kBoxIconExclamation && MB_ICONASTERISK == native::kBoxIconAsterisk &&
              MB_ICONMASK == native::kBoxIconMask);
static_assert(MB_DEFBUTTON2 == native::kBoxDefaultButton2 && MB_DEFMASK == native::kBoxDefaultMask);
static_assert(MB_SYSTEMMODAL == native::kBoxSystemModal && MB_SETFOREGROUND == native::kBoxSetForeground &&
              MB_TOPMOST == native::kBoxTopmost);
static_assert(IDOK == native::kResultOk && IDCANCEL == native::kResultCancel && IDYES == native::kResultYes &&
              IDNO == native::kResultNo);
// KeyPressed relies on these two key codes matching.
static_assert(VK_RETURN == native::kKeyReturn && VK_ESCAPE == native::kKeyEscape);

namespace {

// The box styles the backend passes on; anything else the program never asks for.
constexpr unsigned kBoxStyleBits = MB_TYPEMASK | MB_ICONMASK | MB_DEFMASK | MB_SYSTEMMODAL | MB_SETFOREGROUND |
                                   MB_TOPMOST;

}  // namespace

// One dialog's native window: the model's peer and the receiver of the window's events.
class Win32DialogWindow : public DialogPeer, public native::DialogEvents {
 public:
  // Holds only references: the model and the port must outlive this object, which Win32Ui keeps in
  // windows_ until Drop or its own destructor frees it.
  Win32DialogWindow(Dialog& model, Win32Ui& ui, bool modal) : model_(model), ui_(ui), modal_(modal) {}

  bool Create(native::NativeWindow owner) {
    // Passing this as the event receiver is what routes the native window's clicks, edits, focus,
    // keys and close requests into the DialogEvents methods below.
    window_ = native::CreateDialogWindow(model_.Template(), owner, this);
    return window_ != nullptr;
  }
  void Destroy() {
    // Clearing window_ makes later SyncIndex, WindowChanged and MoveFocus calls return without
    // touching the system.
    native::DestroyDialogWindow(window_);
    window_ = nullptr;
  }
  native::NativeWindow Handle() const { return window_; }
  void SetShownByLoop() { shown_by_loop_ = true; }

  // Used right after AttachWindow, so the new window starts out matching every control's state and
  // the window flags of the model.
  void SyncAll() {
    for (std::size_t i = 0; i < model_.Template().controls.size(); ++i) SyncIndex(i);
    WindowChanged();
  }

  // ---- DialogPeer ----
  void ControlChanged(int id) override {
    const auto& controls = model_.Template().controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      // The loop does not stop at the first match, so each control sharing the id is refreshed.
      if (controls[i].id == id) SyncIndex(i);
    }
  }

  void WindowChanged() override {
    if (window_ == nullptr) return;
    native::WindowView view;
    view.caption = model_.Caption();
    view.enabled = model_.IsEnabled();
    // A modal window is shown by its modal loop, not before.
    view.visible = model_.IsVisible() && (!modal_ || shown_by_loop_);
    view.close_item = model_.CloseItemEnabled();
    native::SyncWindow(window_, view);
  }

  void MoveFocus(int id) override {
    const auto& controls = model_.Template().controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      // The native side addresses controls by their index in the template, not by their id.
      if (controls[i].id == id && window_ != nullptr) native::FocusControl(window_, static_cast<int>(i));
    }
  }

  // The model keeps the result itself; the wake only makes the running loop test its end condition
  // again.
  void EndModalLoop(int) override { ui_.WakeLoop(); }

  void Repaint() override { native::Repaint(window_); }

  // ---- DialogEvents ----
  void Clicked(int index) override {
    // An auto radio has checked itself and cleared its group already: a click the model
    // refuses (its window out of reach) puts the model's checks back.
    if (model_.UserClicks(IdAt(index))) return;
    // Reached only when UserClicks returns false: every auto radio is resynced to undo the checks
    // the system made on its own.
    const auto& controls = model_.Template().controls;
    for (std::size_t i = 0; i < controls.size(); ++i) {
      if (controls[i].kind == ControlKind::AutoRadio) SyncIndex(i);
    }
  }

  void EditChanged(int index, const std::string& text) override {
    const int id = IdAt(index);
    // A control with no id has no model text, so its edits are dropped.
    if (id != kNoControlId) model_.SetDlgItemText(id, text);
  }

  // A negative index means no control has the focus any more, and the model is told so.
  void FocusMoved(int index) override { model_.UserFocuses(index < 0 ? kNoControlId : IdAt(index)); }

  bool KeyPressed(unsigned key) override {
    // Any key other than Return is passed as VK_ESCAPE; the model's answer says whether it took
    // the key.
    return model_.UserPressesKey(key == native::kKeyReturn ? VK_RETURN : VK_ESCAPE);
  }

  void CloseRequested() override { model_.UserCloses(); }

 private:
  // at() throws std::out_of_range for an index outside the template rather than reading past it.
  int IdAt(int index) const { return model_.Template().controls.at(static_cast<std::size_t>(index)).id; }

  // Copies control i's whole model state into one view and hands it over in a single native call.
  void SyncIndex(std::size_t i) {
    if (window_ == nullptr) return;
    const ControlState& s = model_.ControlAt(i);
    native::ControlView view;
    view.text = s.text;
    view.checked = s.checked;
    view.enabled = s.enabled;
    view.visible = s.visible;
    view.limit = s.limit;
    view.range_low = s.range_low;
    view.range_high = s.range_high;
    view.position = s.position;
    native::SyncControl(window_, static_cast<int>(i), view);
  }

  Dialog& model_;
  Win32Ui& ui_;
  bool modal_;
  // Set only by RunModal, just before the modal loop; until then a modal window stays hidden.
  bool shown_by_loop_ = false;
  native::NativeWindow window_ = nullptr;
};

// ---- Win32Ui ------------------------------------------------------------------------------------

Win32Ui::Win32Ui() : previous_(CurrentUi()) {
  // Each wake dispatches one queued message or handed-over call, whichever loop runs.
  waker_ = native::CreateWaker([this] { DispatchOne(); });
  // The waker exists before the port is installed, so OnQueued can wake a loop from the first
  // message queued here.
  SetCurrentUi(this);
}

Win32Ui::~Win32Ui() {
  SetCurrentUi(previous_);
  // Each dialog is detached from its peer before the window is destroyed, so the model no longer
  // calls into it.
  for (auto& [dialog, window] : windows_) {
    dialog->DetachWindow();
    window->Destroy();
  }
  windows_.clear();
  // The waker goes last, after every window its callback could reach.
  native::DestroyWaker(waker_);
}

native::NativeWindow Win32Ui::NativeOf(WindowHandle handle) const {
  // Only a handle that resolves to a Dialog can have a native window; anything else gives null.
  auto* dialog = dynamic_cast<Dialog*>(FromHandle(handle));
  if (dialog == nullptr) return nullptr;
  return WindowOf(*dialog);
}

native::NativeWindow Win32Ui::WindowOf(const Dialog& dialog) const {
  // The const_cast only matches the map's non-const key type; find changes nothing.
  auto it = windows_.find(const_cast<Dialog*>(&dialog));
  return it == windows_.end() ? nullptr : it->second->Handle();
}

Win32DialogWindow* Win32Ui::Build(Dialog& dialog, bool modal) {
  auto window = std::make_unique<Win32DialogWindow>(dialog, *this, modal);
  // On failure the unique_ptr frees the object and windows_ gets no entry.
  if (!window->Create(NativeOf(dialog.Owner()))) return nullptr;
  Win32DialogWindow* raw = window.get();
  // The map owns the window from here; the raw pointer returned stays valid until Drop erases the
  // entry.
  windows_[&dialog] = std::move(window);
  return raw;
}

void Win32Ui::Drop(Dialog& dialog) {
  auto it = windows_.find(&dialog);
  // Detached even when no window was recorded, so the model keeps no peer pointer to an object
  // about to be freed.
  dialog.DetachWindow();
  if (it == windows_.end()) return;
  it->second->Destroy();
  windows_.erase(it);
}

int Win32Ui::RunModal(Dialog& dialog) {
  Win32DialogWindow* w = Build(dialog, true);
  // A dialog the system cannot build reads as cancelled, so callers keep to their cancel path.
  if (w == nullptr) return IDCANCEL;
  dialog.AttachWindow(*this, w);
  w->SyncAll();
  // A dialog that already ended during attach or the first sync skips the loop and returns its
  // result at once.
  if (!dialog.HasEnded()) {
    // The loop shuts the owner first, then shows the dialog.
    w->SetShownByLoop();
    native::RunModalLoop(w->Handle(), NativeOf(dialog.Owner()),
                         [&dialog] { return dialog.HasEnded() || !dialog.IsOpen(); });
  }
  // A dialog that closed without ending, so IsOpen turned false, reports IDCANCEL.
  const int result = dialog.HasEnded() ? dialog.ModalResult() : IDCANCEL;
  // Drop runs on every path once the window was built, so no finished modal dialog stays in
  // windows_.
  Drop(dialog);
  return result;
}

bool Win32Ui::CreateModeless(Dialog& dialog) {
  Win32DialogWindow* w = Build(dialog, false);
  // When the system cannot build the window, false is returned and the dialog stays unattached.
  if (w == nullptr) return false;
  dialog.AttachWindow(*this, w);
  w->SyncAll();
  return true;
}

void Win32Ui::DestroyModeless(Dialog& dialog) { Drop(dialog); }

void Win32Ui::ShowDialogIcon(Dialog& dialog, int icon) {
  // When the template shows a picture of this icon, nothing is done here.
  if (!dialog.Template().ShowsIcon(icon)) native::SetDialogIcon(WindowOf(dialog), icon);
}

int Win32Ui::DoMessageBox(WindowHandle owner, const std::string& text, const std::string& caption, unsigned type) {
  // Style bits outside kBoxStyleBits are dropped; any result other than OK, Yes or No becomes
  // IDCANCEL.
  switch (native::ShowMessageBox(NativeOf(owner), text, caption, type & kBoxStyleBits)) {
    case native::kResultOk: return IDOK;
    case native::kResultYes: return IDYES;
    case native::kResultNo: return IDNO;
    default: return IDCANCEL;
  }
}

FileDialogResult Win32Ui::DoFileDialog(const FileDialogRequest& request) {
  native::FileRequest r;
  r.open = request.open;
  r.owner = NativeOf(request.owner);
  r.title = request.title;
  r.filter = request.filter;
  r.default_extension = request.default_extension;
  r.initial_name = request.initial_name;
  r.overwrite_prompt = request.overwrite_prompt;
  r.hide_read_only = request.hide_read_only;
  std::string path;
  // A dialog that returns false gives a default FileDialogResult.
  if (!native::ShowFileDialog(r, path)) return FileDialogResult{};
  return MakeFileDialogResult(path);
}

void Win32Ui::DoSetWaitCursor(bool on) { native::SetWaitCursor(on); }

// The waker's callback then runs DispatchOne for the queued item.
void Win32Ui::OnQueued() { native::Wake(waker_); }

bool Win32Ui::PumpBackendEvent() { return native::PumpOneMessage(); }

int RunWithWin32Ui(int, char**, const std::function<int()>& body) {
  // The port lives exactly as long as body, so every dialog the body opens runs against it and the
  // previous port comes back afterwards.
  Win32Ui ui;
  return body();
}

}  // namespace platform
