// Round trip of a container command (configuration age) through the export
// frame, the container-command and FIB senders and the controller simulator,
// in calls per second; beside it the simulator's own cost for the same FIB,
// so that the library's overhead per call is the difference of the two.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string.h>

#include <string>

#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/ByteRecord.h"
#include "rezapi/CtControllerCommands.h"
#include "rezapi/FaosSync.h"
#include "rezapi/FauxOpenSup.h"
#include "rezapi/HandleTable.h"
#include "rezapi/KernelDriver.h"
#include "rezapi/RezApiFrame.h"
#include "rezapi/RezFib.h"
#include "sim/ControllerSimulator.h"

using namespace STORLIB_NS;

namespace {

struct Bench {
  Bench() : sim(rezsim::SimScenario::single()) {
    char pattern[] = "/tmp/benchfib.XXXXXX";
    root = mkdtemp(pattern);
    mkdir((root + "/var").c_str(), 0755);
    mkdir((root + "/var/lock").c_str(), 0755);
    setSystemRoot(root);
    sim.install();
    sim.setFibLogging(false);
    ctx.accessMode = 0;
    ctx.generalInfo.setFibSizes(true);
    faos_OpenChannelToAdapter(&ctx, L"kes0");
    ctx.hApiMutex = faos_CreateMutex("api");
    handle = UtilCreateHandle(&ctx);
  }
  ~Bench() {
    UtilDeleteHandle(handle);
    faos_CloseChannelToAdapter(&ctx);
    faos_DestroyMutex(ctx.hApiMutex);
    ctx.hApiMutex = nullptr;
    sim.uninstall();
    setSystemRoot("");
    std::string lockFile = root + "/var/lock/.kes0lock";
    unlink(lockFile.c_str());
    rmdir((root + "/var/lock").c_str());
    rmdir((root + "/var").c_str());
    rmdir(root.c_str());
  }
  std::string root;
  rezsim::ControllerSimulator sim;
  REZAPI_CONTEXT ctx;
  void* handle = nullptr;
};

Bench& bench() {
  static Bench b;
  return b;
}

void BM_ContainerCommandThroughLibrary(benchmark::State& state) {
  Bench& b = bench();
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
BENCHMARK(BM_ContainerCommandThroughLibrary);

void BM_SimulatorAnswerOnly(benchmark::State& state) {
  Bench& b = bench();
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
