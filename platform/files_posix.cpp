// Files and folders on POSIX: whole-file reads and writes, replacing saves, private folders.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/files_backend.h"
#include "platform/text.h"

namespace platform {
namespace {

// A private folder: this user's alone, read, written and entered by nobody else.
constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kPrivateFileMode = 0600;
// mkdtemp's pattern for a new private folder beside an untrusted one.
constexpr char kFreshFolderSuffix[] = "-XXXXXX";
// Names tried for the new file of a replacing save before giving up.
constexpr int kSiblingAttempts = 100;

// A real folder (not a link to one) of this user that nobody else may enter.
bool IsPrivateFolder(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & 0777) == kPrivateFolderMode;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Creates a new file beside `path` for the save; -1 when that is not possible.
int CreateSiblingFile(const std::string& path, std::string& temp) {
  for (int attempt = 0; attempt < kSiblingAttempts; ++attempt) {
    temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

// ---- Reading ----------------------------------------------------------------------------------

int OpenFileBeneath(const std::string& folder, const std::string& relative) {
  std::vector<std::string> parts;
  if (!backend::PartsBeneath(relative, parts)) return -1;
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (size_t i = 0; dir >= 0 && i + 1 < parts.size(); ++i) {
    int next = ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(dir);
    dir = next;
  }
  if (dir < 0) return -1;
  // Not blocking while it is opened: a pipe put in the folder must not hold the caller.
  int fd = ::openat(dir, parts.back().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  ::close(dir);
  if (fd < 0) return -1;
  struct stat st;
  int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int OpenFileForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

long ReadFromFile(int fd, char* data, std::size_t size) {
  ssize_t n;
  do {
    n = ::read(fd, data, size);
  } while (n < 0 && errno == EINTR);
  return static_cast<long>(n);
}

long OpenedFileSize(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

bool OpenedFileStamp(int fd, FileStamp& stamp) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  stamp = FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                    static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_mtim.tv_sec),
                    static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
  return true;
}

bool CloseFile(int fd) { return ::close(fd) == 0; }

std::FILE* OpenFileStream(const std::string& path, const char* mode) {
  std::string binary = mode;
  if (binary.find('b') == std::string::npos) binary += 'b';
  return std::fopen(path.c_str(), binary.c_str());
}

bool FileFreeForReading(const std::string& path) {
  int fd = OpenFileForReading(path);
  if (fd < 0) return false;
  bool free = ::flock(fd, LOCK_SH | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

// ---- Writing ----------------------------------------------------------------------------------

bool ReplaceFileContents(const std::string& path, const std::string& bytes) {
  std::string temp;
  int fd = CreateSiblingFile(path, temp);
  if (fd < 0 && errno == ENOENT) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    fd = CreateSiblingFile(path, temp);
  }
  if (fd < 0) return false;
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  if (::close(fd) != 0) ok = false;
  if (ok && !MoveFileOver(temp, path)) ok = false;
  if (!ok) RemoveFile(temp);
  return ok;
}

bool CreatePrivateFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool MoveFileOver(const std::string& from, const std::string& to) { return ::rename(from.c_str(), to.c_str()) == 0; }

void RemoveFile(const std::string& path) { ::unlink(path.c_str()); }

// ---- Private folders --------------------------------------------------------------------------

std::string PrivateFolder(const std::string& path, std::string& fallback) {
  ::mkdir(path.c_str(), kPrivateFolderMode);
  if (IsPrivateFolder(path)) return path;
  if (!fallback.empty() && IsPrivateFolder(fallback)) return fallback;
  std::string pattern = path + kFreshFolderSuffix;
  if (::mkdtemp(pattern.data()) == nullptr) return "";
  fallback = pattern;
  return fallback;
}

std::string CreateUniqueFile(const std::string& folder, const std::string& suffix) {
  std::string pattern = folder + "/XXXXXX" + suffix;
  int fd = ::mkstemps(pattern.data(), static_cast<int>(suffix.size()));
  if (fd < 0) return "";
  ::close(fd);
  return pattern;
}

void RemoveFilesEndingIn(const std::string& folder, const std::string& suffix) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = ::readdir(dir)) {
    std::string file = entry->d_name;
    if (file != "." && file != ".." && EndsWith(file, suffix)) RemoveFile(folder + "/" + file);
  }
  ::closedir(dir);
}

void RemoveFolder(const std::string& folder) {
  RemoveFilesEndingIn(folder, "");
  ::rmdir(folder.c_str());
}

}  // namespace platform
