// Local data files: the header line, the two CSV forms against fixtures, the readers' rules and
// failed saves.
#include "phonebook/data_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>
#ifndef _WIN32
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "phonebook/listing_rows.h"
#include "tests/environment.h"
#include "tests/file_bytes.h"
#include "tests/image_bytes.h"
#include "phonebook_fixture.h"
#include "platform/system.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kFixedClock = 1797413400000LL;  // 2026-12-16 09:30 UTC
constexpr char kFixedTime[] = "202612160930";

std::string Fixture(const char* name) { return ReadFile(fs::path(SD_FIXTURES) / "phonebook" / name); }

std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string FreshHeader() {
  std::string h(kHeaderLineBytes, ' ');
  h.replace(0, 12, kFixedTime);
  for (int c : kHeaderCommaColumns) h[c] = ',';
  h.replace(190, 2, "\r\n");
  return h;
}

// The common and personal entries of the fixtures.
struct CommonEntry {
  int entry;
  const char* number;
  const char* kana;
  const char* kanji;
  char group;
};
const CommonEntry kCommon[] = {
    {0, "0312345678", "ﾔﾏﾀﾞ ﾀﾛｳ", "山田濱", '2'},
    {1, "*8#1234P5-6M", "ABC", "株式会社", '7'},
    {5, "09011112222", "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄ", "一二三四五六七八九十", '0'},
    {599, "123456789012345678901234", "Z", "", '3'},
};
struct MyEntry {
  int position, number;
  const char* phone;
  const char* kanji;
  const char* kana;
};
const MyEntry kMyEntries[] = {
    {101, 980, "0311112222", "鈴木", "ｽｽﾞｷ"},
    {105, 990, "0451234567", "高橋", "ﾀｶﾊｼ"},
    {112, 999, "100", "", "ｹｲｻﾂ"},
};

void PutSmallImage() {
  for (const CommonEntry& c : kCommon) {
    TextRecord t = MakeText(c.number, c.kana, c.kanji, c.group);
    ASSERT_EQ(1, PutCommonRecord(c.entry, t.data()));
  }
  for (const MyEntry& m : kMyEntries) {
    TextRecord t = MakeText(m.phone, m.kana, m.kanji, '0');
    ASSERT_EQ(1, PutMyRecord(m.position, m.number, t.data()));
  }
}

TextRecord Common(int entry) {
  TextRecord t{};
  EXPECT_EQ(1, GetCommonRecord(entry, t.data()));
  return t;
}
TextRecord My(int position, int number) {
  TextRecord t{};
  EXPECT_EQ(1, GetMyRecord(position, number, t.data()));
  return t;
}
std::string TextKanji(const TextRecord& t) {
  return std::string(reinterpret_cast<const char*>(t.data() + kKanjiOffset));
}

class DataFileTest : public PhoneBookTest {
 protected:
  void SetUp() override {
    PhoneBookTest::SetUp();
    SetEnvironment("TZ", "UTC");
    tzset();
    platform::SetClock([] { return kFixedClock; });
    BlankHeaderTexts();
    ColumnOrderFlag = 0;
    dir_ = fs::temp_directory_path() / ("data_files_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    folder_ = dir_.string() + "/";
    WorkFolderPtr = folder_.c_str();
  }
  void TearDown() override {
    platform::SetClock(nullptr);
    WorkFolderPtr = "";
    FileNamePtr = "";
    fs::remove_all(dir_);
  }
  int Save(const char* name, int kind, int order = 0) {
    FileNamePtr = name;
    ColumnOrderFlag = order;
    return SaveDataFileRequest(kind);
  }
  // Loads the file; `loaded_` gets the place a refusal names.
  int Load(const char* name, int kind, int order = 0, int rules = kReadAsLocalCopy) {
    FileNamePtr = name;
    ColumnOrderFlag = order;
    return LoadDataFileRequest(kind, rules, loaded_);
  }
  // Root may write into any folder, so a child that has given up root's rights saves then.
  int SaveWithoutRootRights(const char* name, int kind) {
#ifdef _WIN32
    return Save(name, kind);
#else
    if (::geteuid() != 0) return Save(name, kind);
    pid_t child = ::fork();
    if (child == 0) {
      constexpr uid_t kNobody = 65534;
      bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
      ::_exit(dropped ? Save(name, kind) : 255);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
#endif
  }
  // Loads bytes as a common-book file with the given order.
  void LoadCommonBytes(const std::string& bytes, int order = 0) {
    WriteFile(dir_ / "in.qbdat", bytes);
    ASSERT_EQ(kDataFileDone, Load("in.qbdat", kDataFileCommonBook, order));
  }
  // Loads bytes as a user's file of the kind; the reader's result.
  int LoadUserBytes(const std::string& bytes, int kind = kDataFileCommonBook) {
    WriteFile(dir_ / "user.csv", bytes);
    return Load("user.csv", kind, 0, kReadAsUserFile);
  }
  fs::path dir_;
  std::string folder_;
  DataFileResult loaded_;
};

const std::string kCommonColumns = "短縮番号,電話番号,カナ名称,漢字名称,グループ番号";

// A body of common-book lines after the column line, with CR LF after each.
std::string CommonBody(const std::vector<std::string>& lines) {
  std::string body = kCommonColumns + "\r\n";
  for (const std::string& l : lines) body += l + "\r\n";
  return body;
}

TEST_F(DataFileTest, HeaderLineOfAFreshImage) {
  // The reset itself blanks texts left by an earlier load.
  for (char* text : {HeaderText1, HeaderText2, HeaderText5}) std::memset(text, 'o', kHeaderText1Width);
  std::memset(HeaderText3, 'o', kHeaderText3Width);
  std::memset(HeaderText4, 'o', kHeaderText4Width);
  std::memset(HeaderText6, 'o', kHeaderText6Width);
  ResetPhoneBookImage();
  char line[kHeaderLineBytes];
  FormatDataFileHeaderLine(line);
  std::string header(line, kHeaderLineBytes);
  EXPECT_EQ(FreshHeader(), header);
  for (int c : {12, 37, 62, 87, 112, 185}) EXPECT_EQ(',', header[c]) << c;

  // Texts end at a NUL and are padded to their own widths.
  std::memset(HeaderText3, 0, kHeaderText3Width);
  std::memcpy(HeaderText3, "ABC", 3);
  std::memset(HeaderText4, 'x', kHeaderText4Width);
  std::memset(HeaderText6, 'z', kHeaderText6Width);
  FormatDataFileHeaderLine(line);
  header.assign(line, kHeaderLineBytes);
  EXPECT_EQ("ABC" + std::string(13, ' ') + "xxxxxx  ,", header.substr(63, 25));
  EXPECT_EQ(std::string(72, 'z') + ",    \r\n", header.substr(113));
}

TEST_F(DataFileTest, BlankingTheHeaderTextsStaysInsideEachText) {
  // Each text is followed by its neighbour in memory or elsewhere; blanking must touch only its
  // own width (the sanitizer catches an overrun, the values a wrong width).
  std::memset(HeaderText3, 0, kHeaderText3Width);
  std::memset(HeaderText4, 0, kHeaderText4Width);
  BlankHeaderTexts();
  EXPECT_EQ(std::string(kHeaderText3Width, ' '), std::string(HeaderText3, kHeaderText3Width));
  EXPECT_EQ(std::string(kHeaderText4Width, ' '), std::string(HeaderText4, kHeaderText4Width));
}

TEST_F(DataFileTest, SavesMatchTheFixturesByteForByte) {
  PutSmallImage();
  struct Case {
    const char* name;
    int kind, order;
    const char* fixture;
    size_t lines;
  } cases[] = {
      {"a.qbdat", kDataFileCommonBook, 0, "common-kana-first.qbdat", 602},
      {"sys-tan.txt", kDataFileCommonBook, 1, "common-kanji-first.txt", 602},
      {"p.qbdat", kDataFileMyBooks, 0, "personal.qbdat", 242},
      {"tel-tan.txt", kDataFileMyBooks, 1, "personal.qbdat", 242},  // order is fixed
  };
  for (const Case& c : cases) {
    ASSERT_EQ(kDataFileDone, Save(c.name, c.kind, c.order)) << c.name;
    std::string saved = ReadFile(dir_ / c.name);
    EXPECT_EQ(Fixture(c.fixture), saved) << c.name;
    EXPECT_EQ(c.lines, Lines(saved).size()) << c.name;
    EXPECT_EQ(FreshHeader(), saved.substr(0, kHeaderLineBytes)) << c.name;
  }
}

TEST_F(DataFileTest, LoadingTheFixturesInTheirOrderRestoresEveryEntry) {
  PutSmallImage();
  std::vector<uint8_t> expected(PhoneBookArea(), PhoneBookArea() + kPhoneBookAreaBytes);
  struct Case {
    const char* fixture;
    int kind, order, rules;
  } cases[] = {
      {"common-kana-first.qbdat", kDataFileCommonBook, 0, kReadAsLocalCopy},
      {"common-kanji-first.txt", kDataFileCommonBook, 1, kReadAsLocalCopy},
      {"personal.qbdat", kDataFileMyBooks, 0, kReadAsLocalCopy},
      // The tool's own saves pass every check of a user's file. (Entry 599's 24 digits from 1
      // would be asked about as a number that lost its 0.)
      {"common-kana-first.qbdat", kDataFileCommonBook, 0, kReadCheckFields},
      {"common-kanji-first.txt", kDataFileCommonBook, 1, kReadCheckFields},
      {"personal.qbdat", kDataFileMyBooks, 0, kReadAsUserFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rules);
    ResetPhoneBookImage();
    // The other book holds what the small image holds, so the whole area can be compared.
    PutSmallImage();
    if (c.kind == kDataFileCommonBook) ResetCommonPhoneBook(1);
    else ResetPhoneBookTables(1);
    WriteFile(dir_ / "in", Fixture(c.fixture));
    ASSERT_EQ(kDataFileDone, Load("in", c.kind, c.order, c.rules)) << c.fixture;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), PhoneBookArea())) << c.fixture;
  }
}

TEST_F(DataFileTest, LoadingInTheOtherOrderSwapsTheNamesThroughTheReaderRules) {
  WriteFile(dir_ / "kana-first", Fixture("common-kana-first.qbdat"));
  ASSERT_EQ(kDataFileDone, Load("kana-first", kDataFileCommonBook, 1));
  // The kana column is read as the kanji name (unchanged) and the kanji column as the kana name:
  // each double-byte character gives two blanks, a lead byte 0xE0 or above ends the name.
  EXPECT_EQ("ﾔﾏﾀﾞ ﾀﾛｳ", TextKanji(Common(0)));
  EXPECT_EQ("    ", TextKana(Common(0)));
  EXPECT_EQ("ABC", TextKanji(Common(1)));
  EXPECT_EQ("        ", TextKana(Common(1)));
  EXPECT_EQ("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄ", TextKanji(Common(5)));
  EXPECT_EQ(std::string(20, ' '), TextKana(Common(5)));
  EXPECT_EQ("Z", TextKanji(Common(599)));
  EXPECT_EQ("0312345678", TextNumber(Common(0)));
  EXPECT_EQ('2', Common(0)[kGroupOffset]);

  ResetPhoneBookImage();
  WriteFile(dir_ / "kanji-first", Fixture("common-kanji-first.txt"));
  ASSERT_EQ(kDataFileDone, Load("kanji-first", kDataFileCommonBook, 0));
  EXPECT_EQ("ﾔﾏﾀﾞ ﾀﾛｳ", TextKanji(Common(0)));  // the kana column, read as the kanji name
  EXPECT_EQ("    ", TextKana(Common(0)));
  EXPECT_EQ("ABC", TextKanji(Common(1)));
}

TEST_F(DataFileTest, HeaderTextsOfALoadedFileGoIntoTheNextSave) {
  std::string file = Fixture("personal.qbdat");
  file.replace(13, 5, "HEAD1");
  file.replace(38, 24, std::string(24, 'B'));
  file.replace(63, 2, "t3");
  file.replace(79, 6, "444444");
  file.replace(88, 5, "HEAD5");
  file.replace(113, 72, std::string(72, '6'));
  WriteFile(dir_ / "in", file);
  ASSERT_EQ(kDataFileDone, Load("in", kDataFileMyBooks));
  EXPECT_EQ(0, std::memcmp(HeaderText4, "444444", 6));

  platform::SetClock([] { return kFixedClock + 3600 * 1000; });
  ASSERT_EQ(kDataFileDone, Save("out", kDataFileCommonBook));
  std::string header = ReadFile(dir_ / "out").substr(0, kHeaderLineBytes);
  std::string expected = file.substr(0, kHeaderLineBytes);
  expected.replace(0, 12, "202612161030");
  EXPECT_EQ(expected, header);
}

TEST_F(DataFileTest, FileWithoutHeaderLineIsReadFromItsFirstByteAndClearsTheTexts) {
  std::memcpy(HeaderText1, "OLD", 3);
  std::string file = Fixture("common-kana-first.qbdat").substr(kHeaderLineBytes);
  WriteFile(dir_ / "in", file);
  ASSERT_EQ(kDataFileDone, Load("in", kDataFileCommonBook));
  EXPECT_EQ("0312345678", TextNumber(Common(0)));
  EXPECT_EQ(std::string(kHeaderText1Width, '\0'), std::string(HeaderText1, kHeaderText1Width));
  ASSERT_EQ(kDataFileDone, Save("out", kDataFileCommonBook));
  EXPECT_EQ(FreshHeader(), ReadFile(dir_ / "out").substr(0, kHeaderLineBytes));
}

TEST_F(DataFileTest, ShortFilesAndMissingFiles) {
  // Shorter than a header line but starting like one: its texts as far as they go, no body.
  WriteFile(dir_ / "short", "202601010000,ABCDEFG");
  ASSERT_EQ(kDataFileDone, Load("short", kDataFileCommonBook));
  EXPECT_EQ(std::string("ABCDEFG") + std::string(17, '\0'), std::string(HeaderText1, 24));
  EXPECT_EQ(std::string(kHeaderText2Width, '\0'), std::string(HeaderText2, kHeaderText2Width));
  WriteFile(dir_ / "empty", "");
  EXPECT_EQ(kDataFileDone, Load("empty", kDataFileMyBooks));

  // A file that cannot be opened changes nothing, the header texts included.
  std::memcpy(HeaderText5, "KEEP", 4);
  EXPECT_EQ(kDataFileFailed, Load("missing", kDataFileCommonBook));
  EXPECT_EQ(kDataFileFailed, Load("", kDataFileMyBooks));  // the folder itself
  EXPECT_EQ(0, std::memcmp(HeaderText5, "KEEP", 4));

  // Kinds nobody handles: nothing written or read, result 0.
  EXPECT_EQ(kDataFileDone, Save("none", 7));
  EXPECT_FALSE(fs::exists(dir_ / "none"));
  EXPECT_EQ(kDataFileDone, Load("missing", 7));
}

TEST_F(DataFileTest, CommonReaderFillsGapsAndNeverEmptiesWhatItLoaded) {
  TextRecord keep = MakeText("0999", "ｱ", "", '4');
  for (int e : {3, 6, 8, 599}) PutCommonRecord(e, keep.data());

  // 000, 001, 005: entries 2-4 emptied with group 1, 6 on left as they were.
  LoadCommonBytes(FreshHeader() + CommonBody({"000,11,,,02", "001,12,,,03", "005,15,,,05"}));
  EXPECT_EQ("11", TextNumber(Common(0)));
  EXPECT_EQ("12", TextNumber(Common(1)));
  for (int e : {2, 3, 4}) {
    EXPECT_EQ("", TextNumber(Common(e))) << e;
    EXPECT_EQ("", TextKana(Common(e))) << e;
    EXPECT_EQ('1', Common(e)[kGroupOffset]) << e;
  }
  EXPECT_EQ("15", TextNumber(Common(5)));
  EXPECT_EQ("0999", TextNumber(Common(6)));
  EXPECT_EQ("0999", TextNumber(Common(599)));

  // Lines out of order: 003 and 004 after 005 do not move the expected entry back, so 010
  // empties only 8 and 9 and entry 5 keeps what was just loaded.
  for (int e : {5, 6, 7, 8, 9}) PutCommonRecord(e, keep.data());
  LoadCommonBytes(CommonBody({"000,20,,,01", "005,25,,,01", "003,23,,,01", "004,24,,,01", "010,30,,,01"}));
  EXPECT_EQ("25", TextNumber(Common(5)));
  EXPECT_EQ("23", TextNumber(Common(3)));
  EXPECT_EQ("24", TextNumber(Common(4)));
  EXPECT_EQ("0999", TextNumber(Common(6)));
  EXPECT_EQ("0999", TextNumber(Common(7)));
  EXPECT_EQ("", TextNumber(Common(8)));
  EXPECT_EQ("", TextNumber(Common(9)));
  EXPECT_EQ("30", TextNumber(Common(10)));

  // An entry number of 600 or more empties the rest of the book and ends the reading.
  LoadCommonBytes(CommonBody({"000,40,,,01", "001,41,,,01", "600,99,,,01", "002,42,,,01"}));
  EXPECT_EQ("41", TextNumber(Common(1)));
  EXPECT_EQ("", TextNumber(Common(2)));
  EXPECT_EQ("", TextNumber(Common(599)));
}

TEST_F(DataFileTest, CommonReaderFieldRules) {
  struct Case {
    const char* line;
    const char* number;
    const char* kana;
    const char* kanji;
    char group;
  } cases[] = {
      {"000,0312,ｱｲ,漢字,03", "0312", "ｱｲ", "漢字", '3'},
      {"000,0312,ｱｲ,漢字,3", "0312", "ｱｲ", "漢字", '3'},
      {"000,0312,ｱｲ,漢字,07", "0312", "ｱｲ", "漢字", '7'},
      {"000,0312,ｱｲ,漢字,0", "0312", "ｱｲ", "漢字", '0'},  // "0" then the line end
      {"000,0312,ｱｲ,漢字,0x", "0312", "ｱｲ", "漢字", '0'},
      {"000,0312,ｱｲ,漢字,", "0312", "ｱｲ", "漢字", '1'},  // no digit at all
      {"000,0312,ｱｲ,漢字", "0312", "ｱｲ", "漢字", '1'},   // no group field
      {"000,03-(1234) 5678#*MPA/9,,,01", "03-12345678#*MP9", "", "", '1'},
      {"000,1234567890123456789012345678,,,01", "123456789012345678901234", "", "", '1'},
      // Kana: a double-byte character gives two blanks, a byte 0xE0 or above ends the name.
      {"000,1,ｱ漢ｲ,,01", "1", "ｱ  ｲ", "", '1'},
      {"000,1,ｱ\xE0\x5Fｲ,,01", "1", "ｱ", "", '1'},
      {"000,1,ABCDEFGHIJKLMNOPQRSTUVWXYZ,,01", "1", "ABCDEFGHIJKLMNOPQRST", "", '1'},
  };
  for (const Case& c : cases) {
    ResetPhoneBookImage();
    LoadCommonBytes(CommonBody({c.line}));
    TextRecord t = Common(0);
    EXPECT_EQ(c.number, TextNumber(t)) << c.line;
    EXPECT_EQ(c.kana, TextKana(t)) << c.line;
    EXPECT_EQ(c.kanji, TextKanji(t)) << c.line;
    EXPECT_EQ(c.group, static_cast<char>(t[kGroupOffset])) << c.line;
  }
}

TEST_F(DataFileTest, KanjiNameCutKeepsWholeCharacters) {
  std::string ten;
  // clang-format off
  for (int i = 0; i < 10; ++i) ten += "\x82\xA0";
  struct Case {
    std::string field;
    std::string kept;
  } cases[] = {
      {ten, ten},                             // 20 bytes, byte 19 a trail byte
      {"A" + ten, "A" + ten.substr(0, 18)},   // 21 bytes: the cut lead byte 19 goes
      {ten + "B", ten},                       // cut after a whole character
      {std::string(25, 'x'), std::string(20, 'x')},
      {"\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82\x82",
       std::string(20, '\x82')},              // all lead-like: nothing removed
  };
  // clang-format on
  for (const Case& c : cases) {
    ResetPhoneBookImage();
    LoadCommonBytes(CommonBody({"000,1,," + c.field + ",01"}));
    EXPECT_EQ(c.kept, TextKanji(Common(0))) << c.field;
  }
}

TEST_F(DataFileTest, CommonReaderBoundsAndLineEnds) {
  TextRecord keep = MakeText("0999", "", "", '4');
  PutCommonRecord(0, keep.data());
  // The first data line must start with "0," or "000".
  for (const char* first : {"001,11,,,01", "1,11,,,01", ""}) {
    LoadCommonBytes(CommonBody({first, "000,11,,,01"}));
    EXPECT_EQ("0999", TextNumber(Common(0))) << first;
  }
  // "0," is a valid start.
  LoadCommonBytes(CommonBody({"0,10,,,01", "1,11,,,01"}));
  EXPECT_EQ("10", TextNumber(Common(0)));
  EXPECT_EQ("11", TextNumber(Common(1)));

  // An over-long line is cut and its rest skipped up to its CR LF; the next line is read; a
  // line without an entry number (an empty one too) holds no entry, so entry 0 keeps what it
  // got; the last line needs no CR LF.
  std::string long_line = "000,12,ｱ,漢," + std::string(200, 'x') + ",05";
  std::string body = CommonBody({long_line, "", "# note,9,,,01", "001,13,,,01"}) + "002,14,,,05";
  LoadCommonBytes(body);
  EXPECT_EQ("12", TextNumber(Common(0)));
  EXPECT_EQ('1', Common(0)[kGroupOffset]);  // its group field lay beyond the cut
  EXPECT_EQ("13", TextNumber(Common(1)));
  EXPECT_EQ("14", TextNumber(Common(2)));
  EXPECT_EQ('5', Common(2)[kGroupOffset]);

  // A lone LF ends a line too.
  LoadCommonBytes(kCommonColumns + "\n000,21,,,01\n001,22,,,01");
  EXPECT_EQ("22", TextNumber(Common(1)));
}

TEST_F(DataFileTest, MyBookReaderPlacesLinesByTheirOrder) {
  std::string body = "収容位置,短縮番号,電話番号,漢字名称,カナ名称\r\n";
  // Position 101 has only 19 lines: 102's first line falls into slot 20 of 101, is ignored,
  // and every later 102 line moves up one place.
  for (int k = 0; k < 19; ++k) body += "101,9" + std::to_string(80 + k) + ",1" + std::to_string(k) + ",,\r\n";
  for (int k = 0; k < 20; ++k) body += "102,9" + std::to_string(80 + k) + ",2" + std::to_string(k) + ",,\r\n";
  // The kana name is the rest of the line, commas included (stored as blanks).
  body += "103,980,3,高,ｱ,ｲ漢\r\n";
  WriteFile(dir_ / "in", body);
  ASSERT_EQ(kDataFileDone, Load("in", kDataFileMyBooks));
  EXPECT_EQ("10", TextNumber(My(101, 980)));
  EXPECT_EQ("118", TextNumber(My(101, 998)));
  EXPECT_EQ("", TextNumber(My(101, 999)));
  EXPECT_EQ("21", TextNumber(My(102, 980)));
  EXPECT_EQ("219", TextNumber(My(102, 998)));
  EXPECT_EQ("", TextNumber(My(102, 999)));
  // 103's line is read as 102's last one and ignored.
  EXPECT_EQ("", TextNumber(My(103, 980)));

  ResetPhoneBookImage();
  body = "収容位置,短縮番号,電話番号,漢字名称,カナ名称\r\n101,980,3,高,ｱ,ｲ漢\r\n";
  WriteFile(dir_ / "in", body);
  ASSERT_EQ(kDataFileDone, Load("in", kDataFileMyBooks));
  EXPECT_EQ("3", TextNumber(My(101, 980)));
  EXPECT_EQ("高", TextKanji(My(101, 980)));
  EXPECT_EQ("ｱ ｲ  ", TextKana(My(101, 980)));

  // The first data line must be position 101.
  ResetPhoneBookImage();
  WriteFile(dir_ / "in", "x\r\n102,980,5,,\r\n");
  ASSERT_EQ(kDataFileDone, Load("in", kDataFileMyBooks));
  EXPECT_EQ("", TextNumber(My(102, 980)));
}

TEST_F(DataFileTest, UserFileFieldRules) {
  // After the header line and the column line, so the first data line is line 3.
  struct Case {
    std::string line;
    int result;
    const char* number;
    const char* kana;
    char group;
  } cases[] = {
      {"000,03 (1234) 5678,ｱ,漢,01", kDataFileDone, "0312345678", "ｱ", '1'},
      {"000,03-1234#*MP,ｱ,漢,", kDataFileDone, "03-1234#*MP", "ｱ", '1'},  // an empty group
      {"000,(0123) 4567 8901 2345 6789 0123,,,01", kDataFileDone, "012345678901234567890123", "", '1'},
      {"000,1,,,0", kDataFileDone, "1", "", '0'},
      {"000,1,,,00", kDataFileDone, "1", "", '0'},
      {"000,1,,,7", kDataFileDone, "1", "", '7'},
      {"000,1,,,07,,  ,", kDataFileDone, "1", "", '7'},  // empty fields after the five
      // "" is one quote, stored as a blank: asked about first.
      {"000,1,\"ｱ\"\"ｲ\",,01", kDataFileSymbolsBlanked, "1", "ｱ ｲ", '1'},
      {"000,1,\"ｱ\"ｲ,,01", kDataFileDone, "1", "ｱｲ", '1'},           // bytes after the closing quote stay
      {"000,1,ｱ\"ｲ,,01", kDataFileSymbolsBlanked, "1", "ｱ ｲ", '1'},  // a quote inside a field is a byte
      {"000,\"03,12\",,,01", kDataFileBadNumber, "", "", 0},         // one field, comma and all
      {"000,03\t1234,,,01", kDataFileBadNumber, "", "", 0},
      {"000,0312p,,,01", kDataFileBadNumber, "", "", 0},
      {"000,0123456789012345678901234,,,01", kDataFileNumberTooLong, "", "", 0},
      {"000,1,,,07,メモ", kDataFileExtraField, "", "", 0},
      {"000,1,,,08", kDataFileBadGroup, "", "", 0},
      {"000,1,,,010", kDataFileBadGroup, "", "", 0},
      {"000,1,,,1 ", kDataFileBadGroup, "", "", 0},
      {"000,1,,,x", kDataFileBadGroup, "", "", 0},
      {"000,1,ｱ\xE0\x40,,01", kDataFileWideKana, "", "", 0},
      {"000,1,ｱ\x80,,01", kDataFileNoCharacter, "", "", 0},
      {"000,1,ｱ,\"漢\n字\",01", kDataFileBreakInField, "", "", 0},
      {"000,1,ｱ,\"漢字,01", kDataFileBreakInField, "", "", 0},  // a quote left open runs into the line end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ResetPhoneBookImage();
    EXPECT_EQ(c.result, LoadUserBytes(FreshHeader() + CommonBody({c.line})));
    EXPECT_EQ(c.result == kDataFileDone ? 0 : 3, loaded_.line);
    if (c.result == kDataFileSymbolsBlanked) {
      // Asked before anything is stored; answered yes, the file loads with the blanks.
      EXPECT_EQ(3, loaded_.column);
      EXPECT_EQ("", TextNumber(Common(0)));
      ASSERT_EQ(kDataFileDone, Load("user.csv", kDataFileCommonBook, 0, kReadAsUserFile & ~RuleOfQuestion(c.result)));
    }
    TextRecord t = Common(0);
    EXPECT_EQ(c.number, TextNumber(t));
    EXPECT_EQ(c.kana, TextKana(t));
    if (c.result == kDataFileDone || c.result == kDataFileSymbolsBlanked) {
      EXPECT_EQ(c.group, static_cast<char>(t[kGroupOffset]));
    }
  }

  // Lines count from the file's first line, empty ones too; without a header line the column
  // line is line 1.
  EXPECT_EQ(kDataFileBadGroup, LoadUserBytes(FreshHeader() + CommonBody({"000,1,,,01", "", "002,1,,,9"})));
  EXPECT_EQ(5, loaded_.line);
  EXPECT_EQ(kDataFileBadNumber, LoadUserBytes(CommonBody({"000,1,,,01", "001,1.5E+10,,,01"})));
  EXPECT_EQ(3, loaded_.line);
  // The personal books: the number and the kana name (the rest of the line) are checked too.
  const std::string my = "収容位置,短縮番号,電話番号,漢字名称,カナ名称\r\n";
  EXPECT_EQ(kDataFileWideKana, LoadUserBytes(my + "101,980,1,鈴木,ｽｽﾞｷ様\r\n", kDataFileMyBooks));
  EXPECT_EQ(2, loaded_.line);
  EXPECT_EQ(kDataFileSymbolsBlanked,
            LoadUserBytes(my + "101,980,\"(03) 1111\",\"鈴木\",\"ｽｽﾞｷ,ｲﾁﾛｳ\"\r\n", kDataFileMyBooks));
  EXPECT_EQ(5, loaded_.column);
  EXPECT_EQ(kDataFileDone,
            Load("user.csv", kDataFileMyBooks, 0, kReadAsUserFile & ~RuleOfQuestion(kDataFileSymbolsBlanked)));
  EXPECT_EQ("031111", TextNumber(My(101, 980)));
  EXPECT_EQ("ｽｽﾞｷ ｲﾁﾛｳ", TextKana(My(101, 980)));
}

TEST_F(DataFileTest, UserFileHeaderLineIsTakenByItsForm) {
  std::string texts = FreshHeader();
  texts.replace(13, 4, "本社");
  texts.replace(113, 4, "備考");
  const std::string body = CommonBody({"000,0312,ｱ,漢,01"});
  auto text1 = [] { return std::string(HeaderText1, kHeaderText1Width); };
  auto padded = [](std::string t) {
    t.resize(kHeaderText1Width, '\0');
    return t;
  };
  const std::string taken = "本社" + std::string(20, ' ');
  const std::string none(kHeaderText1Width, '\0');
  std::string withLf = texts;
  withLf.replace(190, 2, "\n");
  std::string withCr = texts;
  withCr[40] = '\r';
  struct Case {
    const char* what;
    std::string file;
    int result;
    std::string text1;
  } cases[] = {
      {"the tool's own", texts + body, kDataFileDone, taken},
      {"LF line ends", withLf + body, kDataFileDone, taken},
      // A CR alone ends the header line, so the column line comes where the first row must be.
      {"a CR inside", withCr + body, kDataFileBadEntryNumber, "KEEP"},
      {"shortened", "202612160930,本社,,,,,\r\n" + body, kDataFileDone, "本社"},
      {"the time alone", "202612160930,\n" + body, kDataFileDone, none},
      {"none", body, kDataFileDone, none},
      // A first line that is not one is the column line.
      {"a title row", "2026年度 共通短縮ダイヤル一覧\r\n" + body, kDataFileBadEntryNumber, "KEEP"},
      {"a year alone", "2026,共通短縮ダイヤル\r\n" + body, kDataFileBadEntryNumber, "KEEP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetPhoneBookImage();
    std::memset(HeaderText1, 0, kHeaderText1Width);
    std::memcpy(HeaderText1, "KEEP", 4);
    EXPECT_EQ(c.result, LoadUserBytes(c.file));
    EXPECT_EQ(padded(c.text1), text1());
    EXPECT_EQ(c.result == kDataFileDone ? "0312" : "", TextNumber(Common(0)));
    // The next save's header line is the tool's own: nothing of the file's lines gets into it.
    ASSERT_EQ(kDataFileDone, Save("out", kDataFileCommonBook));
    std::string header = ReadFile(dir_ / "out").substr(0, kHeaderLineBytes);
    EXPECT_EQ(kHeaderLineBytes - 2, static_cast<int>(header.find_first_of("\r\n"))) << header;
  }
}

TEST_F(DataFileTest, OnlyUtf8TextIsRefusedAsNotShiftJis) {
  const std::string body = CommonBody({"000,0312,ﾂｱ,山田,01"});  // "ﾂｱ" alone would be UTF-8
  struct Case {
    std::string file;
    int result;
  } cases[] = {
      {FreshHeader() + body, kDataFileDone},
      {"\xEF\xBB\xBF" + FreshHeader() + "No,Tel,Kana,Name,Group\r\n000,0312,,,01\r\n", kDataFileNotShiftJis},
      {FreshHeader() + "No,Tel,Kana,Name,Group\r\n000,0312,,\xE5\xB1\xB1\xE7\x94\xB0,01\r\n", kDataFileNotShiftJis},
      // Not UTF-8: an over-long form, a surrogate, a cut sequence.
      {"No,Tel,Kana,Name,Group\r\n000,0312,,\xE0\x80\xAF,01\r\n", kDataFileDone},
      {"No,Tel,Kana,Name,Group\r\n000,0312,,\xED\xA0\xB1,01\r\n", kDataFileDone},
      {"No,Tel,Kana,Name,Group\r\n000,0312,,\xE5\xB1,01", kDataFileDone},
      {"No,Tel,Kana,Name,Group\r\n000,0312,,ABC,01\r\n", kDataFileDone},
      // UTF-8 that holds no Japanese is read as Shift-JIS: half-width kana such as ﾕｷ (U+0577 read
      // as UTF-8); full-width forms and kana are Japanese.
      {"No,Tel,Kana,Name,Group\r\n000,0312,ﾕｷ,,01\r\n001,0313,ﾏｷ,,01\r\n", kDataFileDone},
      {"No,Tel,Kana,Name,Group\r\n000,0312,,\xEF\xBC\xA1,01\r\n", kDataFileNotShiftJis},
      {"No,Tel,Kana,Name,Group\r\n000,0312,,\xE3\x80\x80\xE3\x82\xA2,01\r\n", kDataFileNotShiftJis},
  };
  for (const Case& c : cases) {
    ResetPhoneBookImage();
    EXPECT_EQ(c.result, LoadUserBytes(c.file)) << c.file;
    EXPECT_EQ(c.result == kDataFileDone ? "0312" : "", TextNumber(Common(0))) << c.file;
  }
}

TEST_F(DataFileTest, LostZerosAreAskedAboutOnlyWhenANumberShowsThem) {
  struct Case {
    std::vector<std::string> lines;
    int result;
    const char* number1;  // entry 1 once loaded
  } cases[] = {
      {{"0,312345678,,,1", "1,,,,1"}, kDataFileZerosLost, ""},
      {{"0,,,,1", "1,110,,,1"}, kDataFileZerosLost, "110"},
      {{"0,0312345678,,,1", "1,*8,,,1"}, kDataFileDone, "*8"},        // every number starts with 0 or a sign
      {{"000,31234567,,,01", "001,110,,,01"}, kDataFileDone, "110"},  // entry numbers as the tool writes them
      {{"000,312345678,,,01", "1,,,,01"}, kDataFileZerosLost, ""},    // a later row's entry number
      // Entry numbers whole, but a number too long to start with anything but 0.
      {{"000,312345678,,,01", "001,110,,,01"}, kDataFileNumberZerosLost, "110"},
      {{"000,0312345678,,,01", "001,123456789012,,,01"}, kDataFileNumberZerosLost, "123456789012"},
      {{"000,312345678P1,,,01", "001,31-2345-6789,,,01"}, kDataFileDone, "31-2345-6789"},
      // A caller-ID prefix before a number with its 0: the number is whole.
      {{"000,1840355505678,,,01", "001,1860668881111,,,01"}, kDataFileDone, "1860668881111"},
      {{"0,1840355505678,,,1", "1,355505678,,,1"}, kDataFileZerosLost, "355505678"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[1]);
    ResetPhoneBookImage();
    EXPECT_EQ(c.result, LoadUserBytes(CommonBody(c.lines)));
    if (c.result == kDataFileZerosLost || c.result == kDataFileNumberZerosLost) {
      // Nothing is stored before the answer; answered, the same file loads with that check off.
      EXPECT_EQ("", ImageNumber(1) + ImageNumber(0));
      ASSERT_EQ(kDataFileDone, Load("user.csv", kDataFileCommonBook, 0, kReadAsUserFile & ~RuleOfQuestion(c.result)));
    }
    EXPECT_EQ(c.number1, ImageNumber(1));
  }
  // A refusal of a field comes before the question.
  EXPECT_EQ(kDataFileBadGroup, LoadUserBytes(CommonBody({"0,312345678,,,1", "1,2,,,9"})));

  // The personal books have no zeros of their own: asked when no number starts with 0, or one
  // is too long to start with anything else.
  const std::string my = "収容位置,短縮番号,電話番号,漢字名称,カナ名称\r\n";
  EXPECT_EQ(kDataFileNumberZerosLost, LoadUserBytes(my + "101,980,31111222,,\r\n101,981,110,,\r\n", kDataFileMyBooks));
  EXPECT_EQ(kDataFileNumberZerosLost,
            LoadUserBytes(my + "101,980,0311112222,,\r\n101,981,311112222,,\r\n", kDataFileMyBooks));
  EXPECT_EQ("", TextNumber(My(101, 980)));
  EXPECT_EQ(kDataFileDone, LoadUserBytes(my + "101,980,0311112222,,\r\n101,981,110,,\r\n", kDataFileMyBooks));
  EXPECT_EQ("110", TextNumber(My(101, 981)));
}

TEST_F(DataFileTest, UserRowsInAnyOrderLoadAsTheSortedRows) {
  // Sorted, the rows load by the reader's own rules: gaps below the highest entry emptied, the
  // entries above it and the pairs no row names left as they were. Any other order of the same
  // rows leaves the very same image, indexes included.
  const std::vector<std::string> common = {"000,0312345678,ﾔﾏﾀﾞ,山田,02", "003,0312345678,ｱｵｷ,青木,01",
                                           "004,110,ｹｲｻﾂ,,07", "250,0455556666,ﾔﾏﾀﾞ,,02",
                                           "400,09011112222,ｱｵｷ,青木,03"};
  const std::string myColumns = "収容位置,短縮番号,電話番号,漢字名称,カナ名称";
  const std::vector<std::string> personal = {"101,980,0311112222,鈴木,ｽｽﾞｷ", "101,999,0311113333,,ｽｽﾞｷ",
                                             "105,985,0451234567,高橋,ﾀｶﾊｼ", "112,999,110,,ｹｲｻﾂ"};
  auto load = [&](const std::vector<std::string>& rows, int kind) {
    ResetPhoneBookImage();
    TextRecord keep = MakeText("0999", "ﾏｴ", "", '4');
    for (int e : {1, 2, 250, 401, 599}) PutCommonRecord(e, keep.data());
    for (int n : {981, 990}) PutMyRecord(101, n, keep.data());
    std::string file = FreshHeader();
    for (const std::string& line : rows) file += line + "\r\n";
    EXPECT_EQ(kDataFileDone, LoadUserBytes(file, kind));
    return ImageAndHeaderBytes();
  };
  for (int kind : {kDataFileCommonBook, kDataFileMyBooks}) {
    std::vector<std::string> rows = kind == kDataFileCommonBook ? common : personal;
    rows.insert(rows.begin(), kind == kDataFileCommonBook ? kCommonColumns : myColumns);
    const std::string sorted = load(rows, kind);
    std::vector<std::string> shuffled = rows;
    std::reverse(shuffled.begin() + 1, shuffled.end());
    EXPECT_TRUE(load(shuffled, kind) == sorted) << kind << " reversed";
    std::rotate(shuffled.begin() + 1, shuffled.begin() + 3, shuffled.end());
    EXPECT_TRUE(load(shuffled, kind) == sorted) << kind << " rotated";
  }
  load({kCommonColumns, common[4], common[0], common[2]}, kDataFileCommonBook);
  EXPECT_EQ("0312345678", ImageNumber(0));
  for (int e : {1, 2, 3, 5, 250, 399}) EXPECT_EQ("", ImageNumber(e)) << e;
  EXPECT_EQ("110", ImageNumber(4));
  EXPECT_EQ("09011112222", ImageNumber(400));
  EXPECT_EQ("0999", ImageNumber(401));
  load({myColumns, personal[3], personal[1]}, kDataFileMyBooks);
  EXPECT_EQ("0311113333", TextNumber(My(101, 999)));
  EXPECT_EQ("0999", TextNumber(My(101, 981)));
  EXPECT_EQ("", TextNumber(My(101, 980)));
  EXPECT_EQ("110", TextNumber(My(112, 999)));
}

TEST_F(DataFileTest, UserRowRefusalsNameTheirLineAndColumn) {
  // After the header line and the column line, so the first row is line 3.
  const std::string my = "収容位置,短縮番号,電話番号,漢字名称,カナ名称\r\n";
  const std::string nul(1, '\0');
  struct Case {
    int kind;
    std::string body;
    int result, line, column;
  } cases[] = {
      {kDataFileCommonBook, "000,1,,,01\r\n000,2,,,01\r\n", kDataFileRepeatedEntry, 4, 1},
      {kDataFileCommonBook, "7,1,,,01\r\n 007 ,2,,,01\r\n", kDataFileRepeatedEntry, 4, 1},
      {kDataFileMyBooks, "101,980,1,,\r\n101,980,2,,\r\n", kDataFileRepeatedEntry, 4, 2},
      {kDataFileCommonBook, "599,1,,,01\r\n600,1,,,01\r\n", kDataFileEntryOutOfRange, 4, 1},
      {kDataFileMyBooks, "112,999,1,,\r\n112,1000,1,,\r\n", kDataFileEntryOutOfRange, 4, 2},
      {kDataFileMyBooks, "100,980,1,,\r\n", kDataFileBadPosition, 3, 1},
      {kDataFileCommonBook, ",1,,,01\r\n", kDataFileBadEntryNumber, 3, 1},
      {kDataFileCommonBook, "1.0,1,,,01\r\n", kDataFileBadEntryNumber, 3, 1},
      {kDataFileCommonBook, "0 1,1,,,01\r\n", kDataFileBadEntryNumber, 3, 1},
      {kDataFileCommonBook, "000\r\n", kDataFileMissingField, 3, 2},
      {kDataFileCommonBook, "000\t1\tｱ\t漢\t01\r\n", kDataFileMissingField, 3, 2},
      {kDataFileMyBooks, "101,980,1,鈴木\r\n", kDataFileMissingField, 3, 5},
      {kDataFileCommonBook, "000,1,,,01,,,\" \",x\r\n", kDataFileExtraField, 3, 9},
      {kDataFileCommonBook, "000,1234567890123456789012345,,,01\r\n", kDataFileNumberTooLong, 3, 2},
      {kDataFileCommonBook, "000,1,ABCDEFGHIJKLMNOPQRSTU,,01\r\n", kDataFileNameTooLong, 3, 3},
      {kDataFileCommonBook, "000,1,,一二三四五六七八九十一,01\r\n", kDataFileNameTooLong, 3, 4},
      {kDataFileMyBooks, "101,980,1,ｱ" + nul + ",\r\n", kDataFileNulInName, 3, 4},
      {kDataFileMyBooks, "101,980,1,," + nul + "\r\n", kDataFileNulInName, 3, 5},
      {kDataFileCommonBook, "000,1,,漢\x82,01\r\n", kDataFileCutCharacter, 3, 4},
      {kDataFileCommonBook, "000,1,,\x82\x20,01\r\n", kDataFileCutCharacter, 3, 4},
      {kDataFileCommonBook, "000,1,,\xE0\x7F,01\r\n", kDataFileCutCharacter, 3, 4},
      // The column line itself holds a row: the row would be passed over unread.
      {kDataFileCommonBook, "", kDataFileNoColumnLine, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    ResetPhoneBookImage();
    std::string columns = c.kind == kDataFileCommonBook ? kCommonColumns + "\r\n" : my;
    if (c.result == kDataFileNoColumnLine) columns = "000,1,,,01\r\n";
    EXPECT_EQ(c.result, LoadUserBytes(FreshHeader() + columns + c.body, c.kind));
    EXPECT_EQ(c.line, loaded_.line);
    EXPECT_EQ(c.column, loaded_.column);
    EXPECT_EQ("", TextNumber(Common(0)) + TextNumber(Common(7)) + TextNumber(My(101, 980)));
  }
  // The kanji-first order moves the names' columns with it; what is checked follows them.
  ResetPhoneBookImage();
  WriteFile(dir_ / "user.csv", FreshHeader() + kCommonColumns + "\r\n000,1,ｱ,ｲ\x82\xA0,01\r\n");
  EXPECT_EQ(kDataFileWideKana, Load("user.csv", kDataFileCommonBook, 1, kReadAsUserFile));
  EXPECT_EQ(4, loaded_.column);
  EXPECT_STREQ("カナ名称", BookColumnName(kDataFileCommonBook, 1, 4));
  EXPECT_STREQ("漢字名称", BookColumnName(kDataFileCommonBook, 0, 4));
  EXPECT_EQ(nullptr, BookColumnName(kDataFileMyBooks, 0, 6));
}

TEST_F(DataFileTest, UserHeaderLineQuotedOrShortIsTakenFieldByField) {
  auto texts = [] {
    return std::string(HeaderText1, kHeaderText1Width) + "|" + std::string(HeaderText2, kHeaderText2Width) + "|" +
           std::string(HeaderText3, kHeaderText3Width) + "|" + std::string(HeaderText4, kHeaderText4Width) + "|" +
           std::string(HeaderText5, kHeaderText5Width) + "|" + std::string(HeaderText6, kHeaderText6Width);
  };
  auto padded = [](const std::string& t, size_t width) { return t + std::string(width - t.size(), '\0'); };
  const std::string body = CommonBody({"000,0312,ｱ,漢,01"});
  // The tool's own line as a spreadsheet writes it with every text cell quoted: the third field
  // holds the third and the fourth text.
  std::string quoted = "\"202612160930\",\"本社\",\"営業部\",\"" + std::string("第一課") + std::string(10, ' ') +
                       "ABCDEF  \",\"T5\",\"備考\",\"    \"\r\n";
  ASSERT_EQ(kDataFileDone, LoadUserBytes(quoted + body));
  EXPECT_EQ(padded("本社", 24) + "|" + padded("営業部", 24) + "|" + "第一課" + std::string(10, ' ') + "|ABCDEF|" +
                padded("T5", 24) + "|" + padded("備考", 72),
            texts());
  // Each text is cut to its width at a whole character; a double-byte character across the
  // third text's end belongs to neither.
  std::string twelve;
  for (int i = 0; i < 12; ++i) twelve += "\x88\x9F";
  std::string cut = "202612160930,A" + twelve +
                    ",,ABCDEFGHIJKLMNO\x88\x9F"
                    "XYZ,,\r\n";
  ASSERT_EQ(kDataFileDone, LoadUserBytes(cut + body));
  EXPECT_EQ("A" + twelve.substr(0, 22) + std::string(1, '\0'), std::string(HeaderText1, kHeaderText1Width));
  EXPECT_EQ(padded("ABCDEFGHIJKLMNO", 16), std::string(HeaderText3, kHeaderText3Width));
  EXPECT_EQ(padded("XYZ", 6), std::string(HeaderText4, kHeaderText4Width));
  // Saved, the texts stand at the tool's columns: loaded back by column, they are saved the same.
  ASSERT_EQ(kDataFileDone, Save("out", kDataFileCommonBook));
  const std::string saved = ReadFile(dir_ / "out");
  ASSERT_EQ(kDataFileDone, LoadUserBytes(saved));
  ASSERT_EQ(kDataFileDone, Save("out", kDataFileCommonBook));
  EXPECT_EQ(saved, ReadFile(dir_ / "out"));
}

// Every image the store can hold saves as files that load back exactly, as a user's files,
// asking nothing: each byte value in each name field of both books, in each place of a name,
// whatever road it came by (the browser's posts and the unit's books are stored alike).
TEST_F(DataFileTest, EverySaveOfWhatTheStoreHoldsLoadsBackExactly) {
  // The places of a byte: alone, between letters, after a first byte, after a double-byte
  // character, as the 20th byte.
  const std::vector<std::pair<std::string, std::string>> places = {
      {"", ""}, {"A", "B"}, {"\x82", "A"}, {"あ", "ｱ"}, {std::string(19, 'x'), ""}};
  for (const auto& [before, after] : places) {
    for (int from : kByteNameRounds) {
      SCOPED_TRACE(before + "|" + std::to_string(from));
      ASSERT_NO_FATAL_FAILURE(
          FillBooksWithByteNames(from, [&before, &after](int b) { return before + static_cast<char>(b) + after; }));
      ASSERT_EQ(kDataFileDone, Save("common.csv", kDataFileCommonBook));
      ASSERT_EQ(kDataFileDone, Save("my.qbdat", kDataFileMyBooks));
      const std::string held(reinterpret_cast<const char*>(PhoneBookArea()), kPhoneBookAreaBytes);
      ResetPhoneBookImage();
      const std::pair<const char*, int> files[] = {{"common.csv", kDataFileCommonBook}, {"my.qbdat", kDataFileMyBooks}};
      for (const auto& [name, kind] : files) {
        EXPECT_EQ(kDataFileDone, Load(name, kind, 0, kReadAsUserFile)) << name;
        EXPECT_EQ(0, loaded_.line) << name << " refused or asked at line " << loaded_.line << ":" << loaded_.column;
      }
      EXPECT_TRUE(held == std::string(reinterpret_cast<const char*>(PhoneBookArea()), kPhoneBookAreaBytes));
    }
  }
}

TEST_F(DataFileTest, UserFileReaderOnHostileInput) {
  // Whole files of the reader's buffer: each is read once, in bounded memory, and refused at the
  // first row it cannot take (or holds no row at all).
  const std::string head = FreshHeader() + kCommonColumns + "\r\n";
  auto filled = [&](const std::string& unit) {
    std::string file = head;
    while (file.size() + unit.size() <= static_cast<size_t>(kUserFileMaxBytes)) file += unit;
    return file;
  };
  struct Case {
    const char* what;
    std::string file;
    int result, line;
  } cases[] = {
      {"one row again and again", filled("000,0312345678,ｱ,漢,01\r\n"), kDataFileRepeatedEntry, 4},
      {"empty rows and lone CRs", filled(",,,,\r\r\n\r"), kDataFileNoEntries, 0},
      {"empty lines where the column line must be",
       FreshHeader() + std::string(kUserFileMaxBytes - kHeaderLineBytes, '\n'), kDataFileNoEntries, 0},
      {"empty lines where the header line may be", std::string(kUserFileMaxBytes, '\n'), kDataFileNoEntries, 0},
      {"one line of commas", head + std::string(kUserFileMaxBytes - head.size(), ','), kDataFileNoEntries, 0},
      {"NUL bytes", head + std::string(kUserFileMaxBytes - head.size(), '\0'), kDataFileMissingField, 3},
      {"a NUL after the digits", head + "000" + std::string(kUserFileMaxBytes - head.size() - 3, '\0'),
       kDataFileMissingField, 3},
      {"one byte more than the buffer", filled("\n") + "\n", kDataFileTooLarge, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetPhoneBookImage();
    EXPECT_EQ(c.result, LoadUserBytes(c.file));
    EXPECT_EQ(c.line, loaded_.line);
    EXPECT_EQ("", ImageNumber(0));
  }
}

TEST_F(DataFileTest, FailedSaveReturns30AndLeavesTheOldFile) {
#ifdef _WIN32
  GTEST_SKIP() << "needs a file size limit (setrlimit) to make a write fail part way and folder "
                  "permissions that refuse new files, which Windows does not have";
#else
  PutSmallImage();
  const std::string old = "old contents\r\n";
  WriteFile(dir_ / "book.qbdat", old);

  // A write that fails part way (the file size limit stands in for a full disk).
  struct rlimit saved {};
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1000;
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  int result = Save("book.qbdat", kDataFileCommonBook);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(kDataFileFailed, result);
  EXPECT_EQ(old, ReadFile(dir_ / "book.qbdat"));
  EXPECT_EQ(1, std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));

  // A folder that cannot be written, holding a file that can.
  fs::permissions(dir_ / "book.qbdat", static_cast<fs::perms>(0666));
  fs::permissions(dir_, static_cast<fs::perms>(0555));
  EXPECT_EQ(kDataFileFailed, SaveWithoutRootRights("book.qbdat", kDataFileMyBooks));
  fs::permissions(dir_, fs::perms::owner_all);
  EXPECT_EQ(old, ReadFile(dir_ / "book.qbdat"));
  EXPECT_EQ(1, std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  // A folder that cannot be created.
  WorkFolderPtr = "/proc/no-such-folder/";
  EXPECT_EQ(kDataFileFailed, Save("book.qbdat", kDataFileCommonBook));
  // A missing folder that can be created is created.
  std::string sub = folder_ + "new/deeper\\";
  WorkFolderPtr = sub.c_str();
  EXPECT_EQ(kDataFileDone, Save("book.qbdat", kDataFileCommonBook));
  EXPECT_EQ(Fixture("common-kana-first.qbdat"), ReadFile(dir_ / "new/deeper/book.qbdat"));
#endif
}

// A save or load target set for a scope puts back the one before it, however the scope ends,
// so no pointer is left naming a caller's text that is gone.
TEST(DataFileTarget, EachScopePutsBackWhatItFound) {
  WorkFolderPtr = "";
  FileNamePtr = "";
  ColumnOrderFlag = 0;
  {
    std::string folder = "/outer/";
    ScopedDataFileTarget outer(folder.c_str(), "outer.qbdat", 1);
    auto inner_scope = [] {
      std::string inner_folder = "/inner/";
      ScopedDataFileTarget inner(inner_folder.c_str(), "inner.qbdat", 0);
      if (std::string(WorkFolderPtr) == "/inner/") return;  // an early return
      ADD_FAILURE() << "the inner target was not set";
    };
    inner_scope();
    EXPECT_STREQ(WorkFolderPtr, "/outer/");
    EXPECT_STREQ(FileNamePtr, "outer.qbdat");
    EXPECT_EQ(ColumnOrderFlag, 1);
  }
  EXPECT_STREQ(WorkFolderPtr, "");
  EXPECT_STREQ(FileNamePtr, "");
  EXPECT_EQ(ColumnOrderFlag, 0);
}

}  // namespace
