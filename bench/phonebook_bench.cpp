// Storing the whole common book (600 entries) with the duplicate check off and on, beside a
// flat copy of the same 600 records.
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "bench/floor_ratio.h"
#include "engine/image.h"
#include "phonebook/record_store.h"
#include "phonebook/records.h"

namespace {

constexpr int kEntries = 600;

using TextRecord = std::array<uint8_t, kTextRecordSize>;

// 600 entries with distinct numbers and kana names spread over the buckets.
std::vector<TextRecord> MakeBook() {
  static const char* const kKana[] = {"ｱｵｷ", "ｶﾄｳ", "ｻｻｷ", "ﾀﾅｶ", "ﾅｶﾑﾗ", "ﾊﾔｼ", "ﾏﾂﾓﾄ", "ﾔﾏﾀﾞ", "ﾜﾀﾅﾍﾞ", "ABE"};
  std::vector<TextRecord> book(kEntries);
  for (int e = 0; e < kEntries; ++e) {
    TextRecord& t = book[e];
    t.fill(0);
    std::string number = "03" + std::to_string(10000000 + (e * 7919) % 9000000);
    std::string kana = std::string(kKana[e % 10]) + std::to_string(e);
    std::memcpy(t.data(), number.data(), number.size());
    std::memcpy(t.data() + kKanaOffset, kana.data(), std::min<size_t>(kana.size(), kNameChars));
    std::memcpy(t.data() + kKanjiOffset, "名前", std::strlen("名前"));
    t[kGroupOffset] = static_cast<uint8_t>('0' + e % 8);
  }
  return book;
}

void ResetBooks() {
  ClearImageAreas(2);
  ImageArea(kAreaCapacityType)[0] = 1;
  ResetPhoneBookTables(1);
  ResetCommonPhoneBook(1);
}

void StoreWithCheckOff(const std::vector<TextRecord>& book) {
  for (int e = 0; e < kEntries; ++e) PutCommonRecord(e, book[e].data());
}

void BM_StoreCommonBook_CheckOff(benchmark::State& state) {
  const std::vector<TextRecord> book = MakeBook();
  DuplicateCheckEnabled = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetBooks();
    state.ResumeTiming();
    StoreWithCheckOff(book);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

// The road of a browser edit with the check on: every page posted into the working copy,
// then each page re-stored into the image with detection and re-indexing.
void BM_StoreCommonBook_CheckOn(benchmark::State& state) {
  const std::vector<TextRecord> book = MakeBook();
  DuplicateCheckEnabled = 1;
  PathClock path;
  for (auto _ : state) {
    state.PauseTiming();
    ResetBooks();
    SyncPhoneBookCopies(0, 0, 0);
    ClearDuplicateReport();
    state.ResumeTiming();
    path.Start();
    for (int e = 0; e < kEntries; ++e) PutCommonRecordChecked(e, book[e].data(), kSourceTextRecord);
    for (int page = 1; page <= kCommonPages; ++page) SyncPhoneBookCopies(1, page, 1);
    path.Stop();
  }
  if (DuplicateCount != 0) state.SkipWithError("unexpected duplicates");
  state.SetItemsProcessed(state.iterations() * kEntries);
  // The pair: the same stores with the check off.
  DuplicateCheckEnabled = 0;
  ReportFloor(state, path, FloorNanoseconds(50, ResetBooks, [&] { StoreWithCheckOff(book); }));
}

void BM_FlatCopyCommonBook(benchmark::State& state) {
  const std::vector<TextRecord> book = MakeBook();
  ResetBooks();
  for (int e = 0; e < kEntries; ++e) PutCommonRecord(e, book[e].data());
  std::vector<uint8_t> flat(kRecordSize * kEntries);
  for (auto _ : state) {
    std::memcpy(flat.data(), PhoneBookArea(), flat.size());
    benchmark::DoNotOptimize(flat.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

BENCHMARK(BM_StoreCommonBook_CheckOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreCommonBook_CheckOn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatCopyCommonBook)->Unit(benchmark::kMicrosecond);

}  // namespace
