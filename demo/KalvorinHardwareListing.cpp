#include "demo/KalvorinHardwareListing.h"

#include <cstdio>
#include <string>
#include <vector>

#include "demo/InstanceText.h"
#include "sim/cmpi/HardwareClassList.h"

namespace demo {

namespace {

constexpr const char* kNs = "root/kyv/qel/smi_15";

struct Listed {
  const char* className;
  const char* idProperty;
  const char* detail;  // a further property shown beside the id, or null
};

bool list(cmpisim::SimBroker& broker, CMPIInstanceMI* mi, const Listed& row) {
  cmpisim::SimResult* result = broker.newResult();
  const CMPIStatus status = mi->ft->enumerateInstances(mi, broker.newContext("root"), &result->face,
                                                      broker.newPath(kNs, row.className), nullptr);
  const std::vector<std::string> found = result->ofKind("instance");
  broker.endCall();
  std::printf("  %s: %zu instance(s)\n", row.className, found.size());
  for (const std::string& instance : found) {
    std::string line = textOf(instance, row.idProperty);
    if (row.detail != nullptr) {
      const size_t at = instance.find("," + std::string(row.detail) + ":", instance.find('{'));
      if (at != std::string::npos) line += "  " + instance.substr(at + 1, instance.find_first_of(",}", at + 1) - at - 1);
    }
    std::printf("    %s\n", line.c_str());
  }
  return status.rc == CMPI_RC_OK;
}

}  // namespace

bool listKalvorinHardware(cmpisim::SimBroker& broker, CMPIInstanceMI* mi) {
  cmpisim::addHardwareClasses(broker);
  const Listed rows[] = {
      {"QEL_ControllerView", "CSName", "CSHealthState"},
      {"QEL_PortController", "DeviceID", "HealthState"},
      {"QEL_Battery", "DeviceID", "BatteryStatus"},
      {"QEL_EnclosureChassis", "Tag", "Model"},
      {"QEL_EnclosureFan", "DeviceID", nullptr},
      {"QEL_EnclosurePowerSupply", "DeviceID", nullptr},
      {"QEL_EnclosureSensor", "DeviceID", "SensorType"},
      {"QEL_EnclosureDiskDriveSlot", "Tag", "AttachedDiskDeviceID"},
      {"QEL_EnclosureFanRealizes", "DeviceID", nullptr},
  };
  bool answered = true;
  for (const Listed& row : rows) answered = list(broker, mi, row) && answered;
  return answered;
}

}  // namespace demo
