#pragma once
// The disk-sparing classes over the real storage side of two simulated rich
// controllers, through the strict test object manager: the spare service of
// a controller, the paths a client sends it, and the spare commands the
// controllers receive.

#include <fstream>
#include <string>
#include <vector>

#include "sim/cmpi/ExtentClassList.h"
#include "sim/cmpi/SparingClassList.h"
#include "tests/CIM_Providers/kalvorin/ClassWalk.h"
#include "tests/CIM_Providers/kalvorin/CommandLog.h"
#include "tests/CIM_Providers/kalvorin/RenderedField.h"

namespace kalvorintest {

// The DeviceID of each chunk path, in order.
inline std::vector<std::string> deviceIds(const std::vector<std::string>& paths) {
  std::vector<std::string> out;
  for (const std::string& path : paths) {
    const size_t at = path.find("DeviceID:string=\"") + 17;
    out.push_back(path.substr(at, path.find('"', at) - at));
  }
  return out;
}

class SparingFixture : public ClassWalk<KalvorinProvider> {
 protected:
  static void SetUpTestSuite() {
    ClassWalk::SetUpTestSuite();
    addExtentClasses(*broker);
    addSparingClasses(*broker);
    broker->addClassKeys("QEL_SpareConfigurationService",
                         {"CreationClassName", "Name", "SystemCreationClassName", "SystemName"});
    // The service's reasons are read from the module log, written only where
    // its file exists.
    std::ofstream(root->file("var/log/SMIS.txt")).flush();
  }
  static CMPIObjectPath* spareService(unsigned controller) {
    const std::string n = std::to_string(controller);
    return broker->newPath(kNs, "QEL_SpareConfigurationService",
                           {{"CreationClassName", broker->text("QEL_SpareConfigurationService")},
                            {"Name", broker->text("SpareConfigService_" + n)},
                            {"SystemCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                            {"SystemName", broker->text("qelController_" + n)}});
  }
  static CMPIObjectPath* chunkPath(const std::string& deviceId) {
    return broker->newPath(kNs, "QEL_ConcreteStorageExtent",
                           {{"SystemCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                            {"SystemName", broker->text("qelController_" + deviceId.substr(0, deviceId.find('_')))},
                            {"CreationClassName", broker->text("QEL_StorageExtent")},
                            {"DeviceID", broker->text(deviceId)}});
  }
  // The drive extents a client names in InExtents: each "controller_channel_device".
  static CMPIData extents(const std::vector<std::string>& ids) {
    std::vector<CMPIData> refs;
    for (const std::string& id : ids) {
      refs.push_back(cmpisim::SimBroker::reference(
          broker->newPath(kNs, "QEL_PrimordialStorageExtent",
                          {{"SystemCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                           {"SystemName", broker->text("qelController_" + id.substr(0, 1))},
                           {"CreationClassName", broker->text("QEL_StorageExtent")},
                           {"DeviceID", broker->text(id)}})));
    }
    return cmpisim::SimBroker::array(CMPI_refA, broker->newArray(CMPI_ref, refs));
  }
  static CMPIData reference(const char* className, const std::string& id) {
    return cmpisim::SimBroker::reference(byInstanceId(className, id));
  }
};

// The spare and parity commands sent from a mark on: spare adds (CT 41)
// and removals (CT 42) to the global set or a container's, and a logical
// drive's parity check (CT 141) or repair (CT 61).
inline std::vector<std::string> spareAndParityCommands(ControllerSimulator& simulator, size_t mark) {
  constexpr uint16_t kContainerCommand = 500;
  constexpr uint32_t kGlobalSet = 0x80000000u;
  constexpr uint32_t kFirstUid = 0x100u;
  std::vector<std::string> out;
  for (const SimFibRecord& r : commandsFrom(simulator, mark)) {
    if (r.command != kContainerCommand) continue;
    const std::string set = r.p[0] == kGlobalSet ? "global" : "container " + std::to_string(r.p[0] - kFirstUid);
    const std::string slice = " slice " + std::to_string(r.p[1]);
    if (r.ctCode == 41) out.push_back("add " + set + slice);
    if (r.ctCode == 42) out.push_back("remove " + set + slice);
    if (r.ctCode == 141) out.push_back("check container " + std::to_string(r.p[0]));
    if (r.ctCode == 61) out.push_back("repair container " + std::to_string(r.p[0]));
  }
  return out;
}

}  // namespace kalvorintest
