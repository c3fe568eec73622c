// The UI port: posts pumped in order, boxes from workers, file dialogs, the app lock, wait cursor.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/app_lock.h"
#include "platform/scripted_ui.h"
#include "platform/ui.h"

namespace {

using namespace platform;

// A window that notes every message it receives.
class NotingWindow : public Window {
 public:
  explicit NotingWindow(const std::string& caption) {
    SetCaption(caption);
    RegisterWindow();
  }
  LResult WindowProc(unsigned message, WParam wparam, LParam) override {
    seen.push_back({message, wparam});
    return static_cast<LResult>(wparam) + 1;
  }
  std::vector<std::pair<unsigned, WParam>> seen;
};

TEST(UiPort, PostsArePumpedOneAtATimeInOrder) {
  ScriptedUi ui;
  NotingWindow progress("データ通信実行中");
  NotingWindow other("ファイル作成中");
  ASSERT_EQ(ui.FindWindow("データ通信実行中"), progress.GetSafeHwnd());
  EXPECT_EQ(ui.FindWindow("データ通信実行"), kNoWindow);  // exact caption only

  EXPECT_TRUE(ui.PostMessage(progress.GetSafeHwnd(), WM_USER + 101, 5, 0));
  EXPECT_TRUE(ui.PostMessage(other.GetSafeHwnd(), WM_USER + 100, 9, 0));
  EXPECT_TRUE(ui.PostMessage(progress.GetSafeHwnd(), WM_USER + 102, 52, 0));
  EXPECT_TRUE(progress.seen.empty());  // posting only queues

  EXPECT_TRUE(ui.PumpOneMessage());
  ASSERT_EQ(progress.seen.size(), 1u);
  EXPECT_EQ(progress.seen[0], std::make_pair(WM_USER + 101, WParam{5}));
  EXPECT_TRUE(other.seen.empty());

  EXPECT_TRUE(ui.PumpOneMessage());
  ASSERT_EQ(other.seen.size(), 1u);
  EXPECT_TRUE(ui.PumpOneMessage());
  ASSERT_EQ(progress.seen.size(), 2u);
  EXPECT_EQ(progress.seen[1].first, WM_USER + 102);
  EXPECT_FALSE(ui.PumpOneMessage());  // empty queue: returns at once

  // Sending is immediate and gives the window's result; the transcript holds every post.
  EXPECT_EQ(ui.SendMessage(progress.GetSafeHwnd(), WM_USER + 100, 41, 0), 42);
  EXPECT_EQ(ui.Transcript(ScriptedUi::Kind::Posted).size(), 3u);
  EXPECT_EQ(ui.Transcript(ScriptedUi::Kind::Sent).size(), 1u);
}

TEST(UiPort, MessagesToGoneWindowsGoNowhere) {
  ScriptedUi ui;
  WindowHandle h;
  {
    NotingWindow w("x");
    h = w.GetSafeHwnd();
    EXPECT_TRUE(ui.PostMessage(h, WM_USER, 1, 0));
  }
  EXPECT_FALSE(ui.IsWindow(h));
  EXPECT_FALSE(ui.PostMessage(h, WM_USER, 2, 0));
  EXPECT_TRUE(ui.PumpOneMessage());  // the earlier post is removed, delivered to nobody
  EXPECT_EQ(ui.SendMessage(h, WM_USER, 3, 0), 0);
}

TEST(UiPort, MessageBoxFromWorkerIsShownByThePumpingUiThread) {
  ScriptedUi ui;
  ui.ExpectMessageBox("短縮番号000番と001番が重複して登録されています。", "エラー",
                      MB_ICONWARNING | MB_SETFOREGROUND | MB_TOPMOST, IDOK);
  std::atomic<int> answer{0};
  std::thread worker([&] {
    answer = Ui().MessageBox(kNoWindow, "短縮番号000番と001番が重複して登録されています。", "エラー",
                             MB_ICONWARNING | MB_SETFOREGROUND | MB_TOPMOST);
  });
  ui.PumpUntil([&] { return answer != 0; });
  worker.join();
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(ui.Remaining(), 0u);
  ASSERT_EQ(ui.Transcript(ScriptedUi::Kind::MessageBox).size(), 1u);
}

TEST(UiPort, UnexpectedBoxFromWorkerFailsOnTheUiThread) {
  ScriptedUi ui;
  std::atomic<int> answer{0};
  std::thread worker([&] { answer = Ui().MessageBox(kNoWindow, "予期しない", "エラー", MB_OK); });
  // The failure surfaces where the test runs; the worker goes on with a cancel.
  EXPECT_THROW(ui.PumpUntil([&] { return answer != 0; }), ScriptFailure);
  worker.join();
  EXPECT_EQ(answer, IDCANCEL);
}

TEST(UiPort, UnexpectedMessageBoxFailsWithItsText) {
  ScriptedUi ui;
  ui.ExpectMessageBox("\nパスワードエラーです。\n", "エラー", IDOK);
  try {
    ui.MessageBox(kNoWindow, "主装置種別エラー発生", "エラー", MB_ICONWARNING);
    FAIL() << "no failure";
  } catch (const ScriptFailure& f) {
    std::string what = f.what();
    EXPECT_NE(what.find("\xE4\xB8\xBB\xE8\xA3\x85\xE7\xBD\xAE"), std::string::npos);  // the asked text, as UTF-8
  }
  // With nothing scripted any box is unexpected; an expectation never met fails Verify.
  EXPECT_THROW(ui.MessageBox(kNoWindow, "a", "b", MB_OK), ScriptFailure);
  ui.ExpectMessageBox("never", "shown", IDOK);
  EXPECT_THROW(ui.Verify(), ScriptFailure);
}

TEST(UiPort, FileDialogAnsweredWithCancelOrPath) {
  ScriptedUi ui;
  ui.ExpectFileDialogCancel().ExpectFileDialog("/tmp/books/common");
  FileDialogRequest req;
  req.title = "ファイルの保存";
  req.open = false;
  req.filter = " qbdatﾌｧｲﾙ(*.qbdat)|*.qbdat|";
  req.default_extension = "qbdat";
  req.overwrite_prompt = true;
  FileDialogResult r = ui.FileDialog(req);
  EXPECT_FALSE(r.ok);
  r = ui.FileDialog(req);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.path, "/tmp/books/common.qbdat");
  EXPECT_EQ(r.name, "common.qbdat");
  EXPECT_EQ(r.folder, "/tmp/books/");
  auto shown = ui.Transcript(ScriptedUi::Kind::FileDialog);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].file.filter, req.filter);
  EXPECT_EQ(shown[0].result, IDCANCEL);
}

TEST(AppLockTest, UiThreadPumpsWhileAWorkerHoldsTheLock) {
  ScriptedUi ui;
  ui.ExpectMessageBox("held", "エラー", IDOK);
  std::atomic<bool> holding{false};
  std::thread worker([&] {
    AppLockGuard guard;
    holding = true;
    // The worker, holding the lock, waits for a box that only the UI thread can show.
    Ui().MessageBox(kNoWindow, "held", "エラー", MB_ICONWARNING);
  });
  while (!holding) std::this_thread::yield();
  {
    AppLockPumpingGuard guard;  // would deadlock if it did not pump
    EXPECT_EQ(ui.Remaining(), 0u);
    AppLockGuard again;  // recursive
  }
  worker.join();
}

TEST(UiPort, WaitCursorHasNoCount) {
  ScriptedUi ui;
  ui.SetWaitCursor(true);
  ui.SetWaitCursor(true);
  EXPECT_TRUE(ui.WaitCursor());
  ui.SetWaitCursor(false);
  EXPECT_FALSE(ui.WaitCursor());
  EXPECT_EQ(ui.Transcript(ScriptedUi::Kind::WaitCursor).size(), 3u);
}

}  // namespace
