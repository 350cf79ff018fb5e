// QEL_ConcreteStorageExtent and QEL_ConcreteComponent enumerated by a client
// through the test object manager, with the provider's test build over 2
// simulated controllers of 64 drives and 16 logical drives each, against
// the chunk listing they are built on: "GetPartition" run for every drive
// the provider holds, through the storage gateway, in the same run. The
// extents should stay within 1.5 times the listing, the association within
// twice it. Each figure is the median wall time of its repetitions with the
// spread; the goals are printed after the runs. The program asserts nothing.
//
// The full controller kind runs its second bus as a plain SCSI channel, so
// the provider sees the drives of the first bus of each controller.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/Figures.h"
#include "bench/LoadedProvider.h"
#include "bench/TimedRuns.h"
#include "sim/cmpi/ExtentClassList.h"

namespace {

using benchsupport::Figure;

constexpr int kRepetitions = 9;

benchsupport::LoadedProvider* provider = nullptr;
Figure listingMs, extentsMs, componentMs;
size_t listed = 0, extents = 0, pairs = 0;

// The runs of the work, once the provider has come up.
template <typename Work>
void timed(benchmark::State& state, Figure& figure, Work work) {
  if (!provider->ready) {
    state.SkipWithError("the provider's storage side did not come up");
    return;
  }
  benchsupport::timedRuns(state, figure, work);
}

void ChunkListingOfEveryDrive(benchmark::State& state) {
  auto run = reinterpret_cast<long (*)(const char*)>(provider->host->symbol("kalvorinTestRunOnEveryDrive"));
  timed(state, listingMs, [&] { listed = static_cast<size_t>(run("GetPartition")); });
  state.counters["drives"] = static_cast<double>(listed);
}

void ConcreteStorageExtents(benchmark::State& state) {
  timed(state, extentsMs, [] { extents = provider->enumerate("QEL_ConcreteStorageExtent"); });
  state.counters["instances"] = static_cast<double>(extents);
}

void ConcreteComponents(benchmark::State& state) {
  timed(state, componentMs, [] { pairs = provider->enumerate("QEL_ConcreteComponent"); });
  state.counters["pairs"] = static_cast<double>(pairs);
}

void goal(const char* what, const Figure& figure, double times) {
  const double limit = times * listingMs.median();
  std::printf("  %-28s %9.2f ms goal <= %9.2f ms (%.1f x the listing %.2f ms): %s\n", what, figure.median(), limit,
              times, listingMs.median(), benchsupport::verdict(figure.median() <= limit));
}

void printGoals() {
  if (listingMs.empty() || extentsMs.empty() || componentMs.empty()) return;
  std::printf("\nFigures: median ms per call (lowest-highest, runs), %s.\n",
              provider->quiet ? "the provider's monitor held asleep" : "the provider's monitor polling beside");
  std::printf(" GetPartition on %zu drives: %s\n", listed, listingMs.text().c_str());
  std::printf(" QEL_ConcreteStorageExtent (%zu instances): %s\n", extents, extentsMs.text().c_str());
  std::printf(" QEL_ConcreteComponent (%zu pairs): %s\n", pairs, componentMs.text().c_str());
  std::printf("\nGoals:\n");
  goal("QEL_ConcreteStorageExtent", extentsMs, 1.5);
  goal("QEL_ConcreteComponent", componentMs, 2.0);
}

}  // namespace

int main(int argc, char** argv) {
  for (auto [name, function] : {std::pair<const char*, void (*)(benchmark::State&)>{"ChunkListingOfEveryDrive",
                                                                                    ChunkListingOfEveryDrive},
                                {"ConcreteStorageExtents", ConcreteStorageExtents},
                                {"ConcreteComponents", ConcreteComponents}}) {
    benchmark::RegisterBenchmark(name, function)
        ->Iterations(1)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)
        ->UseManualTime()->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  provider = new benchsupport::LoadedProvider({2, 64, 16, 0x1000}, cmpisim::addExtentClasses);
  const size_t ran = benchmark::RunSpecifiedBenchmarks();
  printGoals();
  const bool measured = provider->ready && ran != 0;
  delete provider;
  benchmark::Shutdown();
  return measured ? 0 : 1;
}
