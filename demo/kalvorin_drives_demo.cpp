// The RAID provider's drives and software identities as a CIM client sees
// them: the test object manager loads the demo's build of the provider over two
// simulated controllers (the rich one with a serial ATA drive, a two-port
// drive and a tape drive; the older one with a mirror) and a client lists
// each drive with its interface, package and firmware, the software on each
// controller, and how many pairs each association relates. It exits 1 when
// a class answers nothing.
//
//   kalvorin_drives_demo PROVIDER FOLDER
//
// The provider's host (its module log) is FOLDER/kalvorin-drives-host; every
// instance in full goes to FOLDER/kalvorin-drives.txt.

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "demo/InstanceText.h"
#include "demo/KalvorinHostRoot.h"
#include "sim/ControllerSimulator.h"
#include "sim/cmpi/DriveClassList.h"
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimCmpiObjects.h"
#include "sim/cmpi/SimProviderHost.h"
#include "sim/scenarios/SimDriveWalkScenario.h"
#include "sim/cmpi/SimProviderMIs.h"

namespace {

using namespace cmpisim;
using demo::numberAfter;
using demo::textOf;

constexpr const char* kNs = "root/kyv/qel/smi_15";

// Enumerates classes for the steps; the file gets each class's instances
// once, however often a step looks one up.
struct Client {
  std::vector<std::string> enumerate(const char* className) {
    SimResult* result = broker.newResult();
    mis.instance->ft->enumerateInstances(mis.instance, broker.newContext(), &result->face,
                                         broker.newPath(kNs, className), nullptr);
    std::vector<std::string> found = result->ofKind("instance");
    broker.endCall();
    if (written.insert(className).second) {
      for (const std::string& instance : found) all << instance << "\n";
    }
    return found;
  }
  // The instance of the class whose text names `id` under `key`.
  std::string withKey(const char* className, const char* key, const std::string& id) {
    for (const std::string& instance : enumerate(className)) {
      if (textOf(instance, key) == id) return instance;
    }
    return std::string();
  }
  SimBroker& broker;
  cmpisim::ProviderMIs& mis;
  std::ofstream& all;
  std::set<std::string> written;
};

// The drive's interface as the client reads it: from its endpoint's class
// and its device type.
std::string interfaceOf(Client& client, const std::string& drive, const std::string& id) {
  if (numberAfter(drive, "DeviceType:uint16=") == 1) return "tape";
  if (!client.withKey("QEL_DiskDriveATAProtocolEndPoint", "Name", id).empty()) return "SATA";
  if (!client.withKey("QEL_DiskDriveSCSIProtocolEndPoint", "Name", id).empty()) return "SAS";
  return "parallel SCSI";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s PROVIDER FOLDER [CATALOGUE]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[2];
  const std::string root = folder + "/kalvorin-drives-host";
  if (!demo::makeKalvorinHostRoot(root, "kalvorin_drives_demo", argc > 3 ? argv[3] : nullptr)) return 1;
  qel::rezsim::ControllerSimulator simulator(qel::rezsim::simDriveWalkScenario());
  simulator.install();
  SimBroker broker;
  addDriveClasses(broker);
  SimProviderHost host(broker, argv[1], "Kalvorin");
  if (!host.loaded()) {
    std::fprintf(stderr, "The provider did not load: %s\n", host.error().c_str());
    return 1;
  }
  reinterpret_cast<void (*)(const char*)>(host.symbol("kalvorinDemoUseSeams"))(root.c_str());
  cmpisim::ProviderMIs mis;
  mis.createAll(host);
  std::ofstream all(folder + "/kalvorin-drives.txt");
  Client client{broker, mis, all, {}};
  bool answered = true;

  const std::vector<std::string> drives = client.enumerate("QEL_DiskDrive");
  std::printf("  EnumerateInstances QEL_DiskDrive: %zu drives\n", drives.size());
  for (const std::string& drive : drives) {
    const std::string id = textOf(drive, "DeviceID");
    const std::string package =
        client.withKey("QEL_DiskDrivePhysicalPackage", "Tag", "DiskDrivePhysicalPackage_" + id);
    const std::string firmware = client.withKey("QEL_DiskDriveSoftwareIdentity", "InstanceID", id);
    std::printf("    %-6s %-13s %-8s %-11s serial %-9s firmware %s\n", id.c_str(),
                interfaceOf(client, drive, id).c_str(), textOf(package, "Manufacturer").c_str(),
                textOf(package, "Model").c_str(), textOf(package, "SerialNumber").c_str(),
                textOf(firmware, "VersionString").c_str());
  }
  answered = answered && !drives.empty();

  for (const char* className : {"QEL_ApplicationSoftwareIdentity", "QEL_DriverSoftwareIdentity",
                                "QEL_FirmwareSoftwareIdentity", "QEL_BiosSoftwareIdentity"}) {
    const std::vector<std::string> identities = client.enumerate(className);
    answered = answered && !identities.empty();
    std::string line = std::string("  ") + className + ":";
    for (const std::string& identity : identities) {
      line += (&identity == &identities.front() ? " " : "; ") + textOf(identity, "InstanceID") + " \"" +
              textOf(identity, "Name") + "\" version " + textOf(identity, "VersionString");
    }
    std::printf("%s\n", line.c_str());
  }
  std::printf("  (a controller's software names carry its world-wide name, not its serial; empty where it reports"
              " none)\n");

  std::printf("  associations (pairs):");
  for (const char* className :
       {"QEL_BiosElementSoftwareIdentity", "QEL_DriverElementSoftwareIdentity", "QEL_FirmwareElementSoftwareIdentity",
        "QEL_InstalledSoftwareIdentity", "QEL_DiskDrivePhysicalPackageRealizes", "QEL_DiskDriveSystemDevice",
        "QEL_DiskDriveATAPortSystemDevice", "QEL_DiskDriveSASPortSystemDevice", "QEL_DiskDriveElementSoftwareIdentity"}) {
    const size_t pairs = client.enumerate(className).size();
    answered = answered && pairs != 0;
    std::printf(" %s %zu", className + 4, pairs);
  }
  std::printf("\n  every instance in full: %s/kalvorin-drives.txt\n", folder.c_str());
  mis.cleanUpEveryMI(broker);
  simulator.uninstall();
  return answered ? 0 : 1;
}
