// What an export costs above the driver call: RezSendReceiveFib and
// RezIsAdapterPausedEx on an opened handle of the simulated controller,
// against the simulator answering the same FIB directly. The difference of
// the two is the library's cost per call. The "LogsDefault" figures run with
// the trace files absent (their default state); the "LogsDisabled" ones after
// RezDisableDebugLogs, which lasts for the process, so they run last.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/os/driver/FauxCommContext.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/vocabulary/RezFib.h"
#include "rezapi/transport/RezFibTransport.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/adapter/RezOpenAdapter.h"
#include "sim/ControllerSimulator.h"

using namespace STORLIB_NS;

namespace {

constexpr uint16_t kIsAdapterPaused = 704;

struct OpenedController {
  OpenedController() : sim(rezsim::SimScenario::single()) {
    char pattern[] = "/tmp/benchexport.XXXXXX";
    root = mkdtemp(pattern);
    for (const char* dir : {"/var", "/var/log", "/var/lock", "/tmp", "/etc"}) mkdir((root + dir).c_str(), 0755);
    setSystemRoot(root);
    sim.install();
    sim.setFibLogging(false);
    unsigned int extra = 0;
    if (RezOpenAdapterA("kes0", nullptr, 20535, REZ_ACC_READ_WRITE, &handle, &extra) != 1) abort();
    fd = UtilGetContextFromHandle(handle)->pCommContext->fd;
  }
  ~OpenedController() {
    RezCloseAdapter(handle);
    sim.uninstall();
    setSystemRoot("");
    std::string command = "rm -rf " + root;
    if (system(command.c_str()) != 0) return;
  }
  std::string root;
  rezsim::ControllerSimulator sim;
  void* handle = nullptr;
  int fd = -1;
};

OpenedController& controller() {
  static OpenedController c;
  return c;
}

void pausedQuestion(_FIB& fib) {
  memset(fib.bytes, 0, FIB_SMALL_SIZE);
  setFibCommand(fib.bytes, kIsAdapterPaused);
  setFibStructType(fib.bytes, 1);
  setFibSize(fib.bytes, 4);
}

void sendReceiveFib(benchmark::State& state) {
  OpenedController& c = controller();
  _FIB fib;
  for (auto _ : state) {
    pausedQuestion(fib);
    benchmark::DoNotOptimize(RezSendReceiveFib(c.handle, &fib));
  }
}

void isAdapterPausedEx(benchmark::State& state) {
  OpenedController& c = controller();
  for (auto _ : state) {
    unsigned int paused = 0;
    benchmark::DoNotOptimize(RezIsAdapterPausedEx(c.handle, &paused));
    benchmark::DoNotOptimize(paused);
  }
}

// The simulator's handler for the same FIB, with the header the sender sets.
void simulatorHandler(benchmark::State& state) {
  OpenedController& c = controller();
  _FIB fib;
  for (auto _ : state) {
    pausedQuestion(fib);
    setRecordU32(fib.bytes, 0, 0x100001u);
    setFibFibSize(fib.bytes, FIB_SMALL_SIZE);
    benchmark::DoNotOptimize(c.sim.ioctl(c.fd, REZCTL_SENDFIB, &fib));
  }
}

void BM_SimulatorHandler(benchmark::State& state) { simulatorHandler(state); }
void BM_RezSendReceiveFib_LogsDefault(benchmark::State& state) { sendReceiveFib(state); }
void BM_RezIsAdapterPausedEx_LogsDefault(benchmark::State& state) { isAdapterPausedEx(state); }
void BM_RezSendReceiveFib_LogsDisabled(benchmark::State& state) {
  RezDisableDebugLogs();
  sendReceiveFib(state);
}
void BM_RezIsAdapterPausedEx_LogsDisabled(benchmark::State& state) {
  RezDisableDebugLogs();
  isAdapterPausedEx(state);
}

BENCHMARK(BM_SimulatorHandler);
BENCHMARK(BM_RezSendReceiveFib_LogsDefault);
BENCHMARK(BM_RezIsAdapterPausedEx_LogsDefault);
BENCHMARK(BM_RezSendReceiveFib_LogsDisabled);
BENCHMARK(BM_RezIsAdapterPausedEx_LogsDisabled);

}  // namespace

BENCHMARK_MAIN();
