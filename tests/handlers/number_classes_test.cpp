// The number class table through a made-up list row (slot 37): sorted keys, a full table, listing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/regions.h"
#include "tests/handlers/handler_lines.h"

namespace {

using namespace handler_lines;

// No row selects the number class table: a list row of one key field (1..6 digits) and three
// class digits.
class NumberClasses : public HandlerTest {
 protected:
  void SetUp() override {
    HandlerTest::SetUp();
    PutRow("9300", {kKindList, 0x13, {0x16, 0x11, 0x11, 0x11}, 1, kSlotNumberClassEntry, 0, 0, 0});
  }
};

const uint8_t* Entry(int i) { return NumberClassTable + 8 * i; }

// The keys of the used entries, in table order.
std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  for (int i = 0; i < kNumberClassEntries && Entry(i)[0] != 0xFF; ++i) {
    std::string key;
    for (int n = 0; n < 5; ++n) {
      uint8_t nibble = n % 2 == 0 ? Entry(i)[n / 2] >> 4 : Entry(i)[n / 2] & 0x0F;
      if (nibble == 0x0F) break;
      key += static_cast<char>('0' + nibble);
    }
    keys.push_back(key);
  }
  return keys;
}

bool AllFree() {
  for (int i = 0; i < kNumberClassEntries * 8; ++i) {
    if (NumberClassTable[i] != 0xFF) return false;
  }
  return true;
}

TEST_F(NumberClasses, KeysStaySortedWithShorterKeysFirst) {
  EXPECT_TRUE(AllFree());
  // clang-format off
  ExpectLines({{"*9300123#213#", "9300=123-2,1,3P"}, {"*93005#100#", "9300=5-1,0,0P"}, {"*930012#010#", "9300=12-0,1,0P"},
               {"*930012345#001#", "9300=12345-0,0,1P"}, {"*93001234#300#", "9300=1234-3,0,0P"},
               {"*9300120#111#", "9300=120-1,1,1P"}, {"*93009#222#", "9300=9-2,2,2P"}});
  // clang-format on
  EXPECT_EQ(Keys(), (std::vector<std::string>{"12", "120", "123", "1234", "12345", "5", "9"}));
  // key bytes: two digits a byte, 0xF after the last, 0xFF behind, the last low nibble 0
  const uint8_t twelve[3] = {0x12, 0xFF, 0xF0}, one23[3] = {0x12, 0x3F, 0xF0}, five[3] = {0x12, 0x34, 0x50};
  EXPECT_EQ(std::memcmp(Entry(0), twelve, 3), 0);
  EXPECT_EQ(std::memcmp(Entry(2), one23, 3), 0);
  EXPECT_EQ(std::memcmp(Entry(4), five, 3), 0);
  // classes 2,1,3: a twice, b and c in byte 3 and again in byte 7
  EXPECT_EQ(Entry(2)[3], 0xA7);
  EXPECT_EQ(Entry(2)[7], 0x07);
  EXPECT_EQ(Entry(7)[0], 0xFF);
}

TEST_F(NumberClasses, UpdateDeleteAndFreeAll) {
  // clang-format off
  ExpectLines({{"*9300123#213#", "9300=123-2,1,3P"}, {"*930045#333#", "9300=45-3,3,3P"},
               {"*9300123#100#", "9300=123-1,0,0P"}});
  // clang-format on
  EXPECT_EQ(Keys(), (std::vector<std::string>{"123", "45"}));
  EXPECT_EQ(Entry(0)[3], 0x50);
  EXPECT_EQ(Entry(0)[7], 0x00);
  // a sixth digit is dropped: the same key as its first five
  ExpectLines({{"*9300123456020#", "9300=123456-0,2,0P"}, {"*9300123457030#", "9300=123457-0,3,0P"}});
  EXPECT_EQ(Keys(), (std::vector<std::string>{"123", "12345", "45"}));
  EXPECT_EQ(Entry(1)[3], 0x0C);
  // 0,0,0 deletes: the entries behind move up and the last becomes free
  ExpectLines({{"*9300123#000#", "9300=123-0,0,0P"}, {"*9300777#000#", "9300=777-0,0,0P"}});
  EXPECT_EQ(Keys(), (std::vector<std::string>{"12345", "45"}));
  EXPECT_EQ(Entry(2)[0], 0xFF);
  EXPECT_EQ(Entry(kNumberClassEntries - 1)[7], 0xFF);
  // invalid forms store nothing
  // clang-format off
  ExpectLines({{"*93000123#100#", "--P"}, {"*930000#100#", "--P"}, {"*930045#400#", "--P"},
               {"*930045#040#", "--P"}, {"*930045#004#", "--P"}, {"*93000#000#", "--P"}, {"*9300000#000#", "--P"}});
  // clang-format on
  EXPECT_EQ(Keys(), (std::vector<std::string>{"12345", "45"}));
  // 00 with 0,0,0 frees all
  ExpectLines({{"*930000#000#", "9300=00-0,0,0P"}});
  EXPECT_TRUE(AllFree());
}

TEST_F(NumberClasses, AFullTableTakesNoNewKey) {
  // every entry used, keys 1000.. in order
  for (int i = 0; i < kNumberClassEntries; ++i) {
    uint8_t* e = NumberClassTable + 8 * i;
    const int k = 1000 + i;
    e[0] = static_cast<uint8_t>((k / 1000) << 4 | (k / 100 % 10));
    e[1] = static_cast<uint8_t>((k / 10 % 10) << 4 | (k % 10));
    e[2] = 0xF0;
    e[3] = 0;
    e[7] = 0;
  }
  ExpectLines({{"*93005#111#", "--P"}, {"*93001000#111#", "9300=1000-1,1,1P"}});
  EXPECT_EQ(Entry(0)[3], 0x55);
  ExpectLines({{"*93001000#000#", "9300=1000-0,0,0P"}, {"*93005#111#", "9300=5-1,1,1P"}});
  EXPECT_EQ(Keys().front(), "1001");
  EXPECT_EQ(Keys().back(), "5");
  EXPECT_EQ(Keys().size(), static_cast<size_t>(kNumberClassEntries));
}

TEST_F(NumberClasses, ListedOneEntryPerHash) {
  // clang-format off
  ExpectLines({{"*9300123#213#", "9300=123-2,1,3P"}, {"*930012#010#", "9300=12-0,1,0P"},
               {"*930012345#001#", "9300=12345-0,0,1P"}, {"*93005#100#", "9300=5-1,0,0P"}});
  // clang-format on
  // from the key's own entry on, each "#" shows the next; the list ends after the last
  EXPECT_EQ(Answer("*9300123##"), "9300=123-2,1,3c");
  EXPECT_EQ(EntryRecords[0].state, kStateList);
  EXPECT_EQ(Answer("#"), "9300=12345-0,0,1c");
  EXPECT_EQ(Answer("#"), "9300=5-1,0,0c");
  EXPECT_EQ(ListCursor(&EntryRecords[0]), 0);
  EXPECT_NE(EntryRecords[0].state, kStateList);
  EXPECT_EQ(Answer("#"), "9300=5-1,0,0c");  // nothing more
  // a key that is not in the table, and a key that does not start with 1..9
  ExpectLines({{"*9300777##", "9300=777-00c"}, {"*93000##", "--P"}, {"*930012##", "9300=12-0,1,0c"}});
  EXPECT_EQ(Answer("#"), "9300=123-2,1,3c");
}

}  // namespace
