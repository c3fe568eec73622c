// Saving and loading a full common book as a local data file, beside writing and reading the
// same bytes with one write and one read; and loading a file of one row, as the tool's own copy
// and as a user's file, beside one read of its bytes (a load's cost follows the file's size, not
// the size of the buffer it is read into).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/floor_ratio.h"
#include "engine/image.h"
#include "phonebook/data_files.h"
#include "phonebook/record_store.h"
#include "phonebook/records.h"

namespace {

constexpr int kEntries = 600;

// A common book whose first `filled` entries have a number, both names and a group.
void FillCommonBook(int filled) {
  ClearImageAreas(2);
  ImageArea(kAreaCapacityType)[0] = 1;
  ResetPhoneBookTables(1);
  ResetCommonPhoneBook(1);
  static const char* const kKana[] = {"ｱｵｷ", "ｶﾄｳ", "ｻｻｷ", "ﾀﾅｶ", "ﾅｶﾑﾗ", "ﾊﾔｼ", "ﾏﾂﾓﾄ", "ﾔﾏﾀﾞ", "ﾜﾀﾅﾍﾞ", "ABE"};
  for (int e = 0; e < filled; ++e) {
    std::array<uint8_t, kTextRecordSize> t{};
    std::string number = "03" + std::to_string(10000000 + (e * 7919) % 9000000);
    std::string kana = std::string(kKana[e % 10]) + std::to_string(e);
    std::memcpy(t.data(), number.data(), number.size());
    std::memcpy(t.data() + kKanaOffset, kana.data(), std::min<size_t>(kana.size(), kNameChars));
    std::memcpy(t.data() + kKanjiOffset, "株式会社名前", std::strlen("株式会社名前"));
    t[kGroupOffset] = static_cast<uint8_t>('0' + e % 8);
    PutCommonRecord(e, t.data());
  }
}

std::string g_folder;

void PrepareFile(int filled = kEntries) {
  char pattern[] = "/tmp/data_files_bench_XXXXXX";
  if (g_folder.empty() && ::mkdtemp(pattern)) g_folder = std::string(pattern) + "/";
  WorkFolderPtr = g_folder.c_str();
  FileNamePtr = "common.qbdat";
  ColumnOrderFlag = 0;
  FillCommonBook(filled);
  BlankHeaderTexts();
  SaveDataFile(kDataFileCommonBook);
}

std::string FileBytes() {
  std::string bytes;
  std::FILE* f = std::fopen((g_folder + FileNamePtr).c_str(), "rb");
  if (!f) return bytes;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

void BM_SaveCommonBook(benchmark::State& state) {
  PrepareFile();
  for (auto _ : state)
    if (SaveDataFile(kDataFileCommonBook) != kDataFileDone) state.SkipWithError("save failed");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(FileBytes().size()));
}

void BM_WriteSameBytesOnce(benchmark::State& state) {
  PrepareFile();
  const std::string bytes = FileBytes();
  const std::string path = g_folder + "plain.qbdat";
  for (auto _ : state) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      state.SkipWithError("write failed");
    ::close(fd);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

// One read of the file's bytes.
void ReadFileOnce(const std::string& path, std::vector<char>& buffer, benchmark::State& state) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ssize_t n = fd < 0 ? -1 : ::read(fd, buffer.data(), buffer.size());
  if (n != static_cast<ssize_t>(buffer.size() - 1)) state.SkipWithError("read failed");
  benchmark::DoNotOptimize(buffer.data());
  ::close(fd);
}

// The load of a book with state.range(0) filled entries, beside one read of its file.
void BM_LoadCommonBook(benchmark::State& state) {
  PrepareFile(static_cast<int>(state.range(0)));
  PathClock path;
  path.Start();
  for (auto _ : state)
    if (LoadDataFile(kDataFileCommonBook) != kDataFileDone) state.SkipWithError("load failed");
  path.Stop();
  const std::string bytes = FileBytes();
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
  const std::string file = g_folder + FileNamePtr;
  std::vector<char> buffer(bytes.size() + 1);
  ReportFloor(state, path, FloorNanoseconds(2000, [&] { ReadFileOnce(file, buffer, state); }));
}

// A common-book file of the header line, the column line and one row.
void PrepareOneRowFile() {
  PrepareFile(1);
  FileNamePtr = "one-row.csv";
  std::string bytes(kHeaderLineBytes, ' ');
  FormatDataFileHeaderLine(bytes.data());
  for (int place = 1; place <= 5; ++place)
    bytes.append(place > 1 ? "," : "").append(BookColumnName(kDataFileCommonBook, ColumnOrderFlag, place));
  bytes += "\r\n000,0312345678,ﾔﾏﾀﾞ,山田,01\r\n";
  std::FILE* f = std::fopen((g_folder + FileNamePtr).c_str(), "wb");
  if (f) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

void BM_LoadOneRowFile(benchmark::State& state, int rules) {
  PrepareOneRowFile();
  PathClock path;
  path.Start();
  for (auto _ : state)
    if (LoadDataFile(kDataFileCommonBook, rules) != kDataFileDone) state.SkipWithError("load failed");
  path.Stop();
  const std::string bytes = FileBytes();
  const std::string file = g_folder + FileNamePtr;
  std::vector<char> buffer(bytes.size() + 1);
  ReportFloor(state, path, FloorNanoseconds(2000, [&] { ReadFileOnce(file, buffer, state); }));
}

void BM_ReadSameBytesOnce(benchmark::State& state) {
  PrepareFile();
  const std::string path = g_folder + FileNamePtr;
  std::vector<char> buffer(FileBytes().size() + 1);
  for (auto _ : state) ReadFileOnce(path, buffer, state);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(buffer.size() - 1));
}

}  // namespace

BENCHMARK(BM_SaveCommonBook);
BENCHMARK(BM_WriteSameBytesOnce);
BENCHMARK(BM_LoadCommonBook)->Arg(75)->Arg(150)->Arg(300)->Arg(600);
BENCHMARK(BM_ReadSameBytesOnce);
BENCHMARK_CAPTURE(BM_LoadOneRowFile, own_copy, kReadAsLocalCopy);
BENCHMARK_CAPTURE(BM_LoadOneRowFile, user_file, kReadAsUserFile);
