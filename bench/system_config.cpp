// getSystemConfig(char**) over 8 simulated controllers of 64 and of 256
// drives, each with 64 logical drives of 4 to 16 chunks: the first build
// (a new library object, which opens every controller) and the rebuild (the
// same object again, which takes the open handles over), in ms per call,
// FIBs per call and XML MB/s. Beside them one container-command round trip
// through the export frame on the same simulated machine. After the runs
// the goals are printed with their figures and whether each is met; the
// program asserts nothing. The FIB log is off; FIBs are counted by the
// simulator.

#include <benchmark/benchmark.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/os/driver/FauxOpenSup.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "sim/ControllerSimulator.h"
#include "sim/scenarios/SimBenchScenario.h"

using namespace STORLIB_NS;

namespace {

using Clock = std::chrono::steady_clock;

// The simulated machine under a scratch root, with a channel of its own to
// the first controller for the round trip.
class Machine {
 public:
  explicit Machine(const rezsim::SimBenchShape& shape) : drives_(shape.drives) {
    char pattern[] = "/tmp/benchsyscfg.XXXXXX";
    root_ = mkdtemp(pattern);
    for (const char* dir : {"/var", "/var/lock", "/var/log", "/tmp"}) mkdir((root_ + dir).c_str(), 0755);
    setSystemRoot(root_);
    sim_ = std::make_unique<rezsim::ControllerSimulator>(rezsim::simBenchMachine(shape));
    sim_->install();
    sim_->setFibLogging(false);
    ctx_.accessMode = 0;
    ctx_.generalInfo.setFibSizes(true);
    faos_OpenChannelToAdapter(&ctx_, L"kes0");
    ctx_.hApiMutex = faos_CreateMutex("api");
    handle_ = UtilCreateHandle(&ctx_);
  }
  ~Machine() {
    UtilDeleteHandle(handle_);
    faos_CloseChannelToAdapter(&ctx_);
    faos_DestroyMutex(ctx_.hApiMutex);
    ctx_.hApiMutex = nullptr;
    sim_->uninstall();
    sim_.reset();
    setSystemRoot("");
    nftw(root_.c_str(), [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 16,
         FTW_DEPTH | FTW_PHYS);
  }
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  uint32_t drives() const { return drives_; }
  uint64_t fibs() const { return sim_->fibCount(); }
  void* handle() const { return handle_; }

 private:
  uint32_t drives_;
  std::string root_;
  std::unique_ptr<rezsim::ControllerSimulator> sim_;
  REZAPI_CONTEXT ctx_;
  void* handle_ = nullptr;
};

// One machine at a time: the simulator takes the process's driver seam.
std::unique_ptr<Machine> current;
Machine& machineWith(uint32_t drives) {
  if (!current || current->drives() != drives) {
    current.reset();
    rezsim::SimBenchShape shape;
    shape.drives = drives;
    current = std::make_unique<Machine>(shape);
  }
  return *current;
}

struct Figures {
  double buildMs = 0, rebuildMs = 0;
  double buildFibs = 0, rebuildFibs = 0;
  double xmlBytes = 0;
  double roundTripUs = 0;
};
std::map<uint32_t, Figures> figures;  // by drives per controller

struct CallCost {
  double seconds = 0;
  uint64_t fibs = 0;
  size_t xmlBytes = 0;

  void add(const CallCost& other) {
    seconds += other.seconds;
    fibs += other.fibs;
    xmlBytes += other.xmlBytes;
  }
};

CallCost timedBuild(Machine& machine, QelLib& lib, char*& text) {
  const uint64_t fibsBefore = machine.fibs();
  const Clock::time_point start = Clock::now();
  Ret ret = lib.getSystemConfig(&text);
  CallCost cost;
  cost.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  cost.fibs = machine.fibs() - fibsBefore;
  cost.xmlBytes = text != nullptr && ret.getReturn() == 0 ? std::strlen(text) : 0;
  return cost;
}

void report(benchmark::State& state, const CallCost& total, double& ms, double& fibs, double* xmlBytes) {
  const double n = static_cast<double>(state.iterations());
  if (n == 0) return;
  ms = total.seconds * 1000 / n;
  fibs = static_cast<double>(total.fibs) / n;
  state.counters["FIBs"] = fibs;
  if (xmlBytes != nullptr) *xmlBytes = static_cast<double>(total.xmlBytes) / n;
  state.counters["XML_MB/s"] = static_cast<double>(total.xmlBytes) / total.seconds / 1e6;
}

// A new library object each time: every controller is opened and read.
void BM_FirstBuild(benchmark::State& state) {
  const uint32_t drives = static_cast<uint32_t>(state.range(0));
  Machine& machine = machineWith(drives);
  CallCost total;
  for (auto _ : state) {
    QelLib lib;
    char* text = nullptr;
    const CallCost cost = timedBuild(machine, lib, text);
    state.SetIterationTime(cost.seconds);
    total.add(cost);
    lib.freeBuffer(text);
  }
  Figures& f = figures[drives];
  report(state, total, f.buildMs, f.buildFibs, &f.xmlBytes);
}

// The same library object again: the handles of the previous tree are
// taken over, nothing is opened.
void BM_Rebuild(benchmark::State& state) {
  const uint32_t drives = static_cast<uint32_t>(state.range(0));
  Machine& machine = machineWith(drives);
  QelLib lib;
  char* text = nullptr;
  lib.getSystemConfig(&text);
  CallCost total;
  for (auto _ : state) {
    const CallCost cost = timedBuild(machine, lib, text);
    state.SetIterationTime(cost.seconds);
    total.add(cost);
  }
  lib.freeBuffer(text);
  Figures& f = figures[drives];
  report(state, total, f.rebuildMs, f.rebuildFibs, nullptr);
}

// One container command (configuration age) through the export frame, the
// container-command and FIB senders and the simulator.
void BM_ContainerRoundTrip(benchmark::State& state) {
  const uint32_t drives = static_cast<uint32_t>(state.range(0));
  Machine& machine = machineWith(drives);
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    uint32_t age = 0;
    unsigned int status = RezRunExport("BenchGetConfigAge", machine.handle(), RezAccessClass::Query, REZ_FRAME_FULL,
                                       [&age](REZAPI_CONTEXT* ctx) -> unsigned int {
                                         age = CT_GetConfigAge(ctx);
                                         return 1;
                                       });
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(age);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (state.iterations() > 0) figures[drives].roundTripUs = seconds * 1e6 / static_cast<double>(state.iterations());
}

void registerFor(uint32_t drives) {
  benchmark::RegisterBenchmark("BM_ContainerRoundTrip", BM_ContainerRoundTrip)->Arg(drives);
  benchmark::RegisterBenchmark("BM_FirstBuild", BM_FirstBuild)->Arg(drives)->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Rebuild", BM_Rebuild)->Arg(drives)->UseManualTime()->Unit(benchmark::kMillisecond);
}

void goal(const char* what, double figure, double limit, const char* unit, const std::string& reference) {
  std::printf("  %-44s %10.2f %s  goal <= %10.2f %s (%s): %s\n", what, figure, unit, limit, unit, reference.c_str(),
              figure <= limit ? "met" : "MISSED");
}

void printGoals() {
  std::printf("\nGoals (8 controllers, 64 logical drives of 4-16 chunks each):\n");
  for (const auto& entry : figures) {
    const Figures& f = entry.second;
    const std::string shape = "8 x " + std::to_string(entry.first);
    std::printf(" %s drives: build %.2f ms, %.0f FIBs; rebuild %.2f ms, %.0f FIBs; XML %.0f bytes, %.1f MB/s; "
                "round trip %.2f us\n",
                shape.c_str(), f.buildMs, f.buildFibs, f.rebuildMs, f.rebuildFibs, f.xmlBytes,
                f.buildMs > 0 ? f.xmlBytes / (f.buildMs * 1000) : 0.0, f.roundTripUs);
    char reference[96];
    std::snprintf(reference, sizeof reference, "2 x %.0f FIBs x %.2f us", f.buildFibs, f.roundTripUs);
    goal((shape + ": first build").c_str(), f.buildMs, 2 * f.buildFibs * f.roundTripUs / 1000, "ms", reference);
    std::snprintf(reference, sizeof reference, "the first build");
    goal((shape + ": rebuild").c_str(), f.rebuildMs, f.buildMs, "ms", reference);
  }
  const auto small = figures.find(64), large = figures.find(256);
  if (small != figures.end() && large != figures.end()) {
    char reference[96];
    std::snprintf(reference, sizeof reference, "4.5 x the 8 x 64 build of %.2f ms", small->second.buildMs);
    goal("8 x 256 build against 8 x 64", large->second.buildMs, 4.5 * small->second.buildMs, "ms", reference);
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerFor(64);
  registerFor(256);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  current.reset();
  printGoals();
  return 0;
}
