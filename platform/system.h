// System services: time through an injectable clock, pauses through an injectable sleeper,
// and the few facts the program asks of the machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// ---- Clock and sleeper ------------------------------------------------------------------------

// The clock gives milliseconds since 1970-01-01 00:00 UTC. (No <chrono> here: its C++20 unit
// suffixes cannot be compiled into the CP932 execution character set.)
using ClockFn = std::function<std::int64_t()>;
using SleeperFn = std::function<void(int milliseconds)>;

// Replace the clock or the sleeper; an empty function restores the real one. Tests set a zero
// sleeper so that the fixed pauses of the exchanges take no time. `takesTime` says that the
// sleeper really sleeps (a benchmark's late timer), so that the clock tells what a pause slept.
void SetClock(ClockFn clock);
void SetSleeper(SleeperFn sleeper, bool takesTime = false);
std::int64_t NowMilliseconds();
std::time_t NowTime();
// Pauses the calling thread (through the sleeper); 0 or less returns at once.
void Sleep(int milliseconds);
// Whether a sleep takes the time it is asked for: the real sleeper, or one installed as taking
// time. Otherwise a pause is counted by what it asked, whatever the clock did meanwhile.
bool SleepsTakeTime();

// Installs a sleeper for the life of the object and restores the previous one after; for tests.
class ScopedSleeper {
 public:
  explicit ScopedSleeper(SleeperFn sleeper, bool takesTime = false);
  ~ScopedSleeper();
  ScopedSleeper(const ScopedSleeper&) = delete;
  ScopedSleeper& operator=(const ScopedSleeper&) = delete;

 private:
  SleeperFn previous_;
  bool previousTakesTime_;
};

// A sleeper that does not sleep, for tests; no flow calls it.
SleeperFn ZeroSleeper();

// ---- Time texts -------------------------------------------------------------------------------

// clang-format off
struct CalendarTime {
  int year = 0;     // e.g. 2026
  int month = 0;    // 1..12
  int day = 0;      // 1..31
  int hour = 0;     // 0..23
  int minute = 0;
  int second = 0;
  int weekday = 0;  // 0 = Sunday
};
// clang-format on

// The clock's time as local time and as GMT.
CalendarTime LocalNow();
CalendarTime GmtNow();
// "%a, %d %b %Y %H:%M:%S GMT" with English names whatever the process locale is.
std::string HttpDate(const CalendarTime& gmt);
std::string HttpDateNow();
// Local time as year, month, day, hour and minute digits: "YYYYMMDDhhmm".
std::string LocalTimeDigits();

// ---- Machine facts ----------------------------------------------------------------------------

// Bytes of physical memory available for new work (MemAvailable); nullopt when unknown.
std::optional<std::uint64_t> FreePhysicalMemory();
// Total free bytes of the volume holding the folder (not limited to the caller's quota);
// nullopt when the folder's volume cannot be asked.
std::optional<std::uint64_t> FreeDiskBytes(const std::string& folder);
// The folder for the program's own data of this user: $XDG_DATA_HOME (default ~/.local/share)
// on POSIX, the local application data folder on Windows; empty when there is none.
std::string UserDataFolder();
// The folder of the running program, ending in '/'.
std::string ProgramFolder();
// The current directory, without a trailing '/' (except for the root itself).
std::string CurrentDirectory();
// Ensures a folder text ends in exactly one '/'; a trailing '\\' counts as the separator (not
// the second byte of a double-byte character).
std::string WithTrailingSlash(const std::string& folder);

// ---- The process ------------------------------------------------------------------------------

// Called once at start: a write past the process's file-size limit then fails (EFBIG), as one on
// a full disk does, instead of ending the program. POSIX ignores SIGXFSZ; Windows has no such
// signal.
void IgnoreFileSizeSignal();

// ---- Programs started by the tool -------------------------------------------------------------

// Starts a program by an argument vector (argv[0] is the program path, searched in PATH when it
// has no '/'), with no shell, its input and output on /dev/null, and does not wait for it (the
// child is reaped in the background). True when it started.
using LauncherFn = std::function<bool(const std::vector<std::string>& argv)>;
bool LaunchProgram(const std::vector<std::string>& argv);
// Replace the launcher (tests record instead of starting); empty restores the real one.
void SetLauncher(LauncherFn launcher);

// Opens the browser on the URL: "xdg-open" with the URL as its one argument, or on Windows the
// shell's "open" verb on the URL (the default browser). A replaced launcher sees
// {kBrowserOpener, url} on both.
extern const char kBrowserOpener[];
bool LaunchBrowser(const std::string& url);

// The browser's version as the registry holds it: the value "Version" of the browser's key under
// HKEY_LOCAL_MACHINE, at most 32 bytes. Only Windows has a registry; elsewhere it always
// reports that it cannot be read.
std::optional<std::string> ReadBrowserVersion();

}  // namespace platform
