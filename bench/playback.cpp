// Configuration playback of one controller with 256 drives and 32 logical
// drives. The configuration is saved from simulated controller A (the 32
// logical drives already made) and played with force 0 onto a fresh
// simulated controller B with the same 256 empty drives. A playback rebuilds
// the controller's live tree after each creation; the builds are counted
// where they happen (QelAdapter::treeBuildCount). In the same run one build
// of controller B is timed before the playback (no logical drives) and one
// after it (all 32), and the playback is set against the builds it made,
// each at the mean of those two. Per logical drive the playback's wall time,
// the calling thread's CPU and its waits (its sleeps through the clock seam:
// the Parts' 50 ms polls, mostly the AIF thread's start and stop at each
// read-write open and close) are set beside the CPU of the FIBs it sent (the
// simulator's count times one container round trip's CPU, measured on
// controller B in the same run). Each figure is the median of three
// repetitions with its spread. The program asserts nothing; it prints the
// figures and whether each goal is met. The FIB log is off.

#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "sim/ControllerSimulator.h"
#include "sim/scenarios/SimBenchScenario.h"
#include "bench/Figures.h"
#include "bench/RoundTrip.h"
#include "bench/ScratchRoot.h"
#include "bench/WaitLedger.h"

using namespace STORLIB_NS;

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kDrives = 256;
constexpr uint32_t kLogicalDrives = 32;
constexpr uint64_t kChunkBlocks = 0x8000;  // 16 MB: every logical drive above the smallest a playback asks for
constexpr double kGoalFactor = 1.5;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }


// A scratch root for the simulated machine and the playback log, and the
// simulated controller in use.
class Bench {
 public:
  Bench() : root_("/tmp/benchplayback.XXXXXX") {}
  ~Bench() { use(nullptr); }
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  // Puts a fresh simulated machine of `scenario` in place of the one before;
  // null leaves none.
  void use(const rezsim::SimScenario* scenario) {
    if (sim_) sim_->uninstall();
    sim_.reset();
    if (scenario == nullptr) return;
    sim_ = std::make_unique<rezsim::ControllerSimulator>(*scenario);
    sim_->install();
    sim_->setFibLogging(false);
  }
  uint64_t fibs() const { return sim_ ? sim_->fibCount() : 0; }
  std::string logPath() const { return root_.path() + "/playback.log"; }
  // The last line the playback wrote to its log.
  std::string lastLogLine() const {
    std::ifstream in(logPath());
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last;
  }

 private:
  benchsupport::ScratchRoot root_;
  std::unique_ptr<rezsim::ControllerSimulator> sim_;
};

// The user configuration saved of the controller now in place.
std::string savedConfig() {
  QelLib lib;
  char* text = nullptr;
  const Ret ret = lib.getUserConfig(&text);
  std::string out = ret.getReturn() == 0 && text != nullptr ? text : "";
  lib.freeBuffer(text);
  return out;
}

// One build of the live tree: a library object that has read the controller
// once reads it again (as the playback's rebuilds do, on an open handle).
double oneBuildSeconds() {
  QelLib lib;
  lib.getSystemConfig();
  const Clock::time_point start = Clock::now();
  lib.getSystemConfig();
  return secondsSince(start);
}

using benchsupport::Figure;

constexpr int kRepetitions = 3;
constexpr int kRoundTripsPerFigure = 2000;

benchsupport::WaitLedger* ledger = nullptr;

// Per repetition; playback figures per logical drive.
struct Figures {
  Figure playbackMs, cpuMs, waitMs, waits, fibs, roundTripCpuUs;
  Figure builds, emptyBuildMs, fullBuildMs;
  long result = 0;
  size_t textBytes = 0;
  std::string lastLogLine;
};
Figures figures;

void BM_Playback(benchmark::State& state) {
  Bench bench;
  const rezsim::SimScenario source = rezsim::simBenchPlaybackSource(kDrives, kLogicalDrives, kChunkBlocks);
  const rezsim::SimScenario fresh = rezsim::simBenchPlaybackTarget(source, kDrives, kChunkBlocks);
  bench.use(&source);
  const std::string text = savedConfig();
  if (text.empty()) {
    state.SkipWithError("controller A's configuration could not be saved");
    return;
  }
  for (auto _ : state) {
    bench.use(&fresh);
    const double emptyBuild = oneBuildSeconds();
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');
    char* xml = bytes.data();
    std::string log = bench.logPath();
    QelLib lib;
    const uint64_t buildsBefore = QelAdapter::treeBuildCount();
    const uint64_t fibsBefore = bench.fibs();
    const benchsupport::WaitLedger::Totals waitsBefore = ledger->own();
    const double cpuStart = benchsupport::threadCpuSeconds();
    const Clock::time_point start = Clock::now();
    const Ret ret = lib.playConfig(&xml, static_cast<long>(bytes.size()), FORCE_NONE, &log[0], false);
    const double seconds = secondsSince(start);
    const double perDrive = 1000.0 / kLogicalDrives;
    figures.playbackMs.add(seconds * perDrive);
    figures.cpuMs.add((benchsupport::threadCpuSeconds() - cpuStart) * perDrive);
    figures.waitMs.add((ledger->own().seconds - waitsBefore.seconds) * perDrive);
    figures.waits.add(static_cast<double>(ledger->own().sleeps - waitsBefore.sleeps) / kLogicalDrives);
    figures.fibs.add(static_cast<double>(bench.fibs() - fibsBefore) / kLogicalDrives);
    figures.builds.add(static_cast<double>(QelAdapter::treeBuildCount() - buildsBefore));
    figures.result = ret.getReturn();
    figures.lastLogLine = bench.lastLogLine();
    state.SetIterationTime(seconds);
    figures.emptyBuildMs.add(emptyBuild * 1000);
    figures.fullBuildMs.add(oneBuildSeconds() * 1000);
    benchsupport::RoundTrip roundTrip;
    figures.roundTripCpuUs.add(roundTrip.cpuMicroseconds(kRoundTripsPerFigure));
  }
  figures.textBytes = text.size();
  state.counters["result"] = static_cast<double>(figures.result);
}
BENCHMARK(BM_Playback)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

void printGoal() {
  const Figures& f = figures;
  if (f.builds.empty()) return;
  const double perBuild = (f.emptyBuildMs.median() + f.fullBuildMs.median()) / 2;
  const double builds = f.builds.median();
  std::printf("\nPlayback of 1 controller, %u drives, %u logical drives (saved text %zu bytes), force 0: result %ld\n",
              kDrives, kLogicalDrives, f.textBytes, f.result);
  std::printf("Figures: median (lowest-highest, runs).\n");
  std::printf("  per logical drive: wall %s ms\n", f.playbackMs.text().c_str());
  std::printf("                     CPU  %s ms\n", f.cpuMs.text().c_str());
  std::printf("                     waits %s ms in %.1f sleeps\n", f.waitMs.text().c_str(), f.waits.median());
  std::printf("                     FIBs %.0f; one container round trip: CPU %s us\n", f.fibs.median(),
              f.roundTripCpuUs.text().c_str());
  std::printf("  live builds it made %.0f; one build %.2f ms (empty controller %s ms, after the playback %s ms)\n",
              builds, perBuild, f.emptyBuildMs.text().c_str(), f.fullBuildMs.text().c_str());
  if (f.result != 0) {
    // A playback that stopped early made less than a whole one would; its
    // figures are shown, the goals are not judged on them.
    std::printf("  goals not judged: the playback stopped with result %ld after\n    %s\n", f.result,
                f.lastLogLine.c_str());
    return;
  }
  const double fibCpuMs = f.fibs.median() * f.roundTripCpuUs.median() / 1000;
  std::printf("Goals:\n");
  std::printf("  CPU per logical drive %.2f ms <= 2 x (%.0f FIBs x %.2f us) = %.2f ms: %s\n", f.cpuMs.median(),
              f.fibs.median(), f.roundTripCpuUs.median(), 2 * fibCpuMs,
              benchsupport::verdict(f.cpuMs.median() <= 2 * fibCpuMs));
  const double accounted = f.cpuMs.median() + f.waitMs.median();
  const double off = accounted > 0 ? (f.playbackMs.median() - accounted) / accounted * 100 : 0;
  std::printf("  wall per logical drive %.2f ms within 20 %% of CPU + waits = %.2f ms (%+.0f %%): %s\n",
              f.playbackMs.median(), accounted, off, benchsupport::verdict(off <= 20 && off >= -20));
  const double whole = f.playbackMs.median() * kLogicalDrives;
  std::printf("  playback %.2f ms <= %.1f x (%.0f builds x %.2f ms) = %.2f ms: %s\n", whole, kGoalFactor, builds,
              perBuild, kGoalFactor * builds * perBuild, benchsupport::verdict(whole <= kGoalFactor * builds * perBuild));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchsupport::WaitLedger waits;
  ledger = &waits;
  const size_t ran = benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (ran != 0) printGoal();
  ledger = nullptr;
  return ran != 0 ? 0 : 1;
}
