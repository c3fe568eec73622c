// Files and folders on Windows: every name through the wide-character calls, converted from
// CP932; saves replace their target; private folders carry an access list of this user alone.
#include "platform/files.h"

#include <windows.h>
#include <aclapi.h>
#include <fcntl.h>
#include <io.h>
#include <sddl.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/files_backend.h"
#include "platform/text.h"
#include "platform/win32/wide.h"

using platform::win32::WidePath;

namespace platform {
namespace {

// Names tried for the new file of a replacing save, and for a fresh folder or file.
constexpr int kSiblingAttempts = 100;
constexpr int kUniqueAttempts = 1000;
constexpr char kFreshFolderSuffix[] = "-";

DWORD Attributes(const std::wstring& path) { return GetFileAttributesW(path.c_str()); }

bool IsFolderNotLink(DWORD a) {
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The token's user record of this process; empty when it cannot be read.
std::vector<unsigned char> ThisUser() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  bool ok = size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size);
  CloseHandle(token);
  if (!ok) buffer.clear();
  return buffer;
}

PSID SidOf(std::vector<unsigned char>& user) { return reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid; }

// "Protected, full access for this user alone, inherited by what is made inside."
bool PrivateSecurity(SECURITY_ATTRIBUTES& sa, PSECURITY_DESCRIPTOR& sd) {
  std::vector<unsigned char> user = ThisUser();
  if (user.empty()) return false;
  LPWSTR sid = nullptr;
  if (!ConvertSidToStringSidW(SidOf(user), &sid)) return false;
  std::wstring sddl = L"D:P(A;OICI;FA;;;" + std::wstring(sid) + L")";
  LocalFree(sid);
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &sd, nullptr)) return false;
  sa.nLength = sizeof sa;
  sa.lpSecurityDescriptor = sd;
  sa.bInheritHandle = FALSE;
  return true;
}

// Makes a new folder closed to everybody but this user; false when it exists or cannot be made.
bool CreatePrivateFolder(const std::wstring& path) {
  SECURITY_ATTRIBUTES sa{};
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (!PrivateSecurity(sa, sd)) return false;
  bool ok = CreateDirectoryW(path.c_str(), &sa) != 0;
  LocalFree(sd);
  return ok;
}

// Whether this user owns the file or folder (one somebody else made is never trusted).
bool OwnedByThisUser(const std::wstring& path) {
  std::vector<unsigned char> user = ThisUser();
  if (user.empty()) return false;
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                            &sd) != ERROR_SUCCESS)
    return false;
  bool mine = owner != nullptr && EqualSid(owner, SidOf(user));
  LocalFree(sd);
  return mine;
}

// An existing real folder of this user, its access list then set to this user alone.
bool MakeFolderPrivate(const std::wstring& path) {
  if (!IsFolderNotLink(Attributes(path)) || !OwnedByThisUser(path)) return false;
  SECURITY_ATTRIBUTES sa{};
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (!PrivateSecurity(sa, sd)) return false;
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  bool ok = GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted) &&
            SetNamedSecurityInfoW(const_cast<LPWSTR>(path.c_str()), SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                  dacl, nullptr) == ERROR_SUCCESS;
  LocalFree(sd);
  return ok;
}

HANDLE CreateNew(const std::wstring& path, bool privateFile) {
  SECURITY_ATTRIBUTES sa{};
  PSECURITY_DESCRIPTOR sd = nullptr;
  bool secured = privateFile && PrivateSecurity(sa, sd);
  if (privateFile && !secured) return INVALID_HANDLE_VALUE;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, secured ? &sa : nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (sd) LocalFree(sd);
  return h;
}

bool WriteAll(HANDLE h, const char* data, size_t size) {
  while (size > 0) {
    DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(h, data, chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

// The new file of a replacing save, held open until it has its name (or is gone): this process
// alone writes it, and it may be renamed or removed through its own handle meanwhile.
HANDLE CreateSaveFile(const std::wstring& path) {
  return CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Removes an open file through its handle, wherever its folder has been moved; it is gone once
// the handle is closed.
void RemoveWhenClosed(HANDLE h) {
  FILE_DISPOSITION_INFO gone{};
  gone.DeleteFile = TRUE;
  SetFileInformationByHandle(h, FileDispositionInfo, &gone, sizeof gone);
}

// The folder of a save, held for as long as the save runs so that nobody moves or removes it
// meanwhile (Windows refuses that anyway while a file inside is open; not every system that
// runs the program does); INVALID_HANDLE_VALUE when it cannot be held.
HANDLE HoldFolder(const std::wstring& folder) {
  return CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool IsFolder(const std::wstring& path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// The reasons a save gives for the system's error codes; any other is told in its own words.
// clang-format off
constexpr backend::ErrorFault kErrorFaults[] = {
    {ERROR_DISK_FULL, FileFault::kDiskFull},       {ERROR_HANDLE_DISK_FULL, FileFault::kDiskFull},
    {ERROR_FILE_TOO_LARGE, FileFault::kTooLarge},
    {ERROR_ACCESS_DENIED, FileFault::kNoRight},    {ERROR_WRITE_PROTECT, FileFault::kNoRight},
    {ERROR_PATH_NOT_FOUND, FileFault::kNoFolder},  {ERROR_FILE_NOT_FOUND, FileFault::kNoFolder},
    {ERROR_INVALID_DRIVE, FileFault::kNoFolder},
};
// clang-format on

// The system's own words for an error code, without the line end it carries.
std::string SystemErrorText(int error) {
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring wide = n > 0 && text != nullptr ? std::wstring(text, n) : std::wstring();
  if (text != nullptr) LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n' || wide.back() == L' ')) wide.pop_back();
  if (wide.empty()) wide = L"Error " + std::to_wstring(error);
  return win32::LenientNarrow(win32::kCodePage932, wide);
}

// The new file's bytes on the disk before it takes the old one's name, so that a power cut
// leaves the old file or the new one whole; it is renamed with write-through while this
// process still holds it and its folder, and removed through its handle when anything failed.
// 0, or the system's error code; `in_the_way` tells that a folder has the name.
DWORD ReplaceThroughHandle(const std::string& path, const std::string& bytes, bool& in_the_way) {
  in_the_way = false;
  std::wstring wide;
  if (!WidePath(path, wide)) return ERROR_INVALID_NAME;
  std::wstring wtemp;
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int pass = 0; pass < 2 && h == INVALID_HANDLE_VALUE; ++pass) {
    for (int attempt = 0; attempt < kSiblingAttempts; ++attempt) {
      std::string temp = path + ".tmp" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt);
      if (!WidePath(temp, wtemp)) return ERROR_INVALID_NAME;
      h = CreateSaveFile(wtemp);
      if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PATH_NOT_FOUND && pass == 0) {
      std::error_code ec;
      std::filesystem::create_directories(std::filesystem::path(wide).parent_path(), ec);
    } else {
      break;
    }
  }
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  HANDLE folder = HoldFolder(std::filesystem::path(wtemp).parent_path().wstring());
  DWORD error = WriteAll(h, bytes.data(), bytes.size()) ? 0 : GetLastError();
  if (error == 0) error = static_cast<DWORD>(backend::ReplaceStepReached(ReplaceStep::kWritten));
  if (error == 0 && !FlushFileBuffers(h)) error = GetLastError();
  if (error == 0) error = static_cast<DWORD>(backend::ReplaceStepReached(ReplaceStep::kFlushed));
  if (error == 0 && !MoveFileExW(wtemp.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = GetLastError();
    in_the_way = IsFolder(wide);
  }
  if (error != 0) RemoveWhenClosed(h);
  CloseHandle(h);
  if (folder != INVALID_HANDLE_VALUE) CloseHandle(folder);
  if (error == 0) backend::ReplaceStepReached(ReplaceStep::kRenamed);
  return error;
}

// A CRT descriptor on a handle opened for reading; -1 (handle closed) when none.
int DescriptorOf(HANDLE h) {
  if (h == INVALID_HANDLE_VALUE) return -1;
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
  if (fd < 0) CloseHandle(h);
  return fd;
}

}  // namespace

// ---- Reading ----------------------------------------------------------------------------------

int OpenFileBeneath(const std::string& folder, const std::string& relative) {
  std::wstring at;
  if (!WidePath(folder.empty() ? std::string(".") : folder, at)) return -1;
  std::vector<std::string> parts;
  if (!backend::PartsBeneath(relative, parts)) return -1;
  // Every folder on the way down and the file itself: no junction, link or other reparse point.
  for (size_t i = 0; i < parts.size(); ++i) {
    std::wstring part;
    if (!WidePath(parts[i], part)) return -1;
    at += L"\\" + part;
    DWORD a = Attributes(at);
    if (a == INVALID_FILE_ATTRIBUTES || (a & FILE_ATTRIBUTE_REPARSE_POINT)) return -1;
    bool last = i + 1 == parts.size();
    if (last == ((a & FILE_ATTRIBUTE_DIRECTORY) != 0)) return -1;
  }
  HANDLE h = CreateFileW(at.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return -1;
  }
  return DescriptorOf(h);
}

bool FileExists(const std::string& path) {
  std::wstring wide;
  if (!WidePath(path, wide)) return false;
  DWORD a = Attributes(wide);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

int OpenFileForReading(const std::string& path) {
  std::wstring wide;
  if (!WidePath(path, wide)) return -1;
  return DescriptorOf(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

long ReadFromFile(int fd, char* data, std::size_t size) {
  unsigned ask = size > (1u << 30) ? (1u << 30) : static_cast<unsigned>(size);
  return _read(fd, data, ask);
}

long OpenedFileSize(int fd) {
  LARGE_INTEGER size{};
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE || !GetFileSizeEx(h, &size)) return -1;
  return static_cast<long>(size.QuadPart);
}

bool OpenedFileStamp(int fd, FileStamp& stamp) {
  // The last write time counts in 100 ns steps.
  constexpr std::int64_t kTicksPerSecond = 10000000;
  constexpr std::int64_t kNanosecondsPerTick = 100;
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  BY_HANDLE_FILE_INFORMATION info;
  if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info)) return false;
  auto wide = [](DWORD high, DWORD low) { return (static_cast<std::uint64_t>(high) << 32) | low; };
  const auto ticks = static_cast<std::int64_t>(
      wide(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
  stamp = FileStamp{info.dwVolumeSerialNumber, wide(info.nFileIndexHigh, info.nFileIndexLow),
                    static_cast<std::int64_t>(wide(info.nFileSizeHigh, info.nFileSizeLow)), ticks / kTicksPerSecond,
                    ticks % kTicksPerSecond * kNanosecondsPerTick};
  return true;
}

bool CloseFile(int fd) { return _close(fd) == 0; }

std::FILE* OpenFileStream(const std::string& path, const char* mode) {
  std::wstring wide;
  if (!WidePath(path, wide)) return nullptr;
  std::wstring wmode;
  for (const char* m = mode; *m; ++m) wmode += static_cast<wchar_t>(*m);
  // Text mode would turn every LF written into CR LF, and stop reading at a 0x1A byte.
  if (wmode.find(L'b') == std::wstring::npos) wmode += L'b';
  return _wfopen(wide.c_str(), wmode.c_str());
}

bool FileFreeForReading(const std::string& path) {
  std::wstring wide;
  if (!WidePath(path, wide)) return false;
  // Sharing only reading: another program that has the file open to write it, or for itself
  // alone, makes the open fail.
  HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

// ---- Writing ----------------------------------------------------------------------------------

FileFailure FileFailureOf(int error) { return backend::FailureByTable(error, kErrorFaults, SystemErrorText); }

bool ReplaceFileContents(const std::string& path, const std::string& bytes, FileFailure* failure) {
  bool in_the_way = false;
  DWORD error = ReplaceThroughHandle(path, bytes, in_the_way);
  if (failure) {
    *failure = error == 0 ? FileFailure{} : FileFailureOf(static_cast<int>(error));
    if (in_the_way) *failure = {FileFault::kFolderInTheWay, ""};
  }
  return error == 0;
}

bool CreatePrivateFile(const std::string& path) {
  std::wstring wide;
  if (!WidePath(path, wide)) return false;
  HANDLE h = CreateNew(wide, true);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

bool MoveFileOver(const std::string& from, const std::string& to) {
  std::wstring wfrom, wto;
  if (!WidePath(from, wfrom) || !WidePath(to, wto)) return false;
  // A plain rename refuses an existing target, so every second save would fail.
  return MoveFileExW(wfrom.c_str(), wto.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void RemoveFile(const std::string& path) {
  std::wstring wide;
  if (WidePath(path, wide)) DeleteFileW(wide.c_str());
}

// ---- Private folders --------------------------------------------------------------------------

std::string PrivateFolder(const std::string& path, std::string& fallback) {
  std::wstring wide;
  if (!WidePath(path, wide)) return "";
  if (CreatePrivateFolder(wide) || MakeFolderPrivate(wide)) return path;
  std::wstring wfallback;
  if (!fallback.empty() && WidePath(fallback, wfallback) && MakeFolderPrivate(wfallback)) return fallback;
  for (int attempt = 0; attempt < kUniqueAttempts; ++attempt) {
    std::string fresh = path + kFreshFolderSuffix + std::to_string(GetCurrentProcessId()) + "-" +
                        std::to_string(attempt);
    std::wstring wfresh;
    if (!WidePath(fresh, wfresh)) return "";
    if (CreatePrivateFolder(wfresh)) {
      fallback = fresh;
      return fallback;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) return "";
  }
  return "";
}

std::string CreateUniqueFile(const std::string& folder, const std::string& suffix) {
  for (int attempt = 0; attempt < kUniqueAttempts; ++attempt) {
    std::string name = folder + "/" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(GetTickCount64() % 100000) + "-" + std::to_string(attempt) + suffix;
    std::wstring wide;
    if (!WidePath(name, wide)) return "";
    HANDLE h = CreateNew(wide, false);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      return name;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return "";
  }
  return "";
}

void RemoveFilesEndingIn(const std::string& folder, const std::string& suffix) {
  std::wstring wide;
  if (!WidePath(folder + "/*", wide)) return;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(wide.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    std::string name;
    if (win32::WideToCp932(found.cFileName, name) && EndsWith(name, suffix)) RemoveFile(folder + "/" + name);
  } while (FindNextFileW(find, &found));
  FindClose(find);
}

void RemoveFolder(const std::string& folder) {
  RemoveFilesEndingIn(folder, "");
  std::wstring wide;
  if (WidePath(folder, wide)) RemoveDirectoryW(wide.c_str());
}

}  // namespace platform
