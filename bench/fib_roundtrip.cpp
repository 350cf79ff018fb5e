// Round trip of a container command (configuration age) through the export
// frame, the container-command and FIB senders and the controller simulator,
// in calls per second; beside it the simulator's own cost for the same FIB,
// so that the library's overhead per call is the difference of the two. The
// round trip runs twice: on the common path (the log directory present and
// watched, the trace files absent) and on the fallback path (no log
// directory, looked for again at most 64 times per 50 ms).

#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string.h>

#include <string>

#include "bench/SimulatedChannel.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/os/driver/FauxOpenSup.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/vocabulary/RezFib.h"
#include "sim/ControllerSimulator.h"

using namespace STORLIB_NS;

namespace {

using benchsupport::SimulatedChannel;

SimulatedChannel& bench() {
  static SimulatedChannel b("/tmp/benchfib.XXXXXX", {"/var", "/var/lock", "/var/log"});
  return b;
}

void throughLibrary(benchmark::State& state) {
  SimulatedChannel& b = bench();
  for (auto _ : state) {
    uint32_t age = 0;
    unsigned int status = RezRunExport("BenchGetConfigAge", b.handle, RezAccessClass::Query, REZ_FRAME_FULL,
                                       [&age](REZAPI_CONTEXT* ctx) -> unsigned int {
                                         age = CT_GetConfigAge(ctx);
                                         return 1;
                                       });
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(age);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ContainerCommandThroughLibrary_LogDirectoryWatched(benchmark::State& state) { throughLibrary(state); }
BENCHMARK(BM_ContainerCommandThroughLibrary_LogDirectoryWatched);

// The log directory moved away for the run and put back after it.
void BM_ContainerCommandThroughLibrary_NoLogDirectory(benchmark::State& state) {
  const std::string directory = bench().root + "/var/log";
  if (rename(directory.c_str(), (directory + ".away").c_str()) != 0) {
    state.SkipWithError("the log directory could not be moved away");
    return;
  }
  throughLibrary(state);
  rename((directory + ".away").c_str(), directory.c_str());
}
BENCHMARK(BM_ContainerCommandThroughLibrary_NoLogDirectory);

void BM_SimulatorAnswerOnly(benchmark::State& state) {
  SimulatedChannel& b = bench();
  _FIB fib;
  for (auto _ : state) {
    memset(fib.bytes, 0, sizeof fib.bytes);
    setRecordU32(fib.bytes, 0, 0x100001u);  // StateFlags, as the sender sets them
    setFibCommand(fib.bytes, 500);
    setFibStructType(fib.bytes, 1);
    setFibSize(fib.bytes, 2016);
    setFibFibSize(fib.bytes, 2048);
    setRecordU32(fib.bytes, 32, 2);
    setRecordU32(fib.bytes, 36, 11);
    setRecordU32(fib.bytes, 52, 0xFFFFFFFFu);
    int rc = b.sim.ioctl(b.ctx.pCommContext->fd, REZCTL_SEND_LARGE_FIB, &fib);
    benchmark::DoNotOptimize(rc);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SimulatorAnswerOnly);

}  // namespace

BENCHMARK_MAIN();
