// The toolkit-free dialog: a template, the state of its controls by id, and the overridable
// handlers the program's dialogs build on. The backend (scripted or real windows) attaches a
// peer that mirrors the state and feeds the user's input back through the User* calls.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/ui.h"

namespace platform {

class Dialog;

// WM_COMMAND's first parameter: control id in the low word, notification in the high word.
inline constexpr WParam MakeCommandParam(int id, unsigned code) {
  return (static_cast<WParam>(code & 0xFFFF) << 16) | (static_cast<unsigned>(id) & 0xFFFF);
}
inline constexpr int CommandId(WParam wparam) { return static_cast<int>(wparam & 0xFFFF); }
inline constexpr unsigned CommandCode(WParam wparam) { return static_cast<unsigned>((wparam >> 16) & 0xFFFF); }

// The state of one control.
struct ControlState {
  std::string text;
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  int limit = 0;      // edit: most bytes a user can type, 0 = none
  int range_low = 0;  // progress bar
  int range_high = 100;
  int position = 0;
};

// What a backend's window does for the model.
class DialogPeer {
 public:
  virtual ~DialogPeer() = default;
  // A control's state changed (text, check, enabled, visible, limit, progress).
  virtual void ControlChanged(int id) = 0;
  // The program moved the focus to a control: the window's own focus goes there too, wherever
  // the system had put it meanwhile.
  virtual void MoveFocus(int id) = 0;
  // Window state changed (caption, shown, enabled, close item).
  virtual void WindowChanged() = 0;
  // A modal dialog ended.
  virtual void EndModalLoop(int result) = 0;
  // Invalidate: repaint the window.
  virtual void Repaint() {}
};

// Data exchange between controls and the dialog's members (UpdateData).
class DataExchange {
 public:
  DataExchange(Dialog& dialog, bool save) : dialog_(dialog), save_(save) {}
  bool Failed() const { return failed_; }
  // A value that does not pass its check; no flow calls it.
  void Fail() { failed_ = true; }

  void Text(int id, std::string& value);
  // On load: the edit takes at most `count` bytes.
  void MaxChars(int id, int count);

 private:
  Dialog& dialog_;
  bool save_;
  bool failed_ = false;
};

class Dialog : public Window {
 public:
  // The owner is the window the dialog belongs to: the backends keep the dialog in front of it,
  // a modal run shuts it meanwhile, and the dialog stays a top-level window of its own (found by
  // its caption like any other).
  explicit Dialog(const DialogTemplate& tmpl, WindowHandle owner = kNoWindow);
  ~Dialog() override;

  const DialogTemplate& Template() const { return template_; }
  WindowHandle Owner() const { return owner_; }

  // ---- Modal and modeless life ----
  // Runs the dialog modally through the current port, its owner out of the user's reach
  // meanwhile; returns the EndDialog result. From a worker thread the dialog is run by the
  // user-interface thread and the worker waits.
  virtual int DoModal();
  void EndDialog(int result);
  bool HasEnded() const { return ended_; }
  int ModalResult() const { return result_; }
  // Creates the modeless window (hidden unless the template says visible); true on success.
  bool CreateModeless();
  void DestroyWindow();
  // The window exists (a modal run or a modeless window).
  bool IsOpen() const { return open_; }

  // ---- Overridables ----
  virtual bool OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(DataExchange& dx);
  // Sees a user's key before the dialog does; true consumes it.
  virtual bool PreTranslateMessage(const Message& message);
  // Default: WM_COMMAND to OnCommand, WM_CLOSE to OnClose, the rest to DefWindowProc.
  LResult WindowProc(unsigned message, WParam wparam, LParam lparam) override;
  LResult DefWindowProc(unsigned message, WParam wparam, LParam lparam);
  // Command routing: a handler registered with OnCommandId, else IDOK/IDCANCEL to OnOK/OnCancel.
  virtual bool OnCommand(int id, unsigned code);
  // The close box: as the cancel button.
  virtual void OnClose();

  // Registers the handler of a control's click (the message map).
  void OnCommandId(int id, std::function<void()> handler);

  bool UpdateData(bool save = true);

  // ---- Controls ----
  void SetDlgItemText(int id, const std::string& text);
  std::string GetDlgItemText(int id) const;
  bool IsDlgButtonChecked(int id) const;  // for tests; no flow calls it
  // Checks `id` and clears the other buttons from first to last.
  void CheckRadioButton(int first, int last, int id);
  void EnableControl(int id, bool enable);
  // Part of the dialog's interface; no flow calls these three.
  bool IsControlEnabled(int id) const;
  void ShowControl(int id, bool show);
  bool IsControlVisible(int id) const;
  // Moves the focus to a control a user can reach (enabled and shown); any other is refused, as
  // the system refuses it. Disabling or hiding the focused control takes the focus off every
  // control, as the system does.
  void GotoDlgCtrl(int id);
  // The control with the focus; kNoControlId when none has it.
  int FocusedControl() const { return focus_; }
  void LimitText(int id, int bytes);
  void SetProgressRange(int id, int low, int high);
  void SetProgressPos(int id, int position);
  int GetProgressPos(int id) const;  // part of the dialog's interface; no flow calls it
  // Greys (false) or restores the Close item of the system menu and with it the close box.
  void EnableCloseItem(bool enable);
  bool CloseItemEnabled() const { return close_item_; }
  void Invalidate();
  // The state of a control, null when the template has no such id.
  const ControlState* Control(int id) const;
  // The state of the template's control number `index` (controls without an id included).
  const ControlState& ControlAt(std::size_t index) const { return controls_.at(index); }

  // ---- What a user does (the backends call these) ----
  // Each returns false when a user could not do it (no such control, hidden, disabled, or the
  // window itself out of reach: disabled, or the owner of an open modal dialog), and changes
  // nothing then.
  bool UserTypes(int id, const std::string& text);  // for the scripted backend; no flow calls it
  bool UserClicks(int id);
  bool UserPressesKey(unsigned virtual_key);
  bool UserCloses();
  // The focus moved to a control (Tab, a click), or off every control (kNoControlId). While a
  // modal dialog, box or file dialog it owns is open the system's moves are not taken: the
  // focus that dialog found stays, and goes back when it closes.
  bool UserFocuses(int id);

  // ---- Backend side ----
  // Called by the backend when its window exists; runs OnInitDialog.
  void AttachWindow(UiPort& port, DialogPeer* peer);
  void DetachWindow();

 protected:
  void OnWindowStateChanged() override;
  // The last modal dialog, box or file dialog it owned has closed: the system may have put the
  // focus elsewhere (the first tab stop, or nowhere), so it goes back to the control that had it.
  void OnOwnedModalsClosed() override;

 private:
  ControlState* State(int id);
  int IndexOf(int id) const;
  void Changed(int id);
  // The radio group (control indexes) that holds the control at `index`.
  std::vector<int> RadioGroup(int index) const;

  DialogTemplate template_;
  WindowHandle owner_;
  std::vector<ControlState> controls_;  // parallel to template_.controls
  std::map<int, std::function<void()>> commands_;
  UiPort* backend_ = nullptr;
  DialogPeer* peer_ = nullptr;
  bool open_ = false;
  bool modeless_ = false;
  bool ended_ = false;
  int result_ = 0;
  int focus_ = kNoControlId;
  bool close_item_ = true;
};

}  // namespace platform
