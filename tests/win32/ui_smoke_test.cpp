// The Windows dialog backend with real system windows: the main dialog's template opened
// modally, a button pressed, a message box read and answered, the dialog closed; a modeless
// progress window driven by posted and sent messages and a box asked for from a worker.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/dialog_templates.h"
#include "platform/dialog.h"
#include "platform/win32/ui_win32.h"
#include "tests/win32/ui_smoke_native.h"

namespace {

using platform::Dialog;
using platform::Ui;

// How long the scripted user waits for a window before the test gives up (a hang guard).
constexpr int kWaitLimitMs = 30000;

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
    radio_followed = smoke::IsChecked(main, kIdDupRefusedRadio) &&
                     !smoke::IsChecked(main, kIdDupAllowedRadio);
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

}  // namespace
