// Whole files as bytes, for the tests of every subsystem.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#endif

#include <cstdio>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// The file's bytes, or "" when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes the bytes, creating the folder first.
inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  ASSERT_TRUE(out) << path;
  out << bytes;
}

// The names in a folder, sorted; none for a folder that is not there.
inline std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A fresh folder under /tmp (the temporary folder on Windows) for one test, removed with all it holds when the test ends.
class TempFolder {
 public:
  explicit TempFolder(const std::string& stem) {
#ifdef _WIN32
    std::filesystem::path base = std::filesystem::temp_directory_path();
    for (unsigned n = std::random_device()() % 100000; path_.empty() && n < 1000000; n += 7919) {
      std::filesystem::path candidate = base / (stem + "_" + std::to_string(n));
      std::error_code ec;
      if (std::filesystem::create_directory(candidate, ec)) path_ = candidate.generic_string();
    }
#else
    std::string pattern = "/tmp/" + stem + "_XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
#endif
    EXPECT_FALSE(path_.empty()) << "no temporary folder";
  }
  ~TempFolder() {
    std::error_code ec;  // a destructor must not throw: what cannot be removed stays
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// An unnamed scratch file, removed when it is closed. On Windows std::tmpfile makes it in the
// root of the current drive, which an ordinary user may not write: there it goes into the
// temporary folder instead.
inline std::FILE* ScratchFile() {
#ifdef _WIN32
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (unsigned n = std::random_device()() % 100000, tries = 0; tries < 100; n += 7919, ++tries) {
    const std::wstring path = (base / ("scratch_" + std::to_string(n) + ".tmp")).wstring();
    int fd = -1;
    if (_wsopen_s(&fd, path.c_str(), _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY | _O_TEMPORARY, _SH_DENYNO,
                  _S_IREAD | _S_IWRITE) != 0)
      continue;
    if (std::FILE* f = _fdopen(fd, "w+b")) return f;
    _close(fd);
    return nullptr;
  }
  return nullptr;
#else
  return std::tmpfile();
#endif
}
