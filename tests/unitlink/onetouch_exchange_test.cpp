// The one-touch and nandemo items as lines and key assignments, the records written from listing
// rows made here, and a round trip of both files.
#include "unitlink/onetouch_exchange.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/reset.h"
#include "phonebook/buttons.h"
#include "tests/file_bytes.h"

namespace {

struct Pair {
  uint8_t kind;
  uint8_t value;
  bool operator==(const Pair& o) const { return kind == o.kind && value == o.value; }
};

Pair Code(char letter, const char* value) {
  Pair p{};
  EXPECT_EQ(ParseButtonCode(letter, value, std::strlen(value), &p.kind, &p.value), 1) << letter << value;
  return p;
}
Pair KeyOf(int telephone, int key) { return {ButtonKey(telephone, key)[0], ButtonKey(telephone, key)[1]}; }
Pair PageKeyOf(int telephone, int page, int key) {
  const uint8_t* k = ButtonPageRow(telephone) + (page - 1) * kPageSize + 2 * (key - 1);
  return {k[0], k[1]};
}

// The telephones of the positions used here.
constexpr int kTelephone101 = 1;
constexpr int kTelephone102 = 2;
constexpr int kTelephone103 = 3;
constexpr int kTelephone105 = 9;

std::string Blank() { return std::string(kOneTouchLineChars, ' '); }
void Put(std::string& s, size_t at, const std::string& text) { s.replace(at, text.size(), text); }

// The line as the template and the fields make it, spelled out position by position.
std::string ExpectedLine(const char* templ, const std::string& position, const std::string& key, char code,
                         const std::string& value, const std::string& text) {
  std::string line = Blank();
  for (size_t at : {0, 16, 96}) Put(line, at, templ);
  line[36] = 'c';
  line[64] = code;
  line[65] = ',';
  for (size_t at : {4, 20, 100}) Put(line, at, position);
  for (size_t at : {8, 24, 104}) Put(line, at, key);
  Put(line, 66, value);
  Put(line, 27, text);
  return line;
}

class OneTouchTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetImage(); }
};

TEST_F(OneTouchTest, OneTouchItemToLineAndKey) {
  EXPECT_EQ(OneTouchItemToLine("101_01@c@123@asbc"), ExpectedLine("i92=101#01-", "101", "01", 'c', "123", "abc"));

  EXPECT_EQ(OneTouchItemToLine("105_07@B@034@Name"), ExpectedLine("i92=101#01-", "105", "07", 'B', "034", "Name"));
  EXPECT_EQ(KeyOf(kTelephone105, 7), Code('B', "034"));

  // Double-byte characters stay whole: the trail bytes "s" (83 73), "_" (83 5F) and "@" (83 40).
  const std::string text = "\x83\x73\x83\x5F\x83\x40";
  EXPECT_EQ(OneTouchItemToLine("101_02@B@056@" + text), ExpectedLine("i92=101#01-", "101", "02", 'B', "056", text));
  EXPECT_EQ(KeyOf(kTelephone101, 2), Code('B', "056"));

  // A text running past the line is cut at its end.
  const std::string line = OneTouchItemToLine("101_03@B@012@" + std::string(200, 'x'));
  EXPECT_EQ(line.size(), static_cast<size_t>(kOneTouchLineChars));
  EXPECT_EQ(line.substr(27), std::string(kOneTouchLineChars - 27, 'x'));
}

TEST_F(OneTouchTest, NandemoItemToLineAndKey) {
  // Without the one-touch flag the part between the first and second "_" follows the key
  // number with an "n": page 4, key 03 of position 103.
  EXPECT_EQ(NandemoItemToLine("103_03_4@B_034@Label", 0), ExpectedLine("i14=103#43-", "103", "4", 'A', "034", "Label"));
  EXPECT_EQ(PageKeyOf(kTelephone103, 4, 3), Code('B', "034"));

  // With the flag that part follows the position, so the same item names no key.
  ResetImage();
  const Pair before = PageKeyOf(kTelephone103, 4, 3);
  NandemoItemToLine("103_03_4@B_034@Label", 1);
  EXPECT_EQ(PageKeyOf(kTelephone103, 4, 3), before);
  // The flag's own form: the key number whole.
  EXPECT_EQ(NandemoItemToLine("103_403@B_034@Label", 1),
            ExpectedLine("i14=103#43-", "103", "403", 'A', "034", "Label"));
  EXPECT_EQ(PageKeyOf(kTelephone103, 4, 3), Code('B', "034"));

  // Brackets become "<" and ">"; a new segment starts after "(".
  const std::string line = NandemoItemToLine("103_403@B_034@(AB)", 1);
  EXPECT_EQ(line.substr(27, 3), "AB>");
}

TEST_F(OneTouchTest, ElementTextsToLines) {
  std::FILE* local = ScratchFile();
  OneTouchTextToLines("\n\n101_01@B@012@A,\n\n 102_02@B@013@B ,\n\n,", local);
  std::rewind(local);
  std::string written;
  for (int c; (c = std::fgetc(local)) != EOF;) written.push_back(static_cast<char>(c));
  std::fclose(local);
  EXPECT_EQ(written, OneTouchItemToLine("101_01@B@012@A") + "\n" + OneTouchItemToLine("102_02@B@013@B") + "\n");
  EXPECT_EQ(KeyOf(kTelephone102, 2), Code('B', "013"));
}

// A one-touch listing row: the tag from column 0, the display from 16, the code letter at 64 and
// the value from 66.
std::string Row(const std::string& display, char code = ' ', const std::string& value = "") {
  std::string row(kListingRowBytes, ' ');
  Put(row, 0, display.substr(0, 3));
  Put(row, 16, display);
  row[64] = code;
  Put(row, 66, value);
  return row;
}

TEST_F(OneTouchTest, RecordsOfRows) {
  struct Case {
    std::string row;
    int file;
    int oneTouch;
    int dataSet;
    const char* record;
  };
  // clang-format off
  const Case cases[] = {
      {Row("i92=101#05-Alpha c", 'B', "012"), 0, 0, 1, "101_05@B@012@Alpha,"},
      {Row("i92=101#05-Alpha c", ' ', "012"), 0, 0, 1, "101_05@Z@012@Alpha,"},   // no code letter
      {Row("i92=101#05-Alpha c", 'B', ""), 0, 0, 1, "101_05@B@Z@Alpha,"},        // no value
      {Row("i92=101#05-A<B>C c", 'B', "012"), 0, 0, 1, "101_05@B@012@A&#60;B&#62;,"},
      {Row("i92=101#05-Alpha c", 'D', "938"), 0, 0, 0, "101_05@F@999@Alpha,"},   // 938 as F,999
      {Row("i92=101#05-Alpha c", 'D', "938"), 0, 0, 1, "101_05@D@938@Alpha,"},
      {Row("i92=112#816-X c", 'B', "012"), 0, 0, 1, "112_816@B@012@X"},          // no closing comma
      {Row("i14=103#43-Label c", 'B', "034"), 1, 0, 1, "103_03_4@B_034@Label,"},
      {Row("i14=103#43-Label c", 'B', "034"), 1, 1, 1, "103_403@B_034@Label,"},
      {Row("i14=103#4-Label c", ' ', "034"), 1, 1, 1, "103_40@034@Label,"},
      {Row("i92=101#05 c", 'B', "012"), 0, 0, 1, "101_,"},                        // no "-": no key
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(FormatOneTouchRecord(c.row.c_str(), c.file, c.oneTouch, c.dataSet), c.record) << c.row.substr(16, 20);
  }
  // The text stops at column 49.
  EXPECT_EQ(FormatOneTouchRecord(Row("i92=101#05-" + std::string(40, 'y'), 'B', "012").c_str(), 0, 0, 1),
            "101_05@B@012@" + std::string(49 - 26, 'y') + ",");
}

// Listings made here instead of by key replay.
std::vector<std::string> g_rows;
int BuildTestListing(int) {
  std::memset(OneTouchRows, ' ', sizeof OneTouchRows);
  for (size_t i = 0; i < g_rows.size(); ++i) std::memcpy(OneTouchRows[i], g_rows[i].data(), kListingRowBytes);
  return 0;
}

class OneTouchFileTest : public OneTouchTest {
 protected:
  void SetUp() override {
    OneTouchTest::SetUp();
    g_rows = {Row("i92=101#05-Alpha c", 'B', "034"), Row("i92=102#07-Beta c", 'B', "056")};
    for (int key = 1; key <= 6; ++key)
      g_rows.push_back(
          Row("i14=103#4" + std::to_string(key) + "-L" + std::to_string(key) + " c", 'B', "07" + std::to_string(key)));
  }
  std::string OneTouchPath() const { return folder + "/one-touch.txt"; }
  std::string NandemoPath() const { return folder + "/nandemo.txt"; }
  // Reads a written file back as a pulled one.
  void ReadBack(const std::string& path, bool nandemo, int oneTouchFlag) {
    CXmlDocReader reader;
    ASSERT_EQ(reader.Load(path), 1) << path;
    if (nandemo) {
      NandemoElementToLines(reader.GetElementsByTagName(kNandemoElement), nullptr, oneTouchFlag);
    } else {
      OneTouchElementToLines(reader.GetElementsByTagName(kOneTouchElement), nullptr);
    }
  }
  TempFolder temp{"one_touch"};
  const std::string folder = temp.path();
};

TEST_F(OneTouchFileTest, BothFilesFromTheListing) {
  ASSERT_EQ(WriteOneTouchFiles(OneTouchPath(), NandemoPath(), 0, 0, 1, BuildTestListing), 1);
  EXPECT_EQ(ReadFile(OneTouchPath()),
            "<root>\n\n<i92>\n\n101_05@B@034@Alpha,\n\n102_07@B@056@Beta,\n\n</i92>\n\n</root>\n");
  // Six records: four, LF LF, then two without a separator.
  EXPECT_EQ(ReadFile(NandemoPath()),
            "<root>\n\n<i14>\n\n"
            "103_01_4@B_071@L1,103_02_4@B_072@L2,103_03_4@B_073@L3,103_04_4@B_074@L4,\n\n"
            "103_05_4@B_075@L5,103_06_4@B_076@L6,"
            "</i14>\n\n</root>\n");

  g_rows.resize(2);
  std::filesystem::remove(NandemoPath());
  ASSERT_EQ(WriteOneTouchFiles(OneTouchPath(), NandemoPath(), 0, 0, 1, BuildTestListing), 1);
  EXPECT_FALSE(std::filesystem::exists(NandemoPath()));  // one group: one file
  g_rows.clear();
  EXPECT_EQ(WriteOneTouchFiles(OneTouchPath(), NandemoPath(), 0, 0, 1, BuildTestListing), 0);
  EXPECT_EQ(WriteOneTouchFiles(OneTouchPath(), NandemoPath(), 0, 0, 1), 0);  // the system's own listing
}

TEST_F(OneTouchFileTest, RoundTripStoresTheRowsKeys) {
  for (int flag : {0, 1}) {
    ResetImage();
    ASSERT_EQ(WriteOneTouchFiles(OneTouchPath(), NandemoPath(), flag, 0, 1, BuildTestListing), 1);
    ReadBack(OneTouchPath(), false, flag);
    ReadBack(NandemoPath(), true, flag);
    EXPECT_EQ(KeyOf(kTelephone101, 5), Code('B', "034")) << flag;
    EXPECT_EQ(KeyOf(kTelephone102, 7), Code('B', "056")) << flag;
    for (int key = 1; key <= 6; ++key) {
      EXPECT_EQ(PageKeyOf(kTelephone103, 4, key), Code('B', ("07" + std::to_string(key)).c_str()))
          << flag << " " << key;
    }
  }
}

}  // namespace
