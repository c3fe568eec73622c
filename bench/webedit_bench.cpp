// The cost of serving a full common-book page: rendering it from its template with all 50
// entries filled in, and decoding the form the browser posts back, each beside copying the
// template's bytes once.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "bench/floor_ratio.h"
#include "engine/image.h"
#include "platform/system.h"
#include "phonebook/record_store.h"
#include "phonebook/records.h"
#include "unitlink/text_codec.h"
#include "webedit/core_editor_data.h"
#include "webedit/form_decoder.h"
#include "webedit/template_filler.h"

namespace {

std::string TemplateFolder() { return platform::ProgramFolder() + "../app/HTMLFiles/"; }

std::string Template() {
  std::ifstream in(TemplateFolder() + "16tansyuku_01m.html", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void FillPage() {
  ImageArea(kAreaCapacityType)[0] = 1;
  ResetPhoneBookTables(1);
  ResetCommonPhoneBook(1);
  for (int e = 0; e < 50; ++e) {
    PhoneBookText t;
    std::string number = "03" + std::to_string(10000000 + e);
    std::memcpy(t.bytes, number.data(), number.size());
    std::memcpy(t.bytes + kKanjiOffset, "山田太郎", std::strlen("山田太郎"));
    std::memcpy(t.bytes + kKanaOffset, "ﾔﾏﾀﾞﾀﾛｳ", std::strlen("ﾔﾏﾀﾞﾀﾛｳ"));
    t.bytes[kGroupOffset] = '1';
    CoreData().PutCommonRecord(e, t);
  }
}

std::string PostBody() {
  std::string body;
  for (int e = 0; e < 50; ++e) {
    char s[8];
    std::snprintf(s, sizeof s, "s%03d", e);
    if (e) body.push_back('&');
    body.append(s).append("n1=03").append(std::to_string(20000000 + e));
    body.append("&").append(s).append("n2=").append(CTextCodec::UrlEncode("山田太郎"));
    body.append("&").append(s).append("n3=").append(CTextCodec::UrlEncode("ﾔﾏﾀﾞﾀﾛｳ"));
    body.append("&").append(s).append("n4=02");
  }
  return body;
}

// Nanoseconds of one copy of the template's bytes, shown beside the render and the decode.
double CopyNanoseconds() {
  std::string text = Template();
  constexpr int kRounds = 20000;
  timespec begin{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &begin);
  for (int i = 0; i < kRounds; ++i) {
    std::string copy(text);
    benchmark::DoNotOptimize(copy.data());
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  double spent = (end.tv_sec - begin.tv_sec) * 1e9 + static_cast<double>(end.tv_nsec - begin.tv_nsec);
  return spent / kRounds;
}

void BM_CopyTemplateBytes(benchmark::State& state) {
  std::string text = Template();
  for (auto _ : state) {
    std::string copy(text);
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CopyTemplateBytes);

void BM_RenderCommonPage(benchmark::State& state) {
  FillPage();
  int posted = 0;
  RenderContext context{TemplateFolder(), &posted, platform::kNoWindow};
  std::string page;
  for (auto _ : state) {
    if (!RenderTemplatePage(context, "\\16tansyuku_01m.html", page)) state.SkipWithError("no template");
    benchmark::DoNotOptimize(page.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Template().size()));
  state.counters["copy_ns"] = CopyNanoseconds();
}
BENCHMARK(BM_RenderCommonPage);

void BM_DecodeCommonPost(benchmark::State& state) {
  FillPage();
  std::string body = PostBody();
  PathClock path;
  path.Start();
  for (auto _ : state) benchmark::DoNotOptimize(DecodeFormPost(body));
  path.Stop();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
  const std::string text = Template();
  if (text.empty()) state.SkipWithError("no template to copy");
  ReportFloor(state, path, FloorNanoseconds(20000, [&] {
    std::string copy(text);
    benchmark::DoNotOptimize(copy.data());
  }));
}
BENCHMARK(BM_DecodeCommonPost);

}  // namespace
