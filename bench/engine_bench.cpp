// Keys through the key machine beside a loop that only copies the same key bytes, and the
// reset of the image beside a plain clear of its bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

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

void BM_HandleKey(benchmark::State& state) {
  ResetImage();
  const std::string keys = KeyMix();
  KeyTerminal() = 1;
  KeyContext.current_terminal = 1;
  for (auto _ : state) {
    for (char k : keys) {
      KeyContext.key_word = static_cast<uint8_t>(k);
      HandleKey();
    }
    benchmark::DoNotOptimize(EntryRecords[0]);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
  state.SetLabel("keys through HandleKey");
}
BENCHMARK(BM_HandleKey);

void BM_CopyKeys(benchmark::State& state) {
  const std::string keys = KeyMix();
  char line[kEntryLineColumns] = {};
  for (auto _ : state) {
    size_t at = 0;
    for (char k : keys) {
      line[at] = k;
      at = at + 1 == sizeof line ? 0 : at + 1;
      benchmark::DoNotOptimize(line);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
  state.SetLabel("key bytes copied");
}
BENCHMARK(BM_CopyKeys);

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
