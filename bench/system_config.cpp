// getSystemConfig(char**) over simulated machines of the benchmark kind (64
// logical drives of 4 to 16 chunks per controller): the first build (a new
// library object, which opens every controller) and the rebuild (the same
// object again, which takes the open handles over). Per call: wall time, the
// calling thread's CPU, the calling thread's waits (its sleeps through the
// clock seam: the 50 ms polls of semaphores and mutexes) and the FIBs the
// simulator answered. The first build's CPU is set beside the CPU of its own
// FIBs: recorded from one first build and sent again, exactly those and in
// their order, straight to the simulator (bench/FibReplay.h); beside them
// too the CPU of one container round trip through the library. Machines: 8
// controllers of 64 and of 256 drives, and 1, 2 and 4 controllers of 64
// drives, so that the CPU per controller shows whether it stays flat as
// controllers are added. The per-controller CPU of 1 and 8 controllers is
// also measured with the two machines alternated in every repetition, so
// that both see the same moment of a shared machine; the ratio is taken
// within each repetition. Each figure is the median of its repetitions with
// the spread; after the runs the goals are printed with their figures and
// references. The program asserts nothing.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "bench/FibReplay.h"
#include "bench/Figures.h"
#include "bench/RoundTrip.h"
#include "bench/ScratchRoot.h"
#include "bench/WaitLedger.h"
#include "sim/ControllerSimulator.h"
#include "sim/scenarios/SimBenchScenario.h"

using namespace STORLIB_NS;
using benchsupport::Figure;

namespace {

using Clock = std::chrono::steady_clock;
using Shape = std::pair<uint32_t, uint32_t>;  // controllers, drives per controller

constexpr int kRepetitions = 15;
constexpr int kRoundTripsPerFigure = 2000;

benchsupport::WaitLedger* ledger = nullptr;

// The simulated machine under a scratch root, with a channel of its own to
// the first controller for the round trips.
class Machine {
 public:
  explicit Machine(const Shape& shape) : shape_(shape), root_("/tmp/benchsyscfg.XXXXXX") {
    rezsim::SimBenchShape bench;
    bench.controllers = shape.first;
    bench.drives = shape.second;
    sim_ = std::make_unique<rezsim::ControllerSimulator>(rezsim::simBenchMachine(bench));
    sim_->install();
    sim_->setFibLogging(false);
    roundTrip_ = std::make_unique<benchsupport::RoundTrip>();
    replay_ = std::make_unique<benchsupport::FibReplay>(recordFirstBuild());
  }
  ~Machine() {
    roundTrip_.reset();
    sim_->uninstall();
    sim_.reset();
  }
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const Shape& shape() const { return shape_; }
  uint64_t fibs() const { return sim_->fibCount(); }
  benchsupport::RoundTrip& roundTrip() { return *roundTrip_; }
  benchsupport::FibReplay& replay() { return *replay_; }

 private:
  // The FIBs of one first build (not timed), for the replay.
  static std::vector<benchsupport::RecordedFib> recordFirstBuild() {
    benchsupport::FibRecorder recorder;
    QelLib lib;
    char* text = nullptr;
    lib.getSystemConfig(&text);
    lib.freeBuffer(text);
    return recorder.fibs();
  }

  Shape shape_;
  benchsupport::ScratchRoot root_;
  std::unique_ptr<rezsim::ControllerSimulator> sim_;
  std::unique_ptr<benchsupport::RoundTrip> roundTrip_;
  std::unique_ptr<benchsupport::FibReplay> replay_;
};

// One machine at a time: the simulator takes the process's driver seam.
std::unique_ptr<Machine> current;
Machine& machineFor(benchmark::State& state) {
  const Shape shape(static_cast<uint32_t>(state.range(0)), static_cast<uint32_t>(state.range(1)));
  if (!current || current->shape() != shape) {
    current.reset();
    current = std::make_unique<Machine>(shape);
  }
  return *current;
}

// Per call, one figure per repetition.
struct CallFigures {
  Figure wallMs, cpuMs, waitMs, waits, fibs, xmlBytes;
};
struct ShapeFigures {
  CallFigures build, rebuild;
  Figure roundTripCpuUs;
  // The first build's own FIBs sent again: CPU per replay, FIBs, answers
  // that differed from the build's.
  Figure replayCpuMs, replayFibs, replayDiffering;
};
std::map<Shape, ShapeFigures> figures;

// First-build CPU per controller of one and of eight controllers, measured
// in turn within each repetition, and the ratio of each pair.
const Shape kOneController(1, 64), kEightControllers(8, 64);
struct AlternatedFigures {
  Figure oneMs, eightMs, ratio;
};
AlternatedFigures alternated;

// What the calling thread spent on `call`.
struct Cost {
  double wall = 0, cpu = 0, wait = 0, waits = 0, fibs = 0, xml = 0;
  void add(const Cost& other) {
    wall += other.wall, cpu += other.cpu, wait += other.wait;
    waits += other.waits, fibs += other.fibs, xml += other.xml;
  }
};

Cost timedBuild(Machine& machine, QelLib& lib, char*& text) {
  const uint64_t fibsBefore = machine.fibs();
  const benchsupport::WaitLedger::Totals waitsBefore = ledger->own();
  const double cpuBefore = benchsupport::threadCpuSeconds();
  const Clock::time_point start = Clock::now();
  const Ret ret = lib.getSystemConfig(&text);
  Cost cost;
  cost.wall = std::chrono::duration<double>(Clock::now() - start).count();
  cost.cpu = benchsupport::threadCpuSeconds() - cpuBefore;
  cost.wait = ledger->own().seconds - waitsBefore.seconds;
  cost.waits = static_cast<double>(ledger->own().sleeps - waitsBefore.sleeps);
  cost.fibs = static_cast<double>(machine.fibs() - fibsBefore);
  cost.xml = text != nullptr && ret.getReturn() == 0 ? static_cast<double>(std::strlen(text)) : 0;
  return cost;
}

void record(benchmark::State& state, const Cost& total, CallFigures& out) {
  const double n = static_cast<double>(state.iterations());
  if (n == 0) return;
  out.wallMs.add(total.wall * 1000 / n);
  out.cpuMs.add(total.cpu * 1000 / n);
  out.waitMs.add(total.wait * 1000 / n);
  out.waits.add(total.waits / n);
  out.fibs.add(total.fibs / n);
  out.xmlBytes.add(total.xml / n);
  state.counters["CPU_ms"] = total.cpu * 1000 / n;
  state.counters["wait_ms"] = total.wait * 1000 / n;
  state.counters["FIBs"] = total.fibs / n;
}

// A new library object each time: every controller is opened and read.
void BM_FirstBuild(benchmark::State& state) {
  Machine& machine = machineFor(state);
  Cost total;
  for (auto _ : state) {
    QelLib lib;
    char* text = nullptr;
    const Cost cost = timedBuild(machine, lib, text);
    state.SetIterationTime(cost.wall);
    total.add(cost);
    lib.freeBuffer(text);
  }
  record(state, total, figures[machine.shape()].build);
}

// The same library object again: the handles of the previous tree are
// taken over, nothing is opened.
void BM_Rebuild(benchmark::State& state) {
  Machine& machine = machineFor(state);
  QelLib lib;
  char* text = nullptr;
  lib.getSystemConfig(&text);
  Cost total;
  for (auto _ : state) {
    const Cost cost = timedBuild(machine, lib, text);
    state.SetIterationTime(cost.wall);
    total.add(cost);
  }
  lib.freeBuffer(text);
  record(state, total, figures[machine.shape()].rebuild);
}

// First-build CPU per controller of the machine of that shape, built for
// this turn (its recording build warms it as in the other figures).
double firstBuildCpuPerController(const Shape& shape, int builds) {
  current.reset();
  current = std::make_unique<Machine>(shape);
  double cpu = 0;
  for (int i = 0; i < builds; ++i) {
    QelLib lib;
    char* text = nullptr;
    cpu += timedBuild(*current, lib, text).cpu;
    lib.freeBuffer(text);
  }
  return cpu * 1000 / builds / shape.first;
}

// One and eight controllers in turn, so that a drift of the machine's speed
// between the shapes' own runs does not enter their ratio.
void BM_PerControllerAlternated(benchmark::State& state) {
  double one = 0, eight = 0;
  for (auto _ : state) {
    one = firstBuildCpuPerController(kOneController, 2);
    eight = firstBuildCpuPerController(kEightControllers, 2);
  }
  current.reset();
  alternated.oneMs.add(one);
  alternated.eightMs.add(eight);
  alternated.ratio.add(one > 0 ? eight / one : 0);
  state.counters["one_ms"] = one;
  state.counters["eight_ms"] = eight;
}

// The CPU of one container round trip through the export frame, the
// container-command and FIB senders and the simulator.
void BM_ContainerRoundTrip(benchmark::State& state) {
  Machine& machine = machineFor(state);
  double cpuUs = 0;
  for (auto _ : state) cpuUs = machine.roundTrip().cpuMicroseconds(kRoundTripsPerFigure);
  figures[machine.shape()].roundTripCpuUs.add(cpuUs);
  state.counters["CPU_us"] = cpuUs;
}

// The CPU of the first build's own FIBs, recorded once and sent again
// through the driver door with nothing of the library around them.
void BM_FirstBuildFibReplay(benchmark::State& state) {
  Machine& machine = machineFor(state);
  ShapeFigures& out = figures[machine.shape()];
  double cpuUs = 0;
  for (auto _ : state) cpuUs = machine.replay().cpuMicroseconds();
  out.replayCpuMs.add(cpuUs / 1000);
  out.replayFibs.add(static_cast<double>(machine.replay().size()));
  out.replayDiffering.add(static_cast<double>(machine.replay().differingReplies()));
  state.counters["CPU_ms"] = cpuUs / 1000;
  state.counters["FIBs"] = static_cast<double>(machine.replay().size());
  state.counters["differing"] = static_cast<double>(machine.replay().differingReplies());
}

void registerFor(uint32_t controllers, uint32_t drives) {
  const std::vector<int64_t> args{controllers, drives};
  benchmark::RegisterBenchmark("BM_ContainerRoundTrip", BM_ContainerRoundTrip)
      ->Args(args)->Iterations(1)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
  benchmark::RegisterBenchmark("BM_FirstBuildFibReplay", BM_FirstBuildFibReplay)
      ->Args(args)->Iterations(1)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
  benchmark::RegisterBenchmark("BM_FirstBuild", BM_FirstBuild)
      ->Args(args)->Iterations(2)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)
      ->UseManualTime()->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_Rebuild", BM_Rebuild)
      ->Args(args)->Iterations(2)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)
      ->UseManualTime()->Unit(benchmark::kMillisecond);
}

void goal(const std::string& what, double figure, double limit, const char* unit, const std::string& reference) {
  if (!benchsupport::judgeable(what, figure, limit)) return;
  std::printf("  %-46s %9.2f %-2s goal <= %9.2f %-2s (%s): %s\n", what.c_str(), figure, unit, limit, unit,
              reference.c_str(), benchsupport::verdict(figure <= limit));
}

std::string shapeName(const Shape& shape) {
  return std::to_string(shape.first) + " x " + std::to_string(shape.second) + " drives";
}

void printCall(const char* what, const CallFigures& f) {
  std::printf("   %-11s wall %s ms\n", what, f.wallMs.text().c_str());
  std::printf("   %-11s CPU  %s ms, waits %s ms in %.0f sleeps, FIBs %.0f\n", "", f.cpuMs.text().c_str(),
              f.waitMs.text().c_str(), f.waits.median(), f.fibs.median());
}

// Wall time accounted for by CPU and waits, within 20 %.
void accountedGoal(const std::string& what, const CallFigures& f) {
  const double accounted = f.cpuMs.median() + f.waitMs.median();
  const double wall = f.wallMs.median();
  if (!benchsupport::judgeable(what + ": wall", wall, accounted)) return;
  const double off = accounted > 0 ? (wall - accounted) / accounted * 100 : 0;
  char reference[96];
  std::snprintf(reference, sizeof reference, "CPU %.2f + waits %.2f = %.2f ms; wall is %+.0f %%", f.cpuMs.median(),
                f.waitMs.median(), accounted, off);
  std::printf("  %-46s %9.2f ms goal within 20 %% of %9.2f ms (%s): %s\n", (what + ": wall").c_str(), wall,
              accounted, reference, benchsupport::verdict(off <= 20 && off >= -20));
}

void printGoals() {
  std::printf("\nFigures: median (lowest-highest, runs); per call of getSystemConfig.\n");
  for (const auto& entry : figures) {
    const ShapeFigures& f = entry.second;
    if (f.build.wallMs.empty()) continue;
    const std::string shape = shapeName(entry.first);
    std::printf(" %s: XML %.0f bytes; one container round trip: CPU %s us\n", shape.c_str(), f.build.xmlBytes.median(),
                f.roundTripCpuUs.text().c_str());
    std::printf("   first build's %.0f FIBs replayed: CPU %s ms, %.0f answers differing from the build's\n",
                f.replayFibs.median(), f.replayCpuMs.text().c_str(), f.replayDiffering.highest());
    printCall("first build", f.build);
    printCall("rebuild", f.rebuild);
  }
  std::printf("\nGoals:\n");
  for (const auto& entry : figures) {
    const ShapeFigures& f = entry.second;
    if (f.build.wallMs.empty()) continue;
    const std::string shape = shapeName(entry.first);
    char reference[96];
    std::snprintf(reference, sizeof reference, "2 x its %.0f FIBs replayed, %.2f ms", f.replayFibs.median(),
                  f.replayCpuMs.median());
    goal(shape + ": first build CPU", f.build.cpuMs.median(), 2 * f.replayCpuMs.median(), "ms", reference);
    accountedGoal(shape + ": first build", f.build);
    accountedGoal(shape + ": rebuild", f.rebuild);
  }
  const auto one = figures.find(Shape(1, 64)), eight = figures.find(Shape(8, 64));
  if (one != figures.end() && eight != figures.end() && !one->second.build.cpuMs.empty()) {
    std::printf(" CPU of a first build per controller (64 drives each):");
    for (const auto& entry : figures) {
      if (entry.first.second == 64 && !entry.second.build.cpuMs.empty()) {
        std::printf(" %u: %.2f ms", entry.first.first, entry.second.build.cpuMs.median() / entry.first.first);
      }
    }
    std::printf("\n");
    const double perOne = one->second.build.cpuMs.median();
    char reference[96];
    std::snprintf(reference, sizeof reference, "1.2 x the %.2f ms of one controller", perOne);
    goal("CPU per controller with 8 controllers", eight->second.build.cpuMs.median() / 8, 1.2 * perOne, "ms",
         reference);
  }
  if (!alternated.ratio.empty()) {
    std::printf(" CPU of a first build per controller, 1 and 8 controllers alternated: 1: %s ms, 8: %s ms\n",
                alternated.oneMs.text().c_str(), alternated.eightMs.text().c_str());
    std::printf("   8 against 1 within each repetition: %s\n", alternated.ratio.text().c_str());
    goal("CPU per controller with 8, alternated (ratio)", alternated.ratio.median(), 1.2, "x",
         "to one controller in the same repetition");
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (uint32_t controllers : {1u, 2u, 4u, 8u}) registerFor(controllers, 64);
  registerFor(8, 256);
  benchmark::RegisterBenchmark("BM_PerControllerAlternated", BM_PerControllerAlternated)
      ->Iterations(1)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchsupport::WaitLedger waits;
  ledger = &waits;
  const size_t ran = benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  current.reset();
  if (ran != 0) printGoals();
  ledger = nullptr;
  return ran != 0 ? 0 : 1;
}
