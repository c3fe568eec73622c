// The host and password checks with their messages, and the message dialog.
#include "app/small_dialogs.h"

#include <gtest/gtest.h>

#include "app/dialog_templates.h"
#include "app/messages.h"
#include "app/speed_dial_app.h"
#include "platform/scripted_ui.h"

namespace {

using platform::IDCANCEL;
using platform::IDOK;
using platform::MB_ICONEXCLAMATION;
using platform::MB_OK;
using platform::ScriptedUi;

// An application object with a link, as the main dialog leaves it.
struct LinkedApp : CSpeedDialApp {
  // The link is built with no window. The host tests read its host and port back after the dialog
  // closes, and a refused host leaves the host at "localhost".
  LinkedApp() { SetLink(std::make_unique<CDeviceLink>(platform::kNoWindow)); }
};

TEST(HostDialog, RefusedHostsKeepItOpenWithTheirMessage) {
  struct Case {
    const char* typed;
    const char* message;  // null: accepted
  };
  // clang-format off
  const Case cases[] = {
      {"", kHostEmptyText},
      {"main unit", kHostBadText},
      {"unit\"1", kHostBadText},
      {"unit;reboot", kHostBadText},
      {"主装置", kHostBadText},
      {"ｕｎｉｔ", kHostBadText},
      {"192.168.0.10", nullptr},
      {"pbx-1.office_lan", nullptr},
  };
  // clang-format on
  for (const Case& c : cases) {
    // Each case gets its own scripted UI and application, so one case's expected dialogs and
    // message boxes cannot carry into the next. The trace names the typed text in any failure.
    SCOPED_TRACE(c.typed);
    ScriptedUi ui;
    LinkedApp app;
    // The script is laid out before DoModal runs, and the scripted UI plays these steps once the
    // dialog opens.
    platform::DialogScript& script = ui.ExpectDialog(kHostDialogTemplate);
    script.Inspect([](platform::Dialog& d) {
      EXPECT_EQ(d.GetDlgItemText(kIdPortEdit), "9000");
      EXPECT_FALSE(d.IsControlVisible(kIdPortEdit));
    });
    script.Type(kIdHostEdit, c.typed).Click(IDOK);
    if (c.message != nullptr) {
      // A refused host brings up one exclamation box, answered with OK. The script then finds the
      // dialog still open and cancels it, which is why the result is IDCANCEL.
      ui.ExpectMessageBox(c.message, kErrorCaptionText, MB_OK | MB_ICONEXCLAMATION, IDOK);
      script.Inspect([](platform::Dialog& d) { EXPECT_FALSE(d.HasEnded()); }).Click(IDCANCEL);
    }
    CHostAddressDlg dlg;
    int result = dlg.DoModal();
    ui.Verify();
    EXPECT_EQ(result, c.message ? IDCANCEL : IDOK);
    if (c.message == nullptr) {
      EXPECT_EQ(app.Link()->Host(), c.typed);
      EXPECT_EQ(app.Link()->DevicePort(), 9000);  // the hidden port edit always hands 9000
    } else {
      EXPECT_EQ(app.Link()->Host(), "localhost");
    }
  }
}

TEST(HostDialog, APortOfZeroOrNoneIsRefused) {
  for (const char* port : {"0", ""}) {
    ScriptedUi ui;
    LinkedApp app;
    // The hidden port edit is set directly with SetDlgItemText rather than typed. Both "0" and ""
    // draw the port message and keep the dialog open until Cancel.
    ui.ExpectDialog(kHostDialogTemplate)
        .Type(kIdHostEdit, "unit")
        .Inspect([port](platform::Dialog& d) { d.SetDlgItemText(kIdPortEdit, port); })
        .Click(IDOK)
        .Click(IDCANCEL);
    ui.ExpectMessageBox(kPortBadText, kErrorCaptionText, MB_OK | MB_ICONEXCLAMATION, IDOK);
    CHostAddressDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ui.Verify();
  }
}

TEST(HostDialog, TheHostTakesAtMost64Characters) {
  ScriptedUi ui;
  LinkedApp app;
  std::string typed;
  while (typed.size() < 70) typed += "abcdefghi.";
  ui.ExpectDialog(kHostDialogTemplate).Type(kIdHostEdit, typed).Click(IDOK);
  CHostAddressDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.HostText(), typed.substr(0, 64));
}

TEST(PasswordDialog, FourDigitsOnly) {
  ScriptedUi ui;
  // There are three attempts. "123" is short and focus returns to the edit. "12a3" comes out as
  // "123" and is short again. "123456" is cut to "1234" and accepted, which accounts for the two
  // short-password boxes.
  ui.ExpectDialog(kPasswordTemplate)
      .Type(kIdPasswordEdit, "123")
      .Click(IDOK)
      .Inspect([](platform::Dialog& d) {
        EXPECT_FALSE(d.HasEnded());
        EXPECT_EQ(d.FocusedControl(), kIdPasswordEdit);
      })
      .Type(kIdPasswordEdit, "12a3")  // letters cannot be typed
      .Click(IDOK)
      .Type(kIdPasswordEdit, "123456")  // nor a fifth digit
      .Inspect([](platform::Dialog& d) { EXPECT_EQ(d.GetDlgItemText(kIdPasswordEdit), "1234"); })
      .Click(IDOK);
  ui.ExpectMessageBox(kPasswordShortText, kErrorCaptionText, MB_OK | MB_ICONEXCLAMATION, IDOK);
  ui.ExpectMessageBox(kPasswordShortText, kErrorCaptionText, MB_OK | MB_ICONEXCLAMATION, IDOK);
  CPasswordDlg dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  ui.Verify();
  EXPECT_EQ(dlg.Password(), "1234");
}

TEST(ErrorMessageDialog, ShowsItsTextOverItsOwnerAndIsReachableFromAWorker) {
  ScriptedUi ui;
  platform::StandInWindow owner("メニュー選択");
  ui.ExpectDialog(kErrorMessageTemplate)
      .Inspect([](platform::Dialog& d) { EXPECT_EQ(d.GetDlgItemText(kIdMessageText), "重複しています。"); })
      .Inspect([&owner](platform::Dialog&) { EXPECT_FALSE(owner.TakesInput()); })
      .Click(IDOK);
  std::atomic<bool> done{false};
  // The dialog is shown from a worker thread while this thread pumps messages, yielding when none
  // is waiting, until the worker sets done.
  std::thread worker([&] {
    ShowErrorMessageDialog(owner.GetSafeHwnd(), "重複しています。");
    done = true;
  });
  while (!done) {
    if (!ui.PumpOneMessage()) std::this_thread::yield();
  }
  worker.join();
  ui.Verify();
  auto dialogs = ui.Transcript(ScriptedUi::Kind::Dialog);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].owner, owner.GetSafeHwnd());
  EXPECT_TRUE(owner.TakesInput());
}

}  // namespace

namespace {

TEST(WaitCursor, NoCountIsKept) {
  platform::ScriptedUi ui;
  CSpeedDialApp app;
  // Two sets followed by a single clear turn the cursor off, so the calls do not nest.
  app.SetWaitCursor(1);
  app.SetWaitCursor(1);
  EXPECT_TRUE(ui.WaitCursor());
  app.SetWaitCursor(0);
  EXPECT_FALSE(ui.WaitCursor());
}

}  // namespace
