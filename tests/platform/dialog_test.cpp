// The toolkit-free dialog on the scripted backend: modal answers, cancel paths, modeless posts.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialog.h"
#include "platform/scripted_ui.h"

namespace {

using namespace platform;
namespace cs = control_style;
namespace ds = dialog_style;

// A host-and-password style dialog: one edit bound to a member, a hidden digits-only edit,
// a radio group and OK/Cancel.
DialogTemplate SampleTemplate() {
  DialogTemplate t;
  t.id = 375;
  t.caption = "ホスト名/IPアドレス入力";
  t.width = 187;
  t.height = 107;
  t.style = ds::kCaption | ds::kSystemMenu | ds::kModalFrame;
  t.controls = {
      {kNoControlId, ControlKind::Static, "主装置ホスト名/IPアドレス", {18, 51, 49, 16}, cs::kCenter},
      {2550, ControlKind::Edit, "", {72, 51, 99, 14}, cs::kBorder | cs::kAutoHScroll, 64},
      {2548, ControlKind::Edit, "", {72, 71, 37, 14}, cs::kNumber | cs::kHidden | cs::kDisabled},
      {2568, ControlKind::Edit, "", {32, 51, 85, 14}, cs::kNumber | cs::kPassword, 4},
      {2564, ControlKind::AutoRadio, "あり", {24, 140, 137, 11}, cs::kGroup},
      {2565, ControlKind::AutoRadio, "なし", {24, 157, 137, 11}},
      {IDOK, ControlKind::DefaultPushButton, "OK", {32, 85, 50, 14}},
      {IDCANCEL, ControlKind::PushButton, "ｷｬﾝｾﾙ", {104, 85, 50, 14}},
  };
  return t;
}

class HostDialog : public Dialog {
 public:
  HostDialog() : Dialog(SampleTemplate()) {
    OnCommandId(2565, [this] { dup_check = 1; });
    OnCommandId(2564, [this] { dup_check = 0; });
  }
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    SetDlgItemText(2548, "9000");
    CheckRadioButton(2564, 2565, 2564);
    return true;
  }
  void DoDataExchange(DataExchange& dx) override {
    dx.Text(2550, host);
    dx.Text(2568, password);
  }
  void OnOK() override {
    UpdateData(true);
    if (host.empty()) {
      Ui().MessageBox(GetSafeHwnd(), "\nホスト名または、IPアドレスを入力してください。\n", "エラー",
                      MB_ICONEXCLAMATION);
      return;  // stays open
    }
    EndDialog(IDOK);
  }
  bool PreTranslateMessage(const Message& m) override {
    return swallow_keys && m.message == WM_KEYDOWN && (m.wparam == VK_RETURN || m.wparam == VK_ESCAPE);
  }
  std::string host;
  std::string password;
  int dup_check = -1;
  bool swallow_keys = false;
};

TEST(ScriptedDialog, AnsweredModalDialogReturnsOkWithTypedText) {
  ScriptedUi ui;
  ui.ExpectDialog("ホスト名/IPアドレス入力")
      .Click(IDOK)  // empty host first: refused, the dialog stays open
      .Type(2550, "192.0.2.10")
      .Type(2568, "12a345")  // digits only, four at most
      .Click(2565)
      .Inspect([](Dialog& d) {
        EXPECT_TRUE(d.IsDlgButtonChecked(2565));
        EXPECT_FALSE(d.IsDlgButtonChecked(2564));  // the auto radio cleared its partner
        EXPECT_EQ(d.GetDlgItemText(2548), "9000");
      })
      .Click(IDOK);
  ui.ExpectMessageBox("\nホスト名または、IPアドレスを入力してください。\n", "エラー", MB_ICONEXCLAMATION, IDOK);
  HostDialog dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.host, "192.0.2.10");
  EXPECT_EQ(dlg.password, "1234");
  EXPECT_EQ(dlg.dup_check, 1);
  EXPECT_FALSE(dlg.IsOpen());
  EXPECT_EQ(ui.FindWindow("ホスト名/IPアドレス入力"), kNoWindow);  // gone after the run
  ASSERT_EQ(ui.Transcript(ScriptedUi::Kind::Dialog).size(), 1u);
  EXPECT_EQ(ui.Transcript(ScriptedUi::Kind::Dialog)[0].result, IDOK);
}

TEST(ScriptedDialog, KeysAndCloseBoxTakeTheCancelPath) {
  struct Case {
    const char* name;
    std::function<void(DialogScript&)> script;
    bool swallow;
    int result;
  };
  // clang-format off
  const Case cases[] = {
      {"escape", [](DialogScript& s) { s.Key(VK_ESCAPE); }, false, IDCANCEL},
      {"enter presses the default button",
       [](DialogScript& s) { s.Type(2550, "pbx").Key(VK_RETURN); }, false, IDOK},
      {"enter presses the focused button",
       [](DialogScript& s) {
         s.Type(2550, "pbx").Inspect([](Dialog& d) { d.GotoDlgCtrl(IDCANCEL); }).Key(VK_RETURN);
       },
       false, IDCANCEL},
      {"close box", [](DialogScript& s) { s.Close(); }, false, IDCANCEL},
      {"keys swallowed, then cancel",
       [](DialogScript& s) { s.Key(VK_ESCAPE).Key(VK_RETURN).Click(IDCANCEL); }, true, IDCANCEL},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedUi ui;
    c.script(ui.ExpectDialog(375));
    HostDialog dlg;
    dlg.swallow_keys = c.swallow;
    EXPECT_EQ(dlg.DoModal(), c.result);
  }
}

// The focus moves the model asks of its window.
class FocusPeer : public DialogPeer {
 public:
  void ControlChanged(int) override {}
  void WindowChanged() override {}
  void EndModalLoop(int) override {}
  void MoveFocus(int id) override { moves.push_back(id); }
  std::vector<int> moves;
};

TEST(ScriptedDialog, TheFocusLeavesWhatCannotHaveItAndIsPutBackWhenAnOwnedDialogCloses) {
  // As the system does: disabling or hiding the focused control takes the focus off every
  // control, enabling it again gives nothing back, and no control a user cannot reach gets it.
  // While a dialog, box or file dialog the dialog owns is open, the system's moves of its focus
  // are not taken (the first tab stop, for one); when the last one closes, the window is told
  // to put the focus back on the control that has it.
  ScriptedUi ui;
  Dialog dlg(SampleTemplate());
  FocusPeer peer;
  dlg.AttachWindow(ui, &peer);
  dlg.GotoDlgCtrl(IDCANCEL);
  {
    OwnerLock box(ui, dlg.GetSafeHwnd());
    OwnerLock worker(ui, dlg.GetSafeHwnd());  // a worker's box meanwhile
    EXPECT_FALSE(dlg.UserFocuses(2550));
  }
  EXPECT_EQ(dlg.FocusedControl(), IDCANCEL);
  EXPECT_EQ(peer.moves, (std::vector<int>{IDCANCEL, IDCANCEL}));

  dlg.EnableControl(IDCANCEL, false);
  EXPECT_EQ(dlg.FocusedControl(), kNoControlId);
  dlg.GotoDlgCtrl(IDCANCEL);  // disabled
  dlg.GotoDlgCtrl(2548);      // hidden
  EXPECT_FALSE(dlg.UserFocuses(2548));
  dlg.EnableControl(IDCANCEL, true);
  EXPECT_EQ(dlg.FocusedControl(), kNoControlId);
  { OwnerLock box(ui, dlg.GetSafeHwnd()); }  // nothing to put back
  EXPECT_EQ(peer.moves.size(), 2u);

  EXPECT_TRUE(dlg.UserFocuses(2550));
  dlg.ShowControl(2550, false);
  EXPECT_EQ(dlg.FocusedControl(), kNoControlId);
  EXPECT_TRUE(dlg.UserFocuses(IDOK));
  EXPECT_TRUE(dlg.UserFocuses(kNoControlId));
  EXPECT_EQ(dlg.FocusedControl(), kNoControlId);
  EXPECT_EQ(peer.moves.size(), 2u);  // the user's moves are the window's own
  dlg.DetachWindow();
}

TEST(ScriptedDialog, ScriptThatCannotBePlayedFailsClearly) {
  {
    ScriptedUi ui;
    ui.ExpectDialog(375).Type(2548, "80");  // the port edit is hidden
    HostDialog dlg;
    try {
      dlg.DoModal();
      FAIL() << "no failure";
    } catch (const ScriptFailure& f) {
      EXPECT_NE(std::string(f.what()).find("control 2548 cannot be used"), std::string::npos);
    }
  }
  {
    ScriptedUi ui;
    ui.ExpectDialog(375).Type(2550, "pbx");  // never closes the dialog
    HostDialog dlg;
    EXPECT_THROW(dlg.DoModal(), ScriptFailure);
  }
  {
    ScriptedUi ui;
    ui.ExpectDialog("メニュー選択").Click(IDCANCEL);  // a different dialog comes
    HostDialog dlg;
    EXPECT_THROW(dlg.DoModal(), ScriptFailure);
    ui.Verify();  // the mismatched expectation was used up
  }
}

TEST(ScriptedDialog, ModalDialogFromAWorkerRunsOnTheUiThread) {
  ScriptedUi ui;
  std::thread::id ran_on;
  ui.ExpectDialog(375).Inspect([&](Dialog&) { ran_on = std::this_thread::get_id(); }).Click(IDOK);
  std::atomic<int> result{0};
  std::thread worker([&] {
    HostDialog dlg;
    dlg.host = "pbx";  // shown in the edit by OnInitDialog's data exchange
    result = dlg.DoModal();
  });
  ui.PumpUntil([&] { return result != 0; });
  worker.join();
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

TEST(ScriptedDialog, WorkerBoxesAreAnsweredWhileAModalDialogIsOpen) {
  ScriptedUi ui;
  std::atomic<int> answer{0};
  std::thread worker;
  DialogTemplate t = SampleTemplate();
  Dialog menu(t);
  menu.OnCommandId(2565, [&] {
    worker = std::thread([&] { answer = Ui().MessageBox(kNoWindow, "重複", "エラー", MB_OK); });
  });
  ui.ExpectDialog(375).Click(2565).PumpUntil([&] { return answer != 0; }).Click(IDCANCEL);
  ui.ExpectMessageBox("重複", "エラー", IDOK);
  EXPECT_EQ(menu.DoModal(), IDCANCEL);
  worker.join();
  EXPECT_EQ(answer, IDOK);
  // Waiting for something that never comes fails instead of hanging.
  EXPECT_THROW(ui.PumpUntil([] { return false; }, 20), ScriptFailure);
}

// A progress-style modeless dialog: found by caption even while hidden, it takes posted
// messages, swallows Enter and Escape, and has no close box.
class ProgressDialog : public Dialog {
 public:
  static DialogTemplate Template() {
    DialogTemplate t;
    t.id = 339;
    t.caption = "データ通信実行中";
    t.width = 159;
    t.height = 75;
    t.style = ds::kCaption | ds::kModalFrame | ds::kSystemModal | ds::kOverlapped;
    t.controls = {{2164, ControlKind::Progress, "", {16, 45, 129, 15}, cs::kSmooth | cs::kBorder},
                  {1009, ControlKind::Edit, "", {115, 32, 15, 12}, cs::kReadOnly | cs::kRight}};
    return t;
  }
  ProgressDialog() : Dialog(Template()) {}
  bool OnInitDialog() override {
    SetProgressRange(2164, 0, 100);
    SetProgressPos(2164, 0);
    SetDlgItemText(1009, "0");
    return true;
  }
  LResult WindowProc(unsigned m, WParam w, LParam l) override {
    if (m == WM_USER + 100) {
      SetProgressPos(2164, static_cast<int>(w));
      SetDlgItemText(1009, std::to_string(GetProgressPos(2164)));
    }
    return Dialog::WindowProc(m, w, l);
  }
  bool PreTranslateMessage(const Message& m) override {
    return m.message == WM_KEYDOWN && (m.wparam == VK_RETURN || m.wparam == VK_ESCAPE);
  }
};

TEST(ModelessDialog, CreateShowPostHideDestroy) {
  ScriptedUi ui;
  ProgressDialog dlg;
  ASSERT_TRUE(dlg.CreateModeless());
  EXPECT_FALSE(dlg.IsVisible());
  WindowHandle h = ui.FindWindow("データ通信実行中");
  ASSERT_EQ(h, dlg.GetSafeHwnd());  // hidden windows are found too
  dlg.ShowWindow(SW_SHOW);
  EXPECT_TRUE(dlg.IsVisible());

  ui.PostMessage(h, WM_USER + 100, 150, 0);
  EXPECT_EQ(dlg.GetDlgItemText(1009), "0");
  ui.PumpOneMessage();
  EXPECT_EQ(dlg.GetProgressPos(2164), 100);  // the bar's range caps it
  EXPECT_EQ(dlg.GetDlgItemText(1009), "100");

  EXPECT_TRUE(dlg.UserPressesKey(VK_RETURN));
  EXPECT_TRUE(dlg.UserPressesKey(VK_ESCAPE));
  EXPECT_FALSE(dlg.HasEnded());
  EXPECT_FALSE(dlg.UserCloses());  // no system menu, no close box

  ui.EnableWindow(h, false);
  EXPECT_FALSE(dlg.IsEnabled());
  EXPECT_FALSE(dlg.UserPressesKey(VK_RETURN));
  ui.EnableWindow(h, true);

  dlg.ShowWindow(SW_HIDE);
  dlg.DestroyWindow();
  EXPECT_FALSE(dlg.IsOpen());
  EXPECT_EQ(ui.FindWindow("データ通信実行中"), kNoWindow);
  EXPECT_FALSE(ui.PostMessage(h, WM_USER + 100, 1, 0));
  auto enabled = ui.Transcript(ScriptedUi::Kind::Enabled);
  ASSERT_EQ(enabled.size(), 2u);
  EXPECT_FALSE(enabled[0].on);
  EXPECT_EQ(ui.Transcript(ScriptedUi::Kind::ModelessDestroyed).size(), 1u);
}

TEST(ModelessDialog, GreyedCloseItemAndDisabledButtonsStopTheUser) {
  ScriptedUi ui;
  DialogTemplate t = SampleTemplate();
  Dialog dlg(t);
  ASSERT_TRUE(dlg.CreateModeless());
  dlg.EnableCloseItem(false);
  dlg.EnableControl(IDCANCEL, false);
  EXPECT_FALSE(dlg.UserCloses());
  EXPECT_FALSE(dlg.UserClicks(IDCANCEL));
  EXPECT_FALSE(dlg.HasEnded());
  dlg.EnableCloseItem(true);
  EXPECT_TRUE(dlg.UserCloses());
  EXPECT_TRUE(dlg.HasEnded());
  EXPECT_EQ(dlg.ModalResult(), IDCANCEL);
}

}  // namespace
