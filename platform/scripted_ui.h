// The headless backend for tests: a scripted user answers every box and dialog from a queue of
// expected interactions, and a transcript records everything shown, posted, sent and enabled.
// An interaction that the script does not expect fails the test with a message naming it.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/ui.h"

namespace platform {

// Thrown (on the user-interface thread) for an interaction the script did not expect.
class ScriptFailure : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// What the scripted user does in one modal dialog, in order. The dialog must have ended when the
// steps are done; a step the user could not do (hidden or disabled control) fails the test.
class DialogScript {
 public:
  DialogScript& Type(int id, const std::string& text);  // replaces the edit's text
  DialogScript& Click(int id);                          // buttons, radios, check boxes
  DialogScript& Key(unsigned virtual_key);              // VK_RETURN, VK_ESCAPE
  DialogScript& Close();                                // the close box
  // Looks at (or asserts on) the open dialog at this point.
  DialogScript& Inspect(std::function<void(Dialog&)> look);
  // Pumps messages (workers' boxes and dialogs among them) until `done` holds; fails after
  // `timeout_ms` of real time.
  DialogScript& PumpUntil(std::function<bool()> done, int timeout_ms = 10000);

  struct Step {
    enum class What { Type, Click, Key, Close, Inspect, PumpUntil } what = What::Click;
    int id = 0;  // control id, key, or the time-out of PumpUntil
    std::string text;
    std::function<void(Dialog&)> look;
    std::function<bool()> done;
  };
  const std::vector<Step>& Steps() const { return steps_; }

 private:
  std::vector<Step> steps_;
};

// A window of another program (a browser, for instance) that a test stands up so that the code
// under test finds it by its caption.
class StandInWindow : public Window {
 public:
  explicit StandInWindow(const std::string& caption) {
    SetCaption(caption);
    RegisterWindow();
  }
};

class ScriptedUi : public UiPort {
 public:
  // Installs itself as the current port (the constructing thread is the user-interface thread);
  // the destructor puts the previous port back.
  ScriptedUi();
  ~ScriptedUi() override;

  // ---- The script ----
  // A message box with this text and caption is answered with `answer`. The variant with a type
  // also checks the box's button set and icon.
  ScriptedUi& ExpectMessageBox(const std::string& text, const std::string& caption, int answer);
  ScriptedUi& ExpectMessageBox(const std::string& text, const std::string& caption, unsigned type, int answer);
  // A file dialog is answered with a path (the default extension applies as in a real dialog),
  // or cancelled.
  ScriptedUi& ExpectFileDialog(const std::string& path);
  ScriptedUi& ExpectFileDialogCancel();
  // A modal dialog with this caption (or template number) is run by the returned script.
  DialogScript& ExpectDialog(const std::string& caption);
  DialogScript& ExpectDialog(int template_id);
  // Pumps messages until `done` holds; fails (throws ScriptFailure) after `timeout_ms` of real
  // time. For tests whose workers hand boxes and dialogs to this thread.
  void PumpUntil(const std::function<bool()>& done, int timeout_ms = 10000);
  // Expectations not yet met.
  std::size_t Remaining() const;
  // Fails (throws ScriptFailure) when expectations remain.
  void Verify();

  // ---- The transcript ----
  enum class Kind {
    MessageBox,
    Dialog,
    ModelessCreated,
    ModelessDestroyed,
    FileDialog,
    Posted,
    Sent,
    Enabled,
    Shown,
    WaitCursor
  };
  struct Event {
    Kind kind = Kind::MessageBox;
    std::string text;                // message box text, dialog caption, file dialog title
    std::string caption;             // message box caption
    unsigned type = 0;               // message box type
    int result = 0;                  // the answer given, or the dialog's result
    Message message;                 // posted or sent message; window of Enabled/Shown events
    WindowHandle owner = kNoWindow;  // message box, dialog, modeless window, file dialog
    bool on = false;                 // Enabled, WaitCursor
    int command = 0;                 // Shown
    FileDialogRequest file;          // FileDialog
    // The control of the owner dialog that has the focus while the message box, dialog or file
    // dialog is open, and so gets it back when it closes (kNoControlId: none, or no dialog).
    int owner_focus = kNoControlId;
  };
  std::vector<Event> Transcript() const;
  std::vector<Event> Transcript(Kind kind) const;
  // The transcript as readable lines (UTF-8), for failure messages.
  std::string TranscriptText() const;

  int RunModal(Dialog& dialog) override;
  bool CreateModeless(Dialog& dialog) override;
  void DestroyModeless(Dialog& dialog) override;

 protected:
  int DoMessageBox(WindowHandle owner, const std::string& text, const std::string& caption, unsigned type) override;
  FileDialogResult DoFileDialog(const FileDialogRequest& request) override;
  void DoSetWaitCursor(bool on) override;
  void OnPosted(const Message& m) override;
  void OnSent(const Message& m) override;
  void OnWindowEnabled(WindowHandle window, bool on) override;
  void OnWindowShown(WindowHandle window, int command) override;

  struct Expectation {
    enum class What { MessageBox, Dialog, FileDialog } what = What::MessageBox;
    std::string text;
    std::string caption;
    bool check_type = false;
    unsigned type = 0;
    int answer = 0;
    bool cancel = false;
    std::string path;
    int template_id = 0;
    std::shared_ptr<DialogScript> dialog;
  };
  std::string Describe(const Expectation& e) const;
  // The focused control of the owner, when the owner is a dialog.
  int OwnerFocus(WindowHandle owner) const;
  // Takes the next expectation; fails unless it is of the kind asked for.
  Expectation Next(Expectation::What what, const std::string& asked);
  [[noreturn]] void Fail(const std::string& message);
  void Record(Event e);

  mutable std::mutex script_mutex_;
  std::deque<Expectation> script_;
  std::vector<Event> transcript_;
  UiPort* previous_ = nullptr;
};

}  // namespace platform
