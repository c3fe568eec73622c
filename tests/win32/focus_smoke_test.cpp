// The focus the system's windows keep when a modal dialog, box or file dialog closes: the dialog
// that opened it is active again with the focus on the button that opened it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "app/dialog_templates.h"
#include "platform/win32/ui_win32.h"
#include "tests/app/app_fixture.h"
#include "tests/win32/ui_smoke_native.h"

namespace {

using platform::Dialog;

// How long the user waits for a window before the test gives up (a hang guard), and how long
// the focus may take to come back once the window it opened has gone.
constexpr int kWaitLimitMs = 30000;
constexpr int kFocusLimitMs = 5000;

TEST(Win32Focus, AClosedModalDialogGivesTheFocusBackToTheButtonThatOpenedIt) {
  // The user presses a button; what it opens is answered and goes, and the focus is on that
  // button again: after the main dialog's road (its buttons disabled meanwhile), after the kind
  // dialog the menu opens, after the file dialog whose file the kind dialog writes, and after
  // the box that refuses a file it reads (its buttons disabled meanwhile in both).
  platform::Win32Ui ui;
  CSpeedDialApp app;  // the main dialog creates the link here
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "win32_focus";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path saved = folder / "mine.qbdat";
  // A workbook under a book file's name, which the load refuses.
  const std::filesystem::path workbook = folder / "workbook.qbdat";
  apptest::WriteFile(workbook, std::string("PK\x03\x04\x14\x00\x06\x00", 8));
  // Types the path into the file dialog with this title and confirms it.
  const auto choose = [](const char* title, const std::filesystem::path& path) {
    return [title, path] {
      smoke::NativeWindow files = smoke::WaitForWindow(title, kWaitLimitMs);
      if (files != nullptr && smoke::TypeFileName(files, path.string())) {
        smoke::PressButton(files, smoke::OkButtonId());
      }
      return files;
    };
  };
  const auto cancel = [](const std::string& caption) {
    return [caption] {
      smoke::NativeWindow w = smoke::WaitForWindow(caption, kWaitLimitMs);
      if (w != nullptr) smoke::PressButton(w, smoke::CancelButtonId());
      return w;
    };
  };
  struct Case {
    const char* what;
    std::function<std::unique_ptr<Dialog>()> make;
    int button;
    std::function<smoke::NativeWindow()> answer;     // answers what the button opened; its window
    std::function<void(smoke::NativeWindow)> leave;  // ends the dialog
  };
  const auto leaveByCancel = [](smoke::NativeWindow dialog) { smoke::PressButton(dialog, smoke::CancelButtonId()); };
  const std::vector<Case> cases = {
      {"the main dialog, the host dialog cancelled", [] { return std::make_unique<CSpeedDialDlg>(); }, kIdReadButton,
       cancel(HostDialogTemplate().caption),
       [](smoke::NativeWindow main) {
         smoke::PressButton(main, kIdExitButton);
         if (smoke::NativeWindow box = smoke::WaitForWindow(kExitQuestionCaption, kWaitLimitMs)) {
           smoke::PressButton(box, smoke::YesButtonId());
         }
       }},
      {"the menu, the kind dialog cancelled", [] { return std::make_unique<CMenuSelectDlg>(); }, kIdFileSaveButton,
       cancel(FileKindTemplate().caption), leaveByCancel},
      {"the kind dialog, a file written",
       [] {
         FileDialogMode = kFileDialogSave;
         return std::make_unique<CFileKindDlg>();
       },
       kIdMyBookButton, choose(kSaveTitle, saved), leaveByCancel},
      {"the kind dialog, a file read and refused",
       [] {
         FileDialogMode = kFileDialogLoad;
         return std::make_unique<CFileKindDlg>();
       },
       kIdMyBookButton,
       [&] {
         choose(kOpenTitle, workbook)();
         smoke::NativeWindow box = smoke::WaitForWindow(kErrorCaptionText, kWaitLimitMs);
         if (box == nullptr) return box;
         EXPECT_NE(smoke::MessageBoxText(box).find(kSpreadsheetFormText), std::string::npos);
         smoke::PressButton(box, smoke::OkButtonId());
         return box;
       },
       leaveByCancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Dialog> dialog = c.make();
    const std::string caption = dialog->Template().caption;
    int focused = -1;
    bool answered = false;
    std::thread user([&] {
      smoke::NativeWindow d = smoke::WaitForWindow(caption, kWaitLimitMs);
      if (d == nullptr) return;  // the modal run then never ends: the test's time-out ends it
      smoke::PressButton(d, c.button);
      smoke::NativeWindow opened = c.answer();
      answered = opened != nullptr && smoke::WaitUntilGone(opened, kWaitLimitMs);
      focused = smoke::WaitForFocus(d, c.button, kFocusLimitMs);
      c.leave(d);
    });
    dialog->DoModal();
    user.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(focused, c.button);
  }
  EXPECT_TRUE(std::filesystem::exists(saved));
  std::filesystem::remove_all(folder);
}

}  // namespace
