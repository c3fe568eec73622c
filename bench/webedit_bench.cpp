// The cost of serving a full common-book page: rendering it from its template with all 50
// entries filled in, and decoding the form the browser posts back, each beside copying the
// template's bytes once; and for the largest settings page, rendering it over a reset image and
// decoding a post in which every control differs from what the page showed, each beside
// copying its template; the lookup of every settings note by its command number, beside one
// pass over the notes' numbers (a lookup's cost must not grow with the count of notes); and the decoder over hostile bodies of 64 k, 256 k and 1 M bytes, their
// times side by side with their growth (a time that grows with the length grows 4 and 16 fold).
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "bench/floor_ratio.h"
#include "engine/image.h"
#include "engine/reset.h"
#include "netcore/text_codec.h"
#include "platform/system.h"
#include "phonebook/record_store.h"
#include "phonebook/records.h"
#include "webedit/core_editor_data.h"
#include "webedit/form_decoder.h"
#include "webedit/form_grammar.h"
#include "webedit/settings_layout.h"
#include "webedit/settings_pages.h"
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

// The path beside one copy of its template's bytes, with their ratio.
void ReportCopyFloor(benchmark::State& state, const PathClock& clock, const char* name = kCommonPage) {
  const std::string text = Template(name);
  if (text.empty()) state.SkipWithError("no template to copy");
  ReportFloor(state, clock, FloorNanoseconds(20000, [&] {
                std::string copy(text);
                benchmark::DoNotOptimize(copy.data());
              }));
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
  PathClock clock;
  clock.Start();
  for (auto _ : state) {
    if (!RenderTemplatePage(context, "\\16tansyuku_01m.html", page)) state.SkipWithError("no template");
    benchmark::DoNotOptimize(page.data());
  }
  clock.Stop();
  ReportCopyFloor(state, clock);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Template().size()));
}
BENCHMARK(BM_RenderCommonPage);

void BM_DecodeCommonPost(benchmark::State& state) {
  FillPage();
  std::string body = PostBody();
  PathClock clock;
  clock.Start();
  for (auto _ : state) benchmark::DoNotOptimize(DecodeFormPost(body));
  clock.Stop();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
  ReportCopyFloor(state, clock);
}
BENCHMARK(BM_DecodeCommonPost);

void BM_RenderSettingsPage(benchmark::State& state) {
  ResetImage();
  int posted = 0;
  RenderContext context{TemplateFolder(), &posted, platform::kNoWindow};
  std::string page;
  const std::string path = std::string("\\") + kSettingsPage;
  PathClock clock;
  clock.Start();
  for (auto _ : state) {
    if (!RenderTemplatePage(context, path, page)) state.SkipWithError("no template");
    benchmark::DoNotOptimize(page.data());
  }
  clock.Stop();
  ReportCopyFloor(state, clock, kSettingsPage);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Template(kSettingsPage).size()));
}
BENCHMARK(BM_RenderSettingsPage);

// ---- A post of the settings page with every control changed ----

// The rows of the settings page's commands.
std::vector<SettingsRow> SettingsPageRows() {
  std::vector<SettingsRow> rows;
  for (const SettingsPageCommands& page : SettingsPageTable) {
    if (SettingsPageName(page.stem, page.page) != kSettingsPage) continue;
    for (const std::string& number : SettingsPageCommandList(page))
      for (const SettingsRow& row : LayOutSettingsCommand(number).rows) rows.push_back(row);
  }
  return rows;
}

std::string RenderedSettingsPage() {
  RenderContext context{TemplateFolder(), nullptr, platform::kNoWindow};
  std::string page;
  RenderTemplatePage(context, std::string("\\") + kSettingsPage, page);
  return page;
}

// What the page's shown twin of a control carries (its values are digits, never escaped).
std::string TwinValue(const std::string& page, const std::string& control) {
  std::string attribute = "name=\"";
  attribute.append(ShownTwinName(control)).append("\"");
  size_t at = page.find(attribute);
  if (at == std::string::npos) return std::string();
  size_t end = page.find('>', at);
  size_t value = page.find(" value=\"", at);
  if (value == std::string::npos || value > end) return std::string();
  value += 8;
  return page.substr(value, page.find('"', value) - value);
}

void AddField(std::string& body, const std::string& name, const std::string& value) {
  if (!body.empty()) body += '&';
  body.append(name).append("=").append(value);
}

// The fields of one row as the browser posts them: its controls with `values`, then the shown
// twins of `page`.
std::string RowBody(const SettingsRow& row, const std::vector<std::string>& values, const std::string& page) {
  std::string body;
  for (size_t i = 0; i < row.controls.size(); ++i)
    if (HasShownTwin(row.controls[i])) AddField(body, row.controls[i].name, values[i]);
  for (const SettingsControl& c : row.controls)
    if (HasShownTwin(c)) AddField(body, ShownTwinName(c.name), TwinValue(page, c.name));
  return body;
}

// The engine's port, counting the command rows it runs.
class CountingData : public CoreEditorData {
 public:
  int runs = 0;
  int RunFormCommand(std::string& text) override {
    ++runs;
    return CoreEditorData::RunFormCommand(text);
  }
};

// Values other than `shown` in every posting control of a row (digit boxes at the widest
// values of a few kinds): the first the command stores, else the first it runs and refuses.
std::vector<std::string> OtherValues(CountingData& data, const SettingsRow& row, const std::vector<std::string>& shown,
                                     const std::string& page, bool& stores) {
  std::vector<std::string> ran;
  stores = false;
  for (int kind = 0; kind < 4; ++kind) {
    std::vector<std::string> other = shown;
    bool differs = true;
    for (size_t i = 0; i < row.controls.size(); ++i) {
      const SettingsControl& c = row.controls[i];
      if (c.kind == SettingsControlKind::Flag) {
        other[i].assign(1, shown[i] == "1" ? '0' : '1');
      } else if (c.kind == SettingsControlKind::Select) {
        for (const std::string& v : c.values)
          if (v != shown[i]) other[i] = v;
      } else if (c.kind == SettingsControlKind::Text) {
        const std::string widest[] = {std::string(c.maxDigits, '9'), std::string(c.maxDigits, '1'),
                                      std::string(c.maxDigits - 1, '0').append("1"), "1"};
        other[i] = widest[kind];
      }
      if (HasShownTwin(c) && other[i] == shown[i]) differs = false;
    }
    if (!differs) continue;
    ResetImage();
    std::vector<RefusedSetting> refused;
    data.runs = 0;
    DecodeFormPost(RowBody(row, other, page), refused);
    if (refused.empty()) {
      stores = true;
      return other;
    }
    if (data.runs == 1 && ran.empty()) ran = other;
  }
  return ran;
}

// Two posts of the settings page: `toChanged` over the reset page's twins gives every control
// another value, `toReset` over the twins of the page that gives puts them back. A row whose
// other values the command refuses posts them in both, so it runs in both. False when a row
// would not run.
bool SettingsPosts(std::string& toChanged, std::string& toReset, int& rows, int& stored) {
  CountingData data;
  SetEditorData(&data);
  ResetImage();
  const std::string resetPage = RenderedSettingsPage();
  std::vector<SettingsRow> layout = SettingsPageRows();
  std::vector<std::vector<std::string>> changed, back;
  for (const SettingsRow& row : layout) {
    std::vector<std::string> shown;
    for (const SettingsControl& c : row.controls)
      shown.push_back(HasShownTwin(c) ? TwinValue(resetPage, c.name) : std::string());
    bool stores = false;
    std::vector<std::string> other = OtherValues(data, row, shown, resetPage, stores);
    if (other.empty()) break;
    changed.push_back(other);
    back.push_back(stores ? shown : other);
    stored += stores ? 1 : 0;
  }
  ResetImage();
  toChanged.clear();
  toReset.clear();
  bool ok = changed.size() == layout.size();
  for (size_t r = 0; ok && r < layout.size(); ++r)
    toChanged.append(r ? "&" : "").append(RowBody(layout[r], changed[r], resetPage));
  data.runs = 0;
  if (ok) DecodeFormPost(toChanged);
  const std::string changedPage = RenderedSettingsPage();
  ok = ok && data.runs == static_cast<int>(layout.size());
  for (size_t r = 0; ok && r < layout.size(); ++r)
    toReset.append(r ? "&" : "").append(RowBody(layout[r], back[r], changedPage));
  data.runs = 0;
  if (ok) DecodeFormPost(toReset);
  ok = ok && data.runs == static_cast<int>(layout.size()) && RenderedSettingsPage() == resetPage;
  SetEditorData(nullptr);
  rows = static_cast<int>(layout.size());
  return ok;
}

// The posts alternate, so every row differs from the page its twins came from and from the
// command's current values, and runs.
void BM_DecodeSettingsPost(benchmark::State& state) {
  std::string toChanged, toReset;
  int rows = 0, stored = 0;
  if (!SettingsPosts(toChanged, toReset, rows, stored)) {
    state.SkipWithError("a row of the settings page does not run");
    return;
  }
  ResetImage();
  bool changed = false;
  PathClock clock;
  clock.Start();
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeFormPost(changed ? toReset : toChanged));
    changed = !changed;
  }
  clock.Stop();
  ReportCopyFloor(state, clock, kSettingsPage);
  state.counters["rows"] = rows;
  state.counters["stored"] = stored;  // the other rows are refused by the command, and run in both posts
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (toChanged.size() + toReset.size()) / 2));
}
BENCHMARK(BM_DecodeSettingsPost);

void BM_FindEverySettingsNote(benchmark::State& state) {
  std::vector<std::string> numbers;
  for (int i = 0; i < kSettingsCommandNoteCount; ++i) numbers.push_back(SettingsCommandNotes[i].number);
  PathClock clock;
  clock.Start();
  for (auto _ : state)
    for (const std::string& number : numbers) benchmark::DoNotOptimize(FindSettingsCommandNote(number));
  clock.Stop();
  ReportFloor(state, clock, FloorNanoseconds(20000, [&] {
                for (const std::string& number : numbers) benchmark::DoNotOptimize(number.back());
              }));
  state.counters["notes"] = static_cast<double>(numbers.size());
}
BENCHMARK(BM_FindEverySettingsNote);

// ---- Hostile bodies: the decode time against the body's length ----

enum class HostileBody {
  kSeparators,   // nothing but "&": fields without names, each looked at once
  kOneName,      // "h000=1" over and over: more fields than a post may hold
  kOneNameLong,  // one name in every field the post may hold, its value padded with blanks
  kRefused,      // as many commands the engine refuses, each named apart, padded the same way
};

constexpr size_t kGrowthLengths[] = {64 * 1024, 256 * 1024, 1024 * 1024};

// A body of about `length` bytes of the kind.
std::string HostileBodyOf(HostileBody kind, size_t length) {
  if (kind == HostileBody::kSeparators) return std::string(length, '&');
  std::string body;
  if (kind == HostileBody::kOneName) {
    while (body.size() + 7 <= length) body.append(body.empty() ? "" : "&").append("h000=1");
    return body;
  }
  const size_t fieldBytes = length / kMaxPostFields;
  for (int i = 0; i < kMaxPostFields; ++i) {
    std::string field = kind == HostileBody::kOneNameLong ? std::string("h000=1") : "h299_" + std::to_string(i) + "=1";
    if (field.size() + 1 < fieldBytes) field.append(fieldBytes - field.size() - 1, '+');
    body.append(i ? "&" : "").append(field);
  }
  return body;
}

void BM_DecodeHostileBody(benchmark::State& state, HostileBody kind) {
  ResetImage();
  std::vector<std::string> bodies;
  for (size_t length : kGrowthLengths) bodies.push_back(HostileBodyOf(kind, length));
  for (auto _ : state) benchmark::DoNotOptimize(DecodeFormPost(bodies.back()));
  const char* const names[] = {"64k_ms", "256k_ms", "1M_ms"};
  double ns[3] = {};
  for (size_t i = 0; i < bodies.size(); ++i) {
    ns[i] = FloorNanoseconds(3, [&] { benchmark::DoNotOptimize(DecodeFormPost(bodies[i])); });
    state.counters[names[i]] = ns[i] / 1e6;
  }
  state.counters["growth_256k"] = ns[0] > 0 ? ns[1] / ns[0] : 0;
  state.counters["growth_1M"] = ns[0] > 0 ? ns[2] / ns[0] : 0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bodies.back().size()));
}
BENCHMARK_CAPTURE(BM_DecodeHostileBody, separators, HostileBody::kSeparators)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeHostileBody, one_name, HostileBody::kOneName)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeHostileBody, one_name_long, HostileBody::kOneNameLong)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeHostileBody, refused_commands, HostileBody::kRefused)->Unit(benchmark::kMillisecond);

}  // namespace
