// The road of a browser edit from the main dialog: the menu, "詳細設定" with its memory check,
// the server start and the snapshot, an HTTP post of a common-book page, closing the menu, and
// the image holding the edit, with the duplicate check off and on.
#include <atomic>
#include <memory>
#include <thread>

#include "app/dialog_templates.h"
#include "app/menu_select_dlg.h"
#include "app/messages.h"
#include "netcore/text_codec.h"
#include "platform/app_lock.h"
#include "tests/app/app_fixture.h"
#include "tests/loopback.h"
#include "tests/wait_until.h"

namespace {

using namespace apptest;
using platform::IDCANCEL;
using platform::IDOK;
using platform::IDYES;
using Kind = platform::ScriptedUi::Kind;

// Sends one request to the editor on loopback and returns the whole answer; the calling
// (user-interface) thread keeps pumping while it waits, as a worker may need it.
std::string Exchange(unsigned port, const std::string& request) {
  std::string reply;
  std::atomic<bool> done{false};
  std::thread client([&] {
    int fd = ConnectToLoopback(port);
    if (fd >= 0) {
      SendAllBytes(fd, request);
      reply = ReceiveUntilClosed(fd);
      CloseConnection(fd);
    }
    done = true;
  });
  while (!done) {
    if (!platform::Ui().PumpOneMessage()) std::this_thread::yield();
  }
  client.join();
  return reply;
}

std::string PostPage(unsigned port, const std::string& page, const std::string& body) {
  return Exchange(port, "POST /" + page + " HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) +
                            "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n" + body);
}

// The posted form of common page 1 (entries 0-49): number, kanji, kana, group of each.
std::string CommonPageOne(const std::map<int, std::vector<std::string>>& entries) {
  std::string body;
  for (int e = 0; e < 50; ++e) {
    std::vector<std::string> v = {"", "", "", "01"};
    if (auto it = entries.find(e); it != entries.end()) v = it->second;
    char stem[8];
    std::snprintf(stem, sizeof stem, "s%03d", e);
    std::string s = stem;
    body += (body.empty() ? "" : "&") + s + "n1=" + CTextCodec::UrlEncode(v[0]) + "&" + s +
            "n2=" + CTextCodec::UrlEncode(v[1]) + "&" + s + "n3=" + CTextCodec::UrlEncode(v[2]) + "&" + s +
            "n4=" + v[3];
  }
  return body;
}

class EditRoadTest : public ShellTest {
 protected:
  void SetUp() override {
    // Taken before the fixture changes the current directory: on Windows the build folder's
    // path has no drive of its own.
    const std::string pages =
        std::filesystem::absolute(std::string(SD_BINARY_DIR) + "/app/HTMLFiles/").generic_string();
    ASSERT_EQ(platform::net::Startup(), 0);  // the socket library, readied as the program does
    ShellTest::SetUp();
    SetEditorDocumentRoot(pages);
    SetEditorPort(0);  // a free port: tests run side by side
  }

  // Main dialog: the duplicate radio, then "電話帳データの編集"; the menu: "詳細設定", the
  // given look at the running editor, "戻る"; then exit. While the menu is open the main
  // dialog cannot be left: its exit is shut, and Escape or its close box ask nothing.
  void Script(int radio, std::function<void(CMenuSelectDlg&)> whileRunning) {
    ui.ExpectDialog(kMainDialogTemplate).Click(radio).Click(kIdEditButton).Click(kIdExitButton);
    ui.ExpectDialog(kMenuDialogTemplate)
        .Inspect([](platform::Dialog& d) { EXPECT_EQ(d.FocusedControl(), kIdDetailedButton); })
        .Inspect([](platform::Dialog&) {
          platform::UiPort& port = platform::Ui();
          auto* main = dynamic_cast<platform::Dialog*>(port.FromHandle(port.FindWindow(MainDialogTemplate().caption)));
          ASSERT_NE(main, nullptr);
          EXPECT_FALSE(main->IsControlEnabled(kIdExitButton));
          platform::ScriptedUi nothingExpected;  // an exit question fails its script
          bool closed = true;
          EXPECT_NO_THROW(closed = main->UserCloses());
          EXPECT_FALSE(closed);
          EXPECT_NO_THROW(main->UserPressesKey(platform::VK_ESCAPE));
          EXPECT_FALSE(main->HasEnded());
        })
        .Click(kIdDetailedButton)
        .Inspect([whileRunning](platform::Dialog& d) { whileRunning(static_cast<CMenuSelectDlg&>(d)); })
        .Click(IDCANCEL);
  }
  void ExpectExit() {
    ui.ExpectMessageBox(kExitQuestionText, kExitQuestionCaption, platform::MB_YESNO | platform::MB_ICONQUESTION, IDYES);
  }
};

TEST_F(EditRoadTest, WithTheCheckOffThePostGoesStraightIntoTheImage) {
  CSpeedDialApp app;
  unsigned port = 0;
  std::string shownAddress;
  Script(kIdDupAllowedRadio, [&](CMenuSelectDlg& menu) {
    ASSERT_TRUE(menu.Server().IsRunning());
    port = menu.Server().BoundPort();
    shownAddress = menu.GetDlgItemText(kIdEditorAddressText);
    std::string reply = PostPage(port, "16tansyuku_01m.html",
                                 CommonPageOne({{3, {"0312345678", "山田", "ﾔﾏﾀﾞ", "02"}}}));
    EXPECT_EQ(reply.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << reply.substr(0, 200);
    EXPECT_EQ(CommonEntry(3).number, "0312345678");
  });
  ExpectExit();
  app.Run();
  ui.Verify();
  EXPECT_EQ(CommonEntry(3), (Entry{"0312345678", "ﾔﾏﾀﾞ", "山田", '2'}));
  // The browser was sent to the editor on this machine's loopback address, and the menu showed
  // that address for a browser that does not come up.
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0],
            (std::vector<std::string>{platform::kBrowserOpener, "http://127.0.0.1:" + std::to_string(port) + "/"}));
  EXPECT_EQ(shownAddress, "ブラウザで開くアドレス：\nhttp://127.0.0.1:" + std::to_string(port) + "/");
}

TEST_F(EditRoadTest, WithTheCheckOnTheEditIsCopiedBackWhenTheMenuCloses) {
  CSpeedDialApp app;
  Script(kIdDupRefusedRadio, [&](CMenuSelectDlg& menu) {
    unsigned port = menu.Server().BoundPort();
    // Entries 10 and 20 share a number: reported in the message dialog (no browser window has
    // the page's title here); the render after the post drops the later one's number.
    std::string reply = PostPage(port, "16tansyuku_01m.html",
                                 CommonPageOne({{10, {"0455551111", "", "ｱｲ", "01"}},
                                                {20, {"0455551111", "", "ｶｷ", "01"}},
                                                {30, {"0466662222", "佐藤", "ｻﾄｳ", "03"}}}));
    EXPECT_EQ(reply.rfind("HTTP/1.0 200 OK\r\n", 0), 0u);
    // A second press opens another browser window without starting anything again.
    menu.UserClicks(kIdDetailedButton);
    EXPECT_EQ(menu.Server().BoundPort(), port);
  });
  ui.ExpectDialog(kErrorMessageTemplate)
      .Inspect([](platform::Dialog& d) {
        EXPECT_EQ(d.GetDlgItemText(kIdMessageText), "短縮番号010番と020番が重複して登録されています。");
      })
      .Click(IDOK);
  ExpectExit();
  app.Run();
  ui.Verify();
  EXPECT_EQ(CommonEntry(10).number, "0455551111");
  EXPECT_EQ(CommonEntry(20), (Entry{"", "ｶｷ", "", '1'}));
  EXPECT_EQ(CommonEntry(30), (Entry{"0466662222", "ｻﾄｳ", "佐藤", '3'}));
  EXPECT_EQ(launched.size(), 2u);
}

TEST_F(EditRoadTest, TooLittleMemoryStartsNothing) {
  SetFreeMemoryQuery([] { return std::optional<std::uint64_t>(kServerMemoryBytes - 1); });
  ui.ExpectDialog(kMenuDialogTemplate)
      .Click(kIdDetailedButton)
      .Inspect([this](platform::Dialog& d) {
        EXPECT_FALSE(static_cast<CMenuSelectDlg&>(d).Server().IsRunning());
        EXPECT_TRUE(launched.empty());
        SetFreeMemoryQuery([] { return std::optional<std::uint64_t>(kServerMemoryBytes); });
      })
      .Click(kIdDetailedButton)
      .Inspect([this](platform::Dialog& d) {
        EXPECT_TRUE(static_cast<CMenuSelectDlg&>(d).Server().IsRunning());
        EXPECT_EQ(launched.size(), 1u);
      })
      .Click(IDCANCEL);
  ui.ExpectMessageBox(kMemoryShortText, kErrorCaptionText, platform::MB_OK | platform::MB_ICONEXCLAMATION, IDOK);
  CMenuSelectDlg menu;
  menu.DoModal();
  ui.Verify();
  EXPECT_FALSE(menu.Server().IsRunning());
}

TEST_F(EditRoadTest, ClosingWithTheCheckOffChangesNoData) {
  PutCommon(1, "0311110000", "ｱ", "亜");
  DuplicateCheckEnabled = 0;
  std::memset(PhoneBookEditCopy, 0, sizeof PhoneBookEditCopy);  // whatever the copy holds
  ui.ExpectDialog(kMenuDialogTemplate).Click(kIdDetailedButton).Key(platform::VK_ESCAPE);
  CMenuSelectDlg menu;
  EXPECT_EQ(menu.DoModal(), IDCANCEL);
  ui.Verify();
  EXPECT_FALSE(menu.Server().IsRunning());
  EXPECT_EQ(CommonEntry(1).number, "0311110000");
}

TEST_F(EditRoadTest, EnterInTheMenuPressesTheFocusedPushButtonAndNothingElse) {
  // The menu has no OK and no default button: with the editor running, Enter on a push button
  // presses it, and with the focus on the address text, or on no control, it does nothing; the
  // menu closes only through "戻る", which stops the editor.
  struct Case {
    const char* what;
    int focus;
    std::function<void()> opens;  // what the Enter opens; null: nothing
    std::size_t browsers;         // browser windows opened by then
    bool ends;
  };
  const auto kind = [this] { ui.ExpectDialog(kFileKindTemplate).Click(IDCANCEL); };
  const std::vector<Case> cases = {
      {"file load", kIdFileLoadButton, kind, 1, false},
      {"file save", kIdFileSaveButton, kind, 1, false},
      {"detailed settings", kIdDetailedButton, nullptr, 2, false},
      {"return", IDCANCEL, nullptr, 1, true},
      {"the editor's address", kIdEditorAddressText, nullptr, 1, false},
      {"no control", platform::kNoControlId, nullptr, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    launched.clear();
    platform::DialogScript& script = ui.ExpectDialog(kMenuDialogTemplate)
                                         .Click(kIdDetailedButton)
                                         .Inspect([&c](platform::Dialog& d) { ASSERT_TRUE(d.UserFocuses(c.focus)); })
                                         .Key(platform::VK_RETURN);
    if (!c.ends) {
      // A script's steps end with its dialog: only a menu still open is looked at and closed.
      script
          .Inspect([&](platform::Dialog& d) {
            EXPECT_FALSE(d.HasEnded());
            EXPECT_TRUE(static_cast<CMenuSelectDlg&>(d).Server().IsRunning());
          })
          .Click(IDCANCEL);
    }
    if (c.opens) c.opens();
    CMenuSelectDlg menu;
    EXPECT_EQ(menu.DoModal(), IDCANCEL);
    ui.Verify();
    EXPECT_FALSE(menu.Server().IsRunning());
    EXPECT_EQ(launched.size(), c.browsers);
  }
}

}  // namespace

namespace {

TEST_F(EditRoadTest, ClosingWaitsForARequestStillBeingAnswered) {
  // The browser's post has come whole and its worker waits for the lock when the user closes the
  // menu; the lock is let go once the stop has begun. The close waits for the answer, and the
  // copy-back that follows carries the edit (with the check on, the post goes into the working
  // copy only, so the image holds it only when the close waited).
  DuplicateCheckEnabled = 1;
  std::atomic<CEasyHttpServer*> server{nullptr};
  std::atomic<bool> locked{false};
  std::string reply;
  std::thread browser;
  std::thread holder;
  ui.ExpectDialog(kMenuDialogTemplate)
      .Click(kIdDetailedButton)
      .Inspect([&](platform::Dialog& d) {
        server = &static_cast<CMenuSelectDlg&>(d).Server();
        holder = std::thread([&] {
          platform::AppLockGuard hold;
          locked = true;
          Until([&] { return !server.load()->IsRunning(); });
        });
        while (!locked) std::this_thread::yield();
        unsigned port = server.load()->BoundPort();
        std::string body = CommonPageOne({{4, {"0477778888", "", "ｵ", "01"}}});
        std::string request = "POST /16tansyuku_01m.html HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body;
        browser = std::thread([&, port, request] {
          int fd = ConnectToLoopback(port);
          if (fd < 0) return;
          SendAllBytes(fd, request);
          reply = ReceiveUntilClosed(fd);
          CloseConnection(fd);
        });
        // The close comes once a worker has the whole request.
        Until([&] { return server.load()->BegunRequests() != 0; });
        ASSERT_EQ(server.load()->BegunRequests(), 1);
      })
      .Click(IDCANCEL);
  {
    CMenuSelectDlg menu;
    menu.DoModal();
    if (holder.joinable()) holder.join();  // not started when the script failed before it
  }
  if (browser.joinable()) browser.join();
  ui.Verify();
  EXPECT_EQ(reply.rfind("HTTP/1.0 200 OK\r\n", 0), 0u) << reply.substr(0, 200);
  EXPECT_EQ(CommonEntry(4).number, "0477778888");
}

}  // namespace

namespace {

// What a user tries while the menu's server stops (the stop's own message pumps deliver the
// try): every button, Escape, the close box, and a command that reaches the menu anyway.
class StopTries : public TryFromInside {
 public:
  StopTries(CMenuSelectDlg& menu, std::atomic<bool>& over) : menu_(menu), over_(over) {}
  bool waitCursor = false;
  bool restarted = false;
  int usable = 0;

 protected:
  bool Ready() override { return !menu_.Server().IsRunning(); }
  void Try() override {
    waitCursor = platform::Ui().WaitCursor();
    for (int id : {kIdFileLoadButton, kIdFileSaveButton, kIdDetailedButton, static_cast<int>(IDCANCEL)})
      usable += menu_.UserClicks(id) ? 1 : 0;
    usable += menu_.UserCloses() ? 1 : 0;
    menu_.UserPressesKey(platform::VK_ESCAPE);
    menu_.WindowProc(platform::WM_COMMAND, platform::MakeCommandParam(kIdDetailedButton, platform::BN_CLICKED), 0);
    restarted = menu_.Server().IsRunning();
    over_ = true;
  }

 private:
  CMenuSelectDlg& menu_;
  std::atomic<bool>& over_;
};

TEST_F(EditRoadTest, WhileTheServerStopsTheMenuTakesNoOtherCommand) {
  // A request whose worker is still answering when the user presses "戻る" (it waits for the lock
  // until the user's tries have run): the stop waits for it, with the wait cursor and the menu
  // shut to input.
  CMenuSelectDlg menu;
  std::unique_ptr<StopTries> tries;
  std::atomic<bool> triesOver{false};
  std::atomic<bool> locked{false};
  std::thread holder;
  int client = -1;
  ui.ExpectDialog(kMenuDialogTemplate)
      .Click(kIdDetailedButton)
      .Inspect([&](platform::Dialog&) {
        holder = std::thread([&] {
          platform::AppLockGuard hold;
          locked = true;
          Until([&] { return triesOver.load(); });
        });
        while (!locked) std::this_thread::yield();
        unsigned port = menu.Server().BoundPort();
        client = ConnectToLoopback(port);
        ASSERT_GE(client, 0);
        SendAllBytes(client,
                     "GET /16tansyuku_01m.html HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n");
        Until([&] { return menu.Server().BegunRequests() != 0; });
        ASSERT_EQ(menu.Server().BegunRequests(), 1);
        tries = std::make_unique<StopTries>(menu, triesOver);
      })
      .Click(IDCANCEL);
  EXPECT_EQ(menu.DoModal(), IDCANCEL);
  if (holder.joinable()) holder.join();  // not started when the script failed before it
  ui.Verify();
  ASSERT_TRUE(tries && tries->tried) << "the stop did not wait for the request";
  EXPECT_TRUE(tries->waitCursor);
  EXPECT_EQ(tries->usable, 0);
  EXPECT_FALSE(tries->restarted);
  EXPECT_FALSE(platform::Ui().WaitCursor());
  EXPECT_FALSE(menu.Server().IsRunning());
  EXPECT_EQ(launched.size(), 1u);
  EXPECT_EQ(menu.GetDlgItemText(kIdEditorAddressText), "");
  CloseConnection(client);
}

TEST_F(EditRoadTest, ClosingWithTheCheckOnCopiesTheWorkingCopyBack) {
  DuplicateCheckEnabled = 1;
  SyncPhoneBookCopies(0, 0, 2);
  uint8_t t[kTextRecordSize] = {};
  std::memcpy(t, "0422223333", 10);
  t[kGroupOffset] = '1';
  PutCommonRecordChecked(8, t, kSourceTextRecord);  // an edit that so far lives in the copy only
  ASSERT_EQ(CommonEntry(8).number, "");
  ui.ExpectDialog(kMenuDialogTemplate).Close();
  CMenuSelectDlg menu;
  EXPECT_EQ(menu.DoModal(), IDCANCEL);
  ui.Verify();
  EXPECT_EQ(CommonEntry(8).number, "0422223333");
}

}  // namespace
