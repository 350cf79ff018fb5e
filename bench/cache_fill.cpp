// The storage gateway's fill of the instance cache over machines of the
// benchmark kind (64 logical drives of 4 to 16 chunks per controller): the
// first fill (every controller, drive, enclosure, logical drive, job and
// setting instance), a refresh as the event processor runs it, and, as the
// reference measured in the same run, the library's rebuild of the same
// configuration tree. Machines: 8 controllers of 64 and of 256 drives. Each
// figure is the median wall time of its repetitions with the spread, beside
// the calling thread's CPU time (a gap between the two is time spent
// waiting); the goals are printed after the runs. The program asserts
// nothing.
//
// Fills and refreshes are timed in turn in each repetition: on a machine
// shared with other work, medians taken a few seconds apart differ by more
// than the operations do, so the refresh is compared with fills timed beside
// it. Each repetition empties both sides of the cache (untimed), fills it as
// at the provider's start, refreshes it, and fills it again over the
// refresh's build; a fill or refresh that replaces a build also frees it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/framework/StorageSide.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidLib/Util/SystemPaths.h"
#include "bench/Figures.h"
#include "bench/ProviderOverMachine.h"
#include "bench/SimulatedMachine.h"
#include "bench/TimedRuns.h"

using namespace qel::cim::access;
using benchsupport::Figure;
using benchsupport::threadCpuSeconds;
using benchsupport::timedRuns;
using benchsupport::wallMs;

namespace {

using Shape = std::pair<uint32_t, uint32_t>;  // controllers, drives per controller

constexpr int kRepetitions = 9;

// A simulated machine with its library's tree built, the provider's paths
// under the same scratch root and its storage side installed over it.
class Machine {
 public:
  explicit Machine(const Shape& shape) : provider_(shape.first, shape.second) {
  }

  void rebuildTree() { provider_.machine().rebuildTree(); }

 private:
  benchsupport::ProviderOverMachine provider_;
};

struct ShapeFigures {
  Figure treeMs, emptyFillMs, fillMs, refreshMs;
  Figure emptyFillCpuMs, fillCpuMs, refreshCpuMs;
};
std::map<Shape, ShapeFigures> figures;

std::unique_ptr<Machine> current;
Shape currentShape;
Machine& machineFor(benchmark::State& state) {
  const Shape shape(static_cast<uint32_t>(state.range(0)), static_cast<uint32_t>(state.range(1)));
  if (!current || currentShape != shape) {
    current.reset();
    current = std::make_unique<Machine>(shape);
    currentShape = shape;
  }
  return *current;
}

void BM_LibraryTreeBuild(benchmark::State& state) {
  Machine& machine = machineFor(state);
  timedRuns(state, figures[currentShape].treeMs, [&] { machine.rebuildTree(); });
}

// One call's wall time into `wall` and the calling thread's CPU time into
// `cpu`; the wall time in ms.
template <typename Work>
double timedCall(Figure& wall, Figure& cpu, Work&& work) {
  const double cpuStart = threadCpuSeconds();
  const double ms = wallMs(work);
  cpu.add((threadCpuSeconds() - cpuStart) * 1000);
  wall.add(ms);
  return ms;
}

double timedFill(Figure& wall, Figure& cpu) {
  return timedCall(wall, cpu, [] {
    benchmark::DoNotOptimize(QelREZInterface::getInstance()->initialize(true, true, false, false));
  });
}

void BM_FillThenRefresh(benchmark::State& state) {
  machineFor(state);
  ShapeFigures& shape = figures[currentShape];
  for (auto _ : state) {
    QelCacheManager::getInstance(true)->flushCache();
    QelCacheManager::buildingSideUnmarked()->flushCache();
    const double emptyFill = timedFill(shape.emptyFillMs, shape.emptyFillCpuMs);
    const double refresh = timedCall(shape.refreshMs, shape.refreshCpuMs, [] {
      QelCacheManager::initCacheUpdate();
      benchmark::DoNotOptimize(QelREZInterface::getInstance()->initialize(false, false, true, false));
      QelCacheManager::exitCacheUpdate();
    });
    const double fill = timedFill(shape.fillMs, shape.fillCpuMs);
    state.SetIterationTime((emptyFill + refresh + fill) / 1000);
  }
}

void registerFor(uint32_t controllers, uint32_t drives) {
  const std::vector<int64_t> args = {controllers, drives};
  for (auto [name, function] : {std::pair<const char*, void (*)(benchmark::State&)>{"BM_LibraryTreeBuild",
                                                                                    BM_LibraryTreeBuild},
                                {"BM_FillThenRefresh", BM_FillThenRefresh}}) {
    benchmark::RegisterBenchmark(name, function)
        ->Args(args)->Iterations(1)->Repetitions(kRepetitions)->ReportAggregatesOnly(true)
        ->UseManualTime()->Unit(benchmark::kMillisecond);
  }
}

void goal(const std::string& what, double figure, double limit, const std::string& reference) {
  if (!benchsupport::judgeable(what, figure, limit)) return;
  std::printf("  %-40s %9.2f ms goal <= %9.2f ms (%s): %s\n", what.c_str(), figure, limit, reference.c_str(),
              benchsupport::verdict(figure <= limit));
}

void printGoals() {
  std::printf("\nFigures: median ms per call (lowest-highest, runs).\n");
  for (const auto& [shape, f] : figures) {
    std::printf(" %u x %u drives: tree build %s, first fill into an empty cache %s, refresh %s, fill over a build %s\n",
                shape.first, shape.second, f.treeMs.text().c_str(), f.emptyFillMs.text().c_str(),
                f.refreshMs.text().c_str(), f.fillMs.text().c_str());
    std::printf("   CPU of the calling thread: first fill %s, refresh %s, fill over a build %s\n",
                f.emptyFillCpuMs.text().c_str(), f.refreshCpuMs.text().c_str(), f.fillCpuMs.text().c_str());
  }
  std::printf("\nGoals:\n");
  for (const auto& [shape, f] : figures) {
    const std::string name = std::to_string(shape.first) + " x " + std::to_string(shape.second);
    char reference[64];
    std::snprintf(reference, sizeof reference, "1.5 x the tree build %.2f ms", f.treeMs.median());
    goal(name + ": first fill", f.emptyFillMs.median(), 1.5 * f.treeMs.median(), reference);
    std::snprintf(reference, sizeof reference, "the first fill %.2f ms", f.emptyFillMs.median());
    goal(name + ": refresh", f.refreshMs.median(), f.emptyFillMs.median(), reference);
    std::snprintf(reference, sizeof reference, "a fill over a build %.2f ms", f.fillMs.median());
    goal(name + ": refresh", f.refreshMs.median(), f.fillMs.median(), reference);
  }
  const auto small = figures.find(Shape(8, 64)), large = figures.find(Shape(8, 256));
  if (small != figures.end() && large != figures.end()) {
    char reference[64];
    std::snprintf(reference, sizeof reference, "4.5 x the 8 x 64 fill %.2f ms", small->second.emptyFillMs.median());
    goal("8 x 256: first fill", large->second.emptyFillMs.median(), 4.5 * small->second.emptyFillMs.median(),
         reference);
  }
}

}  // namespace

int main(int argc, char** argv) {
  registerFor(8, 64);
  registerFor(8, 256);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const size_t ran = benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  current.reset();
  if (ran == 0) return 1;
  printGoals();
  return 0;
}
