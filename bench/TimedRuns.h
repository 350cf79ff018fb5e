#pragma once
// The iterations of a benchmark timed by wall clock, each run's time both
// reported to the benchmark (manual time) and kept in the figure whose
// median and spread the program prints with its goals.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/Figures.h"

namespace benchsupport {

// The wall time of one call of `work`, in ms.
template <typename Work>
double wallMs(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

template <typename Work>
void timedRuns(benchmark::State& state, Figure& figure, Work work) {
  for (auto _ : state) {
    const double ms = wallMs(work);
    state.SetIterationTime(ms / 1000);
    figure.add(ms);
  }
}

}  // namespace benchsupport
