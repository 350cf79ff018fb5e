// The parts cut from each controller's view: one instance per controller
// (the battery only where the controller has a backup unit), gets by the
// parts' keys, no methods and no modification.
#include "tests/CIM_Providers/hhr/hardware/HardwareTestSupport.h"

namespace hhrtest {
namespace {

using ControllerParts = HardwareTest;

TEST_F(ControllerParts, EachControllerHasOneOfEachPart) {
  struct Case {
    const char* className;
    const char* idKey;
    Ids ids;
    const char* sample;  // a property of the first instance
  };
  const Case cases[] = {
      {"QEL_PortController", "DeviceID", {"qelController_0", "qelController_1"}, "ControllerType:uint16=1"},
      // The SCSI protocol controller is the port controller again.
      {"QEL_SCSIProtocolController", "DeviceID", {"qelController_0", "qelController_1"},
       "CreationClassName:string=\"QEL_PortController\""},
      {"QEL_AlarmDevice", "DeviceID", {"qelController_0", "qelController_1"}, "AudibleAlarm:boolean=true"},
      {"QEL_Card", "Tag", {"qel_0", "qel_1"}, "ElementName:string=\"qel_0\""},
      {"QEL_Product", "ElementName", {"qel_0", "qel_1"}, "Vendor:string=\"Quintar\""},
      {"QEL_Battery", "DeviceID", {"0_0"}, "SystemName:string=\"qelController_0\""},
  };
  for (const Case& c : cases) {
    const Answer all = p->enumerate(p->path(kNs, c.className));
    EXPECT_EQ(all.rc, CMPI_RC_OK) << c.className;
    EXPECT_EQ(valuesOf(all.instances, c.idKey), c.ids) << c.className;
    ASSERT_FALSE(all.instances.empty()) << c.className;
    EXPECT_NE(all.instances[0].find(c.sample), std::string::npos) << all.instances[0];
    // No property keeps its prefix.
    EXPECT_EQ(all.instances[0].find("PCDeviceID"), std::string::npos) << all.instances[0];
    EXPECT_EQ(p->names(p->path(kNs, c.className)).paths.size(), c.ids.size()) << c.className;
  }
}

TEST_F(ControllerParts, AGetFindsThePartItsKeysName) {
  const Answer second =
      p->get(devicePath("QEL_AlarmDevice", "QEL_AlarmDevice", "qelController_1", "qelController_1"));
  ASSERT_EQ(second.instances.size(), 1u);
  EXPECT_NE(second.instances[0].find("AlarmState:uint16=0"), std::string::npos) << second.instances[0];

  clearLog();
  const Answer unknown =
      p->get(devicePath("QEL_AlarmDevice", "QEL_AlarmDevice", "qelController_1", "qelController_7"));
  EXPECT_EQ(unknown.rc, CMPI_RC_ERR_NOT_FOUND);
  EXPECT_TRUE(unknown.instances.empty());
  EXPECT_NE(log().find("Empty list returned for class QEL_AlarmDevice"), std::string::npos) << log();

  // Keys every controller shares select both: not a proper key, so no
  // instance is found.
  const Answer shared =
      p->get(p->path(kNs, "QEL_AlarmDevice", {{"SystemCreationClassName", "QEL_ControllerComputerSystem"}}));
  EXPECT_EQ(shared.rc, CMPI_RC_ERR_NOT_FOUND);
  EXPECT_EQ(shared.message,
            "No instance of QEL_AlarmDevice has the keys of the request: Key is not proper for  QEL_AlarmDevice "
            "getInstance");
}

// Every method name, also one the controller view offers, is none of the
// parts' (1); a modification is refused and changes nothing. The first
// controller has no battery: its path names nothing to change.
TEST_F(ControllerParts, NoMethodAndNoModification) {
  struct Part {
    const char* className;
    const char* creationClass;
    bool present;
  };
  const Part parts[] = {{"QEL_PortController", "QEL_PortController", true},
                        {"QEL_SCSIProtocolController", "QEL_PortController", true},
                        {"QEL_AlarmDevice", "QEL_AlarmDevice", true},
                        {"QEL_Battery", "QEL_Battery", false}};
  p->setRoutine("Rescan", 0, nullptr, nullptr, true);
  for (const Part& part : parts) {
    for (const char* method : {"Rescan", "SetAlarmState", "x"}) {
      const Answer answer =
          p->invoke(devicePath(part.className, part.creationClass, "qelController_0", "qelController_0"), method);
      // A part the controller lacks is no instance: not found, no answer.
      EXPECT_EQ(classValue(answer), part.present ? "1" : "<no answer>") << part.className << " " << method;
    }
    const Answer modified =
        p->modify(devicePath(part.className, part.creationClass, "qelController_0", "qelController_0"),
                  {{"HealthState", SimBroker::number(CMPI_uint16, 20)}}, nullptr);
    const bool refused = modified.rc == CMPI_RC_ERR_NOT_SUPPORTED || modified.rc == CMPI_RC_ERR_INVALID_PARAMETER;
    EXPECT_TRUE(part.present ? refused : modified.rc == CMPI_RC_ERR_NOT_FOUND) << part.className << " " << modified.rc;
  }
  const Answer card = p->invoke(p->path(kNs, "QEL_Card", {{"CreationClassName", "QEL_Card"}, {"Tag", "qel_0"}}), "x");
  EXPECT_EQ(classValue(card), "1");
  EXPECT_EQ(p->calls(), std::vector<std::string>{});
  EXPECT_EQ(p->enumerate(p->path(kNs, "QEL_PortController")).instances[0].find("HealthState:uint16=20"),
            std::string::npos);
}

TEST_F(ControllerParts, BatteryGoldenTextsOfBothKinds) {
  for (const bool superCap : {false, true}) {
    seedHardware({0, 1}, superCap);
    const Answer battery = p->enumerate(p->path(kNs, "QEL_Battery"));
    EXPECT_EQ(normalised(battery.instances), golden(superCap ? "battery_supercap.txt" : "battery.txt"));
  }
}

}  // namespace
}  // namespace hhrtest
