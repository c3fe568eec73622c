// For the tests of waits that keep the user-interface thread answering: an injected clock that
// runs with the monotonic one, a scripted user who notes each round of pumping, and the check
// that the rounds came at least once per slice of the time waited.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/net.h"
#include "platform/scripted_ui.h"
#include "platform/system.h"

// Installs, for its life, a clock that starts at the real time and runs with the monotonic
// clock, so that a change of the system's time cannot upset a count against it.
class SteadyClock {
 public:
  SteadyClock() {
    const std::int64_t start = platform::NowMilliseconds();
    const long long base = platform::net::MonotonicMs();
    platform::SetClock([start, base] { return start + (platform::net::MonotonicMs() - base); });
  }
  ~SteadyClock() { platform::SetClock(nullptr); }
  SteadyClock(const SteadyClock&) = delete;
  SteadyClock& operator=(const SteadyClock&) = delete;
};

// The scripted user, who also notes, by the injected clock, each time the program asks for the
// system's own pending events: once in every round of pumping that finds none of ours queued.
class PumpCountingUi : public platform::ScriptedUi {
 public:
  std::vector<std::int64_t> rounds;

  // Rounds at or after `since`.
  std::size_t RoundsSince(std::int64_t since) const {
    std::size_t n = 0;
    for (std::int64_t at : rounds) n += at >= since ? 1 : 0;
    return n;
  }

 protected:
  bool PumpBackendEvent() override {
    rounds.push_back(platform::NowMilliseconds());
    return false;
  }
};

// Whether `rounds` calls came in the `waitedMs` a wait took, at least one per slice of
// `sliceMs`: each slice may end up to a slice late on a busy machine, so the count is set
// against twice the slice.
inline ::testing::AssertionResult OncePerSlice(std::size_t rounds, std::int64_t waitedMs, int sliceMs) {
  if (static_cast<std::int64_t>(rounds) * 2 * sliceMs >= waitedMs) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << rounds << " rounds in " << waitedMs << " ms";
}
