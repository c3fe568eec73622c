// The reading-order rings of the common entries, all and by group, and broken links from a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "phonebook/reading_index.h"
#include "phonebook/record_store.h"
#include "phonebook_fixture.h"

namespace {

class ReadingIndexTest : public PhoneBookTest {
 protected:
  void Store(int entry, const std::string& kana, char group = '1') {
    TextRecord t = MakeText("1", kana, "", group);
    ASSERT_EQ(PutCommonRecord(entry, t.data()), 1);
  }
  // Entries (as entry + 1) of a ring from its start, checking the back links on the way.
  std::vector<int> Ring(int group) {
    int table = group == 0 ? 0 : 1;
    std::vector<int> out;
    int start = ReadingStart(group);
    if (start == 0) return out;
    int s = start;
    do {
      out.push_back(s);
      int next = ReadingNext(table, s);
      EXPECT_EQ(ReadingPrev(table, next), s);
      s = next;
    } while (s != start && out.size() <= 600);
    return out;
  }
};

TEST(CompareReading, OrderTable) {
  struct Case {
    const char* a;
    const char* b;
    int before;
  };
  // clang-format off
  const Case cases[] = {
      {"ab", "abc", 1}, {"abc", "ab", 0}, {"A", "b", 1}, {"a", "B", 1}, {"b", "A", 0},
      {"a", "A", 0},    {"A", "a", 1},    {"ｱ", "A", 1}, {"1", "ｱ", 0}, {"ｱｲ", "ｱｵｷ", 1},
      {"ｲ", "ｱｵｷ", 0},  {"ABE", "ABE", 0}, {"ﾜ", "ﾗ", 0}, {"ｯ", "ﾀ", 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    char a[21] = {}, b[21] = {};
    std::strcpy(a, c.a);
    std::strcpy(b, c.b);
    EXPECT_EQ(CompareReading(a, b, 20), c.before) << c.a << " vs " << c.b;
  }
}

TEST(ReadingBuckets, FirstBytes) {
  struct Case {
    const char* name;
    int bucket;
  };
  // clang-format off
  const Case cases[] = {{"ｱ", 0}, {"ｧ", 0}, {"ｶ", 1}, {"ｯ", 3}, {"ｬ", 7}, {"ﾜ", 9}, {"ﾝ", 18},
                        {"a", 10}, {"S", 15}, {"z", 17}, {"1", 18}, {" ", 18}};
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(ReadingBucketOf[static_cast<uint8_t>(c.name[0])], c.bucket) << c.name;
}

TEST_F(ReadingIndexTest, KanaNamesLinkInReadingOrder) {
  Store(0, "ｶﾄｳ");
  Store(1, "ｱｵｷ");
  Store(2, "ABE");
  EXPECT_EQ(Ring(0), (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(ReadingStart(0), 2);
  EXPECT_EQ(ReadingCount(0), 3);
  EXPECT_EQ(ReadingHead(0, 0), 2);
  EXPECT_EQ(ReadingHead(0, 1), 1);
  EXPECT_EQ(ReadingHead(0, 10), 3);

  Store(3, "ｲ");
  Store(4, "ｱｲ");  // before the bucket head: becomes head and ring start
  EXPECT_EQ(Ring(0), (std::vector<int>{5, 2, 4, 1, 3}));
  EXPECT_EQ(ReadingHead(0, 0), 5);
  EXPECT_EQ(ReadingStart(0), 5);

  // Emptying the only name of bucket 1 clears its head; the ring closes over the rest.
  Store(0, "");
  EXPECT_EQ(ReadingHead(0, 1), 0);
  EXPECT_EQ(Ring(0), (std::vector<int>{5, 2, 4, 3}));
  EXPECT_EQ(ReadingCount(0), 4);
  // Renaming the ring start moves it.
  Store(4, "ﾜ");
  EXPECT_EQ(Ring(0), (std::vector<int>{2, 4, 5, 3}));
  EXPECT_EQ(ReadingStart(0), 2);
}

TEST_F(ReadingIndexTest, GroupRings) {
  Store(0, "ｶﾄｳ", '2');
  Store(1, "ｱｵｷ", '2');
  Store(2, "ABE", '3');
  Store(3, "ｻｻｷ", '0');  // group 0: only in the ring of all entries
  EXPECT_EQ(Ring(0), (std::vector<int>{2, 1, 4, 3}));
  EXPECT_EQ(Ring(2), (std::vector<int>{2, 1}));
  EXPECT_EQ(Ring(3), (std::vector<int>{3}));
  EXPECT_EQ(ReadingCount(2), 2);
  EXPECT_EQ(ReadingCount(3), 1);
  EXPECT_EQ(ReadingNext(1, 4), 0);

  // Moving an entry to another group takes it out of the group it was linked into.
  Store(1, "ｱｵｷ", '3');
  EXPECT_EQ(ReadingCount(2), 1);
  EXPECT_EQ(ReadingCount(3), 2);
  EXPECT_EQ(Ring(2), (std::vector<int>{1}));
  EXPECT_EQ(Ring(3), (std::vector<int>{2, 3}));
  EXPECT_EQ(ReadingHead(2, 0), 0);
  // The same when the record's group changed before the re-link.
  CommonRecordIn(PhoneBookArea(), 0)[kGroupOffset] = 5;
  UpdateReadingIndex(0);
  EXPECT_EQ(ReadingCount(2), 0);
  EXPECT_EQ(ReadingStart(2), 0);
  EXPECT_EQ(Ring(5), (std::vector<int>{1}));
}

TEST_F(ReadingIndexTest, RenamedBeforeItsReLinkAsInACopyBack) {
  Store(0, "ｱ");
  Store(1, "ｱｲ");
  Store(2, "ｱｳ");  // stays as it is, as an entry of another page would
  Store(3, "ｶ");
  ASSERT_EQ(Ring(0), (std::vector<int>{1, 2, 3, 4}));
  // The copy-back writes every record first and re-links the page's entries afterwards.
  std::memcpy(CommonRecordIn(PhoneBookArea(), 1) + kKanaOffset, "ｶﾅ", std::strlen("ｶﾅ"));
  UpdateReadingIndex(0);
  UpdateReadingIndex(1);
  EXPECT_EQ(Ring(0), (std::vector<int>{1, 3, 4, 2}));
  EXPECT_EQ(ReadingHead(0, 0), 1);
  EXPECT_EQ(ReadingHead(0, 1), 4);
  EXPECT_EQ(ReadingCount(0), 4);
}

TEST_F(ReadingIndexTest, BrokenLinksFromAFileStayInsideTheArea) {
  // Links, heads and starts as a file could carry them: any 16-bit values.
  uint32_t seed = 12345;
  auto scramble = [&seed](int area) {
    for (uint32_t i = 0; i < ImageAreaSize[area]; ++i) {
      seed = seed * 1103515245u + 12345u;
      ImageArea(area)[i] = static_cast<uint8_t>(seed >> 16);
    }
  };
  for (int area : {kAreaReadingIndexLinks, kAreaReadingIndexHeads, kAreaReadingIndexGroupHeads,
                   kAreaReadingIndexGroupCounts, kAreaNumberSortIndex})
    scramble(area);
  for (int e = 0; e < 40; ++e) Store(e, e % 2 ? "ｱｵｷ" : "ｶﾄｳ", static_cast<char>('0' + e % 8));
  for (int e = 0; e < 40; e += 3) Store(e, "");
  // Every store stayed inside its areas (the sanitizers watch, each area is an object of its
  // own), came back, and left each entry holding what was stored last.
  for (int e = 0; e < 40; ++e) {
    TextRecord t{};
    GetCommonRecord(e, t.data());
    EXPECT_EQ(TextNumber(t), "1") << e;
    EXPECT_EQ(TextKana(t), e % 3 == 0 ? "" : e % 2 ? "ｱｵｷ" : "ｶﾄｳ") << e;
    EXPECT_EQ(t[kGroupOffset], e % 3 == 0 ? '1' : '0' + e % 8) << e;
  }
}

TEST_F(ReadingIndexTest, EntriesOutsideTheBookDoNothing) {
  uint8_t before[40];
  std::memcpy(before, ImageArea(kAreaReadingIndexHeads), 40);
  CommonRecordIn(PhoneBookArea(), 600)[kKanaOffset] = 'A';
  UpdateReadingIndex(600);
  UpdateReadingIndex(1000);
  UpdateReadingIndex(-1);
  EXPECT_EQ(std::memcmp(before, ImageArea(kAreaReadingIndexHeads), 40), 0);
}

TEST_F(ReadingIndexTest, NameOrderRingByNameThenDirectoryNumber) {
  auto name = [](int n, const char* text) {
    std::memset(ImageArea(kAreaNameOrderNames) + (n - 1) * 20, 0, 20);
    std::memcpy(ImageArea(kAreaNameOrderNames) + (n - 1) * 20, text, std::strlen(text));
  };
  auto number = [](int n, uint8_t b0, uint8_t b1) {
    ImageArea(kAreaTerminalNumberTable)[(n - 1) * 8] = b0;
    ImageArea(kAreaTerminalNumberTable)[(n - 1) * 8 + 1] = b1;
  };
  name(1, "ABCDEFGHIJx");
  number(1, 0x2A, 0x10);  // 201
  name(2, "ABCDEFGHIJa");
  number(2, 0x1A, 0x50);  // 105
  name(3, "AB");
  for (int n = 1; n <= 3; ++n) RelinkNameOrderEntry(n);
  uint8_t* links = ImageArea(kAreaNameListLinks);
  uint8_t start = ImageArea(kAreaNameListHeadsA)[0];
  EXPECT_EQ(start, 3);
  EXPECT_EQ(links[2 * 3 + 1], 2);
  EXPECT_EQ(links[2 * 2 + 1], 1);
  EXPECT_EQ(links[2 * 1 + 1], 3);
  name(3, "");
  RelinkNameOrderEntry(3);
  EXPECT_EQ(ImageArea(kAreaNameListHeadsA)[0], 2);
  EXPECT_EQ(links[2 * 1 + 1], 2);
  RelinkNameOrderEntry(0);
  EXPECT_EQ(ImageArea(kAreaNameListHeadsA)[0], 0);
  EXPECT_EQ(links[2 * 1 + 1], 0);
}

}  // namespace
