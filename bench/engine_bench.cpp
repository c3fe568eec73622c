// Keys through the key machine beside a loop that only copies the same key bytes (the pair and
// its ratio in one benchmark), and the reset of the image beside a plain clear of its bytes.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstring>
#include <string>

#include "bench/floor_ratio.h"
#include "engine/command_text.h"
#include "engine/entry.h"
#include "engine/image.h"
#include "engine/reset.h"

namespace {

// A mix of typed commands: memory display and write, fieldless and unknown commands, the
// groups' edges and numbers outside them.
const char* const kCommands[] = {
    "*02300400000", "*0240040001012#", "*001#",  "*9200#", "*299#",  "*189#",
    "*9539#",       "*9491#",          "*9254#", "*860#",  "*9423#", "*02300400005",
};

std::string KeyMix() {
  std::string keys;
  for (const char* c : kCommands) keys += c;
  return keys;
}

void TypeKeys(const std::string& keys) {
  for (char k : keys) {
    KeyContext.key_word = static_cast<uint8_t>(k);
    HandleKey();
  }
  benchmark::DoNotOptimize(EntryRecords[0]);
}

// The floor: each key byte stored once into a line, as the key machine would at the least.
void CopyKeys(const std::string& keys, char (&line)[kEntryLineColumns]) {
  size_t at = 0;
  for (char k : keys) {
    line[at] = k;
    at = at + 1 == sizeof line ? 0 : at + 1;
    benchmark::DoNotOptimize(line);
  }
  benchmark::ClobberMemory();
}

// The key mix through HandleKey beside its floor, both timed in every iteration on the thread's
// CPU clock, in batches long enough to hide the clock's own cost. The counters give one pass of
// the mix and one copy of its bytes in nanoseconds, and their ratio.
void BM_KeyMixBesideCopy(benchmark::State& state) {
  constexpr int kMixRounds = 64;
  constexpr int kCopyRounds = 4096;
  ResetImage();
  const std::string keys = KeyMix();
  KeyTerminal() = 1;
  KeyContext.current_terminal = 1;
  char line[kEntryLineColumns] = {};
  double mix_ns = 0, copy_ns = 0;
  for (auto _ : state) {
    const double begin = ThreadCpuNanoseconds();
    for (int i = 0; i < kMixRounds; ++i) TypeKeys(keys);
    const double typed = ThreadCpuNanoseconds();
    for (int i = 0; i < kCopyRounds; ++i) CopyKeys(keys, line);
    const double copied = ThreadCpuNanoseconds();
    mix_ns += (typed - begin) / kMixRounds;
    copy_ns += (copied - typed) / kCopyRounds;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["mix_ns"] = mix_ns / n;
  state.counters["copy_ns"] = copy_ns / n;
  state.counters["ratio"] = mix_ns / copy_ns;
  state.counters["keys"] = static_cast<double>(keys.size());
  state.SetLabel("keys through HandleKey beside a copy of the key bytes");
}
BENCHMARK(BM_KeyMixBesideCopy)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_ResetImage(benchmark::State& state) {
  for (auto _ : state) {
    ResetImage();
    benchmark::ClobberMemory();
  }
  state.SetLabel("ResetImage");
}
BENCHMARK(BM_ResetImage);

void BM_ClearImageBytes(benchmark::State& state) {
  for (auto _ : state) {
    for (int e = 0; e < kImageAreaCount; ++e) std::memset(ImageAreaAddress[e], 0, ImageAreaSize[e]);
    benchmark::ClobberMemory();
  }
  state.SetLabel("plain clear of every area");
}
BENCHMARK(BM_ClearImageBytes);

}  // namespace
