// The system services on Windows: the real clock and pauses, machine facts, starting programs
// and the browser.
#include "platform/system.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstring>

#include "limits/input_limits.h"
#include "platform/arp.h"
#include "platform/system_backend.h"
#include "platform/win32/wide.h"

namespace platform {
namespace {

// 100-nanosecond steps from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochIn100ns = 116444736000000000LL;
constexpr std::int64_t k100nsPerMs = 10000;

// One argument of a command line as the C runtime splits it again.
std::wstring QuotedArgument(const std::wstring& arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

// A folder the system names, as CP932 text with '/' separators; empty when it cannot be had.
std::string KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR wide = nullptr;
  std::string path;
  if (SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &wide) == S_OK && !win32::NarrowPath(wide, path)) path.clear();
  CoTaskMemFree(wide);
  return path;
}

}  // namespace

namespace backend {

std::int64_t RealNowMilliseconds() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  ULARGE_INTEGER t;
  t.LowPart = ft.dwLowDateTime;
  t.HighPart = ft.dwHighDateTime;
  return (static_cast<std::int64_t>(t.QuadPart) - kUnixEpochIn100ns) / k100nsPerMs;
}

void RealSleep(int milliseconds) { ::Sleep(static_cast<DWORD>(milliseconds)); }

bool BreakDownTime(std::time_t t, bool local, std::tm& out) {
  return (local ? localtime_s(&out, &t) : gmtime_s(&out, &t)) == 0;
}

bool SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return false;
  std::wstring program;
  if (!win32::WidePath(argv[0], program)) return false;
  std::wstring line = QuotedArgument(program);
  for (size_t i = 1; i < argv.size(); ++i) {
    std::wstring arg;
    if (!win32::Cp932ToWide(argv[i], arg)) return false;
    line += L" " + QuotedArgument(arg);
  }
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // A full path is started as it stands, never searched for; no console window, not waited for.
  bool fullPath = program.find(L'\\') != std::wstring::npos;
  if (!CreateProcessW(fullPath ? program.c_str() : nullptr, line.data(), nullptr, nullptr, FALSE,
                      CREATE_NO_WINDOW | DETACHED_PROCESS, nullptr, nullptr, &si, &pi))
    return false;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

// The shell's verb on the URL opens the user's default browser.
bool OpenInBrowser(const std::string& url) {
  std::wstring wide;
  if (!win32::Cp932ToWide(url, wide)) return false;
  HINSTANCE r = ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(r) > 32;
}

}  // namespace backend

// ---- Machine facts ----------------------------------------------------------------------------

std::optional<std::uint64_t> FreePhysicalMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return std::nullopt;
  return status.ullAvailPhys;
}

std::optional<std::uint64_t> FreeDiskBytes(const std::string& folder) {
  std::wstring wide;
  if (!win32::WidePath(folder.empty() ? std::string(".") : folder, wide)) return std::nullopt;
  ULARGE_INTEGER forCaller{}, total{}, free{};
  if (!GetDiskFreeSpaceExW(wide.c_str(), &forCaller, &total, &free)) return std::nullopt;
  return free.QuadPart;
}

std::string UserDataFolder() { return KnownFolder(FOLDERID_LocalAppData); }

std::string ProgramFolder() {
  std::wstring wide(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, wide.data(), static_cast<DWORD>(wide.size()));
    if (n == 0) return "./";
    if (n < wide.size()) {
      wide.resize(n);
      break;
    }
    wide.resize(wide.size() * 2);
  }
  std::string path;
  if (!win32::NarrowPath(wide, path)) return "./";
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string CurrentDirectory() {
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return ".";
  std::wstring wide(n, L'\0');
  n = GetCurrentDirectoryW(n, wide.data());
  wide.resize(n);
  std::string dir;
  if (!win32::NarrowPath(wide, dir)) return ".";
  // "C:/" stays as it is, "C:/work/" loses its separator.
  while (dir.size() > 3 && dir.back() == '/') dir.pop_back();
  return dir;
}

const char kBrowserOpener[] = "open";

std::string ArpProgramPath() {
  wchar_t folder[MAX_PATH];
  UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  std::string path;
  if (n == 0 || n >= MAX_PATH || !win32::NarrowPath(std::wstring(folder, n) + L"\\arp.exe", path)) return "";
  return path;
}

// Where the browser keeps its version, and the most the value may take with its terminator.
constexpr wchar_t kBrowserKey[] = L"Software\\Microsoft\\Internet Explorer";
constexpr wchar_t kBrowserVersionValue[] = L"Version";
constexpr size_t kBrowserVersionMaxBytes = input_limits::kBrowserVersionBytes;

std::optional<std::string> ReadBrowserVersion() {
  wchar_t data[kBrowserVersionMaxBytes] = {};
  DWORD size = sizeof data;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kBrowserKey, kBrowserVersionValue, RRF_RT_REG_SZ, nullptr, data, &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  std::string version;
  if (!win32::WideToCp932(data, version) || version.size() >= kBrowserVersionMaxBytes) return std::nullopt;
  return version;
}

void IgnoreFileSizeSignal() {}

}  // namespace platform
