// Configuration playback of one controller with 256 drives and 32 logical
// drives. The configuration is saved from simulated controller A (the 32
// logical drives already made) and played with force 0 onto a fresh
// simulated controller B with the same 256 empty drives. A playback rebuilds
// the controller's live tree after each creation; the builds are counted
// where they happen (QelAdapter::treeBuildCount). In the same run one build
// of controller B is timed before the playback (no logical drives) and one
// after it (all 32), and the playback is set against the builds it made,
// each at the mean of those two. The program asserts nothing; it prints the
// figures and whether the goal is met. The FIB log is off.

#include <benchmark/benchmark.h>
#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/System/QelLib.h"
#include "sim/ControllerSimulator.h"
#include "sim/scenarios/SimBenchScenario.h"

using namespace STORLIB_NS;

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kDrives = 256;
constexpr uint32_t kLogicalDrives = 32;
constexpr uint64_t kChunkBlocks = 0x8000;  // 16 MB: every logical drive above the smallest a playback asks for
constexpr uint32_t kChannelModeOptions = (1u << 13) | (1u << 14);
constexpr uint32_t kMostChunks = 16;  // of one logical drive of the bench machine
constexpr double kGoalFactor = 1.5;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// CPU time of the calling thread: the playback's own work, without the time
// it spends waiting (sleeps, the event thread's hand-over on close).
double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

rezsim::SimScenario oneController(uint32_t logicalDrives) {
  rezsim::SimBenchShape shape;
  shape.controllers = 1;
  shape.drives = kDrives;
  shape.logicalDrives = logicalDrives;
  shape.chunkBlocks = kChunkBlocks;
  rezsim::SimScenario scenario = rezsim::simBenchMachine(shape);
  // Both buses in RAID mode: without the two channel-mode options the
  // controller puts no bus in the other mode, so all 256 drives are RAID
  // drives of the tree.
  for (rezsim::SimControllerSpec& c : scenario.controllers) c.identity.adapterOptions &= ~kChannelModeOptions;
  return scenario;
}

// A scratch root for the simulated machine and the playback log, and the
// simulated controller in use.
class Bench {
 public:
  Bench() {
    char pattern[] = "/tmp/benchplayback.XXXXXX";
    root_ = mkdtemp(pattern);
    for (const char* dir : {"/var", "/var/lock", "/var/log", "/tmp"}) mkdir((root_ + dir).c_str(), 0755);
    setSystemRoot(root_);
  }
  ~Bench() {
    use(nullptr);
    setSystemRoot("");
    nftw(root_.c_str(), [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 16,
         FTW_DEPTH | FTW_PHYS);
  }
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
  std::string logPath() const { return root_ + "/playback.log"; }
  // The last line the playback wrote to its log.
  std::string lastLogLine() const {
    std::ifstream in(logPath());
    std::string line, last;
    while (std::getline(in, line)) last = line;
    return last;
  }

 private:
  std::string root_;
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

struct Figures {
  double playbackMs = 0, playbackCpuMs = 0;
  double builds = 0;
  double emptyBuildMs = 0, fullBuildMs = 0;
  long result = 0;
  size_t textBytes = 0;
  std::string lastLogLine;
};
Figures figures;

void BM_Playback(benchmark::State& state) {
  Bench bench;
  const rezsim::SimScenario source = oneController(kLogicalDrives);
  rezsim::SimScenario fresh = oneController(0);
  // B's partition table has room for A's partitions, and its container limit
  // (against which the host checks the table before each creation) is above it.
  rezsim::SimControllerSpec& b = fresh.controllers.at(0);
  b.containers.tableSize = source.controllers.at(0).containers.tableSize;
  b.firmware.containerLimit = b.containers.tableSize + kMostChunks;
  bench.use(&source);
  const std::string text = savedConfig();
  if (text.empty()) {
    state.SkipWithError("controller A's configuration could not be saved");
    return;
  }
  double playbackSeconds = 0, playbackCpu = 0, emptyBuild = 0, fullBuild = 0;
  uint64_t builds = 0;
  long result = 0;
  for (auto _ : state) {
    bench.use(&fresh);
    emptyBuild += oneBuildSeconds();
    std::vector<char> bytes(text.begin(), text.end());
    bytes.push_back('\0');
    char* xml = bytes.data();
    std::string log = bench.logPath();
    QelLib lib;
    const uint64_t buildsBefore = QelAdapter::treeBuildCount();
    const double cpuStart = threadCpuSeconds();
    const Clock::time_point start = Clock::now();
    const Ret ret = lib.playConfig(&xml, static_cast<long>(bytes.size()), FORCE_NONE, &log[0], false);
    const double seconds = secondsSince(start);
    playbackCpu += threadCpuSeconds() - cpuStart;
    builds += QelAdapter::treeBuildCount() - buildsBefore;
    result = ret.getReturn();
    figures.lastLogLine = bench.lastLogLine();
    state.SetIterationTime(seconds);
    playbackSeconds += seconds;
    fullBuild += oneBuildSeconds();
  }
  const double n = static_cast<double>(state.iterations());
  if (n == 0) return;
  figures.playbackMs = playbackSeconds * 1000 / n;
  figures.playbackCpuMs = playbackCpu * 1000 / n;
  figures.builds = static_cast<double>(builds) / n;
  figures.emptyBuildMs = emptyBuild * 1000 / n;
  figures.fullBuildMs = fullBuild * 1000 / n;
  figures.result = result;
  figures.textBytes = text.size();
  state.counters["builds"] = figures.builds;
  state.counters["result"] = static_cast<double>(result);
}
BENCHMARK(BM_Playback)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void printGoal() {
  const Figures& f = figures;
  if (f.builds == 0) return;
  const double perBuild = (f.emptyBuildMs + f.fullBuildMs) / 2;
  const double budget = kGoalFactor * f.builds * perBuild;
  std::printf("\nPlayback of 1 controller, %u drives, %u logical drives (saved text %zu bytes), force 0: result %ld\n",
              kDrives, kLogicalDrives, f.textBytes, f.result);
  std::printf("  playback                 %10.2f ms (CPU of the calling thread %.2f ms)\n", f.playbackMs,
              f.playbackCpuMs);
  std::printf("  live builds it made      %10.0f\n", f.builds);
  std::printf("  one build                %10.2f ms (empty controller %.2f ms, after the playback %.2f ms)\n",
              perBuild, f.emptyBuildMs, f.fullBuildMs);
  std::printf("  builds x one build       %10.2f ms\n", f.builds * perBuild);
  std::printf("  ratio                    %10.2f\n", f.playbackMs / (f.builds * perBuild));
  if (f.result != 0) {
    // A playback that stopped early made fewer builds than a whole one would;
    // its figures are shown, the goal is not judged on them.
    std::printf("  goal: playback <= %.1f x (builds x one build): not judged, the playback stopped with result %ld "
                "after\n    %s\n",
                kGoalFactor, f.result, f.lastLogLine.c_str());
    return;
  }
  std::printf("  goal: playback <= %.1f x (%.0f builds x %.2f ms) = %.2f ms: %s\n", kGoalFactor, f.builds, perBuild,
              budget, f.playbackMs <= budget ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  printGoal();
  return 0;
}
