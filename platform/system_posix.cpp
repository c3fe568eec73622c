// The system services on POSIX: the real clock and pauses, machine facts, starting programs.
#include "platform/system.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/arp.h"
#include "platform/system_backend.h"

// Declared here so that each spawned child gets this process's environment.
extern char** environ;

namespace platform {
namespace backend {

std::int64_t RealNowMilliseconds() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // Wall-clock time in milliseconds since the epoch, with nanoseconds truncated: tv_sec 2 and
  // tv_nsec 345678901 give 2345.
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void RealSleep(int milliseconds) {
  // Splits the wait into seconds and nanoseconds, so 1500 becomes {1, 500000000}.
  timespec ts{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  // nanosleep writes what is left into ts, so a sleep cut short by a signal resumes for the rest
  // only; any other error ends the wait.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

bool BreakDownTime(std::time_t t, bool local, std::tm& out) {
  return (local ? localtime_r(&t, &out) : gmtime_r(&t, &out)) != nullptr;
}

// Starts argv with stdio on /dev/null; the child is reaped by a detached thread.
bool SpawnDetached(const std::vector<std::string>& argv) {
  // An empty argv or program name fails before anything is spawned.
  if (argv.empty() || argv[0].empty()) return false;
  std::vector<char*> args;
  // The pointers point into argv's own strings, which outlive the spawn; posix_spawn takes char*
  // const[], hence the cast.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, descriptors 0, 1 and 2 are reopened on /dev/null.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // A name with no '/' is looked up through PATH (posix_spawnp), as "xdg-open" is; a name such as
  // "./tool" is taken as a path.
  int rc = argv[0].find('/') == std::string::npos ? posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ)
                                                  : posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // rc is an error number; when it is nonzero, no child exists and no waiter thread is started.
  if (rc != 0) return false;
  // The thread waits for the child so that it does not stay a zombie, and retries the wait when a
  // signal interrupts it.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

bool OpenInBrowser(const std::string& url) { return SpawnDetached({kBrowserOpener, url}); }

}  // namespace backend

// ---- Machine facts ----------------------------------------------------------------------------

std::optional<std::uint64_t> FreePhysicalMemory() {
  std::ifstream in("/proc/meminfo");
  std::string key;
  std::uint64_t value = 0;
  std::string unit;
  while (in >> key >> value) {
    std::getline(in, unit);
    // getline takes the rest of the line (the unit), so the next read starts on the next key;
    // MemAvailable 2048 gives 2097152.
    if (key == "MemAvailable:") return value * 1024;  // reported in kB
  }
  // Reached when the file cannot be read or has no MemAvailable line.
  return std::nullopt;
}

std::optional<std::uint64_t> FreeDiskBytes(const std::string& folder) {
  struct statvfs st {};
  std::string path = folder.empty() ? std::string(".") : folder;
  if (statvfs(path.c_str(), &st) != 0) return std::nullopt;
  // Free blocks times fragment size: 1000 blocks of 4096 bytes give 4096000.
  return static_cast<std::uint64_t>(st.f_bfree) * st.f_frsize;
}

std::string ProgramFolder() {
  char buf[4096];
  // readlink writes no terminating NUL, so n is used as the length.
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  std::string path(buf, static_cast<std::size_t>(n));
  std::size_t slash = path.find_last_of('/');
  // The folder keeps its slash: "/opt/app/bin/prog" gives "/opt/app/bin/".
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string CurrentDirectory() {
  char buf[4096];
  // "." is returned when getcwd fails, as for a path longer than the buffer.
  if (getcwd(buf, sizeof buf) == nullptr) return ".";
  std::string dir(buf);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // Trailing slashes are stripped, but the root "/" is kept whole.
  return dir;
}

std::string UserDataFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // Only an absolute XDG_DATA_HOME counts; a relative one falls through to HOME.
  if (data && data[0] == '/') return data;
  const char* home = std::getenv("HOME");
  // An empty string means no folder: HOME is unset or not absolute.
  if (!home || home[0] != '/') return "";
  return std::string(home) + "/.local/share";
}

std::string ArpProgramPath() { return kArpProgram; }

const char kBrowserOpener[] = "xdg-open";

std::optional<std::string> ReadBrowserVersion() { return std::nullopt; }

// With SIGXFSZ ignored, a write past the file-size limit fails with an error instead of ending the
// process.
void IgnoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }

}  // namespace platform
