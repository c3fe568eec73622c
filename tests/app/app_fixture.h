// What the shell's tests share: a scripted user, the pauses at zero, a fresh work folder as the
// current directory, a reset image, and the browser launch recorded instead of run.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/speed_dial_app.h"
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
    for (const auto& e : ui.Transcript(platform::ScriptedUi::Kind::MessageBox)) lines.push_back(e.caption + "|" + e.text);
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
