// Clock, sleeper, time texts, machine facts and starting other programs.
#include "platform/system.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <thread>

extern char** environ;

namespace platform {
namespace {

std::mutex g_mutex;
ClockFn g_clock;
SleeperFn g_sleeper;
LauncherFn g_launcher;

ClockFn CurrentClock() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_clock;
}

SleeperFn CurrentSleeper() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_sleeper;
}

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

// Starts argv with stdio on /dev/null; the child is reaped by a detached thread.
bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = argv[0].find('/') == std::string::npos
               ? posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ)
               : posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace

// ---- Clock and sleeper ------------------------------------------------------------------------

void SetClock(ClockFn clock) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_clock = std::move(clock);
}

void SetSleeper(SleeperFn sleeper) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_sleeper = std::move(sleeper);
}

std::int64_t NowMilliseconds() {
  ClockFn clock = CurrentClock();
  if (clock) return clock();
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

std::time_t NowTime() {
  std::int64_t ms = NowMilliseconds();
  return static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
}

void Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  SleeperFn sleeper = CurrentSleeper();
  if (sleeper) {
    sleeper(milliseconds);
  } else {
    timespec ts{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
  }
}

std::uint32_t TickCount() {
  return static_cast<std::uint32_t>(NowMilliseconds());
}

ScopedSleeper::ScopedSleeper(SleeperFn sleeper) : previous_(CurrentSleeper()) {
  SetSleeper(std::move(sleeper));
}

ScopedSleeper::~ScopedSleeper() { SetSleeper(std::move(previous_)); }

SleeperFn ZeroSleeper() {
  return [](int) {};
}

// ---- Time texts -------------------------------------------------------------------------------

CalendarTime LocalNow() {
  std::time_t t = NowTime();
  std::tm tm{};
  localtime_r(&t, &tm);
  return FromTm(tm);
}

CalendarTime GmtNow() {
  std::time_t t = NowTime();
  std::tm tm{};
  gmtime_r(&t, &tm);
  return FromTm(tm);
}

std::string HttpDate(const CalendarTime& gmt) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT",
                kDays[(gmt.weekday % 7 + 7) % 7], gmt.day, kMonths[(gmt.month + 11) % 12],
                gmt.year, gmt.hour, gmt.minute, gmt.second);
  return buf;
}

std::string HttpDateNow() { return HttpDate(GmtNow()); }

std::string LocalTimeDigits() {
  CalendarTime c = LocalNow();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d", c.year, c.month, c.day, c.hour,
                c.minute);
  return buf;
}

// ---- Machine facts ----------------------------------------------------------------------------

std::optional<std::uint64_t> FreePhysicalMemory() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  std::uint64_t value = 0;
  std::string unit;
  while (in >> key >> value) {
    std::getline(in, unit);
    if (key == "MemAvailable:") return value * 1024;  // reported in kB
  }
  return std::nullopt;
}

std::optional<std::uint64_t> FreeDiskBytes(const std::string& folder) {
  struct statvfs st {};
  std::string path = folder.empty() ? std::string(".") : folder;
  if (statvfs(path.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.f_bfree) * st.f_frsize;
}

std::string OwnIpv4Address() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "";
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &res) != 0 || res == nullptr) return "";
  char text[INET_ADDRSTRLEN] = {};
  const auto* sin = reinterpret_cast<const sockaddr_in*>(res->ai_addr);
  inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text);
  freeaddrinfo(res);
  return text;
}

std::string ProgramFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string path(buf, static_cast<std::size_t>(n));
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string CurrentDirectory() {
  char buf[4096];
  if (getcwd(buf, sizeof buf) == nullptr) return ".";
  std::string dir(buf);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string WithTrailingSlash(const std::string& folder) {
  std::string f = folder;
  while (!f.empty() && (f.back() == '/' || f.back() == '\\')) f.pop_back();
  return f + "/";
}

// ---- Programs ---------------------------------------------------------------------------------

void SetLauncher(LauncherFn launcher) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_launcher = std::move(launcher);
}

bool LaunchProgram(const std::vector<std::string>& argv) {
  LauncherFn launcher;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    launcher = g_launcher;
  }
  return launcher ? launcher(argv) : SpawnDetached(argv);
}

bool LaunchBrowser(const std::string& url) { return LaunchProgram({"xdg-open", url}); }

std::optional<std::string> ReadBrowserVersion() { return std::nullopt; }

}  // namespace platform
