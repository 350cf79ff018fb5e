// QEL_DiskDrive and QEL_DiskDriveSystemDevice enumerated by a client through
// the test object manager, with the provider's test build over 8 simulated
// controllers of 256 drives each: against the disk-drive view read from the
// provider's instance cache (QEL_DiskDriveView, the cache's drive objects
// handed out whole) and against the association's two ends, in the same
// run. The drives should stay within three times the view's read, the
// association within three times its two ends together.
//
// The full controller kind runs its second bus as a plain SCSI channel, so
// the provider sees the drives of the first bus of each controller; the
// counts are taken once the cache holds them all.
#include <benchmark/benchmark.h>

#include "bench/LoadedProvider.h"
#include "sim/cmpi/DriveClassList.h"

namespace {

constexpr uint32_t kControllers = 8, kDrivesEach = 256;

using Fixture = benchsupport::LoadedProvider;
Fixture* fixture = nullptr;

void enumerateClass(benchmark::State& state, const char* className, size_t expected) {
  if (!fixture->ready) {
    state.SkipWithError("the provider's storage side did not come up");
    return;
  }
  for (auto _ : state) {
    if (fixture->enumerate(className) != expected) {
      state.SkipWithError(className);
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * expected));
  state.counters["instances"] = static_cast<double>(expected);
}

void DiskDriveViewFromCache(benchmark::State& state) {
  enumerateClass(state, "QEL_DiskDriveView", fixture->drives);
}
BENCHMARK(DiskDriveViewFromCache)->Unit(benchmark::kMillisecond);

void DiskDrives(benchmark::State& state) { enumerateClass(state, "QEL_DiskDrive", fixture->drives); }
BENCHMARK(DiskDrives)->Unit(benchmark::kMillisecond);

void ControllerSystems(benchmark::State& state) {
  enumerateClass(state, "QEL_ControllerComputerSystem", kControllers);
}
BENCHMARK(ControllerSystems)->Unit(benchmark::kMillisecond);

void DiskDriveSystemDevice(benchmark::State& state) {
  enumerateClass(state, "QEL_DiskDriveSystemDevice", fixture->drives);
}
BENCHMARK(DiskDriveSystemDevice)->Unit(benchmark::kMillisecond);

}  // namespace

// The provider is stopped as the object manager stops it before the
// process ends, so none of its threads outlives the program's statics.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  fixture = new Fixture({kControllers, kDrivesEach, 64, 0x1000}, cmpisim::addDriveClasses);
  const size_t ran = benchmark::RunSpecifiedBenchmarks();
  const bool measured = fixture->ready && ran != 0;
  delete fixture;
  benchmark::Shutdown();
  return measured ? 0 : 1;
}
