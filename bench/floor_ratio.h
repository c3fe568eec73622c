// A path beside its floor in one run: both timed by hand in thread CPU time (the benchmarks
// report CPU time) and shown as counters of the path's run.
#pragma once
#include <benchmark/benchmark.h>
#include <time.h>

inline double ThreadCpuNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Mean CPU nanoseconds of `timed` over `rounds` rounds, `untimed` run before each round.
template <typename Untimed, typename Timed>
double FloorNanoseconds(int rounds, Untimed untimed, Timed timed) {
  double spent = 0;
  for (int i = 0; i < rounds; ++i) {
    untimed();
    double begin = ThreadCpuNanoseconds();
    timed();
    spent += ThreadCpuNanoseconds() - begin;
  }
  return spent / rounds;
}

// The same without an untimed part, the rounds timed together: a floor of a few hundred
// nanoseconds is not lost in the clock's own cost.
template <typename Timed>
double FloorNanoseconds(int rounds, Timed timed) {
  double begin = ThreadCpuNanoseconds();
  for (int i = 0; i < rounds; ++i) timed();
  return (ThreadCpuNanoseconds() - begin) / rounds;
}

// CPU time the path spends inside the benchmark loop, outside any untimed part.
struct PathClock {
  double spent = 0;
  double begin = 0;
  void Start() { begin = ThreadCpuNanoseconds(); }
  void Stop() { spent += ThreadCpuNanoseconds() - begin; }
};

// "path_ns" and "floor_ns" per iteration, and "ratio", the path over its floor.
inline void ReportFloor(benchmark::State& state, const PathClock& path, double floor_ns) {
  double path_ns = state.iterations() ? path.spent / static_cast<double>(state.iterations()) : 0;
  state.counters["path_ns"] = path_ns;
  state.counters["floor_ns"] = floor_ns;
  state.counters["ratio"] = floor_ns > 0 ? path_ns / floor_ns : 0;
}
