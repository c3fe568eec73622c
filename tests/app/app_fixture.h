// What the shell's tests share: a scripted user, the pauses at zero, a fresh work folder as the
// current directory, a reset image, and the browser launch recorded instead of run.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/dialog_templates.h"
#include "app/file_kind_dlg.h"
#include "app/menu_select_dlg.h"
#include "app/messages.h"
#include "app/progress_dlg.h"
#include "app/small_dialogs.h"
#include "app/speed_dial_app.h"
#include "app/speed_dial_dlg.h"
#include "engine/reset.h"
#include "phonebook/data_files.h"
#include "phonebook/record_store.h"
#include "platform/scripted_ui.h"
#include "platform/system.h"
#include "tests/file_bytes.h"

namespace apptest {

using ::ReadFile;
using ::WriteFile;

inline bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// A new folder; false when it exists or cannot be made.
inline bool MakeFolder(const std::string& path) {
  std::error_code ec;
  return std::filesystem::create_directory(path, ec);
}

// The number, kana and kanji name of a common entry or a personal entry of the image.
struct Entry {
  std::string number, kana, kanji;
  char group = 0;
  bool operator==(const Entry&) const = default;
};
inline Entry FromText(const uint8_t* t) {
  Entry e;
  e.number = reinterpret_cast<const char*>(t);
  e.kana = reinterpret_cast<const char*>(t + kKanaOffset);
  e.kanji = reinterpret_cast<const char*>(t + kKanjiOffset);
  e.group = static_cast<char>(t[kGroupOffset]);
  return e;
}
inline Entry CommonEntry(int entry) {
  uint8_t t[kTextRecordSize] = {};
  GetCommonRecord(entry, t);
  return FromText(t);
}
inline Entry MyEntry(int position, int number) {
  uint8_t t[kTextRecordSize] = {};
  GetMyRecord(position, number, t);
  return FromText(t);
}
inline void PutCommon(int entry, const std::string& number, const std::string& kana, const std::string& kanji) {
  uint8_t t[kTextRecordSize] = {};
  std::memcpy(t, number.data(), number.size());
  std::memcpy(t + kKanaOffset, kana.data(), kana.size());
  std::memcpy(t + kKanjiOffset, kanji.data(), kanji.size());
  t[kGroupOffset] = '1';
  PutCommonRecord(entry, t);
}
inline void PutMy(int position, int number, const std::string& digits, const std::string& kana,
                  const std::string& kanji) {
  uint8_t t[kTextRecordSize] = {};
  std::memcpy(t, digits.data(), digits.size());
  std::memcpy(t + kKanaOffset, kana.data(), kana.size());
  std::memcpy(t + kKanjiOffset, kanji.data(), kanji.size());
  PutMyRecord(position, number, t);
}

// Acts from inside a running flow: the window keeps posting itself a message, which whatever
// message pump of the flow runs next delivers, until Ready() holds; then Try() runs once.
class TryFromInside : public platform::Window {
 public:
  TryFromInside() {
    SetCaption("try from inside");
    RegisterWindow();
    Post();
  }
  ~TryFromInside() override { UnregisterWindow(); }
  platform::LResult WindowProc(unsigned message, platform::WParam, platform::LParam) override {
    if (message != kTry || tried) return 0;
    if (!Ready()) {
      Post();
      return 0;
    }
    tried = true;
    Try();
    return 0;
  }
  bool tried = false;

 protected:
  virtual bool Ready() = 0;
  virtual void Try() = 0;

 private:
  static constexpr unsigned kTry = platform::WM_USER + 7;
  void Post() { platform::Ui().PostMessage(GetSafeHwnd(), kTry, 0, 0); }
};

// Every dialog of the shell, as the real-window backends' smoke tests open them.
inline std::vector<std::function<std::unique_ptr<platform::Dialog>()>> ShellDialogMakers() {
  return {
      [] { return std::make_unique<CSpeedDialDlg>(); },
      [] { return std::make_unique<CMenuSelectDlg>(); },
      [] {
        auto d = std::make_unique<CCommProgressDlg>();
        d->SetMode(CCommProgressDlg::kModeReadBooks, 0);
        return d;
      },
      [] { return std::make_unique<CHostAddressDlg>(); },
      [] { return std::make_unique<CFileProgressDlg>(); },
      [] { return std::make_unique<CFileKindDlg>(); },
      [] { return std::make_unique<CPasswordDlg>(); },
      [] {
        auto d = std::make_unique<CErrorMessageDlg>();
        d->SetMessage("短縮番号010番と020番が重複して登録されています。");
        return d;
      },
  };
}

// What an open dialog of the shell shows when in use.
inline void ShowInUse(platform::Dialog& dlg) {
  int id = dlg.Template().id;
  if (id == kCommProgressTemplate || id == kFileProgressTemplate) {
    platform::Ui().SendMessage(dlg.GetSafeHwnd(), WM_PRG_SETPOS, 40, 0);
  }
  if (id == kMenuDialogTemplate) {
    dlg.SetDlgItemText(kIdEditorAddressText, std::string(kEditorAddressLabel) + "http://127.0.0.1:40123/");
  }
}

// A main dialog and the progress dialog of a read that it owns, both open and shown.
struct MainWithProgress {
  CSpeedDialDlg main;
  std::unique_ptr<CCommProgressDlg> progress;
  // False when a window could not be made.
  bool Open() {
    if (!main.CreateModeless()) return false;
    main.ShowWindow(platform::SW_SHOW);
    progress = std::make_unique<CCommProgressDlg>(main.GetSafeHwnd());
    progress->SetMode(CCommProgressDlg::kModeReadBooks, 0);
    if (!progress->CreateModeless()) return false;
    progress->ShowWindow(platform::SW_SHOW);
    return true;
  }
  void Close() {
    if (progress) progress->DestroyWindow();
    main.DestroyWindow();
  }
};

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.empty());
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    previousDirectory = cwd;
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    ResetAppState();
    ResetImage();
    BlankHeaderTexts();
    DuplicateCheckEnabled = 0;
    platform::SetLauncher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return true;
    });
  }
  void TearDown() override {
    platform::SetLauncher(nullptr);
    ResetAppState();
    DuplicateCheckEnabled = 0;
    [[maybe_unused]] int rc = ::chdir(previousDirectory.c_str());
  }

  // The scripted user's messages, as "caption|text" lines.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> lines;
    for (const auto& e : ui.Transcript(platform::ScriptedUi::Kind::MessageBox))
      lines.push_back(e.caption + "|" + e.text);
    return lines;
  }

  platform::ScriptedUi ui;
  platform::ScopedSleeper zero{platform::ZeroSleeper()};
  TempFolder temp_{"shell_test"};  // removed with all it holds after TearDown
  const std::string& folder = temp_.path();
  std::string previousDirectory;
  std::vector<std::vector<std::string>> launched;
};

}  // namespace apptest
