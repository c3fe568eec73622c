// Waiting in a test for state that another thread brings about: the test decides from that
// state, and the cap only ends a wait whose server is stuck.
#pragma once
#include <functional>
#include <thread>

// One short pause of the test's own thread.
inline void PauseMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Whether `holds` comes true within about `capMs`.
inline bool Until(const std::function<bool()>& holds, int capMs = 60000) {
  for (int i = 0; i < capMs && !holds(); ++i) PauseMs(1);
  return holds();
}
