// The headless user interface for tests: a scripted user and a transcript of what was shown.
#include "platform/scripted_ui.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

#include "platform/dialog.h"
#include "platform/text.h"

namespace platform {
namespace {

// Texts are compared as their raw bytes everywhere in this file and are converted to UTF-8 only
// when put into a failure message or the transcript text.
std::string U(const std::string& cp932) { return Cp932ToUtf8(cp932); }

// Real elapsed time, whatever clock the test has injected.
long long MonotonicMs() {
  // Reads the monotonic clock directly instead of NowMilliseconds, so a clock a test has injected
  // cannot freeze or jump PumpUntil's time-out. For example, 2 s and 500000000 ns give 2000 + 500
  // = 2500 ms.
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Gives the word that opens each line of TranscriptText; "?" is reached only for a value outside
// the enumeration.
const char* KindName(ScriptedUi::Kind k) {
  switch (k) {
    case ScriptedUi::Kind::MessageBox: return "message box";
    case ScriptedUi::Kind::Dialog: return "dialog";
    case ScriptedUi::Kind::ModelessCreated: return "modeless created";
    case ScriptedUi::Kind::ModelessDestroyed: return "modeless destroyed";
    case ScriptedUi::Kind::FileDialog: return "file dialog";
    case ScriptedUi::Kind::Posted: return "posted";
    case ScriptedUi::Kind::Sent: return "sent";
    case ScriptedUi::Kind::Enabled: return "enabled";
    case ScriptedUi::Kind::Shown: return "shown";
    case ScriptedUi::Kind::WaitCursor: return "wait cursor";
  }
  return "?";
}

}  // namespace

// The port in place before construction is kept so that the destructor can reinstall it, which
// lets nested ScriptedUi objects unwind in reverse order.
ScriptedUi::ScriptedUi() : previous_(CurrentUi()) { SetCurrentUi(this); }

// The previous port is restored before the check. The abort is skipped while an exception is
// propagating, so a ScriptFailure that already ended the test is not hidden by the leftover
// expectations. A destructor is noexcept by default, so throwing here would end the program
// anyway.
ScriptedUi::~ScriptedUi() {
  SetCurrentUi(previous_);
  std::lock_guard<std::mutex> lock(script_mutex_);
  if (!script_.empty() && std::uncaught_exceptions() == 0) {
    // A test that ends with interactions still expected has not done what it meant to do.
    std::fprintf(stderr, "ScriptedUi: %zu expected interaction(s) never happened; next: %s\n", script_.size(),
                 Describe(script_.front()).c_str());
    std::abort();
  }
}

// ---- Script -----------------------------------------------------------------------------------

ScriptedUi& ScriptedUi::ExpectMessageBox(const std::string& text, const std::string& caption, int answer) {
  // The expectation leaves `check_type` false, so a box of any type matches. Returning *this lets
  // a test chain expectations.
  Expectation e;
  e.what = Expectation::What::MessageBox;
  e.text = text;
  e.caption = caption;
  e.answer = answer;
  std::lock_guard<std::mutex> lock(script_mutex_);
  script_.push_back(e);
  return *this;
}

// Builds the entry through the three-argument overload, then turns on the type check in the entry
// it just appended.
ScriptedUi& ScriptedUi::ExpectMessageBox(const std::string& text, const std::string& caption, unsigned type,
                                         int answer) {
  ExpectMessageBox(text, caption, answer);
  std::lock_guard<std::mutex> lock(script_mutex_);
  script_.back().check_type = true;
  script_.back().type = type;
  return *this;
}

ScriptedUi& ScriptedUi::ExpectFileDialog(const std::string& path) {
  Expectation e;
  e.what = Expectation::What::FileDialog;
  e.path = path;
  std::lock_guard<std::mutex> lock(script_mutex_);
  script_.push_back(e);
  return *this;
}

// `path` stays empty; DoFileDialog never reads it when `cancel` is set.
ScriptedUi& ScriptedUi::ExpectFileDialogCancel() {
  Expectation e;
  e.what = Expectation::What::FileDialog;
  e.cancel = true;
  std::lock_guard<std::mutex> lock(script_mutex_);
  script_.push_back(e);
  return *this;
}

// `template_id` stays 0, which RunModal reads as "match by caption". The DialogScript lives on the
// heap behind a shared_ptr, so the returned reference stays valid after Next pops its copy of the
// entry.
DialogScript& ScriptedUi::ExpectDialog(const std::string& caption) {
  Expectation e;
  e.what = Expectation::What::Dialog;
  e.caption = caption;
  e.dialog = std::make_shared<DialogScript>();
  std::lock_guard<std::mutex> lock(script_mutex_);
  script_.push_back(e);
  return *script_.back().dialog;
}

// A template id of 0 would make RunModal compare captions instead, against the empty caption of
// this entry.
DialogScript& ScriptedUi::ExpectDialog(int template_id) {
  Expectation e;
  e.what = Expectation::What::Dialog;
  e.template_id = template_id;
  e.dialog = std::make_shared<DialogScript>();
  std::lock_guard<std::mutex> lock(script_mutex_);
  script_.push_back(e);
  return *script_.back().dialog;
}

DialogScript& DialogScript::Type(int id, const std::string& text) {
  steps_.push_back(Step{Step::What::Type, id, text, nullptr, nullptr});
  return *this;
}

DialogScript& DialogScript::Click(int id) {
  steps_.push_back(Step{Step::What::Click, id, "", nullptr, nullptr});
  return *this;
}

// The virtual key is stored in the `id` field; RunModal casts it back to unsigned.
DialogScript& DialogScript::Key(unsigned virtual_key) {
  steps_.push_back(Step{Step::What::Key, static_cast<int>(virtual_key), "", nullptr, nullptr});
  return *this;
}

DialogScript& DialogScript::Close() {
  steps_.push_back(Step{Step::What::Close, 0, "", nullptr, nullptr});
  return *this;
}

DialogScript& DialogScript::Inspect(std::function<void(Dialog&)> look) {
  steps_.push_back(Step{Step::What::Inspect, 0, "", std::move(look), nullptr});
  return *this;
}

// The time-out is kept in `id`, the field that holds a control id for the other steps.
DialogScript& DialogScript::PumpUntil(std::function<bool()> done, int timeout_ms) {
  steps_.push_back(Step{Step::What::PumpUntil, timeout_ms, "", nullptr, std::move(done)});
  return *this;
}

// `done` is checked before each pump. When no message was waiting, the thread yields so that
// worker threads can post. The time-out is checked after each pump, so with 10000 ms the failure
// comes at the first check past 10000 ms of real time. Fail throws ScriptFailure.
void ScriptedUi::PumpUntil(const std::function<bool()>& done, int timeout_ms) {
  long long start = MonotonicMs();
  while (!done()) {
    if (!PumpOneMessage()) std::this_thread::yield();
    if (MonotonicMs() - start > timeout_ms) {
      Fail("still waiting after " + std::to_string(timeout_ms) + " ms of pumping");
    }
  }
}

std::size_t ScriptedUi::Remaining() const {
  std::lock_guard<std::mutex> lock(script_mutex_);
  return script_.size();
}

// The count and the description are taken under the lock, and the script is cleared so that the
// destructor will not abort afterwards. The throw happens after the lock is released, because
// TranscriptText takes the same mutex, which is not recursive.
void ScriptedUi::Verify() {
  std::string next;
  std::size_t n = 0;
  {
    std::lock_guard<std::mutex> lock(script_mutex_);
    n = script_.size();
    if (n == 0) return;
    next = Describe(script_.front());
    script_.clear();
  }
  throw ScriptFailure(std::to_string(n) + " expected interaction(s) never happened; next: " + next + "\ntranscript:\n" +
                      TranscriptText());
}

// A nonzero template number takes precedence over the caption, matching how RunModal chooses.
std::string ScriptedUi::Describe(const Expectation& e) const {
  switch (e.what) {
    case Expectation::What::MessageBox: return "message box [" + U(e.caption) + "] \"" + U(e.text) + "\"";
    case Expectation::What::Dialog:
      return e.template_id != 0 ? "dialog " + std::to_string(e.template_id) : "dialog [" + U(e.caption) + "]";
    case Expectation::What::FileDialog:
      return e.cancel ? std::string("file dialog (cancel)") : "file dialog -> " + U(e.path);
  }
  return "?";
}

// TranscriptText locks `script_mutex_`, so every caller must have released it first.
void ScriptedUi::Fail(const std::string& message) {
  throw ScriptFailure("ScriptedUi: " + message + "\ntranscript:\n" + TranscriptText());
}

// A unique_lock is used so the mutex can be released before Fail. A mismatched kind leaves the
// expectation at the front. Text and caption are checked by the caller after the pop.
ScriptedUi::Expectation ScriptedUi::Next(Expectation::What what, const std::string& asked) {
  std::unique_lock<std::mutex> lock(script_mutex_);
  if (script_.empty()) {
    lock.unlock();
    Fail("unexpected " + asked + "; the script expected nothing more");
  }
  Expectation e = script_.front();
  if (e.what != what) {
    std::string expected = Describe(e);
    lock.unlock();
    Fail("unexpected " + asked + "; the script expected " + expected);
  }
  script_.pop_front();
  return e;
}

// ---- Backend ----------------------------------------------------------------------------------

int ScriptedUi::OwnerFocus(WindowHandle owner) const {
  // dynamic_cast yields null for an owner that is not a Dialog, and also when FromHandle gives
  // null, so both give kNoControlId.
  const auto* dialog = dynamic_cast<const Dialog*>(FromHandle(owner));
  return dialog == nullptr ? kNoControlId : dialog->FocusedControl();
}

// The kind is checked by Next, then the text and caption byte for byte, and the type only when the
// script asked for it. The event is recorded only after all checks pass, so a rejected box is
// absent from the transcript.
int ScriptedUi::DoMessageBox(WindowHandle owner, const std::string& text, const std::string& caption, unsigned type) {
  std::string asked = "message box [" + U(caption) + "] \"" + U(text) + "\"";
  Expectation e = Next(Expectation::What::MessageBox, asked);
  if (e.text != text || e.caption != caption) {
    Fail("unexpected " + asked + "; the script expected " + Describe(e));
  }
  if (e.check_type && e.type != type) {
    // The type is printed in hex, for example 36 as 0x24.
    Fail(asked + " has type 0x" + [&] {
      char b[16];
      std::snprintf(b, sizeof b, "%x", type);
      return std::string(b);
    }() + ", the script expected another");
  }
  Event ev;
  ev.kind = Kind::MessageBox;
  ev.text = text;
  ev.caption = caption;
  ev.type = type;
  ev.result = e.answer;
  ev.message.window = owner;
  ev.owner = owner;
  ev.owner_focus = OwnerFocus(owner);
  Record(ev);
  return e.answer;
}

// The title and the open/save choice are not matched against the script; any file dialog takes the
// next FileDialog expectation. On cancel `r` stays default-constructed, and the transcript's
// result follows its `ok`.
FileDialogResult ScriptedUi::DoFileDialog(const FileDialogRequest& request) {
  std::string asked = std::string(request.open ? "open" : "save") + " file dialog [" + U(request.title) + "]";
  Expectation e = Next(Expectation::What::FileDialog, asked);
  FileDialogResult r;
  if (!e.cancel) r = MakeFileDialogResult(WithDefaultExtension(e.path, request.default_extension));
  Event ev;
  ev.kind = Kind::FileDialog;
  ev.text = request.title;
  ev.result = r.ok ? IDOK : IDCANCEL;
  ev.owner = request.owner;
  ev.owner_focus = OwnerFocus(request.owner);
  ev.file = request;
  Record(ev);
  return r;
}

// The wait cursor is never scripted, only recorded.
void ScriptedUi::DoSetWaitCursor(bool on) {
  Event ev;
  ev.kind = Kind::WaitCursor;
  ev.on = on;
  Record(ev);
}

// A nonzero scripted template id must equal the template's id; otherwise the captions must be
// equal. The window is attached before the steps so the User* calls can act on it. Every failure
// path detaches before throwing, so the exception never leaves the dialog attached to this port.
int ScriptedUi::RunModal(Dialog& dialog) {
  const DialogTemplate& t = dialog.Template();
  std::string asked = "dialog " + std::to_string(t.id) + " [" + U(t.caption) + "]";
  Expectation e = Next(Expectation::What::Dialog, asked);
  if ((e.template_id != 0 && e.template_id != t.id) || (e.template_id == 0 && e.caption != t.caption)) {
    Fail("unexpected " + asked + "; the script expected " + Describe(e));
  }
  dialog.AttachWindow(*this, nullptr);
  const auto& steps = e.dialog->Steps();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const DialogScript::Step& step = steps[i];
    std::string where = asked + ", step " + std::to_string(i + 1);
    // A step after the dialog has ended fails. For example, a Click that closes the dialog
    // followed by another step fails at step 2.
    if (dialog.HasEnded()) {
      dialog.DetachWindow();
      Fail(where + ": the dialog has already ended");
    }
    // Starts true, so Inspect and PumpUntil can never trigger the "cannot be used" failure.
    bool done = true;
    switch (step.what) {
      case DialogScript::Step::What::Type: done = dialog.UserTypes(step.id, step.text); break;
      case DialogScript::Step::What::Click: done = dialog.UserClicks(step.id); break;
      case DialogScript::Step::What::Key: done = dialog.UserPressesKey(static_cast<unsigned>(step.id)); break;
      case DialogScript::Step::What::Close: done = dialog.UserCloses(); break;
      case DialogScript::Step::What::Inspect: step.look(dialog); break;
      // clang-format off
      case DialogScript::Step::What::PumpUntil:
        // A time-out, or a failure of an interaction pumped in between, is rethrown unchanged
        // after detaching.
        try {
          PumpUntil(step.done, step.id);
        } catch (...) {
          dialog.DetachWindow();
          throw;
        }
        break;
        // clang-format on
    }
    if (!done) {
      dialog.DetachWindow();
      Fail(where + ": control " + std::to_string(step.id) + " cannot be used (missing, hidden or disabled)");
    }
  }
  // The script itself must end the dialog; one left open fails the test.
  if (!dialog.HasEnded()) {
    dialog.DetachWindow();
    Fail(asked + " is still open after its script");
  }
  // The result is read before detaching.
  int result = dialog.ModalResult();
  dialog.DetachWindow();
  Event ev;
  ev.kind = Kind::Dialog;
  ev.text = t.caption;
  ev.result = result;
  ev.owner = dialog.Owner();
  ev.owner_focus = OwnerFocus(dialog.Owner());
  Record(ev);
  return result;
}

// No expectation is consumed, and this always reports success. The handle is read after attaching
// so the event carries it.
bool ScriptedUi::CreateModeless(Dialog& dialog) {
  dialog.AttachWindow(*this, nullptr);
  Event ev;
  ev.kind = Kind::ModelessCreated;
  ev.text = dialog.Template().caption;
  ev.message.window = dialog.GetSafeHwnd();
  ev.owner = dialog.Owner();
  Record(ev);
  return true;
}

// The event is recorded before detaching, while GetSafeHwnd still gives the window's handle.
void ScriptedUi::DestroyModeless(Dialog& dialog) {
  Event ev;
  ev.kind = Kind::ModelessDestroyed;
  ev.text = dialog.Template().caption;
  ev.message.window = dialog.GetSafeHwnd();
  Record(ev);
  dialog.DetachWindow();
}

// ---- Transcript -------------------------------------------------------------------------------

void ScriptedUi::OnPosted(const Message& m) {
  Event ev;
  ev.kind = Kind::Posted;
  ev.message = m;
  Record(ev);
}

void ScriptedUi::OnSent(const Message& m) {
  Event ev;
  ev.kind = Kind::Sent;
  ev.message = m;
  Record(ev);
}

void ScriptedUi::OnWindowEnabled(WindowHandle window, bool on) {
  Event ev;
  ev.kind = Kind::Enabled;
  ev.message.window = window;
  ev.on = on;
  Record(ev);
}

void ScriptedUi::OnWindowShown(WindowHandle window, int command) {
  Event ev;
  ev.kind = Kind::Shown;
  ev.message.window = window;
  ev.command = command;
  Record(ev);
}

// Uses the script's mutex, so transcript writes from other threads are serialized with reads.
void ScriptedUi::Record(Event e) {
  std::lock_guard<std::mutex> lock(script_mutex_);
  transcript_.push_back(std::move(e));
}

// Returns a copy, so callers read it without holding the lock.
std::vector<ScriptedUi::Event> ScriptedUi::Transcript() const {
  std::lock_guard<std::mutex> lock(script_mutex_);
  return transcript_;
}

// The events of one kind, in the order they were recorded.
std::vector<ScriptedUi::Event> ScriptedUi::Transcript(Kind kind) const {
  std::vector<Event> out;
  std::lock_guard<std::mutex> lock(script_mutex_);
  for (const Event& e : transcript_) {
    if (e.kind == kind) out.push_back(e);
  }
  return out;
}

// Works on a copy from Transcript, so no lock is held while formatting. Fail and Verify can call
// it only after releasing the mutex.
std::string ScriptedUi::TranscriptText() const {
  std::vector<Event> events = Transcript();
  std::string out;
  char buf[160];
  for (const Event& e : events) {
    out += "  ";
    out += KindName(e.kind);
    switch (e.kind) {
      case Kind::MessageBox:
        out += " [" + U(e.caption) + "] \"" + U(e.text) + "\" -> " + std::to_string(e.result);
        break;
      case Kind::Dialog:
      case Kind::ModelessCreated:
      case Kind::ModelessDestroyed:
      case Kind::FileDialog: out += " [" + U(e.text) + "] -> " + std::to_string(e.result); break;
      case Kind::Posted:
      case Kind::Sent:
        // The casts fix the argument types to match %llu and %lld, whatever the widths of the
        // message fields.
        std::snprintf(buf, sizeof buf, " window %llu message %u (%llu, %lld)",
                      static_cast<unsigned long long>(e.message.window), e.message.message,
                      static_cast<unsigned long long>(e.message.wparam), static_cast<long long>(e.message.lparam));
        out += buf;
        break;
      case Kind::Enabled:
      case Kind::WaitCursor: out += e.on ? " on" : " off"; break;
      case Kind::Shown:
        out += ' ';
        out += std::to_string(e.command);
        break;
    }
    out += "\n";
  }
  return out;
}

}  // namespace platform
