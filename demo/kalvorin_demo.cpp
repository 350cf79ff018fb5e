// The RAID provider as an object manager runs it, over the simulated lab
// controller: the test object manager loads the provider's test build, a
// client subscribes to its alert indications, starts a verify of logical
// drive 0_1 and finds its job in the job view once the monitor has seen the
// task start; then a drive fails on the controller and its indication
// arrives. It exits 1 when a step failed.
//
//   kalvorin_demo PROVIDER FOLDER
//
// The provider's host (its module log) is FOLDER/kalvorin-host; the failed
// drive's indication in full goes to FOLDER/kalvorin-indication.txt. The
// provider's clock is held and run a second at a time.
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "RaidLib/Util/SystemPaths.h"
#include "demo/InstanceText.h"
#include "sim/ControllerSimulator.h"
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimCmpiObjects.h"
#include "sim/cmpi/SimIndicationRequests.h"
#include "sim/cmpi/SimProviderHost.h"
#include "sim/scenarios/SimRichScenario.h"
#include "tests/support/ProviderMIs.h"

namespace {

using namespace cmpisim;
using demo::numberAfter;
using demo::textOf;

constexpr const char* kNs = "root/kyv/qel/smi_15";
constexpr uint32_t kFailingDrive = 5;

const char* eventTypeName(unsigned long type) {
  switch (type) {
    case 1: return "error";
    case 2: return "warning";
    case 5: return "task progress";
    default: return "information";
  }
}

// A host root the provider writes under: log folders, the user database
// that admits root, and the monitor's event catalogue.
void makeHost(const std::string& root) {
  for (const char* dir : {"", "/var", "/var/log", "/var/lock", "/tmp", "/etc", "/usr", "/usr/Brevlan"})
    mkdir((root + dir).c_str(), 0755);
  std::ofstream(root + "/etc/passwd") << "root:x:0:0:root:/root:/bin/sh\n";
  std::ifstream catalogue(RAID_NLS_CATALOGUE);
  std::ofstream(root + "/usr/Brevlan/RaidNLS.properties") << catalogue.rdbuf();
}

struct Provider {
  template <typename Function>
  Function call(const char* name) {
    return reinterpret_cast<Function>(host.symbol(name));
  }
  // Runs the provider's clock a second at a time.
  void runSeconds(int seconds) {
    for (int i = 0; i < seconds; ++i) call<bool (*)(uint64_t)>("kalvorinTestStepClock")(1000);
  }
  SimProviderHost& host;
};

// The indications received since the last look, one line each.
std::vector<SimBroker::Indication> showIndications(SimBroker& broker) {
  std::vector<SimBroker::Indication> taken = broker.takeIndications();
  for (const SimBroker::Indication& indication : taken) {
    std::printf("  indication %lu (%s) on %s: %s\n", numberAfter(indication.instance, "eventCode:uint32="),
                eventTypeName(numberAfter(indication.instance, "eventType:uint32=")),
                textOf(indication.instance, "devIdentifier").c_str(),
                textOf(indication.instance, "eventDesc").c_str());
  }
  return taken;
}

std::vector<std::string> instancesOf(SimBroker& broker, CMPIInstanceMI* mi, const char* className) {
  SimResult* result = broker.newResult();
  mi->ft->enumerateInstances(mi, broker.newContext("root"), &result->face, broker.newPath(kNs, className), nullptr);
  std::vector<std::string> found = result->ofKind("instance");
  broker.endCall();
  return found;
}

std::vector<std::string> jobs(SimBroker& broker, CMPIInstanceMI* mi) {
  return instancesOf(broker, mi, "QEL_ConcreteJob");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PROVIDER FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[2];
  const std::string root = folder + "/kalvorin-host";
  makeHost(root);
  qel::setSystemRoot(root);
  qel::rezsim::ControllerSimulator simulator(qel::rezsim::simRichScenario(qel::rezsim::SimRichProfile::Classic));
  simulator.install();

  SimBroker broker;
  broker.addClassKeys("QEL_ConcreteStoragePoolView", {"SPInstanceID"});
  SimProviderHost host(broker, argv[1], "Kalvorin");
  if (!host.loaded()) {
    std::fprintf(stderr, "The provider did not load: %s\n", host.error().c_str());
    return 1;
  }
  Provider provider{host};
  provider.call<void (*)(const char*)>("cmpiTestSetRoot")(root.c_str());
  provider.call<void (*)()>("kalvorinTestUseManualClock")();
  testsupport::ProviderMIs mis;
  mis.createAll(host);
  bool steps = true;
  {
    SimIndicationRequests objectManager(broker, mis.indication, ObjectManagerKind::Sfcb, kNs);
    steps = objectManager.subscribe("demo", {"QEL_EventIndication"}) == CMPI_RC_OK;
    provider.call<bool (*)(int)>("kalvorinTestHoldClock")(2);
    provider.runSeconds(10);
    broker.takeIndications();
    std::printf("  a client subscribed to QEL_EventIndication\n");

    // The lab controller would be done in a second; its verify is held at
    // the start while the client looks.
    simulator.locked([&] { simulator.controller(0).jobs().setHeld(true); });
    SimResult* result = broker.newResult();
    CMPIArgs* in = broker.newArgs({{"bFix", SimBroker::number(CMPI_boolean, 0)}});
    CMPIObjectPath* pool = broker.newPath(kNs, "QEL_ConcreteStoragePoolView", {{"SPInstanceID", broker.text("0_1")}});
    const CMPIStatus status =
        mis.method->ft->invokeMethod(mis.method, broker.newContext("root"), &result->face, pool, "VerifyVD", in,
                                     broker.newArgs());
    std::printf("  InvokeMethod QEL_ConcreteStoragePoolView.VerifyVD, logical drive 0_1, no fixing: %s\n",
                status.rc == CMPI_RC_OK ? "started" : "refused");
    steps = steps && status.rc == CMPI_RC_OK;
    broker.endCall();
    simulator.locked([&] {
      for (qel::rezsim::SimJob& job : simulator.controller(0).jobs().all()) job.stepMs = 0;
      simulator.controller(0).jobs().setHeld(false);
    });
    std::printf("  (the simulated controller holds the verify at its start while the client looks)\n");
    std::printf("  EnumerateInstances QEL_DiskDriveView: %zu drive(s); QEL_HostedStoragePoolView: %zu pool(s) "
                "under their controllers\n",
                instancesOf(broker, mis.instance, "QEL_DiskDriveView").size(),
                instancesOf(broker, mis.instance, "QEL_HostedStoragePoolView").size());

    // The monitor sees the task start within a poll; the cache refresh it
    // asks for runs beside the clock.
    provider.runSeconds(6);
    showIndications(broker);
    std::vector<std::string> found;
    for (int i = 0; i < 100 && found.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      found = jobs(broker, mis.instance);
    }
    std::printf("  EnumerateInstances QEL_ConcreteJob: %zu instance(s)\n", found.size());
    for (const std::string& job : found) {
      std::printf("    job %s: %s, %lu %% done, on %s\n", textOf(job, "InstanceID").c_str(),
                  textOf(job, "JobStatus").c_str(), numberAfter(job, "PercentComplete:uint16="),
                  textOf(job, "DeviceTypeAndID").c_str());
    }
    steps = steps && !found.empty();

    std::printf("  drive %u (channel %u, device %u) fails on the controller\n", kFailingDrive,
                qel::rezsim::SimRichLayout::busOf(kFailingDrive), qel::rezsim::SimRichLayout::targetOf(kFailingDrive));
    simulator.failDrive(0, static_cast<int>(kFailingDrive));
    provider.runSeconds(6);
    const std::vector<SimBroker::Indication> failed = showIndications(broker);
    if (!failed.empty()) {
      std::ofstream(folder + "/kalvorin-indication.txt") << failed.back().instance << "\n";
      std::printf("  the indication in full: %s/kalvorin-indication.txt\n", folder.c_str());
    }
    steps = steps && !failed.empty();
    provider.call<void (*)()>("kalvorinTestReleaseClock")();
    objectManager.unsubscribe("demo");
  }
  mis.cleanUpEveryMI(broker);
  std::printf("  shut down: monitor, listener and cache refresh have ended; the provider log is in %s/var/log\n",
              root.c_str());
  simulator.uninstall();
  return steps ? 0 : 1;
}
