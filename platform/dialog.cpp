// The toolkit-free dialog: template, control state and the handlers dialogs override.
#include "platform/dialog.h"

#include "platform/text.h"

namespace platform {

// ---- DataExchange -----------------------------------------------------------------------------

void DataExchange::Text(int id, std::string& value) {
  // Saving (UpdateData(true)) copies the control's text into the member; loading pushes the member
  // into the control. An id the template lacks reads as an empty string and ignores writes.
  if (save_) {
    value = dialog_.GetDlgItemText(id);
  } else {
    dialog_.SetDlgItemText(id, value);
  }
}

void DataExchange::MaxChars(int id, int count) {
  // Only loading sets the limit; saving leaves it as it is.
  if (!save_) dialog_.LimitText(id, count);
}

// ---- Dialog: life -----------------------------------------------------------------------------

Dialog::Dialog(const DialogTemplate& tmpl, WindowHandle owner) : template_(tmpl), owner_(owner) {
  // One state per template control, so an index from IndexOf addresses both vectors. AttachWindow
  // fills the states.
  controls_.resize(template_.controls.size());
}

Dialog::~Dialog() {
  // A modeless window is destroyed through its port first. The second test detaches only what is
  // still open.
  if (open_ && modeless_) DestroyWindow();
  if (open_) DetachWindow();
}

int Dialog::DoModal() {
  modeless_ = false;
  // IDCANCEL stays the result if the lambda never sets it.
  int result = IDCANCEL;
  UiPort& ui = Ui();
  ui.CallOnUiThread([&] {
    // The owner lock lives for the whole RunModal call.
    OwnerLock lock(ui, owner_);
    result = ui.RunModal(*this);
  });
  return result;
}

void Dialog::EndDialog(int result) {
  // The ended flag and result are recorded even without a peer, so HasEnded and ModalResult still
  // report them.
  ended_ = true;
  result_ = result;
  if (peer_ != nullptr) peer_->EndModalLoop(result);
}

bool Dialog::CreateModeless() {
  // A dialog that is already open refuses a second modeless window.
  if (open_) return false;
  modeless_ = true;
  bool created = false;
  UiPort& ui = Ui();
  ui.CallOnUiThread([&] { created = ui.CreateModeless(*this); });
  return created;
}

void Dialog::DestroyWindow() {
  if (!open_) return;
  // A port that went first has already forgotten the window.
  if (modeless_ && backend_ != nullptr && GetSafeHwnd() != kNoWindow) {
    UiPort* backend = backend_;
    backend->CallOnUiThread([&] { backend->DestroyModeless(*this); });
  }
  // open_ is tested again so that DetachWindow runs at most once.
  if (open_) DetachWindow();
}

void Dialog::AttachWindow(UiPort& port, DialogPeer* peer) {
  backend_ = &port;
  peer_ = peer;
  open_ = true;
  // Every attach resets the run state, so a dialog opened again starts fresh: not ended, result 0,
  // no focus, Close item enabled.
  ended_ = false;
  result_ = 0;
  focus_ = kNoControlId;
  close_item_ = true;
  // Control states are rebuilt from the template on each attach. For example, a kDisabled style
  // gives enabled = false. Checks and progress go back to ControlState's defaults.
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    const ControlTemplate& c = template_.controls[i];
    ControlState s;
    s.text = c.text;
    s.visible = (c.style & control_style::kHidden) == 0;
    s.enabled = (c.style & control_style::kDisabled) == 0;
    s.limit = c.limit;
    controls_[i] = s;
  }
  SetCaption(template_.caption);
  RegisterWindow(&port);
  // A modal dialog is shown at once; a modeless one when the template says so or when shown.
  bool visible = !modeless_ || (template_.style & dialog_style::kVisible) != 0;
  if (visible) Window::ShowWindow(SW_SHOW);
  // OnInitDialog runs after the states and visibility are set, so its UpdateData(false) writes
  // into fresh controls. The peer hears of the window only afterwards.
  OnInitDialog();
  if (peer_ != nullptr) peer_->WindowChanged();
}

void Dialog::DetachWindow() {
  // The window is hidden while it is still registered, then the peer is dropped and the window
  // unregistered.
  if (IsVisible()) Window::ShowWindow(SW_HIDE);
  peer_ = nullptr;
  open_ = false;
  UnregisterWindow();
}

void Dialog::OnWindowStateChanged() {
  if (peer_ != nullptr) peer_->WindowChanged();
}

void Dialog::OnOwnedModalsClosed() {
  // The focus is restored only when a control had it.
  if (peer_ != nullptr && focus_ != kNoControlId) peer_->MoveFocus(focus_);
}

// ---- Dialog: overridables ---------------------------------------------------------------------

bool Dialog::OnInitDialog() {
  // The default loads the members into the controls.
  UpdateData(false);
  return true;
}

void Dialog::OnOK() {
  // A failed exchange keeps the dialog open.
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

void Dialog::DoDataExchange(DataExchange&) {}

bool Dialog::PreTranslateMessage(const Message&) { return false; }

LResult Dialog::WindowProc(unsigned message, WParam wparam, LParam lparam) {
  switch (message) {
    // 1 when OnCommand handled the command, else 0.
    case WM_COMMAND: return OnCommand(CommandId(wparam), CommandCode(wparam)) ? 1 : 0;
    case WM_CLOSE: OnClose(); return 0;
    default: return DefWindowProc(message, wparam, lparam);
  }
}

// Every message not routed above ends here with 0.
LResult Dialog::DefWindowProc(unsigned, WParam, LParam) { return 0; }

bool Dialog::OnCommand(int id, unsigned code) {
  // Only button clicks are routed; other notifications return false.
  if (code != BN_CLICKED) return false;
  auto it = commands_.find(id);
  // A registered handler wins over the IDOK/IDCANCEL defaults, so OnCommandId(IDOK, ...) replaces
  // OnOK.
  if (it != commands_.end()) {
    it->second();
    return true;
  }
  if (id == IDOK) {
    OnOK();
    return true;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

// The close box acts as a cancel click, so a handler registered for IDCANCEL runs too.
void Dialog::OnClose() { OnCommand(IDCANCEL, BN_CLICKED); }

void Dialog::OnCommandId(int id, std::function<void()> handler) { commands_[id] = std::move(handler); }

bool Dialog::UpdateData(bool save) {
  DataExchange dx(*this, save);
  DoDataExchange(dx);
  // True unless some exchange called Fail.
  return !dx.Failed();
}

// ---- Dialog: controls -------------------------------------------------------------------------

int Dialog::IndexOf(int id) const {
  // The first control with the id wins.
  for (std::size_t i = 0; i < template_.controls.size(); ++i) {
    if (template_.controls[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

ControlState* Dialog::State(int id) {
  int i = IndexOf(id);
  return i < 0 ? nullptr : &controls_[i];
}

const ControlState* Dialog::Control(int id) const {
  int i = IndexOf(id);
  return i < 0 ? nullptr : &controls_[i];
}

void Dialog::Changed(int id) {
  // Without a peer, the change stays only in the state.
  if (peer_ != nullptr) peer_->ControlChanged(id);
}

void Dialog::SetDlgItemText(int id, const std::string& text) {
  if (ControlState* s = State(id)) {
    s->text = text;
    Changed(id);
  }
}

std::string Dialog::GetDlgItemText(int id) const {
  const ControlState* s = Control(id);
  return s == nullptr ? std::string() : s->text;
}

bool Dialog::IsDlgButtonChecked(int id) const {
  const ControlState* s = Control(id);
  return s != nullptr && s->checked;
}

// Every control whose id lies in [first, last] is touched, whatever its kind. For example, first
// 10, last 12, id 11 checks 11 and clears 10 and 12. An id outside the range clears them all.
void Dialog::CheckRadioButton(int first, int last, int id) {
  for (std::size_t i = 0; i < template_.controls.size(); ++i) {
    int cid = template_.controls[i].id;
    if (cid >= first && cid <= last) {
      controls_[i].checked = cid == id;
      Changed(cid);
    }
  }
}

void Dialog::EnableControl(int id, bool enable) {
  if (ControlState* s = State(id)) {
    s->enabled = enable;
    // Disabling the focused control leaves no control focused.
    if (!enable && focus_ == id) focus_ = kNoControlId;
    Changed(id);
  }
}

bool Dialog::IsControlEnabled(int id) const {
  const ControlState* s = Control(id);
  return s != nullptr && s->enabled;
}

void Dialog::ShowControl(int id, bool show) {
  if (ControlState* s = State(id)) {
    s->visible = show;
    if (!show && focus_ == id) focus_ = kNoControlId;
    Changed(id);
  }
}

bool Dialog::IsControlVisible(int id) const {
  const ControlState* s = Control(id);
  return s != nullptr && s->visible;
}

void Dialog::GotoDlgCtrl(int id) {
  const ControlState* s = State(id);
  // An unreachable control is refused without notice; the focus stays where it was.
  if (s == nullptr || !s->enabled || !s->visible) return;
  focus_ = id;
  if (peer_ != nullptr) peer_->MoveFocus(id);
}

void Dialog::LimitText(int id, int bytes) {
  if (ControlState* s = State(id)) {
    s->limit = bytes;
    Changed(id);
  }
}

void Dialog::SetProgressRange(int id, int low, int high) {
  if (ControlState* s = State(id)) {
    s->range_low = low;
    s->range_high = high;
    Changed(id);
  }
}

void Dialog::SetProgressPos(int id, int position) {
  if (ControlState* s = State(id)) {
    // The position is clamped into the range: with 0..100, a position of 150 is stored as 100.
    if (position < s->range_low) position = s->range_low;
    if (position > s->range_high) position = s->range_high;
    s->position = position;
    Changed(id);
  }
}

int Dialog::GetProgressPos(int id) const {
  const ControlState* s = Control(id);
  return s == nullptr ? 0 : s->position;
}

void Dialog::EnableCloseItem(bool enable) {
  close_item_ = enable;
  if (peer_ != nullptr) peer_->WindowChanged();
}

void Dialog::Invalidate() {
  if (peer_ != nullptr) peer_->Repaint();
}

// ---- Dialog: the user's input -----------------------------------------------------------------

std::vector<int> Dialog::RadioGroup(int index) const {
  const auto& controls = template_.controls;
  // Walk back to the group's start: stop at a control with kGroup, or when the previous control is
  // not an AutoRadio. With radios at 3, 4 and 5 and kGroup on 3, index 5 gives 3.
  int first = index;
  while (first > 0 && !(controls[first].style & control_style::kGroup) &&
         controls[first - 1].kind == ControlKind::AutoRadio) {
    --first;
  }
  std::vector<int> group;
  // Collect forward until a control that is not a radio, or the next kGroup.
  for (std::size_t i = first; i < controls.size(); ++i) {
    if (controls[i].kind != ControlKind::AutoRadio) break;
    if (static_cast<int>(i) > first && (controls[i].style & control_style::kGroup)) break;
    group.push_back(static_cast<int>(i));
  }
  return group;
}

bool Dialog::UserTypes(int id, const std::string& text) {
  int i = IndexOf(id);
  if (i < 0 || !open_ || !TakesInput()) return false;
  const ControlTemplate& c = template_.controls[i];
  ControlState& s = controls_[i];
  // Only a shown, enabled, writable edit or IP address control takes typing.
  if ((c.kind != ControlKind::Edit && c.kind != ControlKind::IpAddress) || !s.visible || !s.enabled ||
      (c.style & control_style::kReadOnly)) {
    return false;
  }
  std::string typed;
  // A CP932 lead byte is taken with the byte after it. A lead byte at the very end is taken alone.
  for (std::size_t k = 0; k < text.size(); ++k) {
    unsigned char b = static_cast<unsigned char>(text[k]);
    bool pair = IsSjisLeadByte(b) && k + 1 < text.size();
    std::size_t width = pair ? 2 : 1;
    // A digits-only edit refuses every other key; a full edit refuses further characters.
    if ((c.style & control_style::kNumber) && (pair || b < '0' || b > '9')) {
      k += width - 1;
      continue;
    }
    // The limit counts bytes. With limit 3, "ab" followed by a pair stops at "ab".
    if (s.limit > 0 && typed.size() + width > static_cast<std::size_t>(s.limit)) break;
    typed.append(text, k, width);
    k += width - 1;
  }
  // The typed text replaces the control's text; it is not appended.
  s.text = typed;
  focus_ = id;
  Changed(id);
  return true;
}

bool Dialog::UserClicks(int id) {
  int i = IndexOf(id);
  if (i < 0 || !open_ || !TakesInput()) return false;
  const ControlTemplate& c = template_.controls[i];
  if (!controls_[i].visible || !controls_[i].enabled) return false;
  switch (c.kind) {
    case ControlKind::AutoRadio:
      // Check the clicked radio, clear the rest of its group, and notify each.
      for (int k : RadioGroup(i)) {
        controls_[k].checked = k == i;
        Changed(template_.controls[k].id);
      }
      break;
    case ControlKind::CheckBox:
      // A check box flips its state.
      controls_[i].checked = !controls_[i].checked;
      Changed(id);
      break;
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton: break;
    default:  // clicking anything else only moves the focus
      focus_ = id;
      return true;
  }
  focus_ = id;
  // The click goes through WindowProc as a BN_CLICKED WM_COMMAND, so overrides see it.
  WindowProc(WM_COMMAND, MakeCommandParam(id, BN_CLICKED), 0);
  return true;
}

bool Dialog::UserPressesKey(unsigned virtual_key) {
  if (!open_ || !TakesInput()) return false;
  Message m{GetSafeHwnd(), WM_KEYDOWN, virtual_key, 0};
  // PreTranslateMessage sees the key first and may consume it.
  if (PreTranslateMessage(m)) return true;
  if (virtual_key == VK_RETURN) {
    // The focused push button, else the default button, else IDOK.
    int target = IDOK;
    int i = IndexOf(focus_);
    if (i >= 0 && (template_.controls[i].kind == ControlKind::PushButton ||
                   template_.controls[i].kind == ControlKind::DefaultPushButton)) {
      target = focus_;
    } else {
      for (const ControlTemplate& c : template_.controls) {
        if (c.kind == ControlKind::DefaultPushButton) {
          target = c.id;
          break;
        }
      }
    }
    const ControlState* s = Control(target);
    // A disabled or hidden target consumes the key and does nothing. A target with no control,
    // such as a missing IDOK, is still sent.
    if (s != nullptr && (!s->enabled || !s->visible)) return true;
    WindowProc(WM_COMMAND, MakeCommandParam(target, BN_CLICKED), 0);
  } else if (virtual_key == VK_ESCAPE) {
    const ControlState* s = Control(IDCANCEL);
    // Escape checks only that IDCANCEL is enabled, not that it is visible.
    if (s != nullptr && !s->enabled) return true;
    WindowProc(WM_COMMAND, MakeCommandParam(IDCANCEL, BN_CLICKED), 0);
  }
  // Every other key is consumed without effect.
  return true;
}

bool Dialog::UserFocuses(int id) {
  if (!open_ || !TakesInput()) return false;
  // kNoControlId, taking the focus off every control, is always accepted.
  if (id != kNoControlId) {
    const ControlState* s = Control(id);
    if (s == nullptr || !s->visible || !s->enabled) return false;
  }
  focus_ = id;
  return true;
}

bool Dialog::UserCloses() {
  // A greyed Close item refuses the close.
  if (!open_ || !TakesInput() || !close_item_) return false;
  if ((template_.style & dialog_style::kSystemMenu) == 0) return false;  // no close box
  WindowProc(WM_CLOSE, 0, 0);
  return true;
}

}  // namespace platform
