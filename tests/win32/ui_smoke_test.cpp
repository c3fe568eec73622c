// The Windows dialog backend with real system windows: the main dialog's template opened
// modally, a button pressed, a message box read and answered, the dialog closed; a modeless
// progress window driven by posted and sent messages and a box asked for from a worker; the
// shell's own dialogs with their icon, their owners and every text shown whole.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/dialog_templates.h"
#include "platform/dialog.h"
#include "platform/text.h"
#include "platform/text_fit.h"
#include "platform/win32/ui_win32.h"
#include "tests/app/app_fixture.h"
#include "tests/win32/ui_smoke_native.h"
#include "unitlink/progress.h"

namespace {

using platform::Dialog;
using platform::Ui;

// How long the scripted user waits for a window before the test gives up (a hang guard).
constexpr int kWaitLimitMs = 30000;
// How long a window may take to become the user's window again after another one has gone.
constexpr int kActivationLimitMs = 5000;

constexpr char kBoxCaption[] = "確認";
constexpr char kBoxText[] = "電話帳データを読み込みます。\n①～③を確かめてください。";
constexpr int kExitResult = 77;

class SmokeMainDialog : public Dialog {
 public:
  SmokeMainDialog() : Dialog(MainDialogTemplate()) {
    OnCommandId(kIdReadButton, [this] {
      box_result = Ui().MessageBox(GetSafeHwnd(), kBoxText, kBoxCaption,
                                   platform::MB_OKCANCEL | platform::MB_ICONINFORMATION);
    });
    OnCommandId(kIdExitButton, [this] { EndDialog(kExitResult); });
  }
  int box_result = 0;
};

TEST(Win32UiSmoke, MainDialogButtonOpensABoxAndTheExitButtonCloses) {
  platform::Win32Ui ui;
  SmokeMainDialog dialog;
  std::string box_text;
  bool radio_followed = false;
  bool box_went = false;
  std::thread user([&] {
    smoke::NativeWindow main = smoke::WaitForWindow(MainDialogTemplate().caption, kWaitLimitMs);
    if (main == nullptr) return;  // the modal run then never ends: the exit below ends it
    smoke::PressButton(main, kIdDupRefusedRadio);
    smoke::PressButton(main, kIdReadButton);
    smoke::NativeWindow box = smoke::WaitForWindow(kBoxCaption, kWaitLimitMs);
    if (box != nullptr) {
      box_text = smoke::MessageBoxText(box);
      smoke::PressButton(box, smoke::OkButtonId());
      box_went = smoke::WaitUntilGone(box, kWaitLimitMs);
    }
    radio_followed = smoke::IsChecked(main, kIdDupRefusedRadio) && !smoke::IsChecked(main, kIdDupAllowedRadio);
    smoke::PressButton(main, kIdExitButton);
  });
  const int result = dialog.DoModal();
  user.join();

  EXPECT_EQ(result, kExitResult);
  EXPECT_EQ(box_text, kBoxText);
  EXPECT_TRUE(box_went);
  EXPECT_EQ(dialog.box_result, platform::IDOK);
  // The click reached the model, and the model's check reached the system's buttons.
  EXPECT_TRUE(radio_followed);
  EXPECT_TRUE(dialog.IsDlgButtonChecked(kIdDupRefusedRadio));
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_EQ(ui.WindowOf(dialog), nullptr);
}

// The progress protocol: the position in the first parameter, the mode text set by sending.
constexpr unsigned kStepMessage = platform::WM_USER + 1;
constexpr unsigned kModeMessage = platform::WM_USER + 2;
constexpr platform::LResult kModeAnswer = 5;
constexpr char kModeText[] = "電話帳データ受信中";

class SmokeProgress : public Dialog {
 public:
  SmokeProgress() : Dialog(CommProgressTemplate()) {}
  platform::LResult WindowProc(unsigned message, platform::WParam wparam, platform::LParam lparam) override {
    if (message == kStepMessage) {
      SetProgressPos(kIdProgressBar, static_cast<int>(wparam));
      SetDlgItemText(kIdPercentValue, std::to_string(wparam));
      return 0;
    }
    if (message == kModeMessage) {
      SetDlgItemText(kIdModeText, kModeText);
      return kModeAnswer;
    }
    return Dialog::WindowProc(message, wparam, lparam);
  }
};

TEST(Win32UiSmoke, ModelessProgressFollowsPostedAndSentMessagesFromAWorker) {
  platform::Win32Ui ui;
  SmokeProgress progress;
  ASSERT_TRUE(progress.CreateModeless());
  progress.ShowWindow(platform::SW_SHOW);
  const platform::WindowHandle handle = progress.GetSafeHwnd();
  EXPECT_EQ(ui.FindWindow(CommProgressTemplate().caption), handle);

  std::atomic<bool> done{false};
  platform::LResult sent = 0;
  int worker_box = 0;
  std::thread worker([&] {
    for (int step = 1; step <= 50; ++step) Ui().PostMessage(handle, kStepMessage, step, 0);
    sent = Ui().SendMessage(handle, kModeMessage, 0, 0);
    // A box asked for by a worker is shown by the user-interface thread.
    worker_box = Ui().MessageBox(handle, kBoxText, kBoxCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    done = true;
  });
  std::string box_text;
  std::thread user([&] {
    smoke::NativeWindow box = smoke::WaitForWindow(kBoxCaption, kWaitLimitMs);
    if (box == nullptr) return;
    box_text = smoke::MessageBoxText(box);
    smoke::PressButton(box, smoke::OkButtonId());
  });
  // The user-interface thread keeps pumping one message at a time, as the exchange does.
  while (!done || Ui().PendingCount() > 0) {
    if (!Ui().PumpOneMessage()) std::this_thread::yield();
  }
  worker.join();
  user.join();

  EXPECT_EQ(sent, kModeAnswer);
  EXPECT_EQ(worker_box, platform::IDOK);
  EXPECT_EQ(box_text, kBoxText);
  EXPECT_EQ(progress.GetProgressPos(kIdProgressBar), 50);
  smoke::NativeWindow window = ui.WindowOf(progress);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(smoke::ControlText(window, kIdPercentValue), "50");
  EXPECT_EQ(smoke::ControlText(window, kIdModeText), kModeText);

  // Disabling the window through the port reaches the system's window.
  EXPECT_TRUE(smoke::IsEnabled(window));
  EXPECT_TRUE(ui.EnableWindow(handle, false));
  EXPECT_FALSE(progress.IsEnabled());
  EXPECT_FALSE(smoke::IsEnabled(window));
  progress.DestroyWindow();
  EXPECT_EQ(ui.FindWindow(CommProgressTemplate().caption), platform::kNoWindow);
  EXPECT_EQ(ui.WindowOf(progress), nullptr);
}

TEST(Win32UiSmoke, TheMainDialogShowsTheProgramIconAndEachDialogShutsTheOneThatOpensIt) {
  // The main dialog holds the program's icon in both sizes. Its menu is owned by it and shuts it
  // (a click on its radio buttons does nothing meanwhile, on the screen as in the model), the
  // kind dialog does the same to the menu, and once the file dialog it opens has gone, the kind
  // dialog is the user's window again.
  platform::Win32Ui ui;
  DuplicateCheckEnabled = 0;
  CSpeedDialDlg main;
  bool big = false, small = false;
  bool menuOwned = false, mainShut = false, kindOwned = false, menuShut = false, filesOwned = false;
  bool kindActiveAgain = false, mainBack = false, radiosKept = false;
  std::thread user([&] {
    smoke::NativeWindow m = smoke::WaitForWindow(MainDialogTemplate().caption, kWaitLimitMs);
    if (m == nullptr) return;
    big = smoke::HasBigIcon(m);
    small = smoke::HasSmallIcon(m);
    smoke::PressButton(m, kIdEditButton);
    if (smoke::NativeWindow menu = smoke::WaitForWindow(MenuDialogTemplate().caption, kWaitLimitMs)) {
      menuOwned = smoke::OwnerOf(menu) == m;
      mainShut = !smoke::IsEnabled(m);
      smoke::PressButton(m, kIdDupRefusedRadio);
      // Handed over after the click, so run once the click has been handled.
      ui.CallOnUiThread(
          [&] { radiosKept = smoke::IsChecked(m, kIdDupAllowedRadio) && !smoke::IsChecked(m, kIdDupRefusedRadio); });
      smoke::PressButton(menu, kIdFileLoadButton);
      if (smoke::NativeWindow kind = smoke::WaitForWindow(FileKindTemplate().caption, kWaitLimitMs)) {
        kindOwned = smoke::OwnerOf(kind) == menu;
        menuShut = !smoke::IsEnabled(menu);
        smoke::PressButton(kind, kIdCommonBookButton);
        if (smoke::NativeWindow files = smoke::WaitForWindow(kOpenTitle, kWaitLimitMs)) {
          filesOwned = smoke::OwnerOf(files) == kind;
          smoke::PressButton(files, smoke::CancelButtonId());
          smoke::WaitUntilGone(files, kWaitLimitMs);
          for (int waited = 0; waited < kActivationLimitMs && !kindActiveAgain; waited += 20) {
            kindActiveAgain = smoke::ForegroundWindow() == kind;
            if (!kindActiveAgain) std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }
        smoke::PressButton(kind, smoke::CancelButtonId());
        smoke::WaitUntilGone(kind, kWaitLimitMs);
      }
      smoke::PressButton(menu, smoke::CancelButtonId());
      smoke::WaitUntilGone(menu, kWaitLimitMs);
      mainBack = smoke::IsEnabled(m);
    }
    smoke::PressButton(m, kIdExitButton);
    if (smoke::NativeWindow box = smoke::WaitForWindow(kExitQuestionCaption, kWaitLimitMs)) {
      smoke::PressButton(box, smoke::YesButtonId());
    }
  });
  main.DoModal();
  user.join();

  EXPECT_TRUE(big);
  EXPECT_TRUE(small);
  EXPECT_TRUE(menuOwned);
  EXPECT_TRUE(mainShut);
  EXPECT_FALSE(main.IsDlgButtonChecked(kIdDupRefusedRadio));
  EXPECT_EQ(DuplicateCheckEnabled, 0);
  EXPECT_TRUE(radiosKept);
  EXPECT_TRUE(kindOwned);
  EXPECT_TRUE(menuShut);
  EXPECT_TRUE(filesOwned);
  EXPECT_TRUE(kindActiveAgain);
  EXPECT_TRUE(mainBack);
  EXPECT_FALSE(main.IsOpen());
}

TEST(Win32UiSmoke, AnOwnedProgressDialogStaysATopLevelWindowInFrontOfItsOwner) {
  // Owned, not a child: it stays in front of the main dialog when the main dialog is brought to
  // the top (as a click on it does during a read, which leaves it enabled), and the senders of
  // the progress messages find it among the top-level windows by its caption.
  platform::Win32Ui ui;
  apptest::MainWithProgress dialogs;
  ASSERT_TRUE(dialogs.Open());
  smoke::NativeWindow m = ui.WindowOf(dialogs.main);
  smoke::NativeWindow p = ui.WindowOf(*dialogs.progress);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(smoke::IsTopLevel(p));
  EXPECT_EQ(smoke::OwnerOf(p), m);
  EXPECT_EQ(smoke::WaitForWindow(kCommProgressCaption, kWaitLimitMs), p);
  EXPECT_EQ(ui.FindWindow(kCommProgressCaption), dialogs.progress->GetSafeHwnd());
  smoke::BringToTop(m);
  EXPECT_TRUE(smoke::IsAbove(p, m));
  EXPECT_TRUE(smoke::IsEnabled(m));
  dialogs.Close();
}

TEST(Win32UiSmoke, EveryTextOfTheShellShowsWholeAndNothingMovesOrOverlaps) {
  // In the template's font as the system shows it: a static or a button too narrow for its text
  // widens to the right as far as its text needs, never over another control; everything else
  // keeps its place and size.
  platform::Win32Ui ui;
  for (const auto& make : apptest::ShellDialogMakers()) {
    std::unique_ptr<Dialog> dlg = make();
    const platform::DialogTemplate& t = dlg->Template();
    SCOPED_TRACE(t.id);
    ASSERT_TRUE(dlg->CreateModeless());
    apptest::ShowInUse(*dlg);
    smoke::NativeWindow w = ui.WindowOf(*dlg);
    ASSERT_NE(w, nullptr);
    if (!smoke::ShowsJapanese(w)) {
      GTEST_SKIP() << "No Japanese font shows the templates' face " << platform::Cp932ToUtf8(platform::kTemplateFont)
                   << ": install fonts-ipafont-gothic (scripts/install-deps) and map the face to IPAPGothic "
                      "(make test-windows does, in its Wine prefix); the texts cannot be measured";
    }
    const std::vector<smoke::ShownControl> shown = smoke::ShownControls(w, t);
    ASSERT_EQ(shown.size(), t.controls.size());
    const smoke::PixelRect client = smoke::InPixels(w, {0, 0, t.width, t.height});
    for (size_t i = 0; i < shown.size(); ++i) {
      const platform::ControlTemplate& c = t.controls[i];
      const smoke::PixelRect planned = smoke::InPixels(w, c.rect);
      const smoke::PixelRect& now = shown[i].rect;
      // A picture takes the size of its icon: the system's own way with icon statics.
      if (c.kind == platform::ControlKind::IconStatic) continue;
      if (!platform::FitsToText(c.kind)) {
        EXPECT_TRUE(now == planned) << c.id;
        continue;
      }
      EXPECT_EQ(now.x, planned.x) << c.id;
      EXPECT_EQ(now.y, planned.y) << c.id;
      EXPECT_EQ(now.height, planned.height) << c.id;
      EXPECT_GE(now.width, planned.width) << c.id;
      EXPECT_LE(now.x + now.width, client.width) << c.id;
      if (!shown[i].fault.empty()) {
        ADD_FAILURE() << "control " << c.id << " \"" << platform::Cp932ToUtf8(shown[i].text)
                      << "\": " << shown[i].fault;
      }
      for (size_t j = 0; j < shown.size(); ++j) {
        if (j == i || !shown[j].visible || planned.Intersects(smoke::InPixels(w, t.controls[j].rect))) continue;
        EXPECT_FALSE(now.Intersects(shown[j].rect)) << c.id << " over " << t.controls[j].id;
      }
    }
    dlg->DestroyWindow();
  }
}

}  // namespace
