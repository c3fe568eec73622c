// The main dialog's roads end to end: start-up, a whole read and a whole write against the
// simulated main unit (pauses at zero), their failures, and the exit confirmation.
#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "app/data_set_file.h"
#include "app/dialog_templates.h"
#include "app/messages.h"
#include "app/speed_dial_dlg.h"
#include "platform/net.h"
#include "platform/text.h"
#include "tests/app/app_fixture.h"
#include "tests/unitsim/sim_main_unit.h"
#include "unitlink/device_link.h"
#include "unitlink/progress.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace {

using namespace apptest;
using platform::IDCANCEL;
using platform::IDNO;
using platform::IDOK;
using platform::IDYES;
using platform::MB_ICONEXCLAMATION;
using platform::MB_ICONINFORMATION;
using platform::MB_ICONQUESTION;
using platform::MB_OKCANCEL;
using platform::MB_YESNO;
using platform::ScriptedUi;
using Kind = platform::ScriptedUi::Kind;

constexpr char kPassword[] = "1234";
const std::string kError = kErrorCaptionText;

// The main dialog with a local load that can be made to fail.
class TestMainDialog : public CSpeedDialDlg {
 public:
  int failingLoadKind = 0;

 protected:
  int LoadBookFile(int kind) override {
    return kind == failingLoadKind ? kDataFileFailed : CSpeedDialDlg::LoadBookFile(kind);
  }
};

// The application with a socket library that may be missing.
class TestApp : public CSpeedDialApp {
 public:
  bool socketsFail = false;
  int failingLoadKind = 0;
  int mainDialogs = 0;

 protected:
  int StartSockets() override { return socketsFail ? -1 : CSpeedDialApp::StartSockets(); }
  void RunMainDialog() override {
    ++mainDialogs;
    TestMainDialog dialog;
    dialog.failingLoadKind = failingLoadKind;
    dialog.DoModal();
  }
};

class MainFlowTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    toolPort = unitsim::FreeLoopbackPort();
  }

  unitsim::SimConfig Config() {
    unitsim::SimConfig c;
    c.password = kPassword;
    c.toolPort = toolPort;
    c.files = {{"sys-tan.txt", unitsim::SysTanXml("000,0312345678,山田,ﾔﾏﾀﾞ,01,\n\n001,,,,01,\n\n"
                                                  "002,0452223333,佐藤,ｻﾄｳ,02,\n\n")},
               {"tel-tan.txt", unitsim::TelTanXml("101_980,0311112222,鈴木,ｽｽﾞｷ,\n\n101_981,,,,\n\n")}};
    return c;
  }

  // The main dialog: first the link is pointed at this test's ports (and `before` runs), then
  // `button` (and `after`, when given), then "終了" answered Yes.
  void ScriptMain(int button, std::function<void(platform::Dialog&)> before = nullptr,
                  std::function<void(platform::Dialog&)> after = nullptr) {
    ui.ExpectDialog(kMainDialogTemplate)
        .Inspect([this, before](platform::Dialog& d) {
          AfxGetApp()->Link()->SetListeningPort(static_cast<uint16_t>(toolPort));
          AfxGetApp()->Link()->SetAcceptWaitSeconds(2);
          if (before) before(d);
        })
        .Click(button)
        .Inspect([after](platform::Dialog& d) {
          if (after) after(d);
        })
        .Click(kIdExitButton);
  }
  // Host (with the unit's port put into the hidden edit) and password.
  void ScriptHostAndPassword(int unitPort, const std::string& password = kPassword) {
    ui.ExpectDialog(kHostDialogTemplate)
        .Type(kIdHostEdit, "127.0.0.1")
        .Inspect([unitPort](platform::Dialog& d) { d.SetDlgItemText(kIdPortEdit, std::to_string(unitPort)); })
        .Click(IDOK);
    ui.ExpectDialog(kPasswordTemplate).Type(kIdPasswordEdit, password).Click(IDOK);
  }
  void ScriptExitYes() {
    ui.ExpectMessageBox(kExitQuestionText, kExitQuestionCaption, MB_YESNO | MB_ICONQUESTION, IDYES);
  }
  // A write whose save of the local copies fails for `reason`: its message, and the exit.
  void ScriptWriteWhoseSaveFails(const char* reason) {
    ui.ExpectDialog(kMainDialogTemplate).Click(kIdWriteButton).Click(kIdExitButton);
    ui.ExpectDialog(kHostDialogTemplate).Type(kIdHostEdit, "unit").Click(IDOK);
    ui.ExpectDialog(kPasswordTemplate).Type(kIdPasswordEdit, "1234").Click(IDOK);
    ui.ExpectMessageBox(kWriteConfirmText, kWriteConfirmCaption, IDOK);
    ui.ExpectMessageBox(kEmptyWriteText, kWriteConfirmCaption, IDYES);  // nothing read since start
    ui.ExpectMessageBox(std::string(kSaveFailedText) + reason + "\n", kError, platform::MB_OK | MB_ICONEXCLAMATION,
                        IDOK);
    ScriptExitYes();
  }

  // Every dialog, message box, modeless window and progress message of the run, in order, as
  // short lines ("box:caption", "dialog:caption", "sent:101=5", "posted:100=0", ...). Step
  // messages of the transfers are left out (their count follows the file sizes).
  std::vector<std::string> Story() const {
    std::vector<std::string> lines;
    for (const auto& e : ui.Transcript()) {
      switch (e.kind) {
        case Kind::MessageBox: lines.push_back("box:" + e.caption); break;
        case Kind::Dialog: lines.push_back("dialog:" + e.text); break;
        case Kind::ModelessCreated: lines.push_back("open:" + e.text); break;
        case Kind::ModelessDestroyed: lines.push_back("close:" + e.text); break;
        case Kind::Posted:
        case Kind::Sent:
          if (e.message.message >= WM_PRG_SETPOS && e.message.message < WM_PRG_STEP) {
            lines.push_back(std::string(e.kind == Kind::Sent ? "sent:" : "posted:") +
                            std::to_string(e.message.message - platform::WM_USER) + "=" +
                            std::to_string(static_cast<long>(e.message.wparam)));
          }
          break;
        default: break;
      }
    }
    return lines;
  }

  // A road against a unit that stalls there.
  struct StallRoad {
    const char* what;
    int button;
    unitsim::Stall stall;
    unitsim::StallAt at;
  };
  unitsim::SimConfig Stalling(const StallRoad& road) {
    unitsim::SimConfig c = Config();
    c.stall = road.stall;
    c.stallAt = road.at;
    return c;
  }
  // The local copies of an earlier read, which a failed read leaves as they are, and no joined
  // data-set file.
  std::string PutOldCopies() {
    const std::string old = std::string(190, ' ') + "\r\nold copy\r\n";
    WriteFile(folder + "/sys-tan.txt", old);
    WriteFile(folder + "/tel-tan.txt", old);
    std::filesystem::remove(folder + "/data-set.txt");
    return old;
  }
  // From inside the main dialog: the link pointed at this test's port with shortened limits, and
  // a book to write.
  void PrepareStalledRoad(const CDeviceLink::ReadLimits& limits) {
    CDeviceLink* link = AfxGetApp()->Link();
    link->SetListeningPort(static_cast<uint16_t>(toolPort));
    link->SetAcceptWaitSeconds(2);
    link->SetReadLimits(limits);
    PutCommon(0, "0312345678", "ﾔﾏﾀﾞ", "山田");
  }

  int toolPort = 0;
};

TEST_F(MainFlowTest, StartUpShowsTheMainDialogAndExitReleasesTheLink) {
  TestApp app;
  ui.ExpectDialog(kMainDialogTemplate)
      .Inspect([&](platform::Dialog& d) {
        EXPECT_NE(app.Link(), nullptr);
        EXPECT_TRUE(app.LockCreated());
        EXPECT_EQ(d.GetDlgItemText(kIdVersionText), "バージョン： \tVer 5.1.0.1");
        EXPECT_EQ(d.GetDlgItemText(kIdUnitVersionText), "対応主装置版数：「1-X」～「11-X」");
        EXPECT_TRUE(d.IsDlgButtonChecked(kIdDupAllowedRadio));
        EXPECT_FALSE(d.IsDlgButtonChecked(kIdDupRefusedRadio));
        EXPECT_EQ(std::string(StartupFolder), folder);
      })
      .Click(kIdDupRefusedRadio)
      .Inspect([](platform::Dialog&) { EXPECT_EQ(DuplicateCheckEnabled, 1); })
      .Click(kIdDupAllowedRadio)
      .Inspect([](platform::Dialog&) { EXPECT_EQ(DuplicateCheckEnabled, 0); })
      .Click(kIdExitButton);
  ScriptExitYes();
  EXPECT_EQ(app.Run(), 0);
  ui.Verify();
  EXPECT_EQ(app.Link(), nullptr);
  EXPECT_FALSE(app.LockCreated());
  EXPECT_FALSE(app.SocketsStarted());
  auto dialogs = ui.Transcript(Kind::Dialog);
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].result, IDOK);
}

TEST_F(MainFlowTest, WithoutTheSocketLibraryNoWindowIsShown) {
  TestApp app;
  app.socketsFail = true;
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.mainDialogs, 0);
  EXPECT_TRUE(ui.Transcript().empty());
  EXPECT_FALSE(app.LockCreated());
  EXPECT_EQ(app.Link(), nullptr);
}

TEST_F(MainFlowTest, ExitConfirmationByButtonEscAndCloseBox) {
  // No keeps the dialog open (Esc swallowed, close box ignored, button does nothing), and so does
  // the question box closed without a choice; Yes ends it.
  struct Case {
    const char* what;
    std::function<void(platform::DialogScript&)> leave;
    int result;
  };
  const std::vector<Case> cases = {
      {"button", [](platform::DialogScript& s) { s.Click(kIdExitButton); }, IDOK},
      {"escape", [](platform::DialogScript& s) { s.Key(platform::VK_ESCAPE); }, IDCANCEL},
      {"close box", [](platform::DialogScript& s) { s.Close(); }, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ScriptedUi local;
    TestApp app;
    platform::DialogScript& script = local.ExpectDialog(kMainDialogTemplate);
    for (int answer : {IDNO, IDCANCEL}) {
      c.leave(script);
      script.Inspect([](platform::Dialog& d) { EXPECT_FALSE(d.HasEnded()); });
      local.ExpectMessageBox(kExitQuestionText, kExitQuestionCaption, MB_YESNO | MB_ICONQUESTION, answer);
    }
    c.leave(script);
    local.ExpectMessageBox(kExitQuestionText, kExitQuestionCaption, MB_YESNO | MB_ICONQUESTION, IDYES);
    app.Run();
    local.Verify();
    auto dialogs = local.Transcript(Kind::Dialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].result, c.result);
  }
}

TEST_F(MainFlowTest, EnterPressesTheFocusedPushButtonAndNothingElse) {
  // The dialog has no default button: Enter with the focus on a road button starts its road
  // (its first dialog is cancelled here), on the exit button it asks (No), and with the focus
  // on any other control, or on none, it does nothing at all; only the exit's Yes ends it.
  struct Case {
    const char* what;
    int focus;
    std::function<void(ScriptedUi&)> opens;  // what the Enter opens; null: nothing
  };
  const auto host = [](ScriptedUi& s) { s.ExpectDialog(kHostDialogTemplate).Click(IDCANCEL); };
  const std::vector<Case> cases = {
      {"read", kIdReadButton, host},
      {"write", kIdWriteButton, host},
      {"edit", kIdEditButton, [](ScriptedUi& s) { s.ExpectDialog(kMenuDialogTemplate).Click(IDCANCEL); }},
      {"exit", kIdExitButton, [](ScriptedUi& s) { s.ExpectMessageBox(kExitQuestionText, kExitQuestionCaption, IDNO); }},
      {"version text", kIdVersionText, nullptr},
      {"unit versions text", kIdUnitVersionText, nullptr},
      {"radio of 「あり」", kIdDupAllowedRadio, nullptr},
      {"radio of 「なし」", kIdDupRefusedRadio, nullptr},
      {"no control", platform::kNoControlId, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedUi local;
    TestApp app;
    local.ExpectDialog(kMainDialogTemplate)
        .Inspect([&c](platform::Dialog& d) { ASSERT_TRUE(d.UserFocuses(c.focus)); })
        .Key(platform::VK_RETURN)
        .Inspect([](platform::Dialog& d) {
          EXPECT_FALSE(d.HasEnded());
          EXPECT_EQ(DuplicateCheckEnabled, 0);
          EXPECT_TRUE(d.IsDlgButtonChecked(kIdDupAllowedRadio));
          EXPECT_FALSE(d.IsDlgButtonChecked(kIdDupRefusedRadio));
        })
        .Click(kIdExitButton);
    if (c.opens) c.opens(local);
    local.ExpectMessageBox(kExitQuestionText, kExitQuestionCaption, IDYES);
    app.Run();
    local.Verify();
    auto dialogs = local.Transcript(Kind::Dialog);
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back().result, IDOK);  // ended by the exit button
  }
}

TEST_F(MainFlowTest, TheFocusComesBackToTheControlThatOpenedWhatHasEnded) {
  // After every road, whatever its end, the main dialog's focus is on the button that started
  // it, which lost the focus when the road disabled it. Inside the edit road the menu and the
  // kind dialog get their focus back on the control that opened each dialog, file dialog and
  // box, the boxes after a file was read or written included.
  const std::string files = "file:" + std::string(kOpenTitle);
  const std::string saves = "file:" + std::string(kSaveTitle);
  const std::string kindDialog = "dialog:" + FileKindTemplate().caption;
  const std::string errorBox = "box:" + kError;
  struct Case {
    const char* what;
    int button;
    const char* unitPassword;                         // null: no unit is asked; else books to write
    std::function<void(int unitPort)> script;         // everything after the click
    std::vector<std::pair<std::string, int>> inside;  // the menu's and the kind dialog's windows
  };
  // Host, password, and the road's question answered `answer`.
  const auto ask = [this](int port, int button, int answer) {
    ScriptHostAndPassword(port);
    const bool read = button == kIdReadButton;
    ui.ExpectMessageBox(read ? kReadConfirmText : kWriteConfirmText, read ? kReadConfirmCaption : kWriteConfirmCaption,
                        answer);
  };
  const auto confirm = [this](const char* text, const char* caption, int answer) {
    ui.ExpectMessageBox(text, caption, answer);
  };
  const auto failedExchange = [this] {
    ui.ExpectMessageBox("パスワードエラーです。", kError, IDOK);
    ui.ExpectMessageBox(kCommErrorText, kError, IDOK);
  };
  // The menu and the kind dialog, whose windows are looked at.
  std::set<platform::WindowHandle> owners;
  const auto keep = [&owners](platform::Dialog& d) { owners.insert(d.GetSafeHwnd()); };
  // The menu opens the kind dialog with `menuButton`, the kind dialog a file dialog with
  // `kindButton`, and the kind dialog is cancelled.
  const auto kind = [this, keep](int menuButton, int kindButton) {
    ui.ExpectDialog(kMenuDialogTemplate).Inspect(keep).Click(menuButton).Click(IDCANCEL);
    ui.ExpectDialog(kFileKindTemplate)
        .Inspect(keep)
        .Click(kindButton)
        .Inspect([kindButton](platform::Dialog& d) { EXPECT_EQ(d.FocusedControl(), kindButton); })
        .Click(IDCANCEL);
  };
  WriteFile(folder + "/workbook.csv", std::string("PK\x03\x04\x14\x00\x06\x00", 8));
  // clang-format off
  const std::vector<Case> cases = {
      {"read, the host dialog cancelled", kIdReadButton, nullptr,
       [this](int) { ui.ExpectDialog(kHostDialogTemplate).Click(IDCANCEL); }, {}},
      {"read, the password dialog cancelled", kIdReadButton, nullptr,
       [this](int) {
         ui.ExpectDialog(kHostDialogTemplate).Type(kIdHostEdit, "unit").Click(IDOK);
         ui.ExpectDialog(kPasswordTemplate).Click(IDCANCEL);
       }, {}},
      {"read, not confirmed", kIdReadButton, nullptr, [&](int) { ask(1, kIdReadButton, IDCANCEL); }, {}},
      {"read, done", kIdReadButton, kPassword,
       [&](int port) { ask(port, kIdReadButton, IDOK); confirm(kReadDoneText, kReadDoneCaption, IDOK); }, {}},
      {"read, failed", kIdReadButton, "9999", [&](int port) { ask(port, kIdReadButton, IDOK); failedExchange(); }, {}},
      {"write of the empty books, いいえ", kIdWriteButton, nullptr,
       [&](int) { ask(1, kIdWriteButton, IDOK); confirm(kEmptyWriteText, kWriteConfirmCaption, IDNO); }, {}},
      {"write, done", kIdWriteButton, kPassword,
       [&](int port) { ask(port, kIdWriteButton, IDOK); confirm(kWriteDoneText, kWriteDoneCaption, IDOK); }, {}},
      {"write, failed", kIdWriteButton, "9999",
       [&](int port) { ask(port, kIdWriteButton, IDOK); failedExchange(); }, {}},
      {"edit, 戻る", kIdEditButton, nullptr,
       [this](int) { ui.ExpectDialog(kMenuDialogTemplate).Click(IDCANCEL); }, {}},
      {"a file dialog cancelled", kIdEditButton, nullptr,
       [&](int) { kind(kIdFileLoadButton, kIdCommonBookButton); ui.ExpectFileDialogCancel(); },
       {{files, kIdCommonBookButton}, {kindDialog, kIdFileLoadButton}}},
      {"a file that is not there, then cancelled", kIdEditButton, nullptr,
       [&](int) {
         kind(kIdFileLoadButton, kIdMyBookButton);
         ui.ExpectFileDialog(folder + "/missing.qbdat");
         ui.ExpectMessageBox(kFileNotFoundText, kFileCheckCaption, IDOK);
         ui.ExpectFileDialogCancel();
       },
       {{files, kIdMyBookButton}, {"box:" + std::string(kFileCheckCaption), kIdMyBookButton},
        {files, kIdMyBookButton}, {kindDialog, kIdFileLoadButton}}},
      {"a file read and refused", kIdEditButton, nullptr,
       [&](int) {
         kind(kIdFileLoadButton, kIdCommonBookButton);
         ui.ExpectFileDialog(folder + "/workbook.csv");
         ui.ExpectMessageBox(kLoadFailedText + std::string(kSpreadsheetFormText) + "\n", kError, IDOK);
       },
       {{files, kIdCommonBookButton}, {errorBox, kIdCommonBookButton}, {kindDialog, kIdFileLoadButton}}},
      {"a file written", kIdEditButton, nullptr,
       [&](int) { kind(kIdFileSaveButton, kIdMyBookButton); ui.ExpectFileDialog(folder + "/mine"); },
       {{saves, kIdMyBookButton}, {kindDialog, kIdFileSaveButton}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<unitsim::SimMainUnit> unit;
    if (c.unitPassword != nullptr) {
      unitsim::SimConfig config = Config();
      config.password = c.unitPassword;
      unit = std::make_unique<unitsim::SimMainUnit>(config);
      unit->Start();
    }
    const size_t start = ui.Transcript().size();
    owners.clear();
    ScriptMain(
        c.button,
        [&](platform::Dialog&) {
          if (unit) PutCommon(0, "0312345678", "ﾔﾏﾀﾞ", "山田");  // after the start-up's reset
        },
        [&](platform::Dialog& d) { EXPECT_EQ(d.FocusedControl(), c.button); });
    c.script(unit ? unit->Port() : 1);
    ScriptExitYes();
    TestApp app;
    app.Run();
    if (unit) unit->Join();
    ui.Verify();
    std::vector<std::pair<std::string, int>> inside;
    const auto events = ui.Transcript();
    for (size_t i = start; i < events.size(); ++i) {
      const auto& e = events[i];
      if (owners.count(e.owner) == 0) continue;
      if (e.kind == Kind::MessageBox) inside.emplace_back("box:" + e.caption, e.owner_focus);
      if (e.kind == Kind::FileDialog) inside.emplace_back("file:" + e.text, e.owner_focus);
      if (e.kind == Kind::Dialog) inside.emplace_back("dialog:" + e.text, e.owner_focus);
    }
    EXPECT_EQ(inside, c.inside) << ui.TranscriptText();
  }
}

TEST_F(MainFlowTest, AWholeReadWithEveryDialogMessageAndProgressPost) {
  unitsim::SimMainUnit unit(Config());
  unit.Start();
  // Left in the work folder by an earlier read: one data-set file.
  WriteFile(folder + "/dset-100.txt", std::string(190, ' ') + "\r\n" + "*1001#\n*1002#\n");
  TestApp app;
  ScriptMain(kIdReadButton);
  ScriptHostAndPassword(unit.Port());
  ui.ExpectMessageBox(kReadConfirmText, kReadConfirmCaption, MB_OKCANCEL | MB_ICONQUESTION, IDOK);
  ui.ExpectMessageBox(kReadDoneText, kReadDoneCaption, platform::MB_OK | MB_ICONINFORMATION, IDOK);
  ScriptExitYes();
  app.Run();
  unit.Join();
  ui.Verify();
  EXPECT_EQ(unit.error, "");

  // clang-format off
  const std::vector<std::string> story = {
      "dialog:ホスト名/IPアドレス入力", "dialog:パスワード入力", "box:電話帳データの読込確認",
      "open:データ通信実行中",
      "sent:100=0",                                               // the flow's own start
      "posted:100=0", "posted:100=5", "posted:101=5", "posted:102=52", "posted:103=" + std::to_string(INT_MAX),
      "posted:100=5", "posted:101=5", "posted:102=52", "posted:103=" + std::to_string(INT_MAX),
      "posted:101=5", "posted:102=52",
      "posted:103=" + std::to_string(Config().files["sys-tan.txt"].size()),
      "posted:100=52", "posted:101=52", "posted:102=99", "posted:103=" + std::to_string(INT_MAX),
      "posted:101=52", "posted:102=99",
      "posted:103=" + std::to_string(Config().files["tel-tan.txt"].size()),
      "posted:100=100",
      "sent:100=100",                                             // the flow's own end
      "close:データ通信実行中", "box:電話帳データの読込の終了", "box:終了確認",
      "dialog:パソコン短縮設定用プログラム（Qb3/S）"};
  // clang-format on
  EXPECT_EQ(Story(), story) << ui.TranscriptText();

  // The books are in memory, "data-set.txt" holds the one body behind its first line.
  EXPECT_EQ(CommonEntry(0), (Entry{"0312345678", "ﾔﾏﾀﾞ", "山田", '1'}));
  EXPECT_EQ(CommonEntry(2), (Entry{"0452223333", "ｻﾄｳ", "佐藤", '2'}));
  EXPECT_EQ(MyEntry(101, 980), (Entry{"0311112222", "ｽｽﾞｷ", "鈴木", '0'}));
  std::string joined = ReadFile(folder + "/data-set.txt");
  ASSERT_EQ(joined.size(), 192u + 14u);
  EXPECT_EQ(joined.substr(192), "*1001#\n*1002#\n");
}

TEST_F(MainFlowTest, AReadLoadsTheUnitsBooksByTheLocalCopiesRules) {
  // Both record forms; names whose second bytes are 0x5C or 0x73; a kana name of double-byte
  // characters (blanks, as ever, where a user's file would be refused); fewer than 600 records,
  // so the entries after them stay as they were.
  struct Form {
    const char* firmware;
    std::string common, personal;
  };
  const Form forms[] = {
      {"2.00", "000,0312345678,表示,ﾋｮｳｼﾞ,01,\n\n001,0452223333,ソニーＴ,ｿﾆｰ,02,\n\n002,,,,01,\n\n",
       "101_980,0311112222,能登,スズキ,\n\n101_981,,,,\n\n"},
      {"1.00", "000s0312345678s表示sﾋｮｳｼﾞs01,\n\n001s0452223333sソニーＴsｿﾆｰs02,\n\n002ssss01,\n\n",
       "101_980s0311112222s能登sスズキ,\n\n101_981ssss,\n\n"},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.firmware);
    unitsim::SimConfig config = Config();
    config.firmware = form.firmware;
    config.files = {{"sys-tan.txt", unitsim::SysTanXml(form.common)},
                    {"tel-tan.txt", unitsim::TelTanXml(form.personal)}};
    unitsim::SimMainUnit unit(config);
    unit.Start();
    TestApp app;
    ScriptMain(kIdReadButton, [](platform::Dialog&) {
      PutCommon(2, "0399990002", "ﾏｴ", "前");
      PutCommon(5, "0399990005", "ﾏｴ", "前");
      PutCommon(599, "0399990599", "", "");
      PutMy(112, 999, "0399990112", "ﾏｴ", "前");
    });
    ScriptHostAndPassword(unit.Port());
    ui.ExpectMessageBox(kReadConfirmText, kReadConfirmCaption, IDOK);
    ui.ExpectMessageBox(kReadDoneText, kReadDoneCaption, platform::MB_OK | MB_ICONINFORMATION, IDOK);
    ScriptExitYes();
    app.Run();
    unit.Join();
    ui.Verify();
    EXPECT_EQ(unit.error, "");
    EXPECT_EQ(CommonEntry(0), (Entry{"0312345678", "ﾋｮｳｼﾞ", "表示", '1'}));
    EXPECT_EQ(CommonEntry(1), (Entry{"0452223333", "ｿﾆｰ", "ソニーＴ", '2'}));
    EXPECT_EQ(CommonEntry(2), (Entry{"", "", "", '1'}));
    EXPECT_EQ(CommonEntry(5), (Entry{"0399990005", "ﾏｴ", "前", '1'}));
    EXPECT_EQ(CommonEntry(599).number, "0399990599");
    EXPECT_EQ(MyEntry(101, 980), (Entry{"0311112222", std::string(6, ' '), "能登", '0'}));
    EXPECT_EQ(MyEntry(101, 981).number, "");
    EXPECT_EQ(MyEntry(112, 999), (Entry{"0399990112", "ﾏｴ", "前", '0'}));
  }
}

TEST_F(MainFlowTest, AWholeWriteWithEveryDialogMessageAndProgressPost) {
  unitsim::SimMainUnit unit(Config());
  unit.Start();
  TestApp app;
  // After the start-up's reset: one entry to send.
  ScriptMain(kIdWriteButton, [](platform::Dialog&) { PutCommon(0, "0312345678", "ﾔﾏﾀﾞ", "山田"); });
  ScriptHostAndPassword(unit.Port());
  ui.ExpectMessageBox(kWriteConfirmText, kWriteConfirmCaption, MB_OKCANCEL | MB_ICONQUESTION, IDOK);
  ui.ExpectMessageBox(kWriteDoneText, kWriteDoneCaption, platform::MB_OK | MB_ICONINFORMATION, IDOK);
  ScriptExitYes();
  app.Run();
  unit.Join();
  ui.Verify();
  ASSERT_EQ(unit.received.size(), 3u) << unit.error;  // the common book and the personal one twice

  std::vector<std::string> story = Story();
  // The file phase, then the exchange: "file_list.xml" and one request per listed file, 95 / 3
  // points each (the last stage runs past 100, which the bar does not show).
  const std::string open = "posted:103=" + std::to_string(INT_MAX);
  auto bytes = [&](size_t i) { return "posted:103=" + std::to_string(unit.received[i].body.size()); };
  // clang-format off
  const std::vector<std::string> expected = {
      "dialog:ホスト名/IPアドレス入力", "dialog:パスワード入力", "box:電話帳データの書込確認",
      "open:ファイル作成中", "close:ファイル作成中", "open:データ通信実行中",
      "posted:100=0", "posted:100=5", "posted:101=5", "posted:102=36", open,
      "posted:100=5", "posted:101=5", "posted:102=36", open,                 // file_list.xml served
      "posted:101=5", "posted:102=36", bytes(0),                               // sys-tan.txt
      "posted:100=36", "posted:101=36", "posted:102=67", open,
      "posted:101=36", "posted:102=67", bytes(1),                              // tel-tan.txt
      "posted:100=67", "posted:101=67", "posted:102=98", open,
      "posted:101=67", "posted:102=98", bytes(2),                              // tel-tan.txt again
      "posted:100=98", "posted:101=98", "posted:102=129", open,
      "posted:100=100", "sent:100=100", "close:データ通信実行中", "box:電話帳データの書込の終了",
      "box:終了確認", "dialog:パソコン短縮設定用プログラム（Qb3/S）"};
  // clang-format on
  EXPECT_EQ(story, expected) << ui.TranscriptText();
  // Only the end is sent by the flow itself.
  int sent = 0;
  for (const std::string& line : story) sent += line.rfind("sent:", 0) == 0;
  EXPECT_EQ(sent, 1);

  // The main dialog was disabled from the file phase to the end of the exchange.
  auto enabled = ui.Transcript(Kind::Enabled);
  ASSERT_EQ(enabled.size(), 2u);
  EXPECT_FALSE(enabled[0].on);
  EXPECT_TRUE(enabled[1].on);

  // The unit received the book in its own form, and the local copy was written.
  bool found = false;
  for (const auto& f : unit.received) found = found || f.body.find("0312345678") != std::string::npos;
  EXPECT_TRUE(found);
  EXPECT_NE(ReadFile(folder + "/sys-tan.txt").find("000,0312345678,山田,ﾔﾏﾀﾞ,01\r\n"), std::string::npos);
}

// Tries the roads again from inside a running exchange (its own message pumps deliver the try):
// the road buttons, a command that reaches the dialog anyway, and the link.
class AgainWindow : public TryFromInside {
 public:
  explicit AgainWindow(CSpeedDialDlg& main) : main_(main) {}
  int clickable = 0;
  int nestedRead = 0;
  int nestedWrite = 0;

 protected:
  bool Ready() override { return AfxGetApp()->Link()->ExchangeState() == devicehttp::kStateDataFiles; }
  void Try() override {
    CDeviceLink* link = AfxGetApp()->Link();
    for (int id : {kIdReadButton, kIdWriteButton, kIdEditButton}) clickable += main_.UserClicks(id) ? 1 : 0;
    for (int id : {kIdReadButton, kIdWriteButton, kIdEditButton})
      main_.WindowProc(platform::WM_COMMAND, platform::MakeCommandParam(id, platform::BN_CLICKED), 0);
    nestedRead = link->ReadPhoneBooks(0);
    nestedWrite = link->WritePhoneBooks(0);
  }

 private:
  CSpeedDialDlg& main_;
};

TEST_F(MainFlowTest, ARunningRoadStartsNoOtherOne) {
  for (int button : {kIdReadButton, kIdWriteButton}) {
    SCOPED_TRACE(button == kIdReadButton ? "read" : "write");
    platform::ScriptedUi local;
    unitsim::SimMainUnit unit(Config());
    unit.Start();
    TestApp app;
    std::unique_ptr<AgainWindow> again;
    local.ExpectDialog(kMainDialogTemplate)
        .Inspect([&](platform::Dialog& d) {
          AfxGetApp()->Link()->SetListeningPort(static_cast<uint16_t>(toolPort));
          AfxGetApp()->Link()->SetAcceptWaitSeconds(2);
          if (button == kIdWriteButton) PutCommon(0, "0312345678", "ﾔﾏﾀﾞ", "山田");
          again = std::make_unique<AgainWindow>(static_cast<CSpeedDialDlg&>(d));
        })
        .Click(button)
        .Inspect([](platform::Dialog& d) {
          for (int id : {kIdReadButton, kIdWriteButton, kIdEditButton}) EXPECT_TRUE(d.IsControlEnabled(id)) << id;
        })
        .Click(kIdExitButton);
    local.ExpectDialog(kHostDialogTemplate)
        .Type(kIdHostEdit, "127.0.0.1")
        .Inspect([&](platform::Dialog& d) { d.SetDlgItemText(kIdPortEdit, std::to_string(unit.Port())); })
        .Click(IDOK);
    local.ExpectDialog(kPasswordTemplate).Type(kIdPasswordEdit, kPassword).Click(IDOK);
    // Only the one road's boxes: the tries from inside it start nothing and show nothing.
    if (button == kIdReadButton) {
      local.ExpectMessageBox(kReadConfirmText, kReadConfirmCaption, IDOK);
      local.ExpectMessageBox(kReadDoneText, kReadDoneCaption, IDOK);
    } else {
      local.ExpectMessageBox(kWriteConfirmText, kWriteConfirmCaption, IDOK);
      local.ExpectMessageBox(kWriteDoneText, kWriteDoneCaption, IDOK);
    }
    local.ExpectMessageBox(kExitQuestionText, kExitQuestionCaption, IDYES);
    app.Run();
    unit.Join();
    local.Verify();
    ASSERT_TRUE(again && again->tried);
    EXPECT_EQ(again->clickable, 0);
    EXPECT_NE(again->nestedRead, 0);
    EXPECT_NE(again->nestedWrite, 0);
    if (button == kIdReadButton) {
      // The running read kept its pulled files and finished them.
      EXPECT_EQ(unit.error, "");
      EXPECT_EQ(CommonEntry(2), (Entry{"0452223333", "ｻﾄｳ", "佐藤", '2'}));
      EXPECT_EQ(MyEntry(101, 980), (Entry{"0311112222", "ｽｽﾞｷ", "鈴木", '0'}));
    } else {
      EXPECT_EQ(unit.received.size(), 3u);
    }
    again.reset();
  }
}

// Tries every way out of the program from inside a running read: the exit button, Escape, the
// close box, and a close and an exit command that reach the dialog anyway. A scripted user of
// its own, who expects nothing, stands in meanwhile: an exit question fails its script, and is
// counted here without touching the read's script.
class LeaveWindow : public TryFromInside {
 public:
  explicit LeaveWindow(CSpeedDialDlg& main) : main_(main) {}
  int usable = 0;
  int questions = 0;
  bool exitEnabled = true;
  bool closeItem = true;

 protected:
  bool Ready() override { return AfxGetApp()->Link()->ExchangeState() == devicehttp::kStateDataFiles; }
  void Try() override {
    exitEnabled = main_.IsControlEnabled(kIdExitButton);
    closeItem = main_.CloseItemEnabled();
    const std::function<bool()> tries[] = {
        [&] { return main_.UserClicks(kIdExitButton); },
        [&] { return main_.UserCloses(); },
        [&] {
          main_.UserPressesKey(platform::VK_ESCAPE);
          return false;
        },
        [&] {
          main_.WindowProc(platform::WM_CLOSE, 0, 0);
          return false;
        },
        [&] {
          main_.WindowProc(platform::WM_COMMAND, platform::MakeCommandParam(kIdExitButton, platform::BN_CLICKED), 0);
          return false;
        },
    };
    platform::ScriptedUi nothingExpected;
    for (const auto& attempt : tries) {
      try {
        usable += attempt() ? 1 : 0;
      } catch (const platform::ScriptFailure&) {
        ++questions;
      }
    }
  }

 private:
  CSpeedDialDlg& main_;
};

TEST_F(MainFlowTest, DuringAReadTheProgramCannotBeLeftAndTheReadGoesOn) {
  unitsim::SimMainUnit unit(Config());
  unit.Start();
  TestApp app;
  std::unique_ptr<LeaveWindow> leave;
  // After the read the exit button works again (the script's last click).
  ScriptMain(kIdReadButton,
             [&](platform::Dialog& d) { leave = std::make_unique<LeaveWindow>(static_cast<CSpeedDialDlg&>(d)); });
  ScriptHostAndPassword(unit.Port());
  ui.ExpectMessageBox(kReadConfirmText, kReadConfirmCaption, IDOK);
  ui.ExpectMessageBox(kReadDoneText, kReadDoneCaption, IDOK);
  ScriptExitYes();
  app.Run();
  unit.Join();
  ui.Verify();
  ASSERT_TRUE(leave && leave->tried);
  EXPECT_FALSE(leave->exitEnabled);
  EXPECT_FALSE(leave->closeItem);
  EXPECT_EQ(leave->usable, 0);
  EXPECT_EQ(leave->questions, 0);
  // The read was not held up: every file came, and the books are in memory.
  EXPECT_EQ(unit.error, "");
  EXPECT_EQ(CommonEntry(2), (Entry{"0452223333", "ｻﾄｳ", "佐藤", '2'}));
  EXPECT_EQ(MyEntry(101, 980), (Entry{"0311112222", "ｽｽﾞｷ", "鈴木", '0'}));
  leave.reset();
}

TEST_F(MainFlowTest, CancelledDialogsAndConfirmationsChangeNothing) {
  TestApp app;
  ui.ExpectDialog(kMainDialogTemplate)
      .Click(kIdReadButton)
      .Click(kIdReadButton)
      .Click(kIdWriteButton)
      .Click(kIdExitButton);
  ui.ExpectDialog(kHostDialogTemplate).Click(IDCANCEL);
  ui.ExpectDialog(kHostDialogTemplate).Type(kIdHostEdit, "unit").Click(IDOK);
  ui.ExpectDialog(kPasswordTemplate).Key(platform::VK_ESCAPE);
  ui.ExpectDialog(kHostDialogTemplate).Type(kIdHostEdit, "unit").Click(IDOK);
  ui.ExpectDialog(kPasswordTemplate).Type(kIdPasswordEdit, "1234").Click(IDOK);
  ui.ExpectMessageBox(kWriteConfirmText, kWriteConfirmCaption, IDCANCEL);
  ScriptExitYes();
  app.Run();
  ui.Verify();
  EXPECT_TRUE(ui.Transcript(Kind::ModelessCreated).empty());
  EXPECT_FALSE(Exists(folder + "/sys-tan.txt"));
  EXPECT_EQ(app.Link(), nullptr);
}

TEST_F(MainFlowTest, AFailedExchangeIsReportedAndLoadsNothing) {
  unitsim::SimConfig config = Config();
  config.password = "9999";
  unitsim::SimMainUnit unit(config);
  unit.Start();
  TestApp app;
  ScriptMain(kIdReadButton);
  ScriptHostAndPassword(unit.Port());
  ui.ExpectMessageBox(kReadConfirmText, kReadConfirmCaption, IDOK);
  ui.ExpectMessageBox("パスワードエラーです。", kError, IDOK);
  ui.ExpectMessageBox(kCommErrorText, kError, platform::MB_OK | MB_ICONEXCLAMATION, IDOK);
  ScriptExitYes();
  app.Run();
  unit.Join();
  ui.Verify();
  EXPECT_FALSE(Exists(folder + "/data-set.txt"));
  EXPECT_EQ(CommonEntry(0).number, "");
  EXPECT_EQ(ui.Transcript(Kind::ModelessDestroyed).size(), 1u);
}

TEST_F(MainFlowTest, AReadWhoseLoadFailsSaysSoInsteadOfSuccess) {
  // The common book's load fails after a good exchange; the personal books still load.
  unitsim::SimMainUnit unit(Config());
  unit.Start();
  TestApp app;
  app.failingLoadKind = kDataFileCommonBook;
  ScriptMain(kIdReadButton);
  ScriptHostAndPassword(unit.Port());
  ui.ExpectMessageBox(kReadConfirmText, kReadConfirmCaption, IDOK);
  ui.ExpectMessageBox(kLoadFailedText, kError, platform::MB_OK | MB_ICONEXCLAMATION, IDOK);
  ScriptExitYes();
  app.Run();
  unit.Join();
  ui.Verify();
  EXPECT_EQ(CommonEntry(0).number, "");
  EXPECT_EQ(MyEntry(101, 980).number, "0311112222");
  EXPECT_EQ(ui.Transcript(Kind::ModelessDestroyed).size(), 1u);
}

TEST_F(MainFlowTest, AWriteWhoseSaveFailsStopsBeforeTheExchange) {
  // A folder where the local copy must go: the save cannot replace it.
  ASSERT_TRUE(MakeFolder(folder + "/sys-tan.txt"));
  WriteFile(folder + "/sys-tan.txt/keep", "x");
  TestApp app;
  ScriptWriteWhoseSaveFails(kSaveFolderInTheWayText);
  app.Run();
  ui.Verify();
  // No communication dialog, no connection; the main dialog is enabled again.
  std::vector<std::string> story = Story();
  EXPECT_EQ(std::count(story.begin(), story.end(), "open:データ通信実行中"), 0);
  auto enabled = ui.Transcript(Kind::Enabled);
  ASSERT_EQ(enabled.size(), 2u);
  EXPECT_TRUE(enabled[1].on);
}

// Clicks every button of the main dialog and presses Enter and Esc while the exchange waits for a
// stalling unit (its own pumps deliver the try), with the focus where the road left it: the keys
// first, then the clicks. A scripted user of its own, who expects nothing, stands in meanwhile:
// a dialog, a box or a question fails its script and is counted here.
class StallTry : public TryFromInside {
 public:
  StallTry(CSpeedDialDlg& main, const unitsim::SimMainUnit& unit) : main_(main), unit_(unit) {}
  int roadButtonsClicked = 0;
  int asked = 0;
  bool ended = false;

 protected:
  bool Ready() override { return unit_.stalled; }
  void Try() override {
    platform::ScriptedUi nothingExpected;
    const std::function<void()> tries[] = {
        [&] { main_.UserPressesKey(platform::VK_RETURN); },
        [&] { main_.UserPressesKey(platform::VK_ESCAPE); },
        [&] {
          for (int id : {kIdReadButton, kIdWriteButton, kIdEditButton, kIdExitButton})
            roadButtonsClicked += main_.UserClicks(id) ? 1 : 0;
        },
        [&] { main_.UserClicks(kIdDupRefusedRadio); },
        [&] { main_.UserClicks(kIdDupAllowedRadio); },
    };
    for (const auto& attempt : tries) {
      try {
        attempt();
      } catch (const platform::ScriptFailure&) {
        ++asked;
      }
    }
    ended = main_.HasEnded();
  }

 private:
  CSpeedDialDlg& main_;
  const unitsim::SimMainUnit& unit_;
};

TEST_F(MainFlowTest, AStallingUnitEndsTheRoadAtItsLimitAndTheNextRoadWorks) {
  // Meanwhile, no button and no key starts or leaves anything.
  const StallRoad cases[] = {
      {"read, the pulled body a byte at a time", kIdReadButton, unitsim::Stall::kDripBody,
       unitsim::StallAt::kSecondPullAnswer},
      {"read, the pulled file's head a byte at a time", kIdReadButton, unitsim::Stall::kDripHead,
       unitsim::StallAt::kSecondPullAnswer},
      {"write, silent after connecting", kIdWriteButton, unitsim::Stall::kSilent, unitsim::StallAt::kFirstRequest},
  };
  for (const StallRoad& c : cases) {
    SCOPED_TRACE(c.what);
    const bool read = c.button == kIdReadButton;
    const std::string old = PutOldCopies();
    unitsim::SimMainUnit first(Stalling(c)), second(Config());
    first.Start();
    second.Start();
    TestApp app;
    std::unique_ptr<StallTry> attempt;
    const size_t dialogsBefore = ui.Transcript(Kind::Dialog).size();
    ui.ExpectDialog(kMainDialogTemplate)
        .Inspect([&](platform::Dialog& d) {
          CDeviceLink::ReadLimits limits;
          limits.silenceSeconds = 1;
          limits.headSeconds = 1;
          limits.bodySeconds = 1;
          PrepareStalledRoad(limits);
          attempt = std::make_unique<StallTry>(static_cast<CSpeedDialDlg&>(d), first);
        })
        .Click(c.button)
        .Inspect([&](platform::Dialog& d) {
          EXPECT_TRUE(platform::net::CanBindLoopback(static_cast<uint16_t>(toolPort)));
          if (read) {
            EXPECT_EQ(ReadFile(folder + "/sys-tan.txt"), old);
            EXPECT_EQ(ReadFile(folder + "/tel-tan.txt"), old);
            EXPECT_FALSE(Exists(folder + "/data-set.txt"));
            EXPECT_EQ(CommonEntry(2).number, "");
          }
          // The one road's own dialogs only (host, password), and its buttons open again.
          EXPECT_EQ(ui.Transcript(Kind::Dialog).size() - dialogsBefore, 2u);
          for (int id : {kIdReadButton, kIdWriteButton, kIdEditButton, kIdExitButton})
            EXPECT_TRUE(d.IsControlEnabled(id)) << id;
          AfxGetApp()->Link()->SetReadLimits(CDeviceLink::ReadLimits());
        })
        .Click(c.button)
        .Click(kIdExitButton);
    const char* confirm = read ? kReadConfirmText : kWriteConfirmText;
    const char* confirmCaption = read ? kReadConfirmCaption : kWriteConfirmCaption;
    ScriptHostAndPassword(first.Port());
    ui.ExpectMessageBox(confirm, confirmCaption, IDOK);
    ui.ExpectMessageBox("主装置との接続がタイムアウトしました。", kError, MB_ICONEXCLAMATION, IDOK);
    ui.ExpectMessageBox(kCommErrorText, kError, platform::MB_OK | MB_ICONEXCLAMATION, IDOK);
    ScriptHostAndPassword(second.Port());
    ui.ExpectMessageBox(confirm, confirmCaption, IDOK);
    ui.ExpectMessageBox(read ? kReadDoneText : kWriteDoneText, read ? kReadDoneCaption : kWriteDoneCaption, IDOK);
    ScriptExitYes();
    app.Run();
    first.Join();
    second.Join();
    ui.Verify();
    ASSERT_TRUE(attempt && attempt->tried);
    EXPECT_EQ(attempt->roadButtonsClicked, 0);
    EXPECT_EQ(attempt->asked, 0);
    EXPECT_FALSE(attempt->ended);
    EXPECT_TRUE(first.toolGaveUp);
    EXPECT_EQ(second.error, "");
    if (read) {
      EXPECT_EQ(CommonEntry(2), (Entry{"0452223333", "ｻﾄｳ", "佐藤", '2'}));
    } else {
      EXPECT_TRUE(first.received.empty());
      EXPECT_EQ(second.received.size(), 3u);
    }
    attempt.reset();
  }
}

TEST_F(MainFlowTest, ASaveUnderAFileSizeLimitFailsAndTheWriteStops) {
#ifdef _WIN32
  GTEST_SKIP() << "sets a file-size limit (setrlimit), which Windows has not, nor its signal";
#else
  const std::string old = std::string(190, ' ') + "\r\nold copy\r\n";
  WriteFile(folder + "/sys-tan.txt", old);
  WriteFile(folder + "/tel-tan.txt", old);
  // The program's own start-up, in a process of its own that starts as `ulimit -f 4` leaves it:
  // the signal as a new process has it, and a common book too big for the limit.
  constexpr rlim_t kFileSizeLimit = 4 * 1024;
  EXPECT_EXIT(
      {
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = kFileSizeLimit;
        setrlimit(RLIMIT_FSIZE, &limit);
        TestApp app;
        ScriptWriteWhoseSaveFails(kSaveTooLargeText);
        app.Run();
        const std::vector<std::string> story = Story();
        const bool exchanged = std::count(story.begin(), story.end(), "open:データ通信実行中") > 0;
        std::exit(ui.Remaining() == 0 && !exchanged ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // Nothing half-written is left beside the old copies.
  EXPECT_EQ(ReadFile(folder + "/sys-tan.txt"), old);
  EXPECT_EQ(ReadFile(folder + "/tel-tan.txt"), old);
  EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"sys-tan.txt", "tel-tan.txt"}));
#endif
}

// Looks at the progress dialog from inside the exchange: whether it is found by its caption,
// its owner, and whether the main dialog takes input meanwhile.
class ProgressLook : public TryFromInside {
 public:
  platform::WindowHandle found = platform::kNoWindow;
  platform::WindowHandle owner = platform::kNoWindow;
  bool mainTakesInput = false;

 protected:
  bool Ready() override { return AfxGetApp()->Link()->ExchangeState() == devicehttp::kStateDataFiles; }
  void Try() override {
    platform::UiPort& port = platform::Ui();
    found = port.FindWindow(kCommProgressCaption);
    if (auto* progress = dynamic_cast<platform::Dialog*>(port.FromHandle(found))) owner = progress->Owner();
    mainTakesInput = port.FromHandle(port.FindWindow(MainDialogTemplate().caption))->TakesInput();
  }
};

class RoadOwnersTest : public MainFlowTest {
 protected:
  // Runs the road of `button` and checks that each of its dialogs, boxes and progress dialogs
  // (`owned`, by caption, in order) is owned by the main dialog; a modal one shuts it.
  void Check(int button, const std::vector<std::string>& owned, bool mainTakesInputDuringExchange) {
    unitsim::SimMainUnit unit(Config());
    unit.Start();
    TestApp app;
    platform::WindowHandle main = platform::kNoWindow;
    std::unique_ptr<ProgressLook> look;
    ScriptMain(button, [&](platform::Dialog& d) {
      main = d.GetSafeHwnd();
      PutCommon(0, "0312345678", "ﾔﾏﾀﾞ", "山田");
      look = std::make_unique<ProgressLook>();
    });
    ScriptHostAndPassword(unit.Port());
    const bool read = button == kIdReadButton;
    ui.ExpectMessageBox(read ? kReadConfirmText : kWriteConfirmText, read ? kReadConfirmCaption : kWriteConfirmCaption,
                        IDOK);
    ui.ExpectMessageBox(read ? kReadDoneText : kWriteDoneText, read ? kReadDoneCaption : kWriteDoneCaption, IDOK);
    ScriptExitYes();
    app.Run();
    unit.Join();
    ui.Verify();
    EXPECT_EQ(unit.error, "");
    std::vector<std::string> seen;
    for (const auto& e : ui.Transcript()) {
      if (e.kind == Kind::MessageBox || e.kind == Kind::ModelessCreated ||
          (e.kind == Kind::Dialog && e.text != MainDialogTemplate().caption)) {
        seen.push_back(e.kind == Kind::MessageBox ? e.caption : e.text);
        EXPECT_EQ(e.owner, main) << platform::Cp932ToUtf8(seen.back());
      }
    }
    EXPECT_EQ(seen, owned);
    // Owned, the progress dialog is still a window of its own, found by its caption.
    ASSERT_TRUE(look && look->tried);
    EXPECT_NE(look->found, platform::kNoWindow);
    EXPECT_EQ(look->owner, main);
    EXPECT_EQ(look->mainTakesInput, mainTakesInputDuringExchange);
    look.reset();
  }
};

TEST_F(RoadOwnersTest, EveryDialogAndBoxOfTheReadIsTheMainDialogs) {
  // The read leaves the main dialog enabled during the exchange.
  Check(kIdReadButton,
        {HostDialogTemplate().caption, PasswordTemplate().caption, kReadConfirmCaption, kCommProgressCaption,
         kReadDoneCaption, kExitQuestionCaption},
        true);
}

TEST_F(RoadOwnersTest, EveryDialogAndBoxOfTheWriteIsTheMainDialogs) {
  Check(kIdWriteButton,
        {HostDialogTemplate().caption, PasswordTemplate().caption, kWriteConfirmCaption, kFileProgressCaption,
         kCommProgressCaption, kWriteDoneCaption, kExitQuestionCaption},
        false);
}

TEST_F(MainFlowTest, AWriteOfBooksNeverReadAsksFirstAndNoLeavesEverythingAsItWas) {
  // The local copies of an earlier run lie in the work folder. Right after start the books are
  // the reset's empty ones: the write asks, and No writes nothing, locally or to the unit. After
  // a read the write asks nothing new.
  const std::string oldCommon = "local copy of the common book";
  const std::string oldMyBooks = "local copy of the personal books";
  WriteFile(folder + "/sys-tan.txt", oldCommon);
  WriteFile(folder + "/tel-tan.txt", oldMyBooks);
  unitsim::SimMainUnit readUnit(Config());
  readUnit.Start();
  unitsim::SimMainUnit writeUnit(Config());
  writeUnit.Start();
  TestApp app;
  ui.ExpectDialog(kMainDialogTemplate)
      .Inspect([this](platform::Dialog&) {
        AfxGetApp()->Link()->SetListeningPort(static_cast<uint16_t>(toolPort));
        AfxGetApp()->Link()->SetAcceptWaitSeconds(2);
      })
      .Click(kIdWriteButton)
      .Inspect([&](platform::Dialog& d) {
        EXPECT_EQ(ReadFile(folder + "/sys-tan.txt"), oldCommon);
        EXPECT_EQ(ReadFile(folder + "/tel-tan.txt"), oldMyBooks);
        EXPECT_TRUE(d.IsEnabled());
        EXPECT_TRUE(ui.Transcript(Kind::ModelessCreated).empty());
      })
      .Click(kIdReadButton)
      .Click(kIdWriteButton)
      .Click(kIdExitButton);
  ScriptHostAndPassword(readUnit.Port());  // the unit the first write would have reached
  ui.ExpectMessageBox(kWriteConfirmText, kWriteConfirmCaption, IDOK);
  ui.ExpectMessageBox(kEmptyWriteText, kWriteConfirmCaption,
                      platform::MB_YESNO | MB_ICONEXCLAMATION | platform::MB_DEFBUTTON2, IDNO);
  ScriptHostAndPassword(readUnit.Port());
  ui.ExpectMessageBox(kReadConfirmText, kReadConfirmCaption, IDOK);
  ui.ExpectMessageBox(kReadDoneText, kReadDoneCaption, IDOK);
  ScriptHostAndPassword(writeUnit.Port());
  ui.ExpectMessageBox(kWriteConfirmText, kWriteConfirmCaption, IDOK);
  ui.ExpectMessageBox(kWriteDoneText, kWriteDoneCaption, IDOK);
  ScriptExitYes();
  app.Run();
  readUnit.Join();
  writeUnit.Join();
  ui.Verify();
  // The unit's one exchange was the read: it was sent nothing, and its books came in whole.
  EXPECT_EQ(readUnit.error, "");
  EXPECT_TRUE(readUnit.received.empty());
  EXPECT_EQ(MyEntry(101, 980).number, "0311112222");
  // The write after the read sent the books it read.
  EXPECT_EQ(writeUnit.error, "");
  ASSERT_EQ(writeUnit.received.size(), 3u);
  EXPECT_NE(writeUnit.received[0].body.find("0452223333"), std::string::npos);
  EXPECT_NE(ReadFile(folder + "/sys-tan.txt").find("002,0452223333,佐藤,ｻﾄｳ,02\r\n"), std::string::npos);
}

}  // namespace
