#pragma once
// Logical drives and pools built through the test object manager on a
// Kalvorin host: a controller with eight empty drives to build on, the
// arguments of the creation methods, and the waits for the controller's
// builds and for the provider's refreshed configuration.

#include <string>
#include <vector>

#include "sim/machine/SimController.h"
#include "tests/CIM_Providers/kalvorin/KalvorinFixture.h"
#include "tests/support/SimDrivesOfSizes.h"

namespace kalvorintest {

inline constexpr uint32_t kGiB = 0x200000;

// Eight empty 1-GiB drives on the first controller (0_0_0 to 0_0_7).
struct EmptyDrives {
  static SimScenario scenario() { return testsupport::drivesOfSizes(std::vector<uint32_t>(8, kGiB)); }
  static ClassKeys classKeys() {
    return {{"QEL_StorageConfigurationService", {"CreationClassName", "Name", "SystemCreationClassName", "SystemName"}},
            {"QEL_SpareConfigurationService", {"CreationClassName", "Name", "SystemCreationClassName", "SystemName"}}};
  }
};

template <typename Host>
class PoolBuilding : public Host {
 protected:
  using Host::broker;
  using Host::mis;
  using Host::simulator;

  struct Reply {
    uint32_t value = 0xffffffff;
    std::vector<SimNamedData> out;
  };
  static Reply call(CMPIObjectPath* path, const char* method, CMPIArgs* in) {
    SimResult* result = broker->newResult();
    CMPIArgs* out = broker->newArgs();
    mis.method->ft->invokeMethod(mis.method, broker->newContext("root"), &result->face, path, method, in, out);
    Reply answer;
    for (const std::string& event : result->events) {
      if (event.rfind("data uint32=", 0) == 0) answer.value = static_cast<uint32_t>(std::stoul(event.substr(12)));
    }
    answer.out = static_cast<SimArgs*>(static_cast<SimObject*>(out->hdl))->args;
    return answer;
  }
  static CMPIData texts(const std::vector<std::string>& values) {
    std::vector<CMPIData> elements;
    for (const std::string& v : values) elements.push_back(broker->text(v));
    return SimBroker::array(CMPI_stringA, broker->newArray(CMPI_string, elements));
  }
  static CMPIData u16(uint16_t v) { return SimBroker::number(CMPI_uint16, v); }
  // A chunk of the controller-view methods' "InChunkSpec" on controller 0.
  static std::string chunk(unsigned device, uint64_t count, uint64_t start) {
    return "0,1," + std::to_string(device) + ",0,2147483647," + std::to_string(count) + "," + std::to_string(start);
  }
  static CMPIArgs* createVDArgs(const std::vector<std::string>& chunks, const char* name, uint16_t level = 5,
                                uint16_t stripe = 256) {
    return broker->newArgs({{"IsVandrell3", SimBroker::number(CMPI_boolean, 0)},
                            {"VerifyWithOs", SimBroker::number(CMPI_boolean, 0)},
                            {"InChunkSpec", texts(chunks)},
                            {"RaidLevel", u16(level)},
                            {"VDName", broker->text(name)},
                            {"StripeSize", u16(stripe)},
                            {"ReadCacheSetting", u16(1)},
                            {"WriteCacheSetting", u16(1)},
                            {"VandrellSetting", u16(0)},
                            {"InitMethod", u16(0)},
                            {"TaskPriority", u16(2)}});
  }
  // An "InExtents" entry: the primordial extent of a drive.
  static std::string extent(const std::string& deviceId, const std::string& system = "qelController_0") {
    return "QEL_PrimordialStorageExtent.CreationClassName=\"QEL_StorageExtent\",DeviceID=\"" + deviceId +
           "\",SystemCreationClassName=\"QEL_ControllerComputerSystem\",SystemName=\"" + system + "\"";
  }
  static CMPIObjectPath* poolViewPath(const std::string& id) { return Host::poolPath(id.c_str()); }
  // Until the provider's configuration (refreshed by its monitor) holds the
  // logical drive of that name under that id. A drive's number is free for
  // the next one once the controller has deleted it, and the provider may
  // not have read that deletion yet: the name tells the new drive from the
  // one it replaces.
  static ::testing::AssertionResult waitForDrive(const std::string& id, const std::string& name) {
    return Host::cacheShows(poolViewPath(id), "SPElementName:string=\"" + name + "\"");
  }
  // The id ("0_<number>") of the controller's logical drive of that name,
  // or "" when it holds none.
  static std::string controllerDriveNamed(const std::string& name) {
    std::string id;
    simulator->locked([&] {
      for (const SimContainer& c : simulator->controller(0).spec().containers.containers)
        if (c.present && c.name == name) id = "0_" + std::to_string(c.number);
    });
    return id;
  }
  // The controller's paced builds stand still until finishJobs(): the test
  // sees a job as the controller started it, however long its call took.
  static void holdJobs() {
    simulator->locked([] { simulator->controller(0).jobs().setHeld(true); });
  }
  // The controller finishes the builds it runs at once; held ones go on.
  static void finishJobs() {
    simulator->locked([] {
      for (SimJob& job : simulator->controller(0).jobs().all()) {
        if (job.status != 102) continue;
        job.done = job.total;
        job.status = 1;
        if (job.onDone) job.onDone();
      }
      simulator->controller(0).jobs().setHeld(false);
    });
  }
  static uint32_t uint32Out(const Reply& a, const char* name) {
    for (const SimNamedData& d : a.out)
      if (d.name == name) return d.data.value.uint32;
    ADD_FAILURE() << "no " << name;
    return 0;
  }
};

}  // namespace kalvorintest
