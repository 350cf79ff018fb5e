// The SAS PHYs each controller view records, as a client sees them.
#include "tests/CIM_Providers/hhr/drives/DriveTestSupport.h"

namespace hhrtest {
namespace {

// Seeds PHY arrays into the controller views, then checks the instances the provider builds from
// them by enumeration, by name and by get. A test must seed before it asks, and seeded data stays
// until the next reset. The expected DeviceIDs encode controller, address and array position, so
// they show both which PHYs were found and in what order.
constexpr const char* kPhy = "QEL_InitiatorSASPhy";

class InitiatorSasPhys : public DriveTest {
 protected:
  void seedPhys(unsigned n, unsigned phys, bool shortRate, bool withoutAttachedType) {
    // The cast must repeat the seeding function's exact signature: the compiler cannot check a
    // function found by name, and a call through a wrong type is undefined behaviour.
    reinterpret_cast<void (*)(unsigned, unsigned, bool, bool)>(p->host.symbol("hhrTestSeedPhys"))(
        n, phys, shortRate, withoutAttachedType);
  }
  CMPIObjectPath* phyPath(const std::string& id, const std::string& system) {
    return p->path(kNs, kPhy,
                   {{"SystemCreationClassName", "QEL_ControllerComputerSystem"},
                    {"CreationClassName", kPhy},
                    {"SystemName", system},
                    {"DeviceID", id}});
  }
};

TEST_F(InitiatorSasPhys, EachControllersPhysInArrayOrder) {
  seedPhys(0, 3, false, false);
  seedPhys(1, 2, false, false);
  const Answer all = p->enumerate(p->path(kNs, kPhy));
  ASSERT_EQ(all.rc, CMPI_RC_OK) << all.message;
  // An id joins the controller number, the PHY's address and its array position:
  // 0_5000d1000000002_2 is the third PHY of controller 0. Positions start again at 0 for
  // controller 1.
  EXPECT_EQ(valuesOf(all.instances, "DeviceID"),
            (Ids{"0_5000d1000000000_0", "0_5000d1000000001_1", "0_5000d1000000002_2", "1_5000d1100000000_0",
                 "1_5000d1100000001_1"}));
  ASSERT_FALSE(all.instances.empty());
  // The hardware minimum, hardware maximum and negotiated rates are 8, 10 and 9, so a mix-up
  // between these three would show in the text.
  EXPECT_EQ(normalised({all.instances[2]}),
            "//HOST/root/kyv/qel/smi_15:QEL_InitiatorSASPhy.SystemCreationClassName:string="
            "\"QEL_ControllerComputerSystem\",CreationClassName:string=\"QEL_InitiatorSASPhy\",SystemName:string="
            "\"qelController_0\",DeviceID:string=\"0_5000d1000000002_2\"{SystemCreationClassName:string="
            "\"QEL_ControllerComputerSystem\",CreationClassName:string=\"QEL_InitiatorSASPhy\",SystemName:string="
            "\"qelController_0\",DeviceID:string=\"0_5000d1000000002_2\",AttachedSASAddress:string="
            "\"5000c50000000002\",AttachedDeviceType:uint16=2,HardwareMinimumPhysicalLinkRate:uint64=8,"
            "HardwareMaximumPhysicalLinkRate:uint64=10,ProgrammedMinimumPhysicalLinkRate:uint64=10,"
            "ProgrammedMaximumPhysicalLinkRate:uint64=10,NegotiatedPhysicalLinkRate:uint64=9}\n");
  EXPECT_EQ(valuesOf(p->names(p->path(kNs, kPhy)).paths, "DeviceID"), valuesOf(all.instances, "DeviceID"));
  // The class named in another case lists the same PHYs.
  EXPECT_EQ(p->enumerate(p->path(kNs, "qel_initiatorsasphy")).instances.size(), all.instances.size());
}

TEST_F(InitiatorSasPhys, UnequalOrMissingArraysGiveFewerPhys) {
  struct Case {
    const char* what;
    unsigned phys;
    bool shortRate, withoutAttachedType;
    // Holds controller 0's expected PHYs; the loop appends the one of controller 1.
    Ids ids;
  };
  const Case cases[] = {
      {"the shortest array counts", 3, true, false, {"0_5000d1000000000_0", "0_5000d1000000001_1"}},
      {"a missing array", 3, false, true, {}},
      {"empty arrays", 0, false, false, {}},
  };
  for (const Case& c : cases) {
    // Clears what the previous case seeded, so that its arrays cannot add PHYs to this one.
    p->reset("hostA");
    seedPhys(0, c.phys, c.shortRate, c.withoutAttachedType);
    // Controller 1 has complete arrays in every case, which shows that a short or missing array
    // costs PHYs on its own controller and leaves the enumeration successful.
    seedPhys(1, 1, false, false);
    Ids expected = c.ids;
    expected.push_back("1_5000d1100000000_0");
    const Answer all = p->enumerate(p->path(kNs, kPhy));
    EXPECT_EQ(all.rc, CMPI_RC_OK) << c.what;
    EXPECT_EQ(valuesOf(all.instances, "DeviceID"), expected) << c.what;
  }
  // No view records PHYs.
  p->reset("hostA");
  const Answer none = p->enumerate(p->path(kNs, kPhy));
  EXPECT_EQ(none.rc, CMPI_RC_OK) << none.message;
  EXPECT_TRUE(none.instances.empty());
}

TEST_F(InitiatorSasPhys, GetNeedsEveryKeyOfThePhy) {
  seedPhys(0, 2, false, false);
  seedPhys(1, 2, false, false);
  EXPECT_EQ(valuesOf(p->get(phyPath("1_5000d1100000001_1", "qelController_1")).instances, "DeviceID"),
            Ids{"1_5000d1100000001_1"});
  // Three near misses: an existing id under the other controller, position 2 where two PHYs give
  // positions 0 and 1, and an upper-case D in the address. Key values are compared with case,
  // unlike the class name.
  for (const auto& wrong : std::vector<std::pair<std::string, std::string>>{
           {"1_5000d1100000001_1", "qelController_0"}, {"1_5000d1100000001_2", "qelController_1"},
           {"1_5000D1100000001_1", "qelController_1"}}) {
    const Answer answer = p->get(phyPath(wrong.first, wrong.second));
    EXPECT_EQ(answer.rc, CMPI_RC_ERR_NOT_FOUND);
    EXPECT_TRUE(answer.instances.empty()) << wrong.first << " " << wrong.second;
  }
  p->setDoubles(true, false);
  const Answer failed = p->enumerate(p->path(kNs, kPhy));
  EXPECT_EQ(failed.rc, CMPI_RC_ERR_FAILED);
  EXPECT_EQ(failed.message, "Failed to retrieve objects of QEL_InitiatorSASPhy");
}

}  // namespace
}  // namespace hhrtest
