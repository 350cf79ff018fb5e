// The RAID provider as an object manager runs it, over the simulated lab
// controller: the test object manager loads the demo's build of the
// provider (its clock starts at the real time and is held by the demo), a
// client subscribes to its alert indications, lists the controller's
// services, pools, volumes and settings and its SAS ports, PHYs and
// protocol endpoints, starts a verify of logical
// drive 0_1 and finds its job in the job view once the monitor has seen the
// task start; then a drive fails on the controller and its indication
// arrives, and the client lists the controller's hardware and enclosure
// elements. It exits 1 when a step failed.
//
//   kalvorin_demo PROVIDER FOLDER
//
// The provider's host (its module log) is FOLDER/kalvorin-host; the failed
// drive's indication in full goes to FOLDER/kalvorin-indication.txt. The
// provider's clock is held and run a second at a time.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "RaidLib/Util/SystemPaths.h"
#include "demo/ClassLine.h"
#include "demo/InstanceText.h"
#include "demo/KalvorinHardwareListing.h"
#include "demo/KalvorinHostRoot.h"
#include "demo/PoolExtentsLine.h"
#include "demo/SpareServiceStep.h"
#include "demo/StorageListing.h"
#include "sim/ControllerSimulator.h"
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimCmpiObjects.h"
#include "sim/cmpi/SimIndicationRequests.h"
#include "sim/cmpi/SimProviderHost.h"
#include "sim/enclosures_sas/SimSesParts.h"
#include "sim/scenarios/SimControllerReports.h"
#include "sim/scenarios/SimRichScenario.h"
#include "sim/cmpi/SimProviderMIs.h"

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

struct Provider {
  template <typename Function>
  Function call(const char* name) {
    return reinterpret_cast<Function>(host.symbol(name));
  }
  // Runs the provider's clock a second at a time.
  void runSeconds(int seconds) {
    for (int i = 0; i < seconds; ++i) call<bool (*)(uint64_t)>("kalvorinDemoStepClock")(1000);
  }
  SimProviderHost& host;
};

// An indication's device identifier ("controller_array_logical drive_
// channel_device", 2147483647 for a part that does not apply) in words:
// "controller 0, logical drive 1", "controller 0, channel 1, device 2".
std::string deviceNamed(const std::string& identifier) {
  static const char* const kParts[] = {"controller", "array", "logical drive", "channel", "device"};
  std::string text;
  size_t part = 0, start = 0;
  for (; part < 5 && start <= identifier.size(); ++part) {
    const size_t end = std::min(identifier.find('_', start), identifier.size());
    const std::string value = identifier.substr(start, end - start);
    if (value != "2147483647" && !value.empty()) text += std::string(text.empty() ? "" : ", ") + kParts[part] + " " + value;
    start = end + 1;
  }
  return text.empty() ? "the controllers" : text;
}

// The indications received since the last look, one line each.
std::vector<SimBroker::Indication> showIndications(SimBroker& broker) {
  std::vector<SimBroker::Indication> taken = broker.takeIndications();
  for (const SimBroker::Indication& indication : taken) {
    std::printf("  indication %lu (%s) on %s: %s\n", numberAfter(indication.instance, "eventCode:uint32="),
                eventTypeName(numberAfter(indication.instance, "eventType:uint32=")),
                deviceNamed(textOf(indication.instance, "devIdentifier")).c_str(),
                textOf(indication.instance, "eventDesc").c_str());
  }
  return taken;
}

std::vector<std::string> enumerated(SimBroker& broker, CMPIInstanceMI* mi, const char* className) {
  SimResult* result = broker.newResult();
  mi->ft->enumerateInstances(mi, broker.newContext("root"), &result->face, broker.newPath(kNs, className), nullptr);
  std::vector<std::string> found = result->ofKind("instance");
  broker.endCall();
  return found;
}

std::vector<std::string> jobs(SimBroker& broker, CMPIInstanceMI* mi) { return enumerated(broker, mi, "QEL_ConcreteJob"); }

// The controller's SAS initiator ports, its PHYs (its own, then its
// drives'), how many of them pair, one line each, and its protocol
// endpoints, counted and named on one line; false when it shows no port or
// PHY.
bool showPorts(SimBroker& broker, CMPIInstanceMI* mi, std::ostream& full) {
  const std::vector<std::string> ports = enumerated(broker, mi, "QEL_SASInitiatorPort");
  std::vector<std::string> named;
  for (const std::string& port : ports) named.push_back(textOf(port, "ElementName") + " on " + textOf(port, "Name"));
  demo::showClassLine("QEL_SASInitiatorPort", ports, named, full);
  const std::vector<std::string> phys = enumerated(broker, mi, "QEL_InitiatorSASPhy");
  size_t linked = 0;
  for (const std::string& phy : phys) linked += numberAfter(phy, "NegotiatedPhysicalLinkRate:uint64=") != 0;
  demo::showClassLine("QEL_InitiatorSASPhy", phys, {std::to_string(linked) + " linked"}, full);
  demo::showClassLine("QEL_SASInitiatorPhyConcreteComponent",
                      enumerated(broker, mi, "QEL_SASInitiatorPhyConcreteComponent"), {}, full);
  demo::ClassLineGroup endpoints;
  for (const char* className : {"QEL_InitiatorSCSIProtocolEndPoint", "QEL_InitiatorATAProtocolEndPoint",
                                "QEL_TargetSCSIProtocolEndPoint"}) {
    const std::vector<std::string> found = enumerated(broker, mi, className);
    std::vector<std::string> named;
    for (const std::string& endpoint : found) named.push_back("Name " + textOf(endpoint, "Name"));
    endpoints.add(demo::classSummary(className, found, named, full));
  }
  endpoints.flush();
  return !ports.empty() && !phys.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s PROVIDER FOLDER [CATALOGUE]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[2];
  const std::string root = folder + "/kalvorin-host";
  if (!demo::makeKalvorinHostRoot(root, "kalvorin_demo", argc > 3 ? argv[3] : nullptr)) return 1;
  qel::rezsim::SimScenario scenario = qel::rezsim::simRichScenario(qel::rezsim::SimRichProfile::Classic);
  // The lab controller has a backup unit, and its SES-2 enclosure reports
  // two fans, a power supply and a temperature sensor beside its slots.
  qel::rezsim::simReportBlbu(scenario.controllers.front(), qel::rezsim::SimBlbu{});
  for (qel::rezsim::SimEnclosure& enclosure : scenario.controllers.front().firmware.enclosures.list) {
    if (enclosure.ses2) qel::rezsim::simAddSesParts(enclosure.pages, {{3, 2}, {2, 1}, {4, 1}});
  }
  qel::rezsim::ControllerSimulator simulator(scenario);
  simulator.install();

  SimBroker broker;
  broker.addClassKeys("QEL_ConcreteStoragePoolView", {"SPInstanceID"});
  SimProviderHost host(broker, argv[1], "Kalvorin");
  if (!host.loaded()) {
    std::fprintf(stderr, "The provider did not load: %s\n", host.error().c_str());
    return 1;
  }
  Provider provider{host};
  provider.call<void (*)(const char*)>("kalvorinDemoUseSeams")(root.c_str());
  cmpisim::ProviderMIs mis;
  mis.createAll(host);
  bool steps = true;
  {
    SimIndicationRequests objectManager(broker, mis.indication, ObjectManagerKind::Sfcb, kNs);
    steps = objectManager.subscribe("demo", {"QEL_EventIndication"}) == CMPI_RC_OK;
    provider.call<bool (*)(int)>("kalvorinDemoHoldClock")(2);
    provider.runSeconds(10);
    broker.takeIndications();
    std::printf("  a client subscribed to QEL_EventIndication\n");
    std::ofstream full(folder + "/kalvorin-classes.txt");
    steps = demo::showStorage(broker, mis.instance, kNs, full) && steps;
    steps = showPorts(broker, mis.instance, full) && steps;
    std::printf("%s\n", demo::poolExtentsLine(broker, mis.instance, kNs, "0_0").c_str());
    steps = demo::showSpareService(broker, mis) && steps;

    // The lab controller would be done in a second; its verify is held at
    // the start while the client looks.
    simulator.locked([&] { simulator.controller(0).jobs().setHeld(true); });
    SimResult* result = broker.newResult();
    CMPIArgs* in = broker.newArgs({{"bFix", SimBroker::number(CMPI_boolean, 0)}});
    CMPIObjectPath* pool = broker.newPath(kNs, "QEL_ConcreteStoragePoolView", {{"SPInstanceID", broker.text("0_1")}});
    const CMPIStatus status =
        mis.method->ft->invokeMethod(mis.method, broker.newContext("root"), &result->face, pool, "VerifyVD", in,
                                     broker.newArgs());
    std::printf("  InvokeMethod QEL_ConcreteStoragePoolView.VerifyVD, logical drive 0_1, no fixing: %s"
                " (the simulated controller holds it at its start while the client looks)\n",
                status.rc == CMPI_RC_OK ? "started" : "refused");
    steps = steps && status.rc == CMPI_RC_OK;
    broker.endCall();
    simulator.locked([&] {
      for (qel::rezsim::SimJob& job : simulator.controller(0).jobs().all()) job.stepMs = 0;
      simulator.controller(0).jobs().setHeld(false);
    });
    std::printf("  EnumerateInstances QEL_DiskDriveView: %zu drive(s); QEL_HostedStoragePoolView: %zu pool(s) "
                "under their controllers\n",
                enumerated(broker, mis.instance, "QEL_DiskDriveView").size(),
                enumerated(broker, mis.instance, "QEL_HostedStoragePoolView").size());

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
    steps = demo::listKalvorinHardware(broker, mis.instance, full) && steps;
    std::printf("  every instance listed in full: %s/kalvorin-classes.txt\n", folder.c_str());
    provider.call<void (*)()>("kalvorinDemoReleaseClock")();
    objectManager.unsubscribe("demo");
  }
  mis.cleanUpEveryMI(broker);
  std::printf("  shut down: monitor, listener and cache refresh have ended; the provider log is in %s/var/log\n",
              root.c_str());
  simulator.uninstall();
  return steps ? 0 : 1;
}
