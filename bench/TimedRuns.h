#pragma once
// The iterations of a benchmark timed by wall clock, each run's time both
// reported to the benchmark (manual time) and kept in the figure whose
// median and spread the program prints with its goals.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/Figures.h"

namespace benchsupport {

template <typename Work>
void timedRuns(benchmark::State& state, Figure& figure, Work work) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(ms / 1000);
    figure.add(ms);
  }
}

}  // namespace benchsupport
