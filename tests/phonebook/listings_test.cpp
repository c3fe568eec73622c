// Listings by key replay, printing, and the listing-row file kinds that no flow requests.
#include "phonebook/listings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/command_text.h"
#include "engine/entry.h"
#include "engine/image.h"
#include "phonebook/data_files.h"
#include "platform/system.h"
#include "tests/environment.h"
#include "tests/file_bytes.h"
#include "phonebook_fixture.h"

namespace fs = std::filesystem;

namespace {

// A listing-row record: the text blank-padded, CR LF in columns 190-191.
std::string Record(const std::string& text) {
  std::string r(kListingRowBytes, ' ');
  r.replace(0, text.size(), text);
  r.replace(190, 2, "\r\n");
  return r;
}

bool RowsAreBlank(const char (*rows)[kListingRowBytes], int count) {
  for (int r = 0; r < count; ++r)
    for (int c = 0; c < kListingRowBytes; ++c)
      if (rows[r][c] != ' ') return false;
  return true;
}

TEST(Listings, EmptyKeyListsGiveEmptyListings) {
  for (char c = kFirstCategory; c <= kLastCategory; ++c) EXPECT_EQ(0, KeyListLength(CategoryKeyList(c)));
  EXPECT_EQ(nullptr, CategoryKeyList('A'));

  std::memset(ListingRows, 'x', sizeof ListingRows);
  EXPECT_EQ(0, BuildCategoryListing('5'));
  EXPECT_TRUE(RowsAreBlank(ListingRows, kListingRowCount));
  std::memset(ListingRows, 'x', sizeof ListingRows);
  EXPECT_EQ(3, BuildCategoryListing('A'));
  EXPECT_EQ('x', ListingRows[0][0]);  // refused before anything was touched

  // A replay of an empty list feeds no key: the display line stays as it was.
  std::memset(DisplayLineBuffer, 'd', kDisplayLineSize);
  EXPECT_EQ(0, ReplayCategoryListing('0'));
  EXPECT_EQ(0, ReplayCategoryListing('9'));
  EXPECT_EQ(2, ReplayCategoryListing('/'));
  EXPECT_EQ(2, ReplayCategoryListing(':'));
  EXPECT_EQ(std::string(kDisplayLineSize, 'd'), std::string(DisplayLineBuffer, kDisplayLineSize));

  std::memset(OneTouchRows, 'x', sizeof OneTouchRows);
  EXPECT_EQ(3, BuildOneTouchListing(145));
  EXPECT_EQ('x', OneTouchRows[0][0]);
  EXPECT_EQ(0, BuildOneTouchListing(kOneTouchCategory));
  EXPECT_TRUE(RowsAreBlank(OneTouchRows, kOneTouchRowCount));
  EXPECT_EQ(0, ReplayOneTouchListing(kOneTouchCategory));
  EXPECT_EQ(3, ReplayOneTouchListing(0));
}

TEST(Listings, PrintingHasNoPrinterHere) {
  for (int kind : {0, 1, 2, 48, 57}) EXPECT_EQ(kPrintNoPrinter, PrintListing(kind)) << kind;
}

class ListingFileTest : public PhoneBookTest {
 protected:
  void SetUp() override {
    PhoneBookTest::SetUp();
    BlankHeaderTexts();
    dir_ = fs::temp_directory_path() / ("listing_files_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
#ifdef _WIN32
    // The data folder is the user's local application data folder: no variable moves it. The
    // suite holds it alone while it runs (a lock of the test build), and starts it empty.
    data_ = platform::UserDataFolder();
    fs::remove_all(data_ / "RM_DAT");
#else
    data_ = dir_;
    SetEnvironment("XDG_DATA_HOME", dir_.c_str());
#endif
    folder_ = dir_.string() + "/flows/";
    WorkFolderPtr = folder_.c_str();
    FileNamePtr = "data.qbdat";
  }
  void TearDown() override {
    UnsetEnvironment("XDG_DATA_HOME");
    WorkFolderPtr = "";
    FileNamePtr = "";
    fs::remove_all(dir_);
#ifdef _WIN32
    fs::remove_all(data_ / "RM_DAT");
#endif
  }
  fs::path Fixed(const char* name) const { return data_ / "RM_DAT" / "dat" / name; }
  fs::path dir_;
  fs::path data_;  // the folder the fixed data folder lies in
  std::string folder_;
};

TEST_F(ListingFileTest, ProgramDataFolderFollowsTheEnvironment) {
#ifdef _WIN32
  EXPECT_EQ(platform::WithTrailingSlash(platform::UserDataFolder()) + "RM_DAT/dat/", ProgramDataFolder());
  GTEST_SKIP() << "on Windows the data folder is the known local application data folder, "
                  "which XDG_DATA_HOME and HOME do not move";
#endif
  EXPECT_EQ(dir_.string() + "/RM_DAT/dat/", ProgramDataFolder());
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  UnsetEnvironment("XDG_DATA_HOME");
  SetEnvironment("HOME", "/home/someone");
  EXPECT_EQ("/home/someone/.local/share/RM_DAT/dat/", ProgramDataFolder());
  SetEnvironment("XDG_DATA_HOME", "relative/ignored");
  EXPECT_EQ("/home/someone/.local/share/RM_DAT/dat/", ProgramDataFolder());
  UnsetEnvironment("HOME");
  UnsetEnvironment("XDG_DATA_HOME");
  EXPECT_EQ("", ProgramDataFolder());
  EXPECT_EQ(kDataFileFailed, SaveDataFile(kDataFileEverything));
  if (!home.empty()) SetEnvironment("HOME", home.c_str());
}

TEST_F(ListingFileTest, WrittenListingFilesByKind) {
  // clang-format off
  struct Case {
    int kind;
    fs::path path;
    size_t records;  // behind the header line
  } cases[] = {
      {0, dir_ / "flows" / "data.qbdat", 0},
      {48, Fixed("RM_CMD00.DAT"), 0},
      {57, Fixed("RM_CMD09.DAT"), 0},
      {64, Fixed("RM_91_00.DAT"), 1},
      {69, Fixed("RM_96_00.DAT"), 1},
      {97, Fixed("RM_30_30.DAT"), 1},
      {124, Fixed("RM_30_57.DAT"), 1},
      {146, dir_ / "flows" / "data.qbdat", 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    ASSERT_EQ(kDataFileDone, SaveDataFile(c.kind)) << c.kind;
    std::string bytes = ReadFile(c.path);
    ASSERT_EQ(kHeaderLineBytes + c.records * kListingRowBytes, bytes.size()) << c.kind;
    EXPECT_EQ(",", bytes.substr(185, 1)) << c.kind;
    if (c.records) {
      std::string first = bytes.substr(kHeaderLineBytes, kListingRowBytes);
      EXPECT_EQ(std::string(189, ' ') + "e\r\n", first) << c.kind;
    }
  }
  // Kinds that are only written read nothing.
  EXPECT_EQ(kDataFileDone, LoadDataFile(64));
}

TEST_F(ListingFileTest, EverythingFileCarriesTheCommonBook) {
  TextRecord a = MakeText("0311112222", "ｱｵｷ", "青木", '3');
  TextRecord b = MakeText("045", "", "", '0');
  PutCommonRecord(0, a.data());
  PutCommonRecord(599, b.data());
  ASSERT_EQ(kDataFileDone, SaveDataFile(kDataFileEverything));
  std::string bytes = ReadFile(Fixed("RM_ALL00.DAT"));
  ASSERT_EQ(kHeaderLineBytes + 600u * kListingRowBytes, bytes.size());
  EXPECT_EQ("000", bytes.substr(kHeaderLineBytes, 3));
  EXPECT_EQ("\r\n", bytes.substr(kHeaderLineBytes + 190, 2));

  ResetPhoneBookImage();
  ASSERT_EQ(kDataFileDone, LoadDataFile(kDataFileEverything));
  TextRecord t{};
  GetCommonRecord(0, t.data());
  EXPECT_EQ("0311112222", TextNumber(t));
  EXPECT_EQ("ｱｵｷ", TextKana(t));
  EXPECT_EQ('3', t[kGroupOffset]);
  GetCommonRecord(599, t.data());
  EXPECT_EQ("045", TextNumber(t));
  EXPECT_EQ('0', t[kGroupOffset]);
}

TEST_F(ListingFileTest, SliceFilesCopyWholeAreas) {
  // Slice 0 saved from the image and read back in from the "01" name.
  ImageArea(kSliceStart[0])[0] = 0x5A;
  ImageArea(kSliceStart[0] + 1)[3] = 0x77;
  ASSERT_EQ(kDataFileDone, SaveDataFile(10));
  std::string bytes = ReadFile(Fixed("RM_FX_02.DAT"));
  ASSERT_EQ(kHeaderLineBytes + 300u * kListingRowBytes, bytes.size());
  EXPECT_EQ(0x5A, static_cast<uint8_t>(bytes[kHeaderLineBytes]));
  EXPECT_EQ(kDataFileFailed, LoadDataFile(10));  // no "01" file yet

  WriteFile(Fixed("RM_FX_01.DAT"), bytes);
  ImageArea(kSliceStart[0])[0] = 0;
  ImageArea(kSliceStart[0] + 1)[3] = 0;
  ASSERT_EQ(kDataFileDone, LoadDataFile(10));
  EXPECT_EQ(0x5A, ImageArea(kSliceStart[0])[0]);
  EXPECT_EQ(0x77, ImageArea(kSliceStart[0] + 1)[3]);

  // A short file copies only the areas it holds in full (the first two areas of slice 1 are
  // one and the same storage).
  uint32_t first = ImageAreaSize[kSliceStart[1]];
  std::string part(first + 1, '\x11');
  WriteFile(Fixed("RM_VL_01.DAT"), part);
  ImageArea(kSliceStart[1] + 2)[0] = 0x22;
  ASSERT_EQ(kDataFileDone, LoadDataFile(11));
  EXPECT_EQ(0x11, ImageArea(kSliceStart[1])[first - 1]);
  EXPECT_EQ(0x22, ImageArea(kSliceStart[1] + 2)[0]);
}

TEST_F(ListingFileTest, OneTouchFileKeepsItsRecords) {
  std::string file = Record("ihello") + Record("xskip") + Record("isecond");
  WriteFile(dir_ / "flows" / "data.qbdat", file);
  std::memset(OneTouchRows, 'x', sizeof OneTouchRows);
  ASSERT_EQ(kDataFileDone, LoadDataFile(kDataFileOneTouch));
  EXPECT_EQ(Record("ihello"), std::string(OneTouchRows[0], kListingRowBytes));
  EXPECT_EQ(Record("isecond"), std::string(OneTouchRows[1], kListingRowBytes));
  EXPECT_TRUE(RowsAreBlank(OneTouchRows + 2, kOneTouchRowCount - 2));
}

// A load reads nothing of the file before it: the rows a reader takes past the file's bytes
// read blank, the rest of a last row cut short included.
TEST_F(ListingFileTest, ALoadReadsNothingOfTheFileBeforeIt) {
  WriteFile(dir_ / "flows" / "data.qbdat", Record("i" + std::string(100, 'a')));
  ASSERT_EQ(kDataFileDone, LoadDataFile(kDataFileOneTouch));
  WriteFile(dir_ / "flows" / "data.qbdat", "ib");
  ASSERT_EQ(kDataFileDone, LoadDataFile(kDataFileOneTouch));
  EXPECT_EQ("ib" + std::string(kListingRowBytes - 2, ' '), std::string(OneTouchRows[0], kListingRowBytes));

  // The everything file's reader takes the common book's rows whatever the file holds.
  TextRecord a = MakeText("0311112222", "ｱｵｷ", "青木", '3');
  PutCommonRecord(5, a.data());
  ASSERT_EQ(kDataFileDone, SaveDataFile(kDataFileEverything));
  ASSERT_EQ(kDataFileDone, LoadDataFile(kDataFileEverything));
  ResetPhoneBookImage();
  WriteFile(Fixed("RM_ALL00.DAT"), ReadFile(Fixed("RM_ALL00.DAT")).substr(0, kHeaderLineBytes));
  ASSERT_EQ(kDataFileDone, LoadDataFile(kDataFileEverything));
  TextRecord t{};
  GetCommonRecord(5, t.data());
  EXPECT_EQ("", TextNumber(t));
}

TEST_F(ListingFileTest, CommandRecordsRunOnTerminalOne) {
  // The engine state of a reset, so that terminal 1 takes keys.
  std::memset(&KeyContext, 0, sizeof KeyContext);
  std::memset(EntryRecords, 0, sizeof EntryRecords);
  for (EntryRecord& r : EntryRecords) r.terminal[0] = kNoTerminalHere;

  // Only records that begin with "*" are run, over an image cleared for them first.
  TerminalRecord(9)[15] = 7;
  WriteFile(dir_ / "flows" / "data.qbdat", Record("9200") + Record("#*9200"));
  ASSERT_EQ(kDataFileDone, LoadDataFile(kDataFileCommandRecords));
  EXPECT_EQ("", AnswerLineOf(1).substr(0, 5));
  EXPECT_EQ(7, TerminalRecord(9)[15]);

  WriteFile(dir_ / "flows" / "data.qbdat", Record("x") + Record("*9200") + Record("y"));
  ASSERT_EQ(kDataFileDone, LoadDataFile(kDataFileCommandRecords));
  EXPECT_EQ("9200=", AnswerLineOf(1).substr(0, 5));
  EXPECT_EQ(0, TerminalRecord(9)[15]);
}

}  // namespace
