// For the tests of waits that keep the user-interface thread answering: a record of the socket
// waits one thread begins (through the socket layer's seam) and of its rounds of pumping, in their
// order, so that a test sees from that order, whatever the machine's speed, that every wait lasted
// a slice at most and that a round of pumping came before each; and a scripted user who notes his
// rounds there.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <thread>
#include <vector>

#include "platform/net.h"
#include "platform/scripted_ui.h"
#include "tests/net_seams.h"

class SliceRecord {
 public:
  // Notes the waits of the thread that makes the record, for its life.
  SliceRecord() : thread_(std::this_thread::get_id()), seams_(Noting()) {}
  SliceRecord(const SliceRecord&) = delete;
  SliceRecord& operator=(const SliceRecord&) = delete;

  // A round of pumping, told on the record's thread.
  void Round() { events_.push_back(kRound); }
  // Forgets what came so far.
  void Restart() { events_.clear(); }
  std::size_t Waits() const {
    std::size_t n = 0;
    for (int e : events_) n += e != kRound ? 1 : 0;
    return n;
  }

  // Whether each wait since the restart waited at most `sliceMs` and came after a round that
  // followed the wait before it; and there was at least one wait.
  ::testing::AssertionResult PumpedBeforeEverySlice(int sliceMs) const {
    bool pumped = false;
    std::size_t wait = 0;
    for (int e : events_) {
      if (e == kRound) {
        pumped = true;
        continue;
      }
      ++wait;
      if (e < 0 || e > sliceMs)
        return ::testing::AssertionFailure()
               << "wait " << wait << " of " << Waits() << " had a limit of " << e << " ms";
      if (!pumped)
        return ::testing::AssertionFailure() << "wait " << wait << " of " << Waits() << " began without a round";
      pumped = false;
    }
    if (wait == 0) return ::testing::AssertionFailure() << "no wait";
    return ::testing::AssertionSuccess() << wait << " waits";
  }

 private:
  platform::net::TestSeams Noting() {
    platform::net::TestSeams seams;
    seams.waitBegins = [this](const platform::net::Socket*, int, int milliseconds) {
      if (std::this_thread::get_id() == thread_) events_.push_back(milliseconds);
    };
    return seams;
  }

  static constexpr int kRound = -2;  // a wait's limit is -1 or more
  const std::thread::id thread_;
  std::vector<int> events_;  // rounds and the waits' limits, touched by the record's thread only
  ScopedTestSeams seams_;    // last: made after, and gone before, what its seam touches
};

// The scripted user, who also notes each time the program asks for the system's own pending
// events (once in every round of pumping that finds none of ours queued) in the record of the
// waits of the user-interface thread.
class PumpCountingUi : public platform::ScriptedUi {
 public:
  SliceRecord slices;

 protected:
  bool PumpBackendEvent() override {
    slices.Round();
    return false;
  }
};
