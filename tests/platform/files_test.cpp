// The file helpers: replacing saves, bytes as they are, file stamps, private folders, CP932 names.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/system.h"
#include "tests/file_bytes.h"

namespace {

using namespace platform;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = (std::filesystem::temp_directory_path() /
               ("sd_files_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                  .string();
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    SetReplaceStepHook(nullptr);
    std::filesystem::remove_all(folder_);
  }
  std::string Path(const char* name) const { return folder_ + "/" + name; }
  static std::string Read(const std::string& path) {
    std::string data;
    EXPECT_TRUE(ReadWholeFile(path, data)) << path;
    return data;
  }
  std::string folder_;
};

// Line ends and a lone CR as the exchange files hold them, and a byte that ends text streams.
const std::string kExchangeBytes = std::string("a,b\r\nc\n\rd\x1A", 10) + std::string(1, '\0') + "e\r\n";

TEST_F(FilesTest, EverySaveReplacesTheLastOne) {
  const std::string book = Path("book.dat");
  ASSERT_TRUE(ReplaceFileContents(book, "first"));
  ASSERT_TRUE(ReplaceFileContents(book, "second"));
  ASSERT_TRUE(ReplaceFileContents(book, "third"));
  EXPECT_EQ(Read(book), "third");
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);  // no save left its new file behind

  const std::string staged = Path("staged.tmp");
  ASSERT_TRUE(WriteWholeFile(staged, "fourth"));
  ASSERT_TRUE(MoveFileOver(staged, book));
  EXPECT_EQ(Read(book), "fourth");
  EXPECT_FALSE(FileExists(staged));
}

// A save flushes its new file before that takes the old one's name, and then the folder where
// the system has that; that the bytes reach the disk no test can see, only the order. A folder
// moved away in the middle of a save fails it, and the new file is removed from the folder
// where it now lies.
TEST_F(FilesTest, ASaveFlushesBeforeItRenamesAndLeavesNothingWhereverItsFolderWent) {
  std::vector<ReplaceStep> steps;
  SetReplaceStepHook([&](ReplaceStep step) {
    steps.push_back(step);
    return 0;
  });
  ASSERT_TRUE(ReplaceFileContents(Path("book.dat"), "first"));
  std::vector<ReplaceStep> expected = {ReplaceStep::kWritten, ReplaceStep::kFlushed, ReplaceStep::kRenamed};
#ifndef _WIN32
  expected.push_back(ReplaceStep::kFolderFlushed);
#endif
  EXPECT_EQ(steps, expected);

  const std::string inner = Path("inner"), moved = Path("moved");
  std::filesystem::create_directory(inner);
  ASSERT_TRUE(WriteWholeFile(inner + "/book.dat", "old"));
  bool wasMoved = false;
  SetReplaceStepHook([&](ReplaceStep step) {
    std::error_code ec;
    if (step == ReplaceStep::kFlushed) std::filesystem::rename(inner, moved, ec);
    wasMoved = wasMoved || (step == ReplaceStep::kFlushed && !ec);
    return 0;
  });
  FileFailure failure;
  const bool saved = ReplaceFileContents(inner + "/book.dat", "new", &failure);
  SetReplaceStepHook(nullptr);
  if (wasMoved) {
    EXPECT_FALSE(saved);
    EXPECT_EQ(failure.fault, FileFault::kNoFolder);
    EXPECT_FALSE(std::filesystem::exists(inner));
    EXPECT_EQ(NamesIn(moved), std::vector<std::string>{"book.dat"});
    EXPECT_EQ(Read(moved + "/book.dat"), "old");
  } else {
    // Where a folder holding an open file cannot be moved, the save goes on.
    EXPECT_TRUE(saved);
    EXPECT_EQ(NamesIn(inner), std::vector<std::string>{"book.dat"});
    EXPECT_EQ(Read(inner + "/book.dat"), "new");
  }
}

TEST_F(FilesTest, BytesGoOutAndComeBackAsTheyAre) {
  ASSERT_TRUE(WriteWholeFile(Path("whole.csv"), kExchangeBytes));
  EXPECT_EQ(Read(Path("whole.csv")), kExchangeBytes);
  ASSERT_TRUE(ReplaceFileContents(Path("replaced.csv"), kExchangeBytes));
  EXPECT_EQ(Read(Path("replaced.csv")), kExchangeBytes);

  // A stream asked for without "b" is still binary.
  std::FILE* out = OpenFileStream(Path("stream.csv"), "w");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(std::fwrite(kExchangeBytes.data(), 1, kExchangeBytes.size(), out), kExchangeBytes.size());
  ASSERT_EQ(std::fclose(out), 0);
  EXPECT_EQ(Read(Path("stream.csv")), kExchangeBytes);

  int fd = OpenFileForReading(Path("stream.csv"));
  ASSERT_GE(fd, 0);
  EXPECT_EQ(OpenedFileSize(fd), static_cast<long>(kExchangeBytes.size()));
  char buffer[64];
  EXPECT_EQ(ReadFromFile(fd, buffer, sizeof buffer), static_cast<long>(kExchangeBytes.size()));
  EXPECT_EQ(std::string(buffer, kExchangeBytes.size()), kExchangeBytes);
  EXPECT_TRUE(CloseFile(fd));
}

// The compiled page templates are kept by these stamps: the same unchanged file must match,
// another file, a replaced one or one written anew must not.
TEST_F(FilesTest, StampTellsAnUnchangedFileFromAnotherOrAChangedOne) {
  auto stampOf = [](const std::string& path) {
    FileStamp stamp;
    int fd = OpenFileForReading(path);
    EXPECT_GE(fd, 0) << path;
    if (fd < 0) return stamp;
    EXPECT_TRUE(OpenedFileStamp(fd, stamp)) << path;
    EXPECT_TRUE(CloseFile(fd));
    return stamp;
  };
  const std::string page = Path("page.html");
  ASSERT_TRUE(WriteWholeFile(page, "<p>"));
  const FileStamp first = stampOf(page);
  EXPECT_TRUE(stampOf(page) == first);
  ASSERT_TRUE(WriteWholeFile(Path("twin.html"), "<p>"));
  EXPECT_FALSE(stampOf(Path("twin.html")) == first);  // the same bytes in another file
  ASSERT_TRUE(ReplaceFileContents(page, "<p>"));
  const FileStamp replaced = stampOf(page);
  EXPECT_FALSE(replaced == first);
  ASSERT_TRUE(WriteWholeFile(page, "<p></p>"));
  EXPECT_FALSE(stampOf(page) == replaced);
}

TEST_F(FilesTest, PrivateFolderIsKeptAndEmptied) {
  const std::string folder = Path("private");
  std::string fallback;
  ASSERT_EQ(PrivateFolder(folder, fallback), folder);
  EXPECT_EQ(PrivateFolder(folder, fallback), folder);  // one of ours is taken again
  EXPECT_TRUE(fallback.empty());

  const std::string kept = CreateUniqueFile(folder, ".keep");
  const std::string staged = CreateUniqueFile(folder, ".xml");
  ASSERT_FALSE(kept.empty());
  ASSERT_FALSE(staged.empty());
  EXPECT_NE(kept, staged);
  EXPECT_FALSE(CreatePrivateFile(kept));  // exists already
  ASSERT_TRUE(CreatePrivateFile(folder + "/secret.txt"));
  RemoveFilesEndingIn(folder, ".xml");
  EXPECT_FALSE(FileExists(staged));
  EXPECT_TRUE(FileExists(kept));
  RemoveFolder(folder);
  EXPECT_FALSE(std::filesystem::exists(folder));
}

// In CP932 the second byte of 表 (0x95 0x5C) and ソ (0x83 0x5C) is the byte of '\': a folder
// named with them keeps its name where the system hands it back and where a separator is added.
TEST_F(FilesTest, AFolderNamedWithTheBackslashByteKeepsItsName) {
  const std::string name = "表ソ";
#ifdef _WIN32
  const std::filesystem::path made = std::filesystem::path(folder_) / std::filesystem::path(L"表ソ");
#else
  const std::filesystem::path made = std::filesystem::path(folder_) / name;
#endif
  ASSERT_TRUE(std::filesystem::create_directory(made));
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(made);
  const std::string here = CurrentDirectory();
  std::filesystem::current_path(previous);
  ASSERT_GT(here.size(), name.size());
  EXPECT_EQ(here.substr(here.size() - name.size() - 1), "/" + name);
  EXPECT_EQ(WithTrailingSlash(here), here + "/");
  EXPECT_EQ(WithTrailingSlash(here + "\\"), here + "/");
  EXPECT_TRUE(WriteWholeFile(WithTrailingSlash(here) + "x.txt", "x"));
  EXPECT_TRUE(std::filesystem::exists(made / "x.txt"));
}

#ifdef _WIN32
// A name the system holds with a character CP932 lacks (the yen sign U+00A5) is passed over:
// taken for its look-alike '\' it would name a file in another folder.
TEST_F(FilesTest, ANameWithoutACp932FormIsNotTakenForAnother) {
  namespace fs = std::filesystem;
  const fs::path base = fs::path(folder_) / "clear";
  fs::create_directories(base / "a");
  std::ofstream(base / L"a\u00A5b.tmp") << "x";
  std::ofstream(base / "a" / "b.tmp") << "x";
  RemoveFilesEndingIn(base.generic_string(), ".tmp");
  EXPECT_TRUE(fs::exists(base / "a" / "b.tmp"));
}
#endif

}  // namespace
