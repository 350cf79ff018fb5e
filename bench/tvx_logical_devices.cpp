// TVX_LogicalDevice over a simulated driver with 256 logical devices: a
// client's enumeration through the test object manager (the provider reads
// the driver again and builds every instance), against the tiering
// library's own configuration read of the same driver in the same run. The
// enumeration should stay within twice the library's read.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>

#include "CIM_Providers/tvx/library/OstrimarSeams.h"
#include "RaidLib/Util/StorLibGlobals.h"
#include "RaidLib/Util/SystemPaths.h"
#include "RaidModel/Implementation/Harnoke/ZeltLib.h"
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimProviderHost.h"
#include "sim/jov/JovSimControl.h"

namespace zelt {
const char* pStorLibAppName = "bench";
EnumStorLibType gStorDebugDefaultStorLibType = STORLIB_ZELT;
bool disableDebugLog = true;
}  // namespace zelt

namespace {

constexpr int kDevices = 256;
constexpr const char* kNs = "root/kyv/tvx/smi_15";

std::string driverSeed() {
  std::string seed =
      "info name=\"tiering driver\" major=2 minor=3 build=44 features=0x370 adjustments=0x30017 chunks=0x888 "
      "levels=2 volumes=2 pools=4 limit1=300 limit2=9 enabled=1\n";
  for (int n = 0; n < kDevices; ++n) {
    const std::string id = std::to_string(n);
    seed += "device number=" + id + " name=\"sd" + id + "\" serial=\"SER-" + id + "\" wwid=\"5000c5" + id +
            "\" vendor=\"VEND\" model=\"MODEL\" capacity=2097152 props=0 interface=2 status=1\n";
  }
  return seed;
}

// A root with the driver's node, a driver with 256 devices, and the
// provider loaded and started through the test object manager.
struct Fixture {
  Fixture() {
    char pattern[] = "/tmp/tvxbench.XXXXXX";
    root = mkdtemp(pattern);
    for (const char* dir : {"/dev", "/dev/mapper", "/var", "/var/log", "/usr", "/usr/Brevlan", "/driver"}) {
      mkdir((root + dir).c_str(), 0700);
    }
    std::ofstream(root + "/dev/mapper/jov_dev").flush();
    jovsim_set_directory((root + "/driver").c_str());
    jovsim_reset();
    char error[256] = "";
    jovsim_seed_text(driverSeed().c_str(), error, sizeof error);
    zelt::setSystemRoot(root);
    host = std::make_unique<cmpisim::SimProviderHost>(broker, OSTRIMAR_LIBRARY, "Ostrimar");
    auto useSeams = reinterpret_cast<void (*)(const char*, const OstrimarClock*)>(host->symbol("ostrimarUseSeams"));
    if (useSeams != nullptr) useSeams(root.c_str(), nullptr);
    instances = host->createInstanceMI();
  }
  std::string root;
  cmpisim::SimBroker broker;
  std::unique_ptr<cmpisim::SimProviderHost> host;
  CMPIInstanceMI* instances = nullptr;
};

Fixture& fixture() {
  static Fixture* made = new Fixture();  // kept: the provider's threads outlive main's statics
  return *made;
}

void LibraryConfigurationRead(benchmark::State& state) {
  fixture();
  zelt::ZeltLib library;
  for (auto _ : state) {
    zelt::Ret ret = library.getSystemConfig();
    benchmark::DoNotOptimize(ret);
  }
  state.SetItemsProcessed(state.iterations() * kDevices);
}
BENCHMARK(LibraryConfigurationRead)->Unit(benchmark::kMillisecond);

void EnumerateLogicalDevices(benchmark::State& state) {
  Fixture& f = fixture();
  size_t delivered = 0;
  for (auto _ : state) {
    cmpisim::SimResult* result = f.broker.newResult();
    const CMPIStatus status = f.instances->ft->enumerateInstances(f.instances, f.broker.newContext(), &result->face,
                                                                  f.broker.newPath(kNs, "TVX_LogicalDevice"), nullptr);
    delivered = result->ofKind("instance").size();
    benchmark::DoNotOptimize(status);
  }
  if (delivered != kDevices) state.SkipWithError("the enumeration did not deliver every device");
  state.SetItemsProcessed(state.iterations() * kDevices);
}
BENCHMARK(EnumerateLogicalDevices)->Unit(benchmark::kMillisecond);

}  // namespace
