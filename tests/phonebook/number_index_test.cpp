// The number-order index of the common entries: inserts against the top, moves, lookups, rebuilds.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "phonebook/number_index.h"
#include "phonebook/record_store.h"
#include "phonebook_fixture.h"

namespace {

class NumberIndexTest : public PhoneBookTest {
 protected:
  void Store(int entry, const std::string& number) {
    TextRecord t = MakeText(number);
    ASSERT_EQ(PutCommonRecord(entry, t.data()), 1);
  }
  // The non-empty slots, slot -> value.
  std::map<int, int> Listed() {
    std::map<int, int> m;
    for (int s = 0; s < kNumberIndexSlots; ++s)
      if (NumberIndexSlot(s) != 0) m[s] = NumberIndexSlot(s);
    return m;
  }
  uint16_t FindOther(const std::string& number, int entry) {
    char text[kNumberTextBytes] = {};
    std::memcpy(text, number.data(), number.size());
    return FindOtherEntryWithNumber(text, entry);
  }
};

TEST_F(NumberIndexTest, InsertsKeepNumberOrderAgainstTheTop) {
  Store(7, "0312");
  EXPECT_EQ(Listed(), (std::map<int, int>{{600, 8}}));
  Store(3, "0311");
  EXPECT_EQ(Listed(), (std::map<int, int>{{599, 4}, {600, 8}}));
  // An equal number goes after those already listed.
  Store(9, "0312");
  EXPECT_EQ(Listed(), (std::map<int, int>{{598, 4}, {599, 8}, {600, 10}}));
  Store(1, "031");  // a shorter number first
  EXPECT_EQ(Listed(), (std::map<int, int>{{597, 2}, {598, 4}, {599, 8}, {600, 10}}));
}

TEST_F(NumberIndexTest, ReStoreMovesAndEmptyNumberLeaves) {
  Store(7, "0312");
  Store(3, "0311");
  Store(9, "0312");
  Store(7, "9999");
  EXPECT_EQ(Listed(), (std::map<int, int>{{598, 4}, {599, 10}, {600, 8}}));
  // Emptied numbers, including ones that pack empty, are taken out.
  Store(7, "");
  EXPECT_EQ(Listed(), (std::map<int, int>{{599, 4}, {600, 10}}));
  Store(3, "A0311");
  EXPECT_EQ(Listed(), (std::map<int, int>{{600, 10}}));
  Store(9, " ");
  EXPECT_TRUE(Listed().empty());
}

TEST_F(NumberIndexTest, FindOtherEntryWithNumber) {
  Store(7, "0312");
  Store(3, "0311");
  Store(9, "0312");
  EXPECT_EQ(FindOther("0312", 7), kNoOtherEntry);  // the search meets entry 7 itself first
  EXPECT_EQ(FindOther("0312", 3), 599);
  EXPECT_EQ(FindOther("0311", 3), kNoOtherEntry);
  EXPECT_EQ(FindOther("0311", 9), 598);
  EXPECT_EQ(FindOther("0313", 1), kNoOtherEntry);
  EXPECT_EQ(FindOther("", 1), kNoOtherEntry);
}

TEST_F(NumberIndexTest, UpdateEntryFromRecordByBookKind) {
  Store(7, "0312");
  Store(3, "0311");
  // A record changed behind the index (as the speed-dial command does) is re-indexed.
  uint8_t* record = CommonRecordIn(PhoneBookArea(), 3);
  PackNumberText("0999", record);
  UpdateNumberIndexEntry(3, 2);
  EXPECT_EQ(Listed(), (std::map<int, int>{{599, 8}, {600, 4}}));
  PackNumberText("", record);
  UpdateNumberIndexEntry(3, 3);  // not a book kind: nothing
  EXPECT_EQ(Listed(), (std::map<int, int>{{599, 8}, {600, 4}}));
  UpdateNumberIndexEntry(3, 2);
  EXPECT_EQ(Listed(), (std::map<int, int>{{600, 8}}));
}

TEST_F(NumberIndexTest, ShiftUpAndRebuild) {
  ImageArea(kAreaCapacityType)[0] = 0;
  for (int s = 1; s <= 80; ++s) SetNumberIndexSlot(s, static_cast<uint16_t>(s));
  ShiftNumberIndexUp(600, 80);
  for (int s = 0; s <= 520; ++s) ASSERT_EQ(NumberIndexSlot(s), 0) << s;
  for (int s = 521; s <= 600; ++s) ASSERT_EQ(NumberIndexSlot(s), s - 520) << s;
  ShiftNumberIndexUp(80, 600);  // never down
  EXPECT_EQ(NumberIndexSlot(600), 80);

  ImageArea(kAreaCapacityType)[0] = 1;
  ResetCommonPhoneBook(1);
  Store(20, "5");
  Store(10, "4");
  std::memset(ImageArea(kAreaNumberSortIndex), 0, 2002);
  RebuildNumberIndex();
  EXPECT_EQ(Listed(), (std::map<int, int>{{599, 11}, {600, 21}}));
}

TEST_F(NumberIndexTest, SlotsNamingNoEntryAreNeverDecoded) {
  // Slot values read from a file may name entries far outside the book.
  for (int s = 1; s <= 600; ++s) SetNumberIndexSlot(s, 0xFFFF);
  EXPECT_EQ(FindOther("0312", 1), kNoOtherEntry);
  std::memset(ImageArea(kAreaNumberSortIndex), 0, 2002);
  Store(4, "1");
  EXPECT_EQ(Listed(), (std::map<int, int>{{600, 5}}));
}

TEST_F(NumberIndexTest, SortKeysFollowThePackedNumber) {
  Store(12, "0312");
  BuildShortNumberKey(12);
  EXPECT_EQ(NumberSortKeys[12 * kNumberSortKeySize], 0x3A);
  EXPECT_EQ(NumberSortKeys[12 * kNumberSortKeySize + 1], 0x21);
}

}  // namespace
