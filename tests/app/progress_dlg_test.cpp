// The progress dialogs: the stage arithmetic, the messages found by caption, the mode texts and
// the keys that must not close them.
#include "app/progress_dlg.h"

#include <climits>
#include <gtest/gtest.h>

#include "app/dialog_templates.h"
#include "platform/scripted_ui.h"

namespace {

using platform::ScriptedUi;

TEST(StagePosition, ArithmeticTable) {
  struct Case {
    int start, end, steps, done, shown;
  };
  // clang-format off
  const Case cases[] = {
      {5, 50, 3000, 1024, 20},   // 5 + 45 * (1024 / 3000) = 20.36
      {5, 50, 0, 1024, 50},      // a stage without steps shows its end
      {5, 50, 0, -1, 50},
      {5, 50, 3000, -1, 5},      // negative progress shows the start
      {-10, 50, 100, -1, 0},     // ... clamped to 0
      {5, 50, 3000, 4000, 50},   // past the steps: the end
      {5, 50, 3000, 3000, 50},
      {90, 120, 10, 5, 100},     // above 100 shows 100
      {90, 120, 10, 1, 93},
      {5, 52, INT_MAX, 1024, 5}, // the exchange's open stage barely moves
      {52, 99, 1000, 999, 98},   // truncated, not rounded: 98.953
      {0, 100, 3, 1, 33},
      {50, 10, 1, INT_MAX, 0},   // a falling stage far past its steps stays within 0..100
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(StagePosition(c.start, c.end, c.steps, c.done), c.shown)
        << c.start << ".." << c.end << " steps " << c.steps << " done " << c.done;
  }
}

TEST(ProgressDialog, MessagesFoundByCaptionMoveTheBar) {
  ScriptedUi ui;
  CCommProgressDlg dlg;
  dlg.SetMode(CCommProgressDlg::kModeReadBooks, 0);
  ASSERT_TRUE(dlg.CreateModeless());
  EXPECT_FALSE(dlg.IsVisible());  // hidden until shown
  EXPECT_EQ(dlg.GetDlgItemText(kIdModeText), "電話帳データの読込実行中です。");
  EXPECT_EQ(dlg.GetDlgItemText(kIdPercentValue), "0");
  EXPECT_EQ(dlg.GetDlgItemText(kIdPercentSign), "%");
  EXPECT_EQ(dlg.FocusedControl(), kIdProgressBar);

  platform::WindowHandle h = ui.FindWindow(kCommProgressCaption);
  ASSERT_EQ(h, dlg.GetSafeHwnd());
  ui.PostMessage(h, WM_PRG_STARTPOS, 5, 0);
  ui.PostMessage(h, WM_PRG_ENDPOS, 50, 0);
  ui.PostMessage(h, WM_PRG_RANGE, 3000, 0);
  ui.PostMessage(h, WM_PRG_STEP, 1024, 0);
  while (ui.PumpOneMessage()) {
  }
  EXPECT_EQ(dlg.GetProgressPos(kIdProgressBar), 20);
  EXPECT_EQ(dlg.GetDlgItemText(kIdPercentValue), "20");
  // The stage stays until the next stage's messages replace it.
  ui.PostMessage(h, WM_PRG_STEP, 5000, 0);
  ui.PumpOneMessage();
  EXPECT_EQ(dlg.GetDlgItemText(kIdPercentValue), "50");

  ui.SendMessage(h, WM_PRG_SETPOS, 150, 0);
  EXPECT_EQ(dlg.GetDlgItemText(kIdPercentValue), "100");
  ui.SendMessage(h, WM_PRG_SETPOS, 0, 0);
  EXPECT_EQ(dlg.GetProgressPos(kIdProgressBar), 0);
  EXPECT_EQ(dlg.GetDlgItemText(kIdPercentValue), "0");

  dlg.DestroyWindow();
  EXPECT_EQ(ui.FindWindow(kCommProgressCaption), platform::kNoWindow);
  EXPECT_FALSE(ui.PostMessage(h, WM_PRG_SETPOS, 10, 0));  // nowhere to go
}

TEST(ProgressDialog, EachUpdateDispatchesItsOwnCountOfPendingMessages) {
  ScriptedUi ui;
  struct Counter : platform::Window {
    int seen = 0;
    Counter() {
      SetCaption("counter");
      RegisterWindow();
    }
    platform::LResult WindowProc(unsigned, platform::WParam, platform::LParam) override {
      ++seen;
      return 0;
    }
  } counter;
  CCommProgressDlg comm;
  CFileProgressDlg file;
  ASSERT_TRUE(comm.CreateModeless());
  ASSERT_TRUE(file.CreateModeless());
  for (int i = 0; i < 20; ++i) ui.PostMessage(counter.GetSafeHwnd(), platform::WM_USER, 0, 0);
  comm.UpDatePrg(10);
  EXPECT_EQ(counter.seen, 10);
  file.UpDatePrg(10);
  EXPECT_EQ(counter.seen, 12);
  EXPECT_EQ(ui.FindWindow(kFileProgressCaption), file.GetSafeHwnd());
}

TEST(ProgressDialog, ModeTexts) {
  EXPECT_EQ(CCommProgressDlg::ModeText(1, 0), "電話帳データの読込実行中です。");
  EXPECT_EQ(CCommProgressDlg::ModeText(2, 0), "電話帳データの書込実行中です。");
  EXPECT_EQ(CCommProgressDlg::ModeText(3, 0), "短縮データ読込実行中です。");
  EXPECT_EQ(CCommProgressDlg::ModeText(4, 0), "短縮データ書込実行中です。");
  EXPECT_EQ(CCommProgressDlg::ModeText(5, 0), "");
  EXPECT_EQ(CCommProgressDlg::ModeText(1, 1), "リモート電話帳データの読込実行中です。");
}

TEST(ProgressDialog, EnterAndEscapeDoNotCloseIt) {
  ScriptedUi ui;
  for (int which = 0; which < 2; ++which) {
    std::unique_ptr<CProgressDlgBase> dlg;
    if (which == 0) {
      dlg = std::make_unique<CCommProgressDlg>();
    } else {
      dlg = std::make_unique<CFileProgressDlg>();
    }
    ASSERT_TRUE(dlg->CreateModeless());
    dlg->ShowWindow(platform::SW_SHOW);
    dlg->UserPressesKey(platform::VK_RETURN);
    dlg->UserPressesKey(platform::VK_ESCAPE);
    EXPECT_FALSE(dlg->HasEnded());
    EXPECT_TRUE(dlg->IsOpen());
    EXPECT_FALSE(dlg->UserCloses());  // no close box
  }
}

}  // namespace
