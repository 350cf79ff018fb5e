/*
 * Asks the provider for the instances of a fixed table of classes and turns each class into one
 * summary entry. The public function makes the classes known to the broker first, then passes each
 * table row to a helper, which picks an id and an optional detail out of every instance's text.
 * The entries gather in a shared line group, so classes whose rows do not begin a line appear
 * together.
 */
#include "demo/KalvorinHardwareListing.h"

#include <cstdio>
#include <string>
#include <vector>

#include "demo/ClassLine.h"
#include "demo/InstanceText.h"
#include "sim/cmpi/HardwareClassList.h"

namespace demo {

namespace {

constexpr const char* kNs = "root/kyv/qel/smi_15";

struct Listed {
  const char* className;
  const char* idProperty;
  const char* detail;  // a further property shown beside the id, or null
  bool newLine;        // begins a line of its own
};

bool list(cmpisim::SimBroker& broker, CMPIInstanceMI* mi, const Listed& row, std::ostream& full,
          ClassLineGroup& line) {
  cmpisim::SimResult* result = broker.newResult();
  const CMPIStatus status = mi->ft->enumerateInstances(mi, broker.newContext("root"), &result->face,
                                                      broker.newPath(kNs, row.className), nullptr);
  const std::vector<std::string> found = result->ofKind("instance");
  // found is already a copy, so nothing below reads result once the call has ended.
  broker.endCall();
  std::vector<std::string> named;
  for (const std::string& instance : found) {
    std::string item = textOf(instance, row.idProperty);
    if (row.detail != nullptr) {
      // The search starts at the brace, so text before it cannot match; the comma and colon around
      // the name keep it from matching inside a longer one.
      const size_t at = instance.find("," + std::string(row.detail) + ":", instance.find('{'));
      if (at != std::string::npos) {
        // "Name:type=value" shown as "Name value", quotes dropped.
        const size_t value = instance.find('=', at) + 1;
        std::string text = instance.substr(value, instance.find_first_of(",}", value) - value);
        if (text.size() >= 2 && text.front() == '"') text = text.substr(1, text.size() - 2);
        item += std::string(" ") + row.detail + " " + text;
      }
    }
    named.push_back(item);
  }
  if (row.newLine) line.flush();
  line.add(classSummary(row.className, found, named, full));
  return status.rc == CMPI_RC_OK;
}

}  // namespace

bool listKalvorinHardware(cmpisim::SimBroker& broker, CMPIInstanceMI* mi, std::ostream& full) {
  cmpisim::addHardwareClasses(broker);
  const Listed rows[] = {
      {"QEL_ControllerView", "CSName", "CSHealthState", true},
      {"QEL_PortController", "DeviceID", "HealthState", false},
      {"QEL_Battery", "DeviceID", "BatteryStatus", false},
      {"QEL_EnclosureChassis", "Tag", "Model", true},
      {"QEL_EnclosureFan", "DeviceID", nullptr, false},
      {"QEL_EnclosurePowerSupply", "DeviceID", nullptr, false},
      {"QEL_EnclosureSensor", "DeviceID", "SensorType", false},
      {"QEL_EnclosureDiskDriveSlot", "Tag", "AttachedDiskDeviceID", true},
      {"QEL_EnclosureFanRealizes", "DeviceID", nullptr, false},
  };
  bool answered = true;
  ClassLineGroup line;
  // list stands left of &&, so a class that fails does not keep the later ones from being listed.
  for (const Listed& row : rows) answered = list(broker, mi, row, full, line) && answered;
  // No later row begins a new line, so the last group is flushed here.
  line.flush();
  return answered;
}

}  // namespace demo
