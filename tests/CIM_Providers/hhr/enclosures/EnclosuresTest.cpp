// The enclosures and their SES elements as cached, and the fans, power
// supplies, sensors and drive slots built from the elements' type codes;
// the chassis's two methods.
#include "tests/CIM_Providers/hhr/hardware/HardwareTestSupport.h"

namespace hhrtest {
namespace {

class Enclosures : public HardwareTest {
 protected:
  void SetUp() override {
    HardwareTest::SetUp();
    seedEnclosures();
  }
  CMPIObjectPath* chassis(const char* tag) {
    return p->path(kNs, "QEL_EnclosureChassis", {{"CreationClassName", "QEL_Enclosure"}, {"Tag", tag}});
  }
  CMPIObjectPath* fan(const std::string& system, const std::string& id, const char* className = "QEL_EnclosureFan") {
    return devicePath(className, "QEL_EnclosureFan", system, id);
  }
};

TEST_F(Enclosures, EachClassKeepsItsElementTypes) {
  struct Case {
    const char* className;
    const char* idKey;
    Ids ids;
  };
  Ids slots;
  for (const char* tag : {"0_2_15", "1_0_8"}) {
    for (int index = 11; index <= 22; ++index) slots.push_back(std::string(tag) + "_" + std::to_string(index));
  }
  const Case cases[] = {
      {"QEL_EnclosureChassis", "Tag", {"0_2_15", "0_2_16", "1_0_8"}},
      {"QEL_EnclosureFan",
       "DeviceID",
       {"0_2_15_4", "0_2_15_5", "0_2_16_4", "1_0_8_4", "1_0_8_5", "0_3_15_4", "1_2_15_4"}},
      // The class name of a request compares as the registry compares it.
      {"qel_enclosureFAN",
       "DeviceID",
       {"0_2_15_4", "0_2_15_5", "0_2_16_4", "1_0_8_4", "1_0_8_5", "0_3_15_4", "1_2_15_4"}},
      {"QEL_EnclosurePowerSupply", "DeviceID", {"0_2_15_6", "0_2_15_7", "1_0_8_6", "1_0_8_7"}},
      {"QEL_EnclosureSensor", "DeviceID", {"0_2_15_8", "0_2_15_9", "1_0_8_8", "1_0_8_9"}},
      {"QEL_EnclosureDiskDriveSlot", "Tag", slots},
  };
  for (const Case& c : cases) {
    const Answer all = p->enumerate(p->path(kNs, c.className));
    EXPECT_EQ(all.rc, CMPI_RC_OK) << c.className;
    EXPECT_EQ(valuesOf(all.instances, c.idKey), c.ids) << c.className;
    EXPECT_EQ(p->names(p->path(kNs, c.className)).paths.size(), c.ids.size()) << c.className;
  }
  // Every cached element is an SES element, the faulty ones included; the
  // door (index 10) is none of the four classes.
  EXPECT_EQ(p->enumerate(p->path(kNs, "QEL_SESElement")).instances.size(), 47u);
  const Answer sensors = p->enumerate(p->path(kNs, "QEL_EnclosureSensor"));
  EXPECT_NE(sensors.instances[0].find("SensorType:uint16=4"), std::string::npos);
  EXPECT_NE(sensors.instances[1].find("SensorType:uint16=18"), std::string::npos);
  const Answer fans = p->enumerate(p->path(kNs, "QEL_EnclosureFan"));
  EXPECT_EQ(valuesOf(fans.instances, "SystemName"),
            (Ids{"qelController_0", "qelController_0", "qelController_0", "qelController_1", "qelController_1",
                 "qelController_0", "qelController_1"}));
}

TEST_F(Enclosures, AGetAnswersTheElementItsPathNames) {
  const Answer found = p->get(fan("qelController_1", "1_0_8_5"));
  ASSERT_EQ(found.instances.size(), 1u);
  EXPECT_NE(found.instances[0].find("DeviceID:string=\"1_0_8_5\""), std::string::npos);
  EXPECT_TRUE(p->get(fan("qelController_0", "1_0_8_5")).instances.empty());
  EXPECT_TRUE(p->get(fan("qelController_1", "1_0_8_6")).instances.empty());
  const Answer chassis0 = p->get(chassis("0_2_15"));
  ASSERT_EQ(chassis0.instances.size(), 1u);
  EXPECT_NE(chassis0.instances[0].find("CreationClassName:string=\"QEL_Enclosure\""), std::string::npos);
  const Answer names = p->names(p->path(kNs, "QEL_EnclosureFan"));
  ASSERT_FALSE(names.paths.empty());
  EXPECT_EQ(normalised({names.paths[0]}),
            "//HOST/root/kyv/qel/smi_15:QEL_EnclosureFan.SystemCreationClassName:string=\"QEL_ControllerComputerSystem\","
            "SystemName:string=\"qelController_0\",CreationClassName:string=\"QEL_EnclosureFan\","
            "DeviceID:string=\"0_2_15_4\"\n");
}

TEST_F(Enclosures, GoldenFanAndSlots) {
  const Answer fans = p->enumerate(p->path(kNs, "QEL_EnclosureFan"));
  const Answer slots = p->enumerate(p->path(kNs, "QEL_EnclosureDiskDriveSlot"));
  ASSERT_FALSE(fans.instances.empty());
  ASSERT_GE(slots.instances.size(), 13u);
  // A seated drive, an empty SAS slot with a bay number, an empty slot.
  EXPECT_EQ(normalised({fans.instances[0], slots.instances[0], slots.instances[2], slots.instances[12]}),
            golden("enclosure_fan_and_slots.txt"));
}

TEST_F(Enclosures, ChassisMethodsAnswerWhatTheRoutineDid) {
  struct Case {
    const char* method;
    uint32_t routineCode;
    const char* classValue;
    bool reachesRoutine;
  };
  const Case cases[] = {
      {"LocateEnclosure", 0, "0", true},
      {"LocateEnclosure", 13, "4", true},
      {"LocateEnclosure", 4, "4", true},
      {"flashExpanderImage", 4, "4", true},
      {"flashExpanderImage", 0, "0", true},
      {"Rescan", 0, "1", false},
  };
  for (const Case& c : cases) {
    p->setRoutine(c.method, c.routineCode, nullptr, nullptr, false);
    const Answer answer = p->invoke(chassis("0_2_15"), c.method);
    EXPECT_EQ(classValue(answer), c.classValue) << c.method << " " << c.routineCode;
    const std::vector<std::string> calls = p->calls();
    EXPECT_EQ(calls.size(), c.reachesRoutine ? 1u : 0u) << c.method;
    // The routine gets the chassis path unchanged.
    if (!calls.empty()) {
      EXPECT_NE(calls[0].find("Tag=\"0_2_15\""), std::string::npos) << calls[0];
    }
  }
  p->setDoubles(false, true);
  EXPECT_EQ(classValue(p->invoke(chassis("0_2_15"), "LocateEnclosure")), "4");
  p->setDoubles(true, true);

  p->setRoutine("LocateEnclosure", 0, nullptr, nullptr, false);
  EXPECT_EQ(classValue(p->invoke(p->path(kNs, "QEL_SESElement",
                                         {{"SystemCreationClassName", "QEL_EnclosureChasis"},
                                          {"SystemName", "0_2_15_4"},
                                          {"CreationClassName", "QEL_SESElement"},
                                          {"DeviceID", "0_2_15_4"}}),
                                 "LocateEnclosure")),
            "7");
  EXPECT_EQ(p->calls(), std::vector<std::string>{});
}

TEST_F(Enclosures, NeitherChassisNorElementCanBeModified) {
  CMPIObjectPath* element = p->path(kNs, "QEL_SESElement",
                                    {{"SystemCreationClassName", "QEL_EnclosureChasis"},
                                     {"SystemName", "0_2_15_4"},
                                     {"CreationClassName", "QEL_SESElement"},
                                     {"DeviceID", "0_2_15_4"}});
  for (CMPIObjectPath* path : {chassis("0_2_15"), element}) {
    // Refused by the class, or before it for a property the class lacks.
    for (const char* name : {"ElementStatus", "ElementName"}) {
      const Answer answer = p->modify(path, {{name, SimBroker::number(CMPI_uint32, 5)}}, nullptr);
      EXPECT_TRUE(answer.rc == CMPI_RC_ERR_NOT_SUPPORTED || answer.rc == CMPI_RC_ERR_INVALID_PARAMETER)
          << name << " " << answer.rc;
    }
  }
  std::string modification;
  p->lastModification(&modification);
  EXPECT_EQ(modification, "");
}

}  // namespace
}  // namespace hhrtest
