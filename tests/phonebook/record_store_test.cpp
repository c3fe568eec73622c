// The browser pages' record store: puts and gets, duplicate numbers in both books, copies back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "phonebook/number_index.h"
#include "phonebook/reading_index.h"
#include "phonebook/record_store.h"
#include "phonebook_fixture.h"

namespace {

// Each helper goes through the store's public calls only: the checked puts post into the working
// copy, CopyNumber and MyNumber read the working copy and the image back, and ListedEntries turns
// the number index into entry numbers.
class RecordStoreTest : public PhoneBookTest {
 protected:
  // A post of a common page into the working copy: every entry of the page in order, the
  // given numbers at their entries, the others empty.
  void PostCommonPage(int page, const std::map<int, std::string>& numbers) {
    // Page 3 covers entries 100 to 149; every entry of the page gets the same kana and kanji, and
    // those not in the map get an empty number, so a post can also clear numbers.
    for (int e = (page - 1) * 50; e < page * 50; ++e) {
      auto it = numbers.find(e);
      TextRecord t = MakeText(it == numbers.end() ? "" : it->second, "ｱ", "名");
      // A checked put of a text record writes the working copy only; the image changes when a
      // copy-back renders the page.
      ASSERT_EQ(PutCommonRecordChecked(e, t.data(), kSourceTextRecord), 1);
    }
  }
  void PostPosition(int position, const std::map<int, std::string>& numbers) {
    // A position holds the numbers 980 to 999, twenty records, all posted in ascending order.
    for (int n = 980; n <= 999; ++n) {
      auto it = numbers.find(n);
      TextRecord t = MakeText(it == numbers.end() ? "" : it->second);
      ASSERT_EQ(PutMyRecordChecked(position, n, t.data(), kSourceTextRecord), 1);
    }
  }
  std::string CopyNumber(int entry) {
    TextRecord t{};
    GetCommonRecordEdit(entry, t.data());
    return TextNumber(t);
  }
  std::string MyNumber(int position, int n) {
    TextRecord t{};
    GetMyRecord(position, n, t.data());
    return TextNumber(t);
  }
  // A slot holds entry + 1 and 0 when empty, so the result is in slot order, which is number
  // order.
  std::vector<int> ListedEntries() {
    std::vector<int> v;
    for (int s = 0; s < kNumberIndexSlots; ++s)
      if (NumberIndexSlot(s) != 0) v.push_back(NumberIndexSlot(s) - 1);
    return v;
  }
  // Setting the flag alone is not enough for these tests: the snapshot copies the image into the
  // working copy, so later posts are compared against the image's state.
  void CheckOn() {
    DuplicateCheckEnabled = 1;
    SyncPhoneBookCopies(0, 0, 0);
  }
};

TEST_F(RecordStoreTest, PutAndGetCommonRecord) {
  TextRecord in = MakeText("03-1234*5#P", "ｶ山", "表<示", '3');
  const TextRecord original = in;
  ASSERT_EQ(PutCommonRecord(42, in.data()), 1);
  EXPECT_EQ(in, original);  // the caller's record is not touched
  const uint8_t* r = CommonRecordIn(PhoneBookArea(), 42);
  // The image keeps the number packed into six bytes and the group as the binary value 3, not the
  // character '3'.
  EXPECT_EQ(std::vector<uint8_t>(r, r + 6), (std::vector<uint8_t>{0x3A, 0x1E, 0x32, 0xB4, 0xC5, 0x0D}));
  EXPECT_EQ(r[kGroupOffset], 3);

  TextRecord out;
  out.fill(0xEE);
  ASSERT_EQ(GetCommonRecord(42, out.data()), 1);
  EXPECT_EQ(TextNumber(out), "03-1234*5#P");
  // Characters the kana field does not take come back as spaces; the same holds for the '<' in the
  // kanji field.
  EXPECT_EQ(TextKana(out), "ｶ  ");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data() + kKanjiOffset)), "表 示");
  EXPECT_EQ(out[kGroupOffset], '3');
  // Only the fields up to the group are written, so byte 68 keeps the 0xEE fill.
  EXPECT_EQ(out[68], 0xEE);  // bytes beyond the group are the caller's

  // A free entry reads empty with the group of the reset.
  out.fill(0xEE);
  ASSERT_EQ(GetCommonRecord(43, out.data()), 1);
  EXPECT_EQ(TextNumber(out), "");
  EXPECT_EQ(TextKana(out), "");
  EXPECT_EQ(out[kGroupOffset], '1');
}

TEST_F(RecordStoreTest, ReadersAlwaysTerminateTheNumber) {
  // A 24-character number fills the text field, so each reader must still write the 0 at index 24.
  TextRecord in = MakeText("123456789012345678901234");
  ASSERT_EQ(PutCommonRecord(0, in.data()), 1);
  ASSERT_EQ(PutMyRecord(101, 980, in.data()), 1);
  SyncPhoneBookCopies(0, 0, 0);
  for (int reader = 0; reader < 4; ++reader) {
    TextRecord out;
    out.fill(0xEE);
    switch (reader) {
      case 0: GetCommonRecord(0, out.data()); break;
      case 1: GetCommonRecordEdit(0, out.data()); break;
      case 2: GetMyRecord(101, 980, out.data()); break;
      case 3: GetMyRecordEdit(101, 980, out.data()); break;
    }
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.data()), 24), "123456789012345678901234") << reader;
    EXPECT_EQ(out[24], 0) << reader;
  }
}

TEST_F(RecordStoreTest, RefusedCallsChangeNothing) {
  TextRecord t = MakeText("5");
  std::vector<uint8_t> before(PhoneBookArea(), PhoneBookArea() + kPhoneBookAreaBytes);
  TextRecord out{};
  // Common entries run from 0 to 599, so 600 and -1 are refused.
  EXPECT_EQ(PutCommonRecord(600, t.data()), 0);
  EXPECT_EQ(PutCommonRecord(-1, t.data()), 0);
  EXPECT_EQ(PutCommonRecordChecked(600, t.data(), kSourcePackedRecord), 0);
  // A source value other than the two named kinds is refused.
  EXPECT_EQ(PutCommonRecordChecked(0, t.data(), 2), 0);
  EXPECT_EQ(GetCommonRecord(600, out.data()), 0);
  // Positions run from 101 to 112 and numbers from 980 to 999; each pair here misses one of the
  // two ranges.
  for (auto [p, n] : {std::pair{100, 980}, {113, 980}, {101, 979}, {101, 1000}, {0, 980}, {200, 985}}) {
    EXPECT_EQ(PutMyRecord(p, n, t.data()), 0) << p << "/" << n;
    EXPECT_EQ(PutMyRecordChecked(p, n, t.data(), kSourcePackedRecord), 0) << p << "/" << n;
    EXPECT_EQ(GetMyRecord(p, n, out.data()), 0) << p << "/" << n;
    EXPECT_EQ(GetMyRecordEdit(p, n, out.data()), 0) << p << "/" << n;
  }
  // At capacity types 0 and 2 the common puts, the personal put and the common working-copy reader
  // all refuse.
  for (int type : {0, 2}) {
    ImageArea(kAreaCapacityType)[0] = static_cast<uint8_t>(type);
    EXPECT_EQ(PutCommonRecord(0, t.data()), 0) << type;
    EXPECT_EQ(PutMyRecord(101, 999, t.data()), 0) << type;
    EXPECT_EQ(GetCommonRecordEdit(0, out.data()), 0) << type;
  }
  EXPECT_EQ(std::vector<uint8_t>(PhoneBookArea(), PhoneBookArea() + kPhoneBookAreaBytes), before);
}

TEST_F(RecordStoreTest, MyBookWorkingCopyReaderServesLayoutTwo) {
  ImageArea(kAreaCapacityType)[0] = 2;
  // At capacity type 2 the personal working copy starts 71000 bytes in, with 710 bytes per
  // position and 71 per record: position 104 is 3 positions past 101 and 995 is 5 records past
  // 990, so number 989 falls outside and is refused.
  PackNumberText("77", PhoneBookEditCopy + 71000 + 710 * 3 + 71 * 5);  // position 104, 995
  TextRecord out{};
  ASSERT_EQ(GetMyRecordEdit(104, 995, out.data()), 1);
  EXPECT_EQ(TextNumber(out), "77");
  EXPECT_EQ(GetMyRecordEdit(104, 989, out.data()), 0);
  ImageArea(kAreaCapacityType)[0] = 0;
  EXPECT_EQ(GetMyRecordEdit(104, 985, out.data()), 0);
}

TEST_F(RecordStoreTest, CommonDuplicatePairIsLowerFirst) {
  CheckOn();
  PostCommonPage(3, {{100, "0312"}, {149, "0312"}});
  EXPECT_EQ(DuplicateCount, 1u);
  EXPECT_EQ(DuplicatePairList[0][0], 100u);
  EXPECT_EQ(DuplicatePairList[0][1], 149u);
  EXPECT_EQ(ImageNumber(100), "");  // the post changed only the working copy

  ClearDuplicateReport();
  // Clearing 100 leaves the page without 0312, so the next pair comes from the new number 7.
  ASSERT_EQ(PutCommonRecordChecked(100, MakeText("").data(), kSourceTextRecord), 1);  // empties the page
  ASSERT_EQ(PutCommonRecordChecked(149, MakeText("7").data(), kSourceTextRecord), 1);
  ASSERT_EQ(PutCommonRecordChecked(120, MakeText("7").data(), kSourceTextRecord), 1);
  // The lower entry is listed first even though 120 was put after 149.
  EXPECT_EQ(DuplicatePairList[0][0], 120u);
  EXPECT_EQ(DuplicatePairList[0][1], 149u);
}

TEST_F(RecordStoreTest, RenderAfterPostClearsTheLaterDuplicate) {
  // Entry 149 already holds the number in the image and is listed.
  ASSERT_EQ(PutCommonRecord(149, MakeText("0312").data()), 1);
  CheckOn();
  PostCommonPage(3, {{100, "0312"}, {120, "0313"}, {149, "0312"}});
  ASSERT_EQ(DuplicateCount, 1u);
  // Arguments 1, 3, 1 copy page 3 of the common book back into the image, re-storing each entry
  // with the duplicate check.
  SyncPhoneBookCopies(1, 3, 1);
  // 149 is re-stored first, matches 100 and loses its number; 100 then matches nothing.
  EXPECT_EQ(ImageNumber(149), "");
  EXPECT_EQ(ImageNumber(100), "0312");
  EXPECT_EQ(ImageNumber(120), "0313");
  // One pair came from the post and one from the render.
  EXPECT_EQ(DuplicateCount, 2u);
  EXPECT_EQ(CommonRecordIn(PhoneBookArea(), 149)[kKanaOffset], static_cast<uint8_t>("ｱ"[0]));
  // The cleared entry is out of the number index.
  EXPECT_EQ(ListedEntries(), (std::vector<int>{100, 120}));
  char text[kNumberTextBytes] = "0312";
  // With 100 and 120 listed, 100 holds slot 599 and 120 slot 600, so the search from 149 finds
  // 100.
  EXPECT_EQ(FindOtherEntryWithNumber(text, 149), 599);
}

TEST_F(RecordStoreTest, ThreeEntriesWithOneNumber) {
  CheckOn();
  PostCommonPage(1, {{5, "0312"}, {10, "0312"}, {20, "0312"}});
  EXPECT_EQ(DuplicateCount, 3u);  // 10 against 5, 20 against 5 and 10
  EXPECT_EQ(DuplicatePairList[0][0], 5u);
  EXPECT_EQ(DuplicatePairList[0][1], 10u);
  // Only the first pair is listed; later pairs raise the count alone.
  EXPECT_EQ(DuplicatePairList[1][0], 0u);
  SyncPhoneBookCopies(1, 1, 1);
  EXPECT_EQ(ImageNumber(5), "0312");
  EXPECT_EQ(ImageNumber(10), "");
  EXPECT_EQ(ImageNumber(20), "");
  // Three from the post plus two from the render, one for each cleared entry.
  EXPECT_EQ(DuplicateCount, 5u);
  EXPECT_EQ(ListedEntries(), (std::vector<int>{5}));
  // The working copy still holds what was posted until the next snapshot.
  EXPECT_EQ(CopyNumber(20), "0312");
  SyncPhoneBookCopies(0, 0, 0);
  EXPECT_EQ(CopyNumber(20), "");
}

TEST_F(RecordStoreTest, EmptyNumbersAreNeverDuplicates) {
  CheckOn();
  PostCommonPage(1, {{1, "A12"}, {2, " 34"}, {3, "x"}});
  EXPECT_EQ(DuplicateCount, 0u);
  // Packed records whose number decodes empty but whose first byte is not 0.
  PhoneBookEditCopy[71 * 60] = 0x10;
  PhoneBookEditCopy[71 * 61] = 0x10;
  SyncPhoneBookCopies(1, 2, 1);
  EXPECT_EQ(DuplicateCount, 0u);
  // The copied record's first byte comes back 0 because its number decodes empty.
  EXPECT_EQ(PhoneBookArea()[71 * 60], 0);
  EXPECT_TRUE(ListedEntries().empty());
}

TEST_F(RecordStoreTest, CheckOffStoresWithoutDetection) {
  DuplicateCheckEnabled = 0;
  PostCommonPage(2, {{50, "1"}, {51, "1"}});
  EXPECT_EQ(DuplicateCount, 0u);
  EXPECT_EQ(CopyNumber(51), "1");
}

TEST_F(RecordStoreTest, MyBookDuplicatesWithinOnePosition) {
  CheckOn();
  PostPosition(104, {{985, "0312"}, {981, "0312"}});
  EXPECT_EQ(DuplicateCount, 1u);
  EXPECT_EQ(DuplicatePairList[0][0], 981u);
  EXPECT_EQ(DuplicatePairList[0][1], 985u);
  EXPECT_EQ(DuplicatePosition, 104u);
  // A third argument of 0 picks the personal book, where page 2 holds positions 103 and 104.
  SyncPhoneBookCopies(1, 2, 0);  // positions 103 and 104, 999 down to 980
  EXPECT_EQ(MyNumber(104, 985), "");
  EXPECT_EQ(MyNumber(104, 981), "0312");
}

TEST_F(RecordStoreTest, EqualNumbersInTwoPositionsAreNotDuplicates) {
  DuplicateCheckEnabled = 0;  // the personal check runs whatever the flag holds
  SyncPhoneBookCopies(0, 0, 0);
  PostPosition(101, {{980, "5"}});
  PostPosition(102, {{980, "5"}});
  EXPECT_EQ(DuplicateCount, 0u);
  // Personal page 1 holds positions 101 and 102, so both equal numbers are re-stored.
  SyncPhoneBookCopies(1, 1, 0);
  EXPECT_EQ(MyNumber(101, 980), "5");
  EXPECT_EQ(MyNumber(102, 980), "5");
  EXPECT_EQ(DuplicateCount, 0u);
}

TEST_F(RecordStoreTest, CopyBackOfChangedEntriesKeepsBothIndexesInOrder) {
  // Entries 60 and 61 lie on another page; entry 10 sits between them in both indexes.
  ASSERT_EQ(PutCommonRecord(60, MakeText("1", "ｱｱ").data()), 1);
  ASSERT_EQ(PutCommonRecord(10, MakeText("2", "ｱｲ").data()), 1);
  ASSERT_EQ(PutCommonRecord(61, MakeText("3", "ｱｳ").data()), 1);
  CheckOn();
  // The post moves entry 10 past entry 61 and gives entry 20 a place just before entry 10's old
  // one; the render re-stores 20 before 10.
  ASSERT_EQ(PutCommonRecordChecked(0, MakeText("").data(), kSourceTextRecord), 1);
  ASSERT_EQ(PutCommonRecordChecked(10, MakeText("9", "ｱｵ").data(), kSourceTextRecord), 1);
  ASSERT_EQ(PutCommonRecordChecked(20, MakeText("5", "ｱｴ").data(), kSourceTextRecord), 1);
  SyncPhoneBookCopies(1, 1, 1);
  // Numbers 1, 3, 5 and 9 give this order, filled against the top slot.
  EXPECT_EQ(ListedEntries(), (std::vector<int>{60, 61, 20, 10}));
  char text[kNumberTextBytes] = "3";
  // Four listed entries take slots 597 to 600 and entry 61 is second.
  EXPECT_EQ(FindOtherEntryWithNumber(text, 0), 598);  // entry 61 is found
  std::vector<int> ring;
  int s = ReadingStart(0);
  do {
    ring.push_back(s - 1);
    s = ReadingNext(0, s);
  } while (s != ReadingStart(0) && ring.size() <= 4);
  // The kana ｱｱ, ｱｳ, ｱｴ and ｱｵ give the same order in the reading ring as the numbers do in the
  // number index.
  EXPECT_EQ(ring, (std::vector<int>{60, 61, 20, 10}));
  EXPECT_EQ(ReadingHead(0, 0), 61);
  EXPECT_EQ(ReadingCount(0), 4);
}

TEST_F(RecordStoreTest, SnapshotAndFullCopyBackKeepTheBooks) {
  // Every seventh entry holds a distinct number, so the full copy-back meets no duplicate to
  // clear.
  for (int e = 0; e < 600; e += 7) {
    TextRecord t = MakeText(std::to_string(1000 + e), "ｱｲ", "漢字", static_cast<char>('0' + e % 8));
    ASSERT_EQ(PutCommonRecord(e, t.data()), 1);
  }
  for (int p = 101; p <= 112; ++p)
    for (int n = 980; n <= 999; n += 3) ASSERT_EQ(PutMyRecord(p, n, MakeText(std::to_string(n), "ｶﾅ").data()), 1);
  std::vector<uint8_t> before(PhoneBookArea(), PhoneBookArea() + kPhoneBookAreaBytes);
  std::vector<int> listed = ListedEntries();
  CheckOn();
  // A third argument of 2 copies back the whole of both books; the bytes and the number index must
  // come out unchanged.
  SyncPhoneBookCopies(1, 0, 2);
  EXPECT_EQ(std::vector<uint8_t>(PhoneBookArea(), PhoneBookArea() + kPhoneBookAreaBytes), before);
  EXPECT_EQ(ListedEntries(), listed);
  EXPECT_EQ(DuplicateCount, 0u);
}

TEST_F(RecordStoreTest, OnlyEntriesFromOutsideMarkTheBooksAsStored) {
  // A put, a post and a file's entry mark the books; a refused put, the snapshot and a
  // copy-back of the working copy do not; the image's reset clears the mark again.
  const TextRecord t = MakeText("0312345678", "ｱ", "名");
  struct Case {
    const char* what;
    std::function<void()> act;
    int32_t marked;
  };
  const std::vector<Case> cases = {
      {"nothing", [] {}, 0},
      {"common put", [&] { PutCommonRecord(3, t.data()); }, 1},
      {"personal put", [&] { PutMyRecord(101, 980, t.data()); }, 1},
      {"common post", [&] { PutCommonRecordChecked(3, t.data(), kSourceTextRecord); }, 1},
      {"personal post", [&] { PutMyRecordChecked(101, 980, t.data(), kSourceTextRecord); }, 1},
      {"common file entry",
       [] {
         std::strcpy(NumberEditBuffer, "0312345678");
         StoreCommonEntry(3);
       },
       1},
      {"personal file entry", [] { StoreMyEntry(101, 980); }, 1},
      {"refused",
       [&] {
         PutCommonRecord(600, t.data());
         PutMyRecord(100, 980, t.data());
         PutMyRecordChecked(101, 979, t.data(), kSourceTextRecord);
         StoreCommonEntry(600);
         StoreMyEntry(113, 980);
       },
       0},
      {"snapshot and copy-backs",
       [] {
         DuplicateCheckEnabled = 1;
         SyncPhoneBookCopies(0, 0, 2);
         SyncPhoneBookCopies(1, 1, 1);
         SyncPhoneBookCopies(1, 1, 2);
         SyncPhoneBookCopies(1, 0, 2);
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh image so that no mark carries over from the case before.
    ResetPhoneBookImage();
    EXPECT_EQ(PhoneBooksStoredFlag, 0);
    c.act();
    EXPECT_EQ(PhoneBooksStoredFlag, c.marked);
  }
}

}  // namespace
