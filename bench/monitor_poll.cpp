// The RAID monitor's quiet comparing pass over 8 simulated controllers of 256
// drives: every controller's event list is fetched and found empty, no
// refresh is due, nothing is compared. Per pass: the calling thread's CPU
// and the FIBs it took; beside it the CPU of one configuration read
// (getSystemConfig with its text) on the same machine. The goals (under
// 1 ms and under 2 % of the read) are printed with their figures. The
// program asserts nothing.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>

#include "CIM_Providers/monitor/RezRaidMonitor.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "bench/Figures.h"
#include "bench/MonitorMachine.h"
#include "rezapi/os/sync/FaosSync.h"

namespace {

constexpr uint32_t kControllers = 8;
constexpr uint32_t kDrives = 256;

double readCpuMs = 0;
double passCpuMs = 0;
double passKernelMs = 0;
double passSwitches = 0;
double waitsAloneCpuMs = 0;

// The calling thread's kernel time and its voluntary context switches (each
// one a sleep or wait it gave the processor up for).
struct KernelShare {
  double seconds = 0;
  double switches = 0;
};
KernelShare threadKernelShare() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return {static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) / 1e6,
          static_cast<double>(usage.ru_nvcsw)};
}

// The monitor's own files under a scratch folder, its clock standing still
// (no timer comes due while the passes run).
struct MonitorFiles {
  MonitorFiles() : clock(1797114624) {
    char pattern[] = "/tmp/benchmonitorfiles.XXXXXX";
    if (mkdtemp(pattern) == nullptr) abort();
    root = pattern;
    for (const char* dir : {"/usr", "/usr/Brevlan", "/var", "/var/log", "/tmp"}) mkdir((root + dir).c_str(), 0755);
    CIM_NS::setSystemRoot(root);
    CIM_NS::setSystemClock(&clock);
  }
  ~MonitorFiles() {
    CIM_NS::setSystemClock(nullptr);
    CIM_NS::setSystemRoot("");
    std::system(("rm -rf " + root).c_str());
  }
  std::string root;
  CIM_NS::ManualClock clock;
};

void BM_QuietPoll(benchmark::State& state) {
  benchsupport::MonitorMachine machine(kControllers, kDrives);
  MonitorFiles files;
  STORLIB_NS::QelLib library;
  CIM_NS::RezRaidMonitor monitor(&library);
  monitor.initRunningTasksTable();
  // The start pass describes every controller and drive first seen: more
  // records than the default queue holds, and no listener takes them here,
  // so with the clock standing still a full queue would wait for room for
  // ever.
  monitor.eventCollection->setMaxSize(1 << 20);
  monitor.poll(CIM_NS::RezRaidMonitor::CHECK_CONFIG, *monitor.eventCollection);
  // The first comparing pass refreshes; from then on nothing is due.
  monitor.poll(CIM_NS::RezRaidMonitor::COMPARE_CONFIG, *monitor.eventCollection);
  monitor.getEvents(0);
  monitor.lastRefreshTime = 1;

  // Every fifth pass is followed by its reference: as many of the library's
  // own 50 ms sleeps as that pass gave the processor up for, with nothing
  // else. Taken in turn, both meet the same load, so the pass's own work
  // shows as the difference of their medians.
  benchsupport::Figure passCpu, waitsCpu;
  int64_t passes = 0;
  const uint64_t fibsBefore = machine.fibs();
  double passKernel = 0, switches = 0;
  for (auto _ : state) {
    const KernelShare atStart = threadKernelShare();
    const double before = benchsupport::threadCpuSeconds();
    monitor.poll(CIM_NS::RezRaidMonitor::COMPARE_CONFIG, *monitor.eventCollection);
    passCpu.add((benchsupport::threadCpuSeconds() - before) * 1000);
    const KernelShare atEnd = threadKernelShare();
    passKernel += atEnd.seconds - atStart.seconds;
    switches += atEnd.switches - atStart.switches;
    if (passes++ % 5 != 0) continue;
    state.PauseTiming();
    const unsigned sleeps = static_cast<unsigned>(atEnd.switches - atStart.switches);
    const double waitsBefore = benchsupport::threadCpuSeconds();
    for (unsigned i = 0; i < sleeps; ++i) STORLIB_NS::faos_Sleep(50);
    waitsCpu.add((benchsupport::threadCpuSeconds() - waitsBefore) * 1000);
    state.ResumeTiming();
  }
  passCpuMs = passCpu.median();
  waitsAloneCpuMs = waitsCpu.median();
  passKernelMs = passKernel * 1000 / static_cast<double>(passes);
  passSwitches = switches / static_cast<double>(passes);
  state.counters["cpu_ms_per_pass"] = passCpuMs;
  state.counters["fibs_per_pass"] = static_cast<double>(machine.fibs() - fibsBefore) / static_cast<double>(passes);
  state.counters["events"] = monitor.getNumberOfEvents();

  char* text = nullptr;
  const double before = benchsupport::threadCpuSeconds();
  library.getSystemConfig(&text);
  readCpuMs = (benchsupport::threadCpuSeconds() - before) * 1000;
  library.freeBuffer(text);
  state.counters["read_cpu_ms"] = readCpuMs;
}
BENCHMARK(BM_QuietPoll)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const size_t ran = benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Without a pass measured there is no figure, so no goal is judged.
  if (ran == 0) {
    std::printf("\nNo quiet monitor pass was measured: no goal judged\n");
    return 1;
  }
  const double share = readCpuMs > 0 ? passCpuMs * 100 / readCpuMs : 0;
  std::printf("\nQuiet monitor pass, %u controllers x %u drives: %.3f ms CPU per pass (goal under 1 ms: %s)\n",
              kControllers, kDrives, passCpuMs, passCpuMs < 1.0 ? "met" : "MISSED");
  std::printf("  of which in the kernel %.3f ms, over %.1f waits per pass (the library's event-poll sleeps)\n",
              passKernelMs, passSwitches);
  // Below the waits' own cost the difference is noise, not work.
  const double ownWork = passCpuMs - waitsAloneCpuMs;
  if (ownWork > 0) {
    std::printf("  the same waits alone, after each pass: %.3f ms CPU; the pass's own work: %.3f ms\n",
                waitsAloneCpuMs, ownWork);
  } else {
    std::printf("  the same waits alone, after each pass: %.3f ms CPU; the pass's own work is within their spread\n",
                waitsAloneCpuMs);
  }
  std::printf("  against one configuration read, %.1f ms CPU: %.2f %% (goal under 2 %%: %s)\n", readCpuMs, share,
              share < 2.0 ? "met" : "MISSED");
  return 0;
}
