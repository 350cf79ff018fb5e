#pragma once
// The hardware and enclosure classes' cases start from controllers 0 and 1
// with their hardware parts (controller 0 with a battery), the drive views,
// and the hardware classes known to the object manager (see
// provider/HardwareViews.h).
#include <cstdint>
#include <string>
#include <algorithm>
#include <vector>

#include "sim/cmpi/HardwareClassList.h"
#include "tests/CIM_Providers/hhr/drives/DriveTestSupport.h"

namespace hhrtest {

class HardwareTest : public DriveTest {
 protected:
  void SetUp() override {
    DriveTest::SetUp();
    addHardwareClasses(p->broker);
    seedHardware({0, 1});
  }
  void seedHardware(const std::vector<unsigned>& controllers, bool superCap = false) {
    reinterpret_cast<void (*)(const std::vector<unsigned>*, bool)>(p->host.symbol("hhrTestSeedHardware"))(
        &controllers, superCap);
  }
  void seedEnclosures() { reinterpret_cast<void (*)()>(p->host.symbol("hhrTestSeedEnclosures"))(); }
  void seedStrays() { reinterpret_cast<void (*)()>(p->host.symbol("hhrTestSeedStrays"))(); }
  void seedPorts(unsigned n, unsigned connectors) {
    reinterpret_cast<void (*)(unsigned, unsigned, bool)>(p->host.symbol("hhrTestSeedPorts"))(n, connectors, false);
  }
  void seedTargetPort(unsigned n, unsigned slot) {
    reinterpret_cast<void (*)(unsigned, const char*, unsigned)>(p->host.symbol("hhrTestSeedTargetPort"))(
        n, ("qelController_" + std::to_string(n)).c_str(), slot);
  }
  void perfModeReply(uint32_t code, uint8_t mode, uint64_t mask) {
    reinterpret_cast<void (*)(uint32_t, uint8_t, uint64_t)>(p->host.symbol("hhrTestSetPerfModeReply"))(code, mode,
                                                                                                       mask);
  }

  // The path of a part keyed as a device of controller n.
  CMPIObjectPath* devicePath(const char* className, const char* creationClass, const std::string& system,
                             const std::string& id) {
    return p->path(kNs, className,
                   {{"SystemCreationClassName", "QEL_ControllerComputerSystem"},
                    {"SystemName", system},
                    {"CreationClassName", creationClass},
                    {"DeviceID", id}});
  }
};

}  // namespace hhrtest
