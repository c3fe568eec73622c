// Whole files as bytes, for the tests of every subsystem.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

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
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
