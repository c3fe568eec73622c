// The indexes kept by the record stores and the book loader, and the duplicate check, against
// the slot-by-slot reference in index_reference.h: the same image bytes after every step, from
// consistent and from scrambled indexes, over duplicate numbers and equal readings.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "index_reference.h"
#include "phonebook/data_files.h"
#include "phonebook/reading_index.h"
#include "phonebook/record_store.h"
#include "phonebook_fixture.h"
#include "tests/file_bytes.h"

namespace {

constexpr int kEntries = 600;
constexpr int kIndexAreas[] = {kAreaPhoneBookArea,     kAreaNumberSortIndex,        kAreaReadingIndexLinks,
                               kAreaReadingIndexHeads, kAreaReadingIndexGroupHeads, kAreaReadingIndexGroupCounts};

using Bytes = std::vector<uint8_t>;

// The phone book and every index area, end to end, into a buffer that keeps its capacity from
// step to step (a new one per step made this test slow under the sanitizers).
void TakeImage(Bytes& b) {
  b.clear();
  for (int a : kIndexAreas) b.insert(b.end(), ImageArea(a), ImageArea(a) + ImageAreaSize[a]);
}
void PutImage(const Bytes& b) {
  size_t at = 0;
  for (int a : kIndexAreas) {
    std::memcpy(ImageArea(a), b.data() + at, ImageAreaSize[a]);
    at += ImageAreaSize[a];
  }
}

// The first byte where two images differ, as "area+offset", or "" when they are the same.
std::string FirstDifference(const Bytes& a, const Bytes& b) {
  if (a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0) return "";
  size_t at = 0;
  for (int area : kIndexAreas) {
    for (uint32_t i = 0; i < ImageAreaSize[area]; ++i)
      if (a[at + i] != b[at + i]) return "area " + std::to_string(area) + " byte " + std::to_string(i);
    at += ImageAreaSize[area];
  }
  return "";
}

// Few numbers and few names, so that many entries share them; an empty number and an empty
// name among them.
const char* const kNumbers[] = {"", "0312345678", "031234567", "0312345679", "1", "*8#1P", "0312345678"};
const char* const kKana[] = {"", "ｱｵｷ", "ｱｵｷ", "ｱｵｷｲ", "ﾔﾏﾀﾞ ﾀﾛｳ", "abc", "ABC", "Abc", "ｶ", "1"};

TextRecord RandomText(std::mt19937& rng) {
  return MakeText(kNumbers[rng() % std::size(kNumbers)], kKana[rng() % std::size(kKana)], "名前",
                  static_cast<char>('0' + rng() % 8));
}

// Index areas as a file or a broken unit may leave them: slots naming entries twice or none,
// links and heads anywhere.
void ScrambleIndexes(std::mt19937& rng) {
  for (int s = 0; s < kNumberIndexSlots; ++s)
    SetNumberIndexSlot(s, static_cast<uint16_t>(rng() % 3 == 0 ? 0 : rng() % 700));
  for (int a :
       {kAreaReadingIndexLinks, kAreaReadingIndexHeads, kAreaReadingIndexGroupHeads, kAreaReadingIndexGroupCounts})
    for (uint32_t i = 0; i + 1 < ImageAreaSize[a]; i += 2)
      PutImageWord(ImageArea(a) + i, 0, static_cast<uint16_t>(rng() % 4 == 0 ? rng() : rng() % 640));
}

// Garbage behind a kana name's end, which a record from a file may carry.
void DirtyNameTail(std::mt19937& rng, int entry) {
  uint8_t* kana = CommonRecordIn(PhoneBookArea(), entry) + kKanaOffset;
  size_t length = strnlen(reinterpret_cast<const char*>(kana), kNameChars);
  for (size_t i = length + 1; i < kNameChars; ++i) kana[i] = static_cast<uint8_t>(rng());
}

// Runs one step on the library and the reference side by side, each from its own image, and
// requires the same bytes after it.
class IndexReferenceTest : public PhoneBookTest {
 protected:
  template <typename Library, typename Reference>
  void Step(const std::string& what, Library library, Reference reference) {
    PutImage(library_image_);
    library();
    TakeImage(library_image_);
    PutImage(reference_image_);
    reference(library_image_);
    TakeImage(reference_image_);
    ASSERT_EQ("", FirstDifference(library_image_, reference_image_)) << what;
  }
  void StartBoth() {
    TakeImage(library_image_);
    reference_image_ = library_image_;
  }

  Bytes library_image_, reference_image_;
};

// The reference side of a store: the record as the library wrote it, re-indexed slot by slot.
void StoreAsReference(const Bytes& library_image, int entry) {
  std::memcpy(CommonRecordIn(PhoneBookArea(), entry), library_image.data() + kRecordSize * entry, kRecordSize);
  reference::ReindexStored(entry);
}

TEST_F(IndexReferenceTest, StoresAndTakeOutsFromConsistentAndScrambledIndexes) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    ResetPhoneBookImage();
    std::mt19937 rng(seed);
    if (seed != 1) {
      for (int e = 0; e < kEntries; ++e) {
        TextRecord t = RandomText(rng);
        PutCommonRecord(e, t.data());
      }
      ScrambleIndexes(rng);
    }
    StartBoth();
    for (int step = 0; step < 700; ++step) {
      int entry = static_cast<int>(rng() % kEntries);
      std::string what = "step " + std::to_string(step) + " entry " + std::to_string(entry);
      switch (rng() % 8) {
        case 0:  // taken out, as a copy-back does first
          Step(
              what + " take out",
              [&] {
                RemoveFromNumberIndex(entry, kEntries);
                UnlinkReadingEntry(entry);
              },
              [&](const Bytes&) {
                reference::RemoveFromNumberIndex(entry, kEntries);
                reference::UnlinkReadingEntry(entry);
              });
          break;
        case 1: {  // renamed without a re-index, as a copy-back leaves records for a while
          TextRecord t = RandomText(rng);
          uint8_t seed_tail = static_cast<uint8_t>(rng());
          auto rename = [&] {
            uint8_t* record = CommonRecordIn(PhoneBookArea(), entry);
            PackNumberText(reinterpret_cast<const char*>(t.data()), record);
            CopyNameField(record + kKanaOffset, reinterpret_cast<const char*>(t.data() + kKanaOffset));
            std::mt19937 tail(seed_tail);
            DirtyNameTail(tail, entry);
          };
          Step(what + " rename", rename, [&](const Bytes&) { rename(); });
          break;
        }
        case 2:
          Step(
              what + " number index by kind", [&] { UpdateNumberIndexEntry(entry, 2); },
              [&](const Bytes&) { reference::UpdateNumberIndexEntry(entry, 2); });
          break;
        default: {
          TextRecord t = RandomText(rng);
          Step(
              what + " store", [&] { PutCommonRecord(entry, t.data()); },
              [&](const Bytes& image) { StoreAsReference(image, entry); });
        }
      }
      if (HasFatalFailure()) return;
    }
  }
}

// Bytes that spell the entry across two slots (a high byte, then the next slot's low byte)
// are no slot of it.
TEST_F(IndexReferenceTest, TakeOutFindsTheSlotNotBytesAcrossTwoSlots) {
  struct Case {
    int entry;
    bool listed;
  };
  const Case cases[] = {{4, true}, {4, false}, {299, true}, {255, true}, {599, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    ResetPhoneBookImage();
    uint16_t value = static_cast<uint16_t>(c.entry + 1);
    SetNumberIndexSlot(10, static_cast<uint16_t>((value & 0xFF) << 8 | 0x07));
    SetNumberIndexSlot(11, static_cast<uint16_t>(0x3000 | value >> 8));
    SetNumberIndexSlot(12, 9);
    if (c.listed) SetNumberIndexSlot(20, value);
    StartBoth();
    Step(
        "take out", [&] { RemoveFromNumberIndex(c.entry, kEntries); },
        [&](const Bytes&) { reference::RemoveFromNumberIndex(c.entry, kEntries); });
    if (HasFatalFailure()) return;
  }
}

// Book files: every line stored in the loader's order, the reference re-indexing the same
// records one by one.
class LoadReferenceTest : public IndexReferenceTest {
 protected:
  void SetUp() override {
    IndexReferenceTest::SetUp();
    folder_ = temp_.path() + "/";
    WorkFolderPtr = folder_.c_str();
    FileNamePtr = "common.qbdat";
    ColumnOrderFlag = 0;
    BlankHeaderTexts();
  }
  void TearDown() override {
    WorkFolderPtr = "";
    FileNamePtr = "";
  }
  std::string FilePath() const { return folder_ + FileNamePtr; }

  TempFolder temp_{"index_reference"};  // removed with all it holds after TearDown
  std::string folder_;
};

// The header line, the column line and the entry lines of a saved common book.
struct BookFile {
  std::string header;
  std::vector<std::string> lines;
  std::string Text() const {
    std::string text = header;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
  }
};

BookFile SplitBook(const std::string& bytes) {
  BookFile f;
  f.header = bytes.substr(0, kHeaderLineBytes);
  for (size_t at = kHeaderLineBytes; at < bytes.size();) {
    size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    f.lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return f;
}

TEST_F(LoadReferenceTest, LoadsReindexAsStoringEveryLineInTurn) {
  struct Case {
    const char* name;
    unsigned seed;
    bool scrambled;  // the index is left inconsistent before the load
    int kept_lines;  // entry lines of the file; 0 keeps all
    int gap_every;   // every n-th entry line after the first is left out; 0 none
  };
  const Case cases[] = {
      {"whole file over the same book", 11, false, 0, 0},
      {"whole file over a scrambled index", 12, true, 0, 0},
      {"short file over a scrambled index", 13, true, 120, 0},
      {"file with gaps", 14, false, 0, 7},
      {"short file with gaps over a scrambled index", 15, true, 300, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPhoneBookImage();
    std::mt19937 rng(c.seed);
    for (int e = 0; e < kEntries; ++e) {
      TextRecord t = RandomText(rng);
      PutCommonRecord(e, t.data());
    }
    ASSERT_EQ(kDataFileDone, SaveDataFile(kDataFileCommonBook));
    BookFile file = SplitBook(ReadFile(FilePath()));
    ASSERT_EQ(static_cast<size_t>(kEntries + 1), file.lines.size());  // the column line first
    std::vector<std::string> lines = {file.lines[0]};
    std::vector<int> entries;
    for (int e = 0; e < kEntries; ++e) {
      if (c.kept_lines && e >= c.kept_lines) break;
      if (c.gap_every && e > 0 && e % c.gap_every == 0) continue;
      lines.push_back(file.lines[e + 1]);
      entries.push_back(e);
    }
    file.lines = lines;
    WriteFile(FilePath(), file.Text());

    // The image the file goes into: another book, its index as the case says.
    for (int e = 0; e < kEntries; ++e) {
      TextRecord t = RandomText(rng);
      PutCommonRecord(e, t.data());
      if (rng() % 5 == 0) DirtyNameTail(rng, e);
    }
    if (c.scrambled) ScrambleIndexes(rng);
    StartBoth();
    Step(
        "load", [&] { ASSERT_EQ(kDataFileDone, LoadDataFile(kDataFileCommonBook)); },
        [&](const Bytes& image) {
          int k = 0;  // the loader's order: each line's entry, then the entries it skipped
          for (int e : entries) {
            StoreAsReference(image, e);
            for (int i = k; i < e; ++i) StoreAsReference(image, i);
            k = std::max(e, k) + 1;
          }
        });
    if (HasFatalFailure()) return;
  }
}

// The duplicate check against a scan that decodes every number, over working-copy records
// with codes left behind their number's end.
TEST_F(IndexReferenceTest, DuplicateCheckFindsWhatDecodingEveryNumberFinds) {
  const char* const kPool[] = {"1", "12", "123", "1234", "03123456789012345678901", "031234567890123456789012", "0"};
  std::mt19937 rng(21);
  DuplicateCheckEnabled = 1;
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    for (int e = 0; e < kEntries; ++e) {
      uint8_t* record = CommonRecordIn(PhoneBookEditCopy, e);
      PackNumberText(kPool[rng() % std::size(kPool)], record);
      // Codes behind the end: a packed number ends at its first code 0.
      char text[kNumberTextBytes];
      DecodeNumberNibbles(record, text);
      size_t codes = std::strlen(text);
      if (codes < kNumberChars && rng() % 2) {
        size_t tail = codes + 1 + rng() % (kNumberChars - codes);
        if (tail < kNumberChars) record[tail / 2] |= static_cast<uint8_t>((1 + rng() % 15) << (tail % 2 ? 4 : 0));
      }
    }
    int target = 1 + static_cast<int>(rng() % (kEntries - 1));
    if (target % kEntriesPerCommonPage == 0) ++target;  // a page's first entry clears the page
    ClearDuplicateReport();
    TextRecord t = MakeText(kPool[rng() % std::size(kPool)], "ｱ", "", '1');
    ASSERT_EQ(1, PutCommonRecordChecked(target, t.data(), kSourceTextRecord));
    std::vector<int> same = reference::SameNumbers(PhoneBookEditCopy, kEntries, target);
    ASSERT_EQ(same.size(), DuplicateCount);
    if (same.empty()) continue;
    EXPECT_EQ(static_cast<uint32_t>(std::min(target, same[0])), DuplicatePairList[0][0]);
    EXPECT_EQ(static_cast<uint32_t>(std::max(target, same[0])), DuplicatePairList[0][1]);
  }
}

}  // namespace
