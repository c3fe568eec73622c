// The arrow keys in the system's dialogs: they move the focus within the focused control's
// group, pass over texts and frames, and select an auto radio button as they reach it. Tab
// into a radio group lands on its checked radio.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/dialog_templates.h"
#include "platform/win32/ui_win32.h"
#include "tests/app/app_fixture.h"
#include "tests/win32/ui_smoke_native.h"

namespace {

// How long the user waits for a window or a focus move before the test gives up (a hang guard).
constexpr int kWaitLimitMs = 30000;

struct Step {
  const char* what;
  int key;
  int focus;  // the control with the focus afterwards
  bool shift = false;
};

// What a walk saw: the control that had the focus after each step (-1: none of the dialog's),
// and, when a key could not be pressed at all, why the walk stopped there.
struct Walked {
  std::vector<int> focus;
  std::string unpressed;
};

// Presses each step's key once the focus is where the step before left it; `after` looks at the
// dialog once the step's key has been handled.
Walked Walk(smoke::NativeWindow dialog, const std::vector<Step>& steps, const std::function<void(std::size_t)>& after) {
  Walked walked;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const bool pressed = steps[i].shift ? smoke::PressShiftedKey(dialog, steps[i].key)
                                        : smoke::PressKey(dialog, steps[i].key);
    if (!pressed) {
      walked.unpressed = std::string("the key of \"") + steps[i].what + "\" could not be pressed" +
                         (steps[i].shift ? " (the dialog is not the foreground window)" : "");
      break;
    }
    walked.focus.push_back(smoke::WaitForFocus(dialog, steps[i].focus, kWaitLimitMs));
    if (walked.focus.back() != steps[i].focus) break;
    after(i);
  }
  return walked;
}

struct RadioRow {
  Step step;
  int checked;  // the radio checked afterwards
};

// On the main dialog, from a click on 「あり」, walks the rows' keys; after each, the focus is the
// row's, and its radio is the one checked, on the screen and in the model, whose duplicate check
// follows the choice as it does a click.
void WalkTheMainDialog(const std::vector<RadioRow>& rows) {
  platform::Win32Ui ui;
  DuplicateCheckEnabled = 0;
  CSpeedDialDlg main;
  std::vector<Step> steps;
  for (const RadioRow& r : rows) steps.push_back(r.step);
  struct Seen {
    bool shownAllowed = false, shownRefused = false;  // the system's buttons
    bool modelAllowed = false, modelRefused = false;
    int dupCheck = -1;
  };
  std::vector<Seen> states(steps.size());
  Walked walked;
  int start = -1;
  std::thread user([&] {
    smoke::NativeWindow m = smoke::WaitForWindow(MainDialogTemplate().caption, kWaitLimitMs);
    if (m == nullptr) return;  // the modal run then never ends: the test's time-out ends it
    // A click puts the focus on the checked radio.
    smoke::PressButton(m, kIdDupAllowedRadio);
    start = smoke::WaitForFocus(m, kIdDupAllowedRadio, kWaitLimitMs);
    if (start == kIdDupAllowedRadio) {
      walked = Walk(m, steps, [&](std::size_t i) {
        // Read on the user-interface thread, after the key's own handling there.
        ui.CallOnUiThread([&] {
          Seen& seen = states[i];
          seen.shownAllowed = smoke::IsChecked(m, kIdDupAllowedRadio);
          seen.shownRefused = smoke::IsChecked(m, kIdDupRefusedRadio);
          seen.modelAllowed = main.IsDlgButtonChecked(kIdDupAllowedRadio);
          seen.modelRefused = main.IsDlgButtonChecked(kIdDupRefusedRadio);
          seen.dupCheck = DuplicateCheckEnabled;
        });
      });
    }
    smoke::PressButton(m, kIdExitButton);
    if (smoke::NativeWindow box = smoke::WaitForWindow(kExitQuestionCaption, kWaitLimitMs)) {
      smoke::PressButton(box, smoke::YesButtonId());
    }
  });
  main.DoModal();
  user.join();

  ASSERT_EQ(start, kIdDupAllowedRadio);
  ASSERT_EQ(walked.unpressed, "");
  const std::vector<int>& focus = walked.focus;
  EXPECT_EQ(focus.size(), steps.size()) << "the focus went elsewhere";
  for (std::size_t i = 0; i < focus.size(); ++i) {
    SCOPED_TRACE(steps[i].what);
    EXPECT_EQ(focus[i], steps[i].focus);
    if (focus[i] != steps[i].focus) break;
    const bool refused = rows[i].checked == kIdDupRefusedRadio;
    EXPECT_EQ(states[i].shownAllowed, !refused);
    EXPECT_EQ(states[i].shownRefused, refused);
    EXPECT_EQ(states[i].modelAllowed, !refused);
    EXPECT_EQ(states[i].modelRefused, refused);
    EXPECT_EQ(states[i].dupCheck, refused ? 1 : 0);
  }
  DuplicateCheckEnabled = 0;
}

TEST(Win32Keys, TheArrowsSelectWithinTheRadioPairAndTheModelLearnsEachChoice) {
  // From the checked 「あり」, Down and Up go from radio to radio, round within the pair (never
  // on to the frame or the push buttons), and each radio they reach is checked.
  WalkTheMainDialog({
      {{"Down from 「あり」", smoke::DownKey(), kIdDupRefusedRadio}, kIdDupRefusedRadio},
      {{"Down from 「なし」, round to the first", smoke::DownKey(), kIdDupAllowedRadio}, kIdDupAllowedRadio},
      {{"Up from 「あり」, round to the last", smoke::UpKey(), kIdDupRefusedRadio}, kIdDupRefusedRadio},
      {{"Up from 「なし」", smoke::UpKey(), kIdDupAllowedRadio}, kIdDupAllowedRadio},
  });
}

TEST(Win32Keys, TabIntoTheRadioPairLandsOnTheCheckedRadioAndKeepsTheChoice) {
  // The checked radio is the pair's one tab stop: once Down has checked 「なし」, Shift+Tab back
  // and Tab round the push buttons land on 「なし」, and once Up has checked 「あり」 again, on
  // 「あり」; the choice stays the one the arrows made.
  const int tab = smoke::TabKey();
  WalkTheMainDialog({
      {{"Down to 「なし」", smoke::DownKey(), kIdDupRefusedRadio}, kIdDupRefusedRadio},
      {{"Tab on, round to the first push button", tab, kIdReadButton}, kIdDupRefusedRadio},
      {{"Shift+Tab back to the pair", tab, kIdDupRefusedRadio, true}, kIdDupRefusedRadio},
      {{"Tab to 電話帳データの読込", tab, kIdReadButton}, kIdDupRefusedRadio},
      {{"Tab to 電話帳データの書込", tab, kIdWriteButton}, kIdDupRefusedRadio},
      {{"Tab to 電話帳データの編集", tab, kIdEditButton}, kIdDupRefusedRadio},
      {{"Tab to 終了", tab, kIdExitButton}, kIdDupRefusedRadio},
      {{"Tab round to the pair", tab, kIdDupRefusedRadio}, kIdDupRefusedRadio},
      {{"Up to 「あり」", smoke::UpKey(), kIdDupAllowedRadio}, kIdDupAllowedRadio},
      {{"Shift+Tab back to 終了", tab, kIdExitButton, true}, kIdDupAllowedRadio},
      {{"Tab on to the pair", tab, kIdDupAllowedRadio}, kIdDupAllowedRadio},
  });
}

TEST(Win32Keys, TheArrowsInTheMenuGoFromPushButtonToPushButton) {
  // The editor's address text under "詳細設定" takes no focus: Down from "詳細設定" goes to
  // "戻る", and on round the group of the menu's push buttons, Up back the same way.
  platform::Win32Ui ui;
  CMenuSelectDlg menu;
  const std::vector<Step> steps = {
      {"Down from 詳細設定", smoke::DownKey(), platform::IDCANCEL},
      {"Down from 戻る, round to the first", smoke::DownKey(), kIdFileLoadButton},
      {"Up from ファイルデータ読込, round to the last", smoke::UpKey(), platform::IDCANCEL},
      {"Up from 戻る", smoke::UpKey(), kIdDetailedButton},
      {"Up from 詳細設定", smoke::UpKey(), kIdFileSaveButton},
  };
  Walked walked;
  int start = -1;
  std::thread user([&] {
    smoke::NativeWindow m = smoke::WaitForWindow(MenuDialogTemplate().caption, kWaitLimitMs);
    if (m == nullptr) return;
    start = smoke::WaitForFocus(m, kIdDetailedButton, kWaitLimitMs);
    if (start == kIdDetailedButton) walked = Walk(m, steps, [](std::size_t) {});
    smoke::PressButton(m, smoke::CancelButtonId());
  });
  const int result = menu.DoModal();
  user.join();

  EXPECT_EQ(result, platform::IDCANCEL);
  ASSERT_EQ(start, kIdDetailedButton);
  ASSERT_EQ(walked.unpressed, "");
  const std::vector<int>& focus = walked.focus;
  EXPECT_EQ(focus.size(), steps.size()) << "the focus left the push buttons";
  for (std::size_t i = 0; i < focus.size(); ++i) {
    SCOPED_TRACE(steps[i].what);
    EXPECT_EQ(focus[i], steps[i].focus);
  }
}

}  // namespace
