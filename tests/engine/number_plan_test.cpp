// The numbering-plan purge: prefixes both ways, each family's tables, the pages a clear marks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/change_marks.h"
#include "engine/image.h"
#include "engine/number_plan.h"
#include "engine/regions.h"
#include "engine/reset.h"

namespace {

// first and second carry the code's four digit nibbles, first digit in the high nibble of first.
// digits keeps the typed length, because unused nibbles are 0 and could not show it.
struct Packed {
  uint8_t first, second;
  int digits;
};

// "0" packs as 10, first digit in the high nibble.
Packed Pack(const std::string& code) {
  uint8_t n[4] = {};
  // Worked: "103" gives nibbles {1, 10, 3, 0}, so first = 0x1A, second = 0x30 and digits = 3. The
  // one-digit "5" gives 0x50, 0x00.
  for (size_t i = 0; i < code.size(); ++i) n[i] = code[i] == '0' ? 10 : static_cast<uint8_t>(code[i] - '0');
  return {static_cast<uint8_t>(n[0] << 4 | n[1]), static_cast<uint8_t>(n[2] << 4 | n[3]),
          static_cast<int>(code.size())};
}

// Records are 8 bytes apart in the terminal table, 12 in the destination records and 2 in the 601
// codes. A code occupies the first two bytes of each.
uint8_t* Terminal(int i) { return ImageArea(kAreaTerminalNumberTable) + 8 * i; }
uint8_t* Destination(int j) { return DestinationRecords + 12 * j; }
uint8_t* Code601(int k) { return DialCodes601() + 2 * k; }

void PutTwo(uint8_t* where, const std::string& code) {
  Packed p = Pack(code);
  where[0] = p.first;
  where[1] = p.second;
}

bool HoldsTwo(const uint8_t* where, const std::string& code) {
  Packed p = Pack(code);
  return where[0] == p.first && where[1] == p.second;
}

class Purge : public ::testing::Test {
 protected:
  // A reset image with an empty numbering plan.
  void SetUp() override {
    // After the reset, the three code areas, the 800 codes and the code bytes of every destination
    // record are zeroed, so only codes a test places can match.
    ResetImage();
    for (int area : {kAreaDialCodes00, kAreaDialCodes700, kAreaTerminalNumberTable})
      std::memset(ImageArea(area), 0, ImageAreaSize[area]);
    std::memset(DialCodes800, 0, sizeof DialCodes800);
    for (int j = 0; j < kDestinationCount; ++j) Destination(j)[0] = Destination(j)[1] = 0;
  }
  void TearDown() override { ResetImage(); }

  // Every code in every table; returns what is left of it after the purge.
  struct Left {
    bool feature, c700, c800, terminal, destination, c601;
  };
  // Places `code` in each table (one-byte tables only for one or two digits).
  void PlaceEverywhere(const std::string& code, int slot) {
    // The one-byte tables hold only the first packed byte, so only codes of one or two digits go
    // there. Each code gets its own slot so its outcome can be read back separately.
    if (code.size() <= 2) {
      ImageArea(kAreaDialCodes00)[slot] = Pack(code).first;
      ImageArea(kAreaDialCodes700)[slot] = Pack(code).first;
      DialCodes800[slot] = Pack(code).first;
    }
    PutTwo(Terminal(slot), code);
    PutTwo(Destination(kFirstFurtherDestination + slot), code);
    PutTwo(Code601(slot), code);
  }
  Left LeftOf(const std::string& code, int slot) {
    // For codes longer than two digits the three one-byte flags are false, since those codes were
    // never placed there.
    bool one = code.size() <= 2;
    uint8_t b = Pack(code).first;
    return {one && ImageArea(kAreaDialCodes00)[slot] == b,
            one && ImageArea(kAreaDialCodes700)[slot] == b,
            one && DialCodes800[slot] == b,
            HoldsTwo(Terminal(slot), code),
            HoldsTwo(Destination(kFirstFurtherDestination + slot), code),
            HoldsTwo(Code601(slot), code)};
  }
};

TEST_F(Purge, PrefixesBothWaysAcrossAllTables) {
  struct Case {
    const char* code;
    int family;
    std::vector<std::string> cleared, kept;
  };
  // Purging clears codes that are prefixes of the given code and codes that extend it. "123"
  // clears "1", "12" and "1234" but keeps "124" and "13". "10" clears "103" because "0" packs as
  // 10.
  const Case cases[] = {
      {"9", kPurgeAll, {"9", "99", "90", "912", "9123"}, {"8", "89", "812"}},
      {"21", kPurgeAll, {"2", "21", "213", "2134"}, {"22", "221", "12"}},
      {"123", kPurgeAll, {"1", "12", "123", "1234"}, {"124", "1245", "13", "2"}},
      {"1234", kPurgeAll, {"1", "12", "123", "1234"}, {"1235", "124", "13"}},
      {"10", kPurgeAll, {"1", "10", "103", "1034"}, {"11", "13", "110", "2"}},
  };
  for (const Case& c : cases) {
    // SetUp runs again for every case, since the previous case leaves cleared slots and surviving
    // codes behind.
    SetUp();
    int slot = 0;
    for (const std::string& code : c.cleared) PlaceEverywhere(code, slot++);
    for (const std::string& code : c.kept) PlaceEverywhere(code, slot++);
    Packed p = Pack(c.code);
    PurgeDialCode(p.first, p.second, p.digits, c.family);
    slot = 0;
    for (const std::string& code : c.cleared) {
      Left l = LeftOf(code, slot++);
      EXPECT_FALSE(l.feature || l.c700 || l.c800 || l.terminal || l.destination || l.c601)
          << c.code << " should clear " << code;
    }
    for (const std::string& code : c.kept) {
      Left l = LeftOf(code, slot++);
      bool one = code.size() <= 2;
      // A kept code must survive in every two-byte table, and also in the one-byte tables when it
      // is short enough to be there.
      EXPECT_TRUE(l.terminal && l.destination && l.c601) << c.code << " should keep " << code;
      if (one) {
        EXPECT_TRUE(l.feature && l.c700 && l.c800) << c.code << " should keep " << code;
      }
    }
  }
}

// kPurgeFeatureCodes clears "21" and its prefix "2" from the feature and 800 tables only. A later
// purge of "2" still leaves "21" in the terminal and 700 tables.
TEST_F(Purge, FeatureFamilyLeavesTheNumberTables) {
  PlaceEverywhere("21", 0);
  PlaceEverywhere("2", 1);
  Packed p = Pack("21");
  PurgeDialCode(p.first, p.second, 2, kPurgeFeatureCodes);
  for (int slot : {0, 1}) {
    Left l = LeftOf(slot == 0 ? "21" : "2", slot);
    EXPECT_FALSE(l.feature);
    EXPECT_FALSE(l.c800);  // the 800 codes always go
    EXPECT_TRUE(l.c700);
    EXPECT_TRUE(l.terminal);
    EXPECT_TRUE(l.destination);
    EXPECT_TRUE(l.c601);
  }
  p = Pack("2");
  PurgeDialCode(p.first, 0, 1, kPurgeFeatureCodes);
  EXPECT_TRUE(LeftOf("21", 0).terminal);
  EXPECT_TRUE(LeftOf("21", 0).c700);
}

// kPurgeNumberCodes is the mirror case: the feature table keeps "5" while every other table, the
// 800 codes included, loses it.
TEST_F(Purge, NumberFamilyLeavesTheFeatureCodes) {
  PlaceEverywhere("5", 0);
  PurgeDialCode(Pack("5").first, 0, 1, kPurgeNumberCodes);
  Left l = LeftOf("5", 0);
  EXPECT_TRUE(l.feature);
  EXPECT_FALSE(l.c700 || l.c800 || l.terminal || l.destination || l.c601);
}

// A cleared terminal takes its destination record's number along and marks its page.
TEST_F(Purge, ClearedTerminalsAndDestinationsMarkTheirPages) {
  // The marked pages follow the fifty-per-page rule: record 61 falls on page 2 and record 141 on
  // page 3. The checks show PageChangedFlags()[0] standing for page 1.
  PutTwo(Terminal(60), "312");  // terminal 61, page 2
  PutTwo(Destination(60), "312");
  // The 0x77 and 0x55 bytes check that only the two code bytes of each record are zeroed.
  Destination(60)[4] = 0x77;  // the rest of the record stays
  Terminal(60)[2] = 0x55;
  PutTwo(Destination(140), "31");  // destination 141, page 3
  PutTwo(Terminal(1), "41");
  // Purging the one-digit "3" removes "312" and "31" because they extend it, and leaves "41".
  PurgeDialCode(Pack("3").first, 0, 1, kPurgeAll);
  EXPECT_EQ(Terminal(60)[0], 0);
  EXPECT_EQ(Destination(60)[0], 0);
  EXPECT_EQ(Destination(60)[1], 0);
  EXPECT_EQ(Destination(60)[4], 0x77);
  EXPECT_EQ(Terminal(60)[2], 0x55);
  EXPECT_EQ(Destination(140)[0], 0);
  EXPECT_EQ(PageChangedFlags()[0], 0);
  EXPECT_EQ(PageChangedFlags()[1], 255);
  EXPECT_EQ(PageChangedFlags()[2], 255);
  EXPECT_TRUE(HoldsTwo(Terminal(1), "41"));
}

// Destination records 0..127 belong to the terminals; only 128..143 are searched on their own.
TEST_F(Purge, TerminalDestinationRecordsAreNotSearchedAlone) {
  // Record 10 is inside 0..127, so even an exact prefix match there is left in place.
  PutTwo(Destination(10), "31");
  PurgeDialCode(Pack("3").first, 0, 1, kPurgeAll);
  EXPECT_TRUE(HoldsTwo(Destination(10), "31"));
}

// The packed first byte 0x91 is tested against single entries. "9123" shares the first digit but
// not both digits. Destination 130 holds exactly "91". The 601 code "9" has second nibble 0, so
// only its first digit matches. The empty terminal 3 matches nothing.
TEST_F(Purge, EntryTests) {
  PutTwo(Terminal(2), "9123");
  PutTwo(Destination(130), "91");
  PutTwo(Code601(4), "9");
  uint8_t a = Pack("91").first;
  EXPECT_TRUE(TerminalCodeHasFirstDigit(2, a));
  EXPECT_FALSE(TerminalCodeEqualsTwoDigits(2, a));
  EXPECT_TRUE(DestinationCodeHasFirstDigit(130, a));
  EXPECT_TRUE(DestinationCodeEqualsTwoDigits(130, a));
  EXPECT_TRUE(Code601HasFirstDigit(4, a));
  EXPECT_FALSE(Code601EqualsTwoDigits(4, a));
  EXPECT_FALSE(TerminalCodeHasFirstDigit(3, a));
  EXPECT_EQ(NumberPlanHook(), 0);
}

}  // namespace
