// Each controller's initiator SCSI and ATA protocol endpoints.
#include "tests/CIM_Providers/hhr/drives/DriveTestSupport.h"

namespace hhrtest {
namespace {

// Enumerates, names and gets the two endpoint classes through the simulated broker and compares
// the answers with text written out here. The fixture's key list serves both the gets that must
// succeed and those that must fail, so a failing path departs from a working one in a known way.
// The request that must fail as a whole comes last, after the doubles are switched.
constexpr const char* kScsi = "QEL_InitiatorSCSIProtocolEndPoint";
constexpr const char* kAta = "QEL_InitiatorATAProtocolEndPoint";

class InitiatorEndpoints : public DriveTest {
 protected:
  // Gives typed key values instead of the plain strings p->path takes, so a test can append a key
  // or replace one with a value of another type.
  std::vector<std::pair<std::string, CMPIData>> keys(const char* className, const std::string& system,
                                                     const std::string& name) {
    return {{"SystemCreationClassName", p->broker.text("QEL_ControllerComputerSystem")},
            {"SystemName", p->broker.text(system)},
            {"CreationClassName", p->broker.text(className)},
            {"Name", p->broker.text(name)}};
  }
};

TEST_F(InitiatorEndpoints, OnePerControllerNamedByItsNumber) {
  struct Case {
    const char* className;
    const char* values;
  };
  // Each text is the tail of an instance, closing brace included.
  const Case cases[] = {
      {kScsi, "ConnectionType:uint16=8,ProtocolIFType:uint16=1,OtherTypeDescription:string=\"SCSI\",Role:uint16=2}"},
      {kAta, "ConnectionType:uint16=3,ProtocolIFType:uint16=1,OtherTypeDescription:string=\"ATA\",Role:uint16=2}"},
  };
  for (const Case& c : cases) {
    const Answer all = p->enumerate(p->path(kNs, c.className));
    ASSERT_EQ(all.rc, CMPI_RC_OK) << all.message;
    EXPECT_EQ(valuesOf(all.instances, "SystemName"), (Ids{"qelController_0", "qelController_1"})) << c.className;
    // The comparison above does not stop the test, so the size is asserted before instances[1] is
    // read.
    ASSERT_EQ(all.instances.size(), 2u);
    // The four keys stand twice in an instance's text, in the object path and again as its first
    // properties, so one string serves both places.
    const std::string keyText = std::string("SystemCreationClassName:string=\"QEL_ControllerComputerSystem\","
                                            "SystemName:string=\"qelController_1\",CreationClassName:string=\"") +
                                c.className + "\",Name:string=\"1\"";
    EXPECT_EQ(normalised({all.instances[1]}),
              "//HOST/root/kyv/qel/smi_15:" + std::string(c.className) + "." + keyText + "{" + keyText + "," +
                  c.values + "\n");
    EXPECT_EQ(valuesOf(p->names(p->path(kNs, c.className)).paths, "Name"), (Ids{"0", "1"}));
  }
}

TEST_F(InitiatorEndpoints, GetNeedsEveryKeyOfTheEndpoint) {
  EXPECT_EQ(valuesOf(p->get(p->broker.newPath(kNs, kScsi, keys(kScsi, "qelController_1", "1"))).instances, "Name"),
            Ids{"1"});
  // A class name in lower case still finds the endpoint, while the CreationClassName key keeps its
  // usual spelling.
  EXPECT_EQ(p->get(p->broker.newPath(kNs, "qel_initiatorataprotocolendpoint", keys(kAta, "qelController_0", "0")))
                .instances.size(),
            1u);
  auto fifthKey = keys(kScsi, "qelController_0", "0");
  // Role is a property of the endpoint but not a key, so naming it beside four correct keys must
  // match nothing.
  fifthKey.emplace_back("Role", p->broker.text("2"));
  auto numberSystem = keys(kScsi, "qelController_0", "0");
  // Index 1 is SystemName in the order keys() lists them; a change of that order would alter
  // another key here.
  numberSystem[1].second = SimBroker::number(CMPI_uint32, 0);
  const std::vector<std::pair<const char*, std::vector<std::pair<std::string, CMPIData>>>> wrong = {
      {"wrong Name", keys(kScsi, "qelController_0", "1")},
      {"the twin's class", keys(kAta, "qelController_0", "0")},
      {"no such controller", keys(kScsi, "qelController_2", "2")},
      {"a fifth key", fifthKey},
      {"a SystemName of another type", numberSystem},
  };
  for (const auto& c : wrong) {
    // The path's class stays kScsi throughout, so the twin's case differs in its CreationClassName
    // key alone.
    const Answer answer = p->get(p->broker.newPath(kNs, kScsi, c.second));
    EXPECT_EQ(answer.rc, CMPI_RC_ERR_NOT_FOUND) << c.first;
    EXPECT_TRUE(answer.instances.empty()) << c.first;
  }
  // From here the enumeration must fail and name the class asked for, not answer with an empty
  // list.
  p->setDoubles(true, false);
  const Answer failed = p->enumerate(p->path(kNs, kAta));
  EXPECT_EQ(failed.rc, CMPI_RC_ERR_FAILED);
  EXPECT_EQ(failed.message, "Failed to retrieve objects of QEL_InitiatorATAProtocolEndPoint");
}

}  // namespace
}  // namespace hhrtest
