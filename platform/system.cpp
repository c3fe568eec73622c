// Clock, sleeper, time texts and the seams of programs started by the tool; what the operating
// system answers is in the backend.
#include "platform/system.h"

#include <cstdio>
#include <mutex>

#include "platform/system_backend.h"
#include "platform/text.h"

namespace platform {
namespace {

// One mutex guards the clock, sleeper, flag and launcher. The accessors copy the function under
// the lock and the callers run it outside, so an injected function that calls SetClock or
// SetSleeper cannot deadlock on this non-recursive mutex.
std::mutex g_mutex;
ClockFn g_clock;
SleeperFn g_sleeper;
bool g_sleeperTakesTime = false;
LauncherFn g_launcher;

ClockFn CurrentClock() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_clock;
}

SleeperFn CurrentSleeper() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_sleeper;
}

LauncherFn CurrentLauncher() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_launcher;
}

// The tm fields count years from 1900 and months from 0, so tm_mon 0 becomes month 1.
CalendarTime FromTm(const std::tm& t) {
  CalendarTime c;
  c.year = t.tm_year + 1900;
  c.month = t.tm_mon + 1;
  c.day = t.tm_mday;
  c.hour = t.tm_hour;
  c.minute = t.tm_min;
  c.second = t.tm_sec;
  c.weekday = t.tm_wday;
  return c;
}

}  // namespace

// ---- Clock and sleeper ------------------------------------------------------------------------

void SetClock(ClockFn clock) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_clock = std::move(clock);
}

void SetSleeper(SleeperFn sleeper, bool takesTime) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Clearing the sleeper clears the flag; SleepsTakeTime then answers true through the empty
  // sleeper.
  g_sleeperTakesTime = sleeper ? takesTime : false;
  g_sleeper = std::move(sleeper);
}

bool SleepsTakeTime() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return !g_sleeper || g_sleeperTakesTime;
}

std::int64_t NowMilliseconds() {
  ClockFn clock = CurrentClock();
  if (clock) return clock();
  return backend::RealNowMilliseconds();
}

std::time_t NowTime() {
  std::int64_t ms = NowMilliseconds();
  // The division rounds down for times before 1970: -1 ms gives (-1 - 999) / 1000 = -1 s, where
  // plain division would give 0.
  return static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
}

void Sleep(int milliseconds) {
  // A zero or negative pause returns before any sleeper is consulted.
  if (milliseconds <= 0) return;
  SleeperFn sleeper = CurrentSleeper();
  if (sleeper) {
    sleeper(milliseconds);
  } else {
    backend::RealSleep(milliseconds);
  }
}

// The previous sleeper and its flag are saved first, so the destructor can reinstall both.
ScopedSleeper::ScopedSleeper(SleeperFn sleeper, bool takesTime) : previous_(CurrentSleeper()) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    previousTakesTime_ = g_sleeperTakesTime;
  }
  SetSleeper(std::move(sleeper), takesTime);
}

ScopedSleeper::~ScopedSleeper() { SetSleeper(std::move(previous_), previousTakesTime_); }

SleeperFn ZeroSleeper() {
  return [](int) {};
}

// ---- Time texts -------------------------------------------------------------------------------

CalendarTime LocalNow() {
  std::time_t t = NowTime();
  std::tm tm{};
  backend::BreakDownTime(t, true, tm);
  return FromTm(tm);
}

CalendarTime GmtNow() {
  std::time_t t = NowTime();
  std::tm tm{};
  backend::BreakDownTime(t, false, tm);
  return FromTm(tm);
}

std::string HttpDate(const CalendarTime& gmt) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buf[64];
  // The indices are folded into range: month 1 gives 0 and 12 gives 11, and a negative weekday is
  // wrapped to 0..6.
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[(gmt.weekday % 7 + 7) % 7], gmt.day,
                kMonths[(gmt.month + 11) % 12], gmt.year, gmt.hour, gmt.minute, gmt.second);
  return buf;
}

std::string HttpDateNow() { return HttpDate(GmtNow()); }

std::string LocalTimeDigits() {
  CalendarTime c = LocalNow();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d", c.year, c.month, c.day, c.hour, c.minute);
  return buf;
}

// ---- Folders ----------------------------------------------------------------------------------

std::string WithTrailingSlash(const std::string& folder) {
  std::string f = folder;
  while (EndsInSeparator(f)) f.pop_back();
  return f + "/";
}

// ---- Programs ---------------------------------------------------------------------------------

void SetLauncher(LauncherFn launcher) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_launcher = std::move(launcher);
}

bool LaunchProgram(const std::vector<std::string>& argv) {
  LauncherFn launcher = CurrentLauncher();
  return launcher ? launcher(argv) : backend::SpawnDetached(argv);
}

bool LaunchBrowser(const std::string& url) {
  LauncherFn launcher = CurrentLauncher();
  // A replaced launcher sees a two-element vector, the opener followed by the URL.
  return launcher ? launcher({kBrowserOpener, url}) : backend::OpenInBrowser(url);
}

}  // namespace platform
