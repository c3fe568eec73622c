// The cost of serving a full common-book page: rendering it from its template with all 50
// entries filled in, and decoding the form the browser posts back, each beside copying the
// template's bytes once; and rendering the largest settings page over a reset image beside
// copying its template.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/image.h"
#include "engine/reset.h"
#include "platform/system.h"
#include "phonebook/record_store.h"
#include "phonebook/records.h"
#include "unitlink/text_codec.h"
#include "webedit/core_editor_data.h"
#include "webedit/form_decoder.h"
#include "webedit/template_filler.h"

namespace {

std::string TemplateFolder() { return platform::ProgramFolder() + "../app/HTMLFiles/"; }

const char kCommonPage[] = "16tansyuku_01m.html";
// The settings page with the most controls (116), each answered by a SHOW query.
const char kSettingsPage[] = "09naisen_01m.html";

std::string Template(const char* name = kCommonPage) {
  std::ifstream in(TemplateFolder() + name, std::ios::binary);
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

double Nanoseconds(const timespec& begin, const timespec& end) {
  return (end.tv_sec - begin.tv_sec) * 1e9 + static_cast<double>(end.tv_nsec - begin.tv_nsec);
}

// Nanoseconds of one copy of the template's bytes, shown beside the render and the decode.
double CopyNanoseconds(const char* name = kCommonPage) {
  std::string text = Template(name);
  constexpr int kRounds = 20000;
  timespec begin{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &begin);
  for (int i = 0; i < kRounds; ++i) {
    std::string copy(text);
    benchmark::DoNotOptimize(copy.data());
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  return Nanoseconds(begin, end) / kRounds;
}

// Puts the copy of the template beside the timed path: its nanoseconds and the ratio of the
// path's CPU time per iteration to them.
void SetCopyPair(benchmark::State& state, const timespec& begin, const char* name = kCommonPage) {
  timespec end{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
  double copy = CopyNanoseconds(name);
  state.counters["copy_ns"] = copy;
  if (state.iterations() > 0) state.counters["ratio"] = Nanoseconds(begin, end) / static_cast<double>(state.iterations()) / copy;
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
  timespec begin{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &begin);
  for (auto _ : state) {
    if (!RenderTemplatePage(context, "\\16tansyuku_01m.html", page)) state.SkipWithError("no template");
    benchmark::DoNotOptimize(page.data());
  }
  SetCopyPair(state, begin);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Template().size()));
}
BENCHMARK(BM_RenderCommonPage);

void BM_DecodeCommonPost(benchmark::State& state) {
  FillPage();
  std::string body = PostBody();
  timespec begin{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &begin);
  for (auto _ : state) benchmark::DoNotOptimize(DecodeFormPost(body));
  SetCopyPair(state, begin);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_DecodeCommonPost);

void BM_RenderSettingsPage(benchmark::State& state) {
  ResetImage();
  int posted = 0;
  RenderContext context{TemplateFolder(), &posted, platform::kNoWindow};
  std::string page;
  const std::string path = std::string("\\") + kSettingsPage;
  timespec begin{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &begin);
  for (auto _ : state) {
    if (!RenderTemplatePage(context, path, page)) state.SkipWithError("no template");
    benchmark::DoNotOptimize(page.data());
  }
  SetCopyPair(state, begin, kSettingsPage);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Template(kSettingsPage).size()));
}
BENCHMARK(BM_RenderSettingsPage);

}  // namespace
