// g++ marks every basic block with a call to __sanitizer_cov_trace_pc (-fsanitize-coverage=
// trace-pc), a form the libFuzzer of Debian's clang refuses. The link wraps that call to here,
// where each block's address picks a counter in a table handed to libFuzzer as its own.
#include <cstddef>
#include <cstdint>

extern "C" void __sanitizer_cov_8bit_counters_init(uint8_t* start, uint8_t* stop);

namespace {
constexpr size_t kCounterSlots = size_t{1} << 18;
alignas(64) uint8_t g_counters[kCounterSlots];
}  // namespace

extern "C" __attribute__((no_sanitize_coverage, no_sanitize("address", "undefined"))) void
__wrap___sanitizer_cov_trace_pc() {
  auto pc = reinterpret_cast<uintptr_t>(__builtin_return_address(0));
  g_counters[(pc ^ (pc >> 18)) & (kCounterSlots - 1)]++;
}

__attribute__((constructor, no_sanitize_coverage)) static void RegisterCounters() {
  __sanitizer_cov_8bit_counters_init(g_counters, g_counters + kCounterSlots);
}
