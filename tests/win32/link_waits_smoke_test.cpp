// The exchange's waits with the system's own windows: while a read waits for a stand-in of the
// main unit that has gone silent, the main dialog answers the system at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/system.h"
#include "platform/win32/ui_win32.h"
#include "tests/app/app_fixture.h"
#include "tests/unitsim/sim_main_unit.h"
#include "tests/win32/link_waits_native.h"
#include "unitlink/device_link.h"

namespace {

// How long the scripted user waits for a window before the test gives up (a hang guard).
constexpr int kWaitLimitMs = 30000;
// The system calls a window that leaves a message unanswered for 5 s not answering; the samples
// ask for less.
constexpr int kAnswerLimitMs = 2000;
constexpr int kSamples = 5;
constexpr int kSampleGapMs = 200;
// The stand-in's silence outlasts the samples, on a slow machine too; then the wait for it ends.
constexpr int kSilenceSeconds = 10;

TEST(Win32LinkWaits, TheMainDialogAnswersWhileAReadWaitsForASilentUnit) {
  platform::Win32Ui ui;
  platform::ScopedSleeper zero{platform::ZeroSleeper()};
  TempFolder temp("link_waits");
  ASSERT_FALSE(temp.path().empty());
  apptest::MainWithProgress dialogs;
  ASSERT_TRUE(dialogs.Open());
  const smoke::NativeWindow main = ui.WindowOf(dialogs.main);
  ASSERT_NE(main, nullptr);

  unitsim::SimConfig config;
  config.password = "1234";
  config.toolPort = unitsim::FreeLoopbackPort();
  config.files = {{"sys-tan.txt", unitsim::SysTanXml("000,0312345678,,,01,\n\n")},
                  {"tel-tan.txt", unitsim::TelTanXml("101_980,0311112222,,,\n\n")}};
  config.stall = unitsim::Stall::kSilent;
  config.stallAt = unitsim::StallAt::kFirstRequest;
  unitsim::SimMainUnit unit(config);
  CDeviceLink link(dialogs.main.GetSafeHwnd());
  link.SetLocalFolder(temp.path().c_str());
  link.SetPassword(config.password);
  link.SetListeningPort(static_cast<uint16_t>(config.toolPort));
  link.SetHostPort("127.0.0.1", unit.Port());
  CDeviceLink::ReadLimits limits;
  limits.silenceSeconds = kSilenceSeconds;
  link.SetReadLimits(limits);

  std::vector<bool> answered;
  bool stillWaiting = false;
  std::string box_text;
  std::thread user([&] {
    for (int waited = 0; !unit.stalled && waited < kWaitLimitMs; waited += 20) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (int i = 0; i < kSamples; ++i) {
      answered.push_back(smoke::AnswersWithin(main, kAnswerLimitMs));
      std::this_thread::sleep_for(std::chrono::milliseconds(kSampleGapMs));
    }
    // The samples were all taken while the read waited: its time-out has not been told yet.
    stillWaiting = unit.stalled && smoke::WaitForWindow("エラー", 0) == nullptr;
    if (smoke::NativeWindow box = smoke::WaitForWindow("エラー", kWaitLimitMs)) {
      box_text = smoke::MessageBoxText(box);
      smoke::PressButton(box, smoke::OkButtonId());
    }
  });
  unit.Start();
  const int result = link.ReadPhoneBooks(0);
  user.join();
  unit.Join();

  EXPECT_EQ(result, -1);
  EXPECT_EQ(answered, std::vector<bool>(kSamples, true));
  EXPECT_TRUE(stillWaiting) << "the read's wait ended before the samples were taken";
  EXPECT_EQ(box_text, "主装置との接続がタイムアウトしました。");
  EXPECT_TRUE(unit.toolGaveUp);
  dialogs.Close();
}

}  // namespace
