// Files and folders on POSIX: whole-file reads and writes, replacing saves, private folders.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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

// Writes all the bytes: 0, or the system's error number.
int WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

// The folder a save writes into, opened, and made first when it is missing; -1 (errno set) when
// it cannot be had. A folder that may be written but not listed is opened as a place only.
int OpenSaveFolder(const std::string& folder) {
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 && errno == ENOENT) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  if (dir < 0 && errno == EACCES) {
    dir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) errno = EACCES;
  }
  return dir;
}

// Creates a new file named after `name` in the opened folder for the save; -1 (errno set) when
// that is not possible.
int CreateSiblingFile(int dir, const std::string& name, std::string& temp) {
  for (int attempt = 0; attempt < kSiblingAttempts; ++attempt) {
    temp = name + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    int fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The new file's bytes on the disk before it takes the old one's name, so that a power cut
// leaves the old file or the new one whole. The folder is held open for the whole save: a new
// file left over is removed from it wherever it has been moved. 0, or the system's error number.
int ReplaceThroughFolder(const std::string& path, const std::string& bytes) {
  std::filesystem::path whole(path);
  const std::string folder = whole.has_parent_path() ? whole.parent_path().string() : std::string(".");
  const std::string name = whole.filename().string();
  if (name.empty()) return EISDIR;
  int dir = OpenSaveFolder(folder);
  if (dir < 0) return errno;
  std::string temp;
  int fd = CreateSiblingFile(dir, name, temp);
  if (fd < 0) {
    int error = errno;
    ::close(dir);
    return error;
  }
  struct stat old {};
  if (::fstatat(dir, name.c_str(), &old, 0) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  int error = WriteAll(fd, bytes.data(), bytes.size());
  if (error == 0) error = backend::ReplaceStepReached(ReplaceStep::kWritten);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (error == 0) error = backend::ReplaceStepReached(ReplaceStep::kFlushed);
  if (::close(fd) != 0 && error == 0) error = errno;
  // Renamed by the names: a folder moved meanwhile no longer holds the path.
  if (error == 0 && ::rename((folder + "/" + temp).c_str(), path.c_str()) != 0) error = errno;
  if (error == 0) {
    backend::ReplaceStepReached(ReplaceStep::kRenamed);
    // The file is in place already: a folder that cannot be flushed fails nothing.
    ::fsync(dir);
    backend::ReplaceStepReached(ReplaceStep::kFolderFlushed);
  } else {
    ::unlinkat(dir, temp.c_str(), 0);
  }
  ::close(dir);
  return error;
}

// The reasons a save gives for the system's error numbers; any other is told in its own words.
// clang-format off
constexpr backend::ErrorFault kErrorFaults[] = {
    {ENOSPC, FileFault::kDiskFull},  {EDQUOT, FileFault::kDiskFull},
    {EFBIG, FileFault::kTooLarge},
    {EACCES, FileFault::kNoRight},   {EPERM, FileFault::kNoRight},    {EROFS, FileFault::kNoRight},
    {ENOENT, FileFault::kNoFolder},  {ENOTDIR, FileFault::kNoFolder},
    {EISDIR, FileFault::kFolderInTheWay},
};
// clang-format on
constexpr size_t kErrorTextBytes = 256;

std::string SystemErrorText(int error) {
  char text[kErrorTextBytes];
  return Utf8ToCp932(::strerror_r(error, text, sizeof text));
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

FileFailure FileFailureOf(int error) { return backend::FailureByTable(error, kErrorFaults, SystemErrorText); }

bool ReplaceFileContents(const std::string& path, const std::string& bytes, FileFailure* failure) {
  int error = ReplaceThroughFolder(path, bytes);
  if (failure) *failure = error == 0 ? FileFailure{} : FileFailureOf(error);
  return error == 0;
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
