// Files and folders: the program's reads, writes, renames and folder walks of local files, so
// that what differs between systems lies in this one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace platform {

// ---- Reading ----------------------------------------------------------------------------------

// Reads a whole file into `data`; false when it cannot be opened or read, or holds more than
// `maxBytes`.
bool ReadWholeFile(const std::string& path, std::string& data, std::size_t maxBytes = SIZE_MAX);

// Opens a regular file below a folder for reading, following no symbolic link on the way down
// (the folder itself may be one): `relative` is '/'-separated, and a part that is a link or
// "..", a file that is not a regular one, or one that is missing gives -1. The descriptor
// blocks as usual; the caller closes it.
int OpenFileBeneath(const std::string& folder, const std::string& relative);

// True for a regular file (a link to one counts).
bool FileExists(const std::string& path);

// Opens a file for reading in binary; -1 when it cannot be opened.
int OpenFileForReading(const std::string& path);
// Reads up to `size` bytes from an opened file: the count (0 at its end), -1 on an error.
long ReadFromFile(int fd, char* data, std::size_t size);
// The size of an opened regular file, -1 when it cannot be had.
long OpenedFileSize(int fd);
// What tells one state of an opened file from another: the file itself (its volume and number
// there), its size and the time of its last write. Two equal stamps mean the same unchanged file.
struct FileStamp {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  std::int64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  bool operator==(const FileStamp& o) const {
    return volume == o.volume && file == o.file && size == o.size && modifiedSeconds == o.modifiedSeconds &&
           modifiedNanoseconds == o.modifiedNanoseconds;
  }
};
// The stamp of an opened file; false when it cannot be had.
bool OpenedFileStamp(int fd, FileStamp& stamp);
// Closes a file opened by the calls above; false (errno set) when the close failed.
bool CloseFile(int fd);

// A stream on the file, always in binary (`mode` "rb", "wb" or "ab"); null when it cannot be
// opened.
std::FILE* OpenFileStream(const std::string& path, const char* mode);

// Whether the file opens for reading while no other program holds it for itself alone.
bool FileFreeForReading(const std::string& path);

// ---- Writing ----------------------------------------------------------------------------------

// Writes `data` as the whole file, created or emptied first: true when the open, every write
// and the close succeeded.
bool WriteWholeFile(const std::string& path, const std::string& data);

// Why a save failed, as far as the system tells.
enum class FileFault {
  kNone,
  kDiskFull,        // no room left on the volume (or in the user's share of it)
  kTooLarge,        // past the system's limit on the size of a file
  kNoRight,         // the folder (or the file) may not be written
  kNoFolder,        // the folder is not there and cannot be made
  kFolderInTheWay,  // a folder has the file's name
  kOther,           // the system's own words are in the text
};
struct FileFailure {
  FileFault fault = FileFault::kNone;
  std::string text;  // kOther: the system's message, in CP932
};
// The failure a system error number stands for (errno; on Windows, GetLastError's code).
FileFailure FileFailureOf(int error);

// Writes `bytes` to a new file beside `path`, flushes it to the disk and renames it over `path`
// (then flushes the folder, where the system has that): true when every step succeeded. On
// failure the old file is untouched, the new file is removed wherever its folder now lies, and
// `failure` (when given) says why. A missing folder is created first; an old file's
// permissions carry over.
bool ReplaceFileContents(const std::string& path, const std::string& bytes, FileFailure* failure = nullptr);

// The steps of a replacing save, in their order; the folder is flushed only where the system
// has that.
enum class ReplaceStep { kWritten, kFlushed, kRenamed, kFolderFlushed };
// For tests: called at each step of every replacing save, it may change the disk meanwhile, and
// fail a step before the rename with a system error number by returning it (0 goes on).
// nullptr removes it.
void SetReplaceStepHook(std::function<int(ReplaceStep)> hook);

// Creates `path` as a new empty file that only this user may read or write; false when it
// exists already or cannot be made.
bool CreatePrivateFile(const std::string& path);

// Renames `from` over `to`, replacing a file of that name; false when it cannot.
bool MoveFileOver(const std::string& from, const std::string& to);

// Removes a file; one that is already gone is not an error worth reporting.
void RemoveFile(const std::string& path);

// ---- Private folders --------------------------------------------------------------------------

// A folder for files that hold the password or the books, closed to everybody but this user:
// `path` when it is such a folder or can be made one (a link or a folder open to others is
// never trusted); else `fallback` while it still is one; else a new such folder beside `path`,
// whose name is also left in `fallback`. Empty when none can be had.
std::string PrivateFolder(const std::string& path, std::string& fallback);

// A new empty file in `folder` with a name of its own ending in `suffix`; empty when none can
// be made.
std::string CreateUniqueFile(const std::string& folder, const std::string& suffix);

// Removes the files of `folder` whose names end in `suffix` (every file for an empty suffix).
void RemoveFilesEndingIn(const std::string& folder, const std::string& suffix);

// Removes the files of `folder`, then the folder.
void RemoveFolder(const std::string& folder);

}  // namespace platform
