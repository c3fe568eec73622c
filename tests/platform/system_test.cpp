#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/arp.h"
#include "platform/system.h"

namespace {

using namespace platform;

TEST(Clock, InjectedClockDrivesTimeTexts) {
  // 2026-03-04 05:06:07 UTC, a Wednesday.
  SetClock([] { return std::int64_t{1772600767} * 1000; });
  EXPECT_EQ(HttpDateNow(), "Wed, 04 Mar 2026 05:06:07 GMT");
  CalendarTime g = GmtNow();
  EXPECT_EQ(g.year, 2026);
  EXPECT_EQ(g.month, 3);
  EXPECT_EQ(LocalTimeDigits().size(), 12u);
  SetClock(nullptr);
  EXPECT_GE(LocalNow().year, 2024);
}

TEST(Clock, SleeperIsInjectable) {
  std::vector<int> slept;
  {
    ScopedSleeper s([&](int ms) { slept.push_back(ms); });
    Sleep(1000);
    Sleep(0);  // nothing to do
    Sleep(200);
  }
  EXPECT_EQ(slept, (std::vector<int>{1000, 200}));
}

TEST(Programs, ArpAndBrowserAreStartedByArgumentVector) {
  std::vector<std::vector<std::string>> started;
  SetLauncher([&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  });
  DeleteArpEntry("host; rm -rf x");  // stays one argument whatever it holds
#ifdef _WIN32
  // The system folder's own utility by its full path; the browser goes through the shell,
  // which takes no argument vector.
  std::string arp = ArpProgramPath();
  for (char& c : arp) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string inSystemFolder = "/system32/arp.exe";
  EXPECT_TRUE(arp.size() > inSystemFolder.size() && arp[1] == ':' &&
              arp.compare(arp.size() - inSystemFolder.size(), inSystemFolder.size(), inSystemFolder) == 0)
      << arp;
  SetLauncher(nullptr);
  ASSERT_EQ(started.size(), 1u);
#else
  EXPECT_TRUE(LaunchBrowser("http://192.0.2.1"));
  SetLauncher(nullptr);
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(ArpProgramPath(), "/usr/sbin/arp");
  EXPECT_EQ(started[1], (std::vector<std::string>{"xdg-open", "http://192.0.2.1"}));
#endif
  EXPECT_EQ(started[0], (std::vector<std::string>{ArpProgramPath(), "-d", "host; rm -rf x"}));

  std::vector<std::string> hosts;
  SetArpDeleter([&](const std::string& h) { hosts.push_back(h); });
  DeleteArpEntry("192.0.2.7");
  SetArpDeleter(nullptr);
  EXPECT_EQ(hosts, (std::vector<std::string>{"192.0.2.7"}));
}

TEST(Programs, RealLauncherStartsWithoutWaiting) {
#ifdef _WIN32
  std::string arp = ArpProgramPath();
  EXPECT_TRUE(LaunchProgram({arp.substr(0, arp.rfind('/')) + "/cmd.exe", "/c", "exit"}));
#else
  EXPECT_TRUE(LaunchProgram({"true"}));
#endif
  EXPECT_FALSE(LaunchProgram({"/nonexistent/program"}));
  EXPECT_FALSE(LaunchProgram({}));
}

TEST(Machine, Queries) {
  EXPECT_GT(FreePhysicalMemory().value_or(0), 0u);
  EXPECT_GT(FreeDiskBytes(SD_BINARY_DIR).value_or(0), 0u);
  EXPECT_FALSE(FreeDiskBytes("/nonexistent/folder").has_value());
  std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(folder));
  EXPECT_EQ(CurrentDirectory(), std::filesystem::current_path().generic_string());
  EXPECT_FALSE(ReadBrowserVersion().has_value());  // no registry: cannot be read
  EXPECT_EQ(WithTrailingSlash("/a/b\\"), "/a/b/");
  EXPECT_EQ(WithTrailingSlash("/a/b"), "/a/b/");
}

}  // namespace
