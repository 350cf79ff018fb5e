#pragma once
// The RAID provider's test build loaded by the test object manager over a
// simulated machine of the benchmark kind, started as the object manager
// starts it. Ready once every controller is there and the provider's drive
// count has held for three seconds; from then on its monitor and listener
// sleep on a held clock where they settle, so that no poll runs beside the
// measured requests (a free-running test clock lets them poll every
// millisecond).
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "RaidLib/Util/SystemPaths.h"
#include "sim/ControllerSimulator.h"
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimCmpiObjects.h"
#include "sim/cmpi/SimProviderHost.h"
#include "sim/scenarios/SimBenchScenario.h"
#include "sim/cmpi/SimProviderMIs.h"

namespace benchsupport {

struct LoadedProvider {
  static constexpr const char* kNs = "root/kyv/qel/smi_15";

  // `addClasses` makes the classes the program asks for known to the
  // object manager.
  LoadedProvider(const qel::rezsim::SimBenchShape& shape, void (*addClasses)(cmpisim::SimBroker&))
      : controllers(shape.controllers), simulator(qel::rezsim::simBenchMachine(shape)) {
    char pattern[] = "/tmp/providerbench.XXXXXX";
    root = mkdtemp(pattern);
    for (const char* dir : {"/var", "/var/log", "/var/lock", "/tmp", "/etc", "/usr", "/usr/Brevlan"})
      mkdir((root + dir).c_str(), 0755);
    std::ofstream(root + "/etc/passwd") << "root:x:0:0:root:/root:/bin/sh\n";
    std::ifstream catalogue(RAID_NLS_CATALOGUE);
    std::ofstream(root + "/usr/Brevlan/RaidNLS.properties") << catalogue.rdbuf();
    qel::setSystemRoot(root);
    simulator.install();
    addClasses(broker);
    host = std::make_unique<cmpisim::SimProviderHost>(broker, KALVORIN_TEST_PROVIDER, "Kalvorin");
    if (!host->loaded()) return;
    reinterpret_cast<void (*)(const char*)>(host->symbol("cmpiTestSetRoot"))(root.c_str());
    reinterpret_cast<void (*)()>(host->symbol("kalvorinTestUseManualClock"))();
    mis.createAll(*host);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    size_t steady = 0;
    while (steady < 3 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const size_t now = enumerate("QEL_DiskDriveView");
      steady = now != 0 && now == drives && enumerate("QEL_ControllerComputerSystem") == controllers ? steady + 1 : 0;
      drives = now;
    }
    if (steady != 3) {
      std::fprintf(stderr, "the provider's drive count did not settle (%zu drives last seen)\n", drives);
      return;
    }
    ready = true;
    // A poll of a large machine can outlast one wait for the sleepers;
    // when they do not settle, the clock runs free again and the figures
    // carry the polls beside them.
    auto hold = reinterpret_cast<bool (*)(int)>(host->symbol("kalvorinTestHoldClock"));
    for (int wait = 0; wait < 6 && !quiet; ++wait) quiet = hold(2);
    if (quiet) return;
    reinterpret_cast<void (*)()>(host->symbol("kalvorinTestReleaseClock"))();
    std::fprintf(stderr, "the provider's monitor and listener did not settle on a held clock: they poll beside "
                         "the measured requests\n");
  }
  // The provider is stopped as the object manager stops it, so none of its
  // threads outlives the program's statics.
  ~LoadedProvider() {
    if (host != nullptr && host->loaded()) {
      reinterpret_cast<void (*)()>(host->symbol("kalvorinTestReleaseClock"))();
      mis.cleanUpEveryMI(broker);
    }
    host.reset();
    simulator.uninstall();
    qel::setSystemRoot("");
  }
  // A client's enumeration of the class; the instances it got.
  size_t enumerate(const char* className) {
    cmpisim::SimResult* result = broker.newResult();
    mis.instance->ft->enumerateInstances(mis.instance, broker.newContext(), &result->face,
                                         broker.newPath(kNs, className), nullptr);
    const size_t got = result->ofKind("instance").size();
    broker.endCall();
    return got;
  }

  size_t controllers;
  std::string root;
  qel::rezsim::ControllerSimulator simulator;
  cmpisim::SimBroker broker;
  std::unique_ptr<cmpisim::SimProviderHost> host;
  cmpisim::ProviderMIs mis;
  size_t drives = 0;
  bool ready = false;
  bool quiet = false;  // the provider's monitor and listener are held asleep
};

}  // namespace benchsupport
