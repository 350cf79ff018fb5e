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
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RaidLib/Util/SystemPaths.h"
#include "sim/ControllerSimulator.h"
#include "sim/cmpi/DriveClassList.h"
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimCmpiObjects.h"
#include "sim/cmpi/SimProviderHost.h"
#include "sim/scenarios/SimBenchScenario.h"
#include "tests/support/ProviderMIs.h"

namespace {

using namespace cmpisim;

constexpr const char* kNs = "root/kyv/qel/smi_15";
constexpr uint32_t kControllers = 8, kDrivesEach = 256;

// The simulated machine, the provider loaded and started by the object
// manager, and its storage side holding every drive it sees.
struct Fixture {
  Fixture() : simulator(qel::rezsim::simBenchMachine({kControllers, kDrivesEach, 64, 0x1000})) {
    char pattern[] = "/tmp/drivewalkbench.XXXXXX";
    root = mkdtemp(pattern);
    for (const char* dir : {"/var", "/var/log", "/var/lock", "/tmp", "/etc", "/usr", "/usr/Brevlan"})
      mkdir((root + dir).c_str(), 0755);
    std::ofstream(root + "/etc/passwd") << "root:x:0:0:root:/root:/bin/sh\n";
    std::ifstream catalogue(RAID_NLS_CATALOGUE);
    std::ofstream(root + "/usr/Brevlan/RaidNLS.properties") << catalogue.rdbuf();
    qel::setSystemRoot(root);
    simulator.install();
    addDriveClasses(broker);
    host = std::make_unique<SimProviderHost>(broker, KALVORIN_TEST_PROVIDER, "Kalvorin");
    if (!host->loaded()) return;
    reinterpret_cast<void (*)(const char*)>(host->symbol("cmpiTestSetRoot"))(root.c_str());
    // The monitor sleeps on a clock nobody runs: no poll runs beside the
    // measured requests.
    reinterpret_cast<void (*)()>(host->symbol("kalvorinTestUseManualClock"))();
    mis.createAll(*host);
    // Up once every controller is there and the drive count holds for a
    // few seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    size_t steady = 0;
    while (steady < 3 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const size_t now = enumerate("QEL_DiskDriveView");
      steady = now != 0 && now == drives && enumerate("QEL_ControllerComputerSystem") == kControllers ? steady + 1 : 0;
      drives = now;
    }
    ready = steady == 3;
  }
  ~Fixture() {
    if (host != nullptr && host->loaded()) mis.cleanUpEveryMI(broker);
    host.reset();
    simulator.uninstall();
    qel::setSystemRoot("");
  }
  // A client's enumeration of the class; the instances it got.
  size_t enumerate(const char* className) {
    SimResult* result = broker.newResult();
    mis.instance->ft->enumerateInstances(mis.instance, broker.newContext(), &result->face,
                                         broker.newPath(kNs, className), nullptr);
    const size_t got = result->ofKind("instance").size();
    broker.endCall();
    return got;
  }

  std::string root;
  qel::rezsim::ControllerSimulator simulator;
  SimBroker broker;
  std::unique_ptr<SimProviderHost> host;
  testsupport::ProviderMIs mis;
  size_t drives = 0;
  bool ready = false;
};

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
  fixture = new Fixture();
  benchmark::RunSpecifiedBenchmarks();
  delete fixture;
  benchmark::Shutdown();
  return 0;
}
