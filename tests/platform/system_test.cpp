// The injected clock and sleeper, programs started by argument vector, and the machine's answers.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/arp.h"
#include "platform/system.h"

namespace {

using namespace platform;

TEST(Clock, InjectedClockDrivesTimeTexts) {
  // 2026-03-04 05:06:07 UTC, a Wednesday.
  SetClock([] { return std::int64_t{1772600767} * 1000; });
  // The injected clock returns milliseconds, so 1772600767 seconds times 1000 is the instant named
  // above, and the HTTP date is written from it in GMT.
  EXPECT_EQ(HttpDateNow(), "Wed, 04 Mar 2026 05:06:07 GMT");
  CalendarTime g = GmtNow();
  EXPECT_EQ(g.year, 2026);
  EXPECT_EQ(g.month, 3);
  // LocalTimeDigits gives twelve characters whatever the machine's local zone is.
  EXPECT_EQ(LocalTimeDigits().size(), 12u);
  // A null clock puts back the machine's own time, so the year check below can only ask for a
  // plausible year.
  SetClock(nullptr);
  EXPECT_GE(LocalNow().year, 2024);
}

TEST(Clock, SleeperIsInjectable) {
  std::vector<int> slept;
  {
    // The sleeper is installed only for this block, and Sleep calls it instead of pausing.
    ScopedSleeper s([&](int ms) { slept.push_back(ms); });
    Sleep(1000);
    Sleep(0);  // nothing to do
    Sleep(200);
  }
  // Sleep(0) never reaches the sleeper, so only two calls are recorded.
  EXPECT_EQ(slept, (std::vector<int>{1000, 200}));
}

TEST(Programs, ArpAndBrowserAreStartedByArgumentVector) {
  std::vector<std::vector<std::string>> started;
  // The launcher records each argument vector and reports success, so no program is started.
  SetLauncher([&](const std::vector<std::string>& argv) {
    started.push_back(argv);
    return true;
  });
  DeleteArpEntry("host; rm -rf x");  // stays one argument whatever it holds
  EXPECT_TRUE(LaunchBrowser("http://192.0.2.1"));
  SetLauncher(nullptr);
  // DeleteArpEntry and LaunchBrowser each went through the launcher once, in that order.
  ASSERT_EQ(started.size(), 2u);
#ifdef _WIN32
  // The system folder's own utility by its full path; the browser through the shell's verb.
  std::string arp = ArpProgramPath();
  // The path is lowercased so the check does not depend on the case in which the system reports
  // its folder.
  for (char& c : arp) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string inSystemFolder = "/system32/arp.exe";
  // A colon at index 1 means a drive letter, so the utility is named by its full path and not
  // looked up by name.
  EXPECT_TRUE(arp.size() > inSystemFolder.size() && arp[1] == ':' &&
              arp.compare(arp.size() - inSystemFolder.size(), inSystemFolder.size(), inSystemFolder) == 0)
      << arp;
  EXPECT_EQ(started[1], (std::vector<std::string>{"open", "http://192.0.2.1"}));
#else
  EXPECT_EQ(ArpProgramPath(), "/usr/sbin/arp");
  EXPECT_EQ(started[1], (std::vector<std::string>{"xdg-open", "http://192.0.2.1"}));
#endif
  // The host text stays one argument after "-d", whatever characters it holds.
  EXPECT_EQ(started[0], (std::vector<std::string>{ArpProgramPath(), "-d", "host; rm -rf x"}));

  std::vector<std::string> hosts;
  // With an ARP deleter set, DeleteArpEntry hands the host to it and not to the launcher.
  SetArpDeleter([&](const std::string& h) { hosts.push_back(h); });
  DeleteArpEntry("192.0.2.7");
  SetArpDeleter(nullptr);
  EXPECT_EQ(hosts, (std::vector<std::string>{"192.0.2.7"}));
}

TEST(Programs, RealLauncherStartsWithoutWaiting) {
#ifdef _WIN32
  std::string arp = ArpProgramPath();
  // cmd.exe is taken from the same folder as the arp utility, by cutting the path at its last '/'.
  EXPECT_TRUE(LaunchProgram({arp.substr(0, arp.rfind('/')) + "/cmd.exe", "/c", "exit"}));
#else
  EXPECT_TRUE(LaunchProgram({"true"}));
#endif
  // Both a program that does not exist and an empty vector give false.
  EXPECT_FALSE(LaunchProgram({"/nonexistent/program"}));
  EXPECT_FALSE(LaunchProgram({}));
}

TEST(Machine, Queries) {
  // value_or(0) makes a missing answer fail the check.
  EXPECT_GT(FreePhysicalMemory().value_or(0), 0u);
  EXPECT_GT(FreeDiskBytes(SD_BINARY_DIR).value_or(0), 0u);
  EXPECT_FALSE(FreeDiskBytes("/nonexistent/folder").has_value());
  std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(folder));
  // CurrentDirectory uses forward slashes, as generic_string does.
  EXPECT_EQ(CurrentDirectory(), std::filesystem::current_path().generic_string());
#ifndef _WIN32
  EXPECT_FALSE(ReadBrowserVersion().has_value());  // no registry: cannot be read
#endif
  // A trailing backslash is replaced by '/', and a missing separator is added.
  EXPECT_EQ(WithTrailingSlash("/a/b\\"), "/a/b/");
  EXPECT_EQ(WithTrailingSlash("/a/b"), "/a/b/");
}

#ifdef _WIN32
// The browser's version as the registry holds it; the value is set for the test and put back.
TEST(Machine, BrowserVersionComesFromTheRegistry) {
  const wchar_t* key = L"Software\\Microsoft\\Internet Explorer";
  HKEY k = nullptr;
  // This needs write access to the machine's hive, so the test is skipped where that access is
  // refused.
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &k, nullptr) !=
      ERROR_SUCCESS)
    GTEST_SKIP() << "the browser's key cannot be written here (it needs an administrator)";
  // The value that was there before the test is kept with its type and size (up to 4096 bytes), so
  // it can be put back.
  std::vector<BYTE> kept(4096);
  DWORD keptType = 0, keptSize = static_cast<DWORD>(kept.size());
  bool hadValue = RegQueryValueExW(k, L"Version", nullptr, &keptType, kept.data(), &keptSize) == ERROR_SUCCESS;
  auto set = [&](const std::wstring& v) {
    // The size is in bytes and counts the terminating null wide character.
    RegSetValueExW(k, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                   static_cast<DWORD>((v.size() + 1) * sizeof(wchar_t)));
  };
  struct Case {
    const wchar_t* value;
    std::optional<std::string> read;
  };
  const Case cases[] = {
      {L"7.0.5730.13", "7.0.5730.13"},
      {L"8.0.6001.18702", "8.0.6001.18702"},
      {L"1234567890123456789012345678901", "1234567890123456789012345678901"},  // 31 and its end: 32 bytes
      {L"12345678901234567890123456789012", std::nullopt},                      // one more: too long
  };
  for (const Case& c : cases) {
    set(c.value);
    // Up to 31 characters the text comes back as stored, and beyond that nothing comes back.
    EXPECT_EQ(ReadBrowserVersion(), c.read);
  }
  RegDeleteValueW(k, L"Version");
  EXPECT_FALSE(ReadBrowserVersion().has_value());
  // The old value is written back only if one existed.
  if (hadValue) RegSetValueExW(k, L"Version", 0, keptType, kept.data(), keptSize);
  RegCloseKey(k);
}
#endif

}  // namespace
